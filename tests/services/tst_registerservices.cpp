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
};

ORDAVO_TEST_MAIN(TstRegisterServices)
#include "tst_registerservices.moc"
