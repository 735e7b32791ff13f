// The web post-code window as the program runs it (the program started again for the window), on
// a desktop with a window manager (RealDesktop): when the window's run fails offline and its box
// has been confirmed, the window that opened it is active again and takes the keys typed next.
#include <QLineEdit>
#include <QProcess>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include "ServiceStubs.h"
#include "services/ServiceHosts.h"
#include "services/ZipWebProcess.h"
#include "shell/modFrmCtrl.h"
#include "support/RealDesktop.h"
#include "support/TestSupport.h"

using namespace services;
using testing::Env;
namespace desk = testsupport::desk;

namespace {

// What xdotool writes for the arguments given.
QString Xdotool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForFinished(10000)) return QString();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

}  // namespace

class TstZipFocus : public QObject {
    Q_OBJECT
  private slots:
    void init() { testing::ResetEnvironment(); }

    void focusBackAfterOfflineBox() {
        QVERIFY2(desk::Available(), "the program runs on an X server");
        stubs::PointHosts({{kPostCodeHostName, QStringLiteral("127.0.0.1:%1").arg(stubs::ClosedPort())}});
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/ordavo");
        shell::SetZipCodeFormFactory([program] { return new ZipWebProcessForm(program); });
        QWidget owner;
        auto* layout = new QVBoxLayout(&owner);
        auto* zip = new QLineEdit(QStringLiteral("old"), &owner);
        auto* address = new QLineEdit(QStringLiteral("old address"), &owner);
        auto* next = new QLineEdit(&owner);
        for (QWidget* w : {static_cast<QWidget*>(zip), static_cast<QWidget*>(address), static_cast<QWidget*>(next)})
            layout->addWidget(w);
        owner.resize(400, 150);
        QVERIFY(desk::Activate(&owner));
        next->setFocus();
        // The run's box ("Ordavo", a window of the run's own) is confirmed with Enter once it is
        // the active window, as a user would.
        const QString self = QString::number(QCoreApplication::applicationPid());
        QStringList confirmed;
        QTimer poll;
        poll.setInterval(250);
        connect(&poll, &QTimer::timeout, [&] {
            const QString win = Xdotool({QStringLiteral("getactivewindow")});
            if (win.isEmpty() || Xdotool({QStringLiteral("getwindowpid"), win}) == self) return;
            if (Xdotool({QStringLiteral("getwindowname"), win}) != QStringLiteral("Ordavo")) return;
            poll.stop();
            confirmed << win;
            Xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        });
        poll.start();
        shell::FindZipCode(zip, address, next);
        poll.stop();
        shell::SetZipCodeFormFactory(nullptr);
        QCOMPARE(confirmed.size(), 1);
        QCOMPARE(zip->text(), QStringLiteral("old"));
        QVERIFY(Env().messages->boxes.isEmpty());
        // Active again, for the window manager as for the program, and the keys typed go to it.
        QTRY_COMPARE_WITH_TIMEOUT(Xdotool({QStringLiteral("getactivewindow")}), QString::number(owner.winId()),
                                  desk::kWaitMs);
        QTRY_VERIFY(QApplication::activeWindow() == &owner);
        QVERIFY(desk::Type(QStringLiteral("abc")));
        QCOMPARE(next->text(), QStringLiteral("abc"));
    }
};

int main(int argc, char** argv) {
    // The window's run starts the embedded browser, whose sandbox cannot run as root, where the
    // tests run.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    testing::Setup();
    TstZipFocus tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_zipfocus.moc"
