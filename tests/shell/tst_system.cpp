// Starting a program and waiting for it, the development-environment flag and the platform
// version code.
#include <QtTest>

#include "db/SessionState.h"
#include "shell/modSystem.h"
#include "shell/modWinver.h"
#include "support/TestSupport.h"

using namespace shell;
using testing::Env;

class TstSystem : public QObject {
    Q_OBJECT
  private slots:
    void init() { testing::ResetEnvironment(); }

    // The stub writes its folder and arguments only after a pause, so the record is there on
    // return only when the call waited for it.
    void execAndWaitWaits() {
        QTemporaryDir dir;
        const QString stub = dir.filePath("helper");
        QFile f(stub);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(
            "#!/bin/sh\nsleep 0.3\n{ pwd; for a in \"$@\"; do echo \"[$a]\"; done; } > \"$(dirname "
            "\"$0\")/record.txt\"\n");
        f.close();
        f.setPermissions(f.permissions() | QFile::ExeOwner);
        QTemporaryDir work;
        const QString before = QDir::currentPath();
        Env().processes->runForReal = true;

        ExecAndWait(stub, 0, "/x \"two words\" p=1", work.path(), false, false);

        QCOMPARE(Env().processes->started.size(), 1);
        QCOMPARE(Env().processes->started[0].args, QStringList({"/x", "two words", "p=1"}));
        QVERIFY(Env().processes->started[0].wait);
        QVERIFY(!Env().processes->started[0].hidden);
        QFile record(dir.filePath("record.txt"));
        QVERIFY(record.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(record.readAll());
        QCOMPARE(text, QFileInfo(work.path()).canonicalFilePath() + "\n[/x]\n[two words]\n[p=1]\n");
        QCOMPARE(QDir::currentPath(), before);
    }

    void execAndWaitMissingFile() {
        Env().processes->runForReal = true;
        ExecAndWait("/nonexistent/helper", 0, "", "", true, false);
        QCOMPARE(Env().processes->started.size(), 1);
        QVERIFY(Env().processes->started[0].hidden);
        QVERIFY(Env().messages->boxes.isEmpty());
    }

    void isInIDE() {
        db::gbInIDE = true;
        // The test program is not named after the project, in any build.
        QCOMPARE(IsInIDE("Ordavo"), false);
        QCOMPARE(db::gbInIDE, false);
#ifndef ORDAVO_DEV_ENV
        // Without the development build the flag is never set.
        QCOMPARE(IsInIDE(QCoreApplication::applicationName()), false);
#endif
    }

    void osTypeCode_data() {
        QTest::addColumn<uint>("platformId");
        QTest::addColumn<uint>("build");
        QTest::addColumn<uint>("minor");
        QTest::addColumn<uint>("suite");
        QTest::addColumn<uint>("product");
        QTest::addColumn<int>("code");
        QTest::newRow("Win32s") << 0u << 0u << 0u << 0u << 0u << 1;
        QTest::newRow("95") << 1u << 950u << 0u << 0u << 0u << 10;
        QTest::newRow("95 at 1110") << 1u << 1110u << 0u << 0u << 0u << 10;
        QTest::newRow("95 OSR2") << 1u << 1111u << 0u << 0u << 0u << 15;
        QTest::newRow("98") << 1u << 1998u << 10u << 0u << 0u << 20;
        QTest::newRow("Me") << 1u << 3000u << 90u << 0u << 0u << 30;
        // The build's high word (the 95 family keeps the version there) is not looked at.
        QTest::newRow("95 family high word") << 1u << 0x040A0BB8u << 0u << 0u << 0u << 30;
        QTest::newRow("NT 4") << 2u << 1381u << 0u << 0u << 1u << 40;
        QTest::newRow("2000") << 2u << 2195u << 0u << 0u << 1u << 50;
        QTest::newRow("XP Home") << 2u << 2600u << 1u << 0x200u << 1u << 62;
        QTest::newRow("XP Professional") << 2u << 2600u << 1u << 0u << 1u << 64;
        QTest::newRow("2003") << 2u << 3790u << 2u << 0u << 3u << 70;
        QTest::newRow("Vista") << 2u << 6000u << 0u << 0u << 1u << 80;
        QTest::newRow("Server 2008") << 2u << 6001u << 0u << 0u << 3u << 100;
        QTest::newRow("7") << 2u << 7601u << 1u << 0u << 1u << 90;
        QTest::newRow("Server 2008 R2") << 2u << 7601u << 1u << 0u << 3u << 105;
        QTest::newRow("8") << 2u << 9200u << 2u << 0u << 3u << 110;
        QTest::newRow("newer") << 2u << 9600u << 3u << 0u << 1u << 999;
        QTest::newRow("unknown platform") << 3u << 9600u << 2u << 0u << 1u << -1;
    }
    void osTypeCode() {
        QFETCH(uint, platformId);
        QFETCH(uint, build);
        QFETCH(uint, minor);
        QFETCH(uint, suite);
        QFETCH(uint, product);
        QFETCH(int, code);
        QCOMPARE(int(OSTypeCodeFor(OsVersionRecord{platformId, build, minor, suite, product})),
                 code);
    }

    void thisSystem() {
        QCOMPARE(int(GetOSTypeCode()), 0);
        // A 64-bit build is never the 32-bit client on a 64-bit host.
        if (QSysInfo::WordSize == 64) QCOMPARE(IsHost64Bit(), false);
        QVERIFY(Env().messages->boxes.isEmpty());
    }
};

ORDAVO_TEST_MAIN(TstSystem)
#include "tst_system.moc"
