// The services installed where the shell and the order entry window look for them.
#include <QtTest>

#include "order/OrderWindows.h"
#include "platform/Settings.h"
#include "services/RegisterServices.h"
#include "services/ServiceHosts.h"
#include "services/SmsClient.h"
#include "shell/AppWindows.h"
#include "support/TestSupport.h"
#include "ServiceStubs.h"

using testing::Env;

class TstRegisterServices : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { services::RegisterServices(); }
    void init() { testing::ResetEnvironment(); }

    void installed() {
        QVERIFY(order::Sms() != nullptr);
        std::unique_ptr<shell::HanBreakRepairForm> repair(shell::NewHanBreakRepairForm());
        QVERIFY(repair);
        QCOMPARE(repair->Widget()->objectName(), QString("FrmHanBreakRepair"));
    }

    // The order window's calls reach the services.
    void orderCallsReachServices() {
        Env().messages->answers.push_back(platform::vbNo);
        QVERIFY(!order::GoHomePage(nullptr));
        Env().messages->answers.push_back(platform::vbYes);
        QVERIFY(order::GoRemoteSupport(nullptr));
        QCOMPARE(Env().processes->opened.size(), 1);
        QVERIFY(Env().processes->opened[0].endsWith("/support.php"));

        QTemporaryDir programDir;
        qputenv("ORDAVO_PROGRAM_DIR", programDir.path().toLocal8Bit());
        QVERIFY(stubs::WriteFile(programDir.filePath("Pullwren"), "#!/bin/sh\n"));
        order::PullwrenParams p;
        p.host = "h";
        p.user = "u";
        p.password = "p";
        p.port = "2121";
        p.passiveMode = "1";
        p.remoteFolder = "image/T";
        p.localFolder = "/l";
        p.lastUpdate = "9";
        QVERIFY(order::RunPullwren(p));
        qunsetenv("ORDAVO_PROGRAM_DIR");
        QVERIFY(!platform::GetSetting("Pullwren", "Config", "Param").isEmpty());
        QCOMPARE(Env().processes->started.size(), 1);

        // The SMS service: a sign-in against a closed port fails after its retries.
        stubs::PointHosts({{services::kSmsHostName,
                            "127.0.0.1:" + QString::number(stubs::ClosedPort())}});
        QCOMPARE(order::Sms()->LogIn("u", "p", "A"), 0);
        QCOMPARE(Env().sleeper->pauses.size(), 3);
    }

    // The notice that opens over the order window (a new notice at sign-in) closes on Esc, with
    // the focus where it opens or on any of its controls, as every other window does.
    void noticeOverWindowClosesOnEsc_data() {
        QTest::addColumn<QString>("focus");  // "" where the notice puts it
        for (const char* focus : {"", "txtTitle", "txtMemo", "btnClose"}) QTest::newRow(*focus ? focus : "as opened") << QString::fromLatin1(focus);
    }
    void noticeOverWindowClosesOnEsc() {
        QFETCH(QString, focus);
        QWidget owner;
        owner.setObjectName("FrmMain");
        owner.resize(800, 600);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        bool escSent = false, closedByHand = false;
        QTimer press;
        press.setInterval(20);
        connect(&press, &QTimer::timeout, this, [&] {
            QWidget* notice = QApplication::activeModalWidget();
            if (!notice || notice->objectName() != "FrmNotice" || !notice->isVisible() || escSent) return;
            if (!focus.isEmpty()) notice->findChild<QWidget*>(focus)->setFocus(Qt::OtherFocusReason);
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : notice;
            escSent = true;
            QTest::keyClick(target, Qt::Key_Escape);
        });
        press.start();
        // Should Esc not close it, the test closes it itself after a while, and fails.
        QTimer::singleShot(10000, this, [&] {
            if (QWidget* notice = QApplication::activeModalWidget()) {
                closedByHand = true;
                notice->close();
            }
        });
        order::NoticeText n;
        n.title = "공지";
        n.memo = "본문";
        n.time = "2024-03-15 10:00";
        order::OpenNotice(&owner, n);
        press.stop();
        QVERIFY(escSent);
        QVERIFY(!closedByHand);
    }
};

ORDAVO_TEST_MAIN(TstRegisterServices)
#include "tst_registerservices.moc"
