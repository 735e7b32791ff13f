// The web post-code window opened as the program opens it in its own run: from its plugin, which
// is loaded only when the window first opens. This program does not link the window itself: a
// program that held the window's code twice (linked and loaded) would have two of each of its
// objects.
#include <QtTest>

#include <QLineEdit>

#include "services/ServiceHosts.h"
#include "services/ZipWebLoader.h"
#include "shell/AppWindows.h"
#include "shell/modFrmCtrl.h"
#include "support/TestSupport.h"
#include "ServiceStubs.h"

using namespace services;
using testing::Env;

class TstZipWebPlugin : public QObject {
    Q_OBJECT
  private:
    stubs::HttpStub stub_;

    static bool MapsPlugin() {
        QFile maps("/proc/self/maps");
        if (!maps.open(QIODevice::ReadOnly)) return false;
        const QString plugin = QFileInfo(ZipWebPluginPaths().constFirst()).fileName();
        return QString::fromLocal8Bit(maps.readAll()).contains("/" + plugin);
    }

  private slots:
    void initTestCase() { QVERIFY(stub_.Start()); }
    void init() {
        testing::ResetEnvironment();
        stubs::PointHosts({{kPostCodeHostName, stub_.Host()}});
        stub_.ClearRequests();
    }

    // Through the shell's launcher, modal: from the plugin, which is loaded only now. The chosen
    // post code and address land in the fields.
    void launcherFillsFields() {
        QVERIFY(!MapsPlugin());
        shell::SetZipCodeFormFactory([] { return NewWebZipCodeForm(ServiceHost(kPostCodeHostName)); });
        stub_.SetPage("api/PostCodeSearchVB.php",
                      "<html><body>search<script>location.href = '/PostCodeResult.php?sel=2';</script></body></html>");
        stub_.SetPage("PostCodeResult.php",
                      QString("<html><head><meta charset=\"utf-8\"></head><body>ok;48058;부산광역시 해운대구 '센텀' 1</body></html>")
                          .toUtf8());
        QLineEdit zip, address, next;
        shell::FindZipCode(&zip, &address, &next);
        QCOMPARE(zip.text(), QString("48058"));
        QCOMPARE(address.text(), QString("부산광역시 해운대구 '센텀' 1"));
        QVERIFY(Env().messages->boxes.isEmpty());
        QVERIFY(MapsPlugin());
        shell::SetZipCodeFormFactory(nullptr);
    }
};

int main(int argc, char** argv) {
    // The browser's sandbox cannot run as root, where the tests run.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    testing::Setup();
    TstZipWebPlugin tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_zipwebplugin.moc"
