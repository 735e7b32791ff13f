// The test desktop itself: a window shown there is activated by the window manager and takes the
// keys and clicks that xdotool sends through the X server; a window that does not come is told
// apart as never shown or slow to show.
#include <signal.h>

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "support/RealDesktop.h"

namespace desk = testsupport::desk;

class TestRealDesktop : public QObject {
    Q_OBJECT
  private slots:
    void keysAndClicksArrive() {
        QVERIFY2(desk::Available(), "the program runs on an X server");
        QWidget w;
        auto* lay = new QVBoxLayout(&w);
        auto* first = new QLineEdit(&w);
        auto* second = new QLineEdit(&w);
        auto* button = new QPushButton(QStringLiteral("확인"), &w);
        lay->addWidget(first);
        lay->addWidget(second);
        lay->addWidget(button);
        int clicks = 0;
        connect(button, &QPushButton::clicked, [&] { ++clicks; });
        w.resize(300, 150);
        QVERIFY(desk::Activate(&w));
        first->setFocus();
        QVERIFY(desk::Type(QStringLiteral("1500")));
        QVERIFY(desk::Keys({QStringLiteral("Tab")}));
        QTRY_VERIFY(second->hasFocus());
        QVERIFY(desk::Type(QStringLiteral("ab")));
        QVERIFY(desk::Click(button));
        QTRY_COMPARE(clicks, 1);
        QCOMPARE(first->text(), QStringLiteral("1500"));
        QCOMPARE(second->text(), QStringLiteral("ab"));
        QVERIFY(desk::Click(first, QPoint(-1, -1), 2));
        QTRY_VERIFY(first->hasFocus());
    }

    // A window the program never shows is told at once; one the desktop is slow to show (its window
    // manager stopped, the map request waiting) is told at the end of the wait, and shown once the
    // window manager goes on.
    void neverShownAndSlowlyShown() {
        QWidget never;
        never.setAttribute(Qt::WA_DontShowOnScreen);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^desk::Activate: the program never showed")));
        QVERIFY(!desk::Activate(&never));

        const pid_t wm = qEnvironmentVariableIntValue("ORDAVO_TEST_DESKTOP_WM_PID");
        QVERIFY(wm > 0);
        // The window manager is stopped only when it has no window left to handle: one stopped
        // while it holds the X server would hold every program with it.
        QTRY_VERIFY_WITH_TIMEOUT(!RootProperty(QStringLiteral("_NET_CLIENT_LIST")).contains(QLatin1String("0x")),
                                 desk::kWaitMs);
        QWidget slow;
        slow.resize(300, 150);
        QVERIFY(::kill(wm, SIGSTOP) == 0);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                               "^desk::Activate: the window manager had not put the window on the screen")));
        const bool shownStopped = desk::Activate(&slow, 1000);
        ::kill(wm, SIGCONT);
        QVERIFY(!shownStopped);
        QVERIFY(desk::Activate(&slow));
    }

  private:
    static QString RootProperty(const QString& name) {
        QProcess p;
        p.start(QStringLiteral("xprop"), {QStringLiteral("-root"), name});
        p.waitForFinished(10000);
        return QString::fromLocal8Bit(p.readAllStandardOutput());
    }
};

QTEST_MAIN(TestRealDesktop)
#include "tst_realdesktop.moc"
