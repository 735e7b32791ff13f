// The version withdrawal check against the monitoring database on the test server, and the
// hand-over to the reinstall manager (a stub script beside the program).
#include <QtTest>

#include "platform/Config.h"
#include "platform/Messages.h"
#include "platform/Settings.h"
#include "shell/modReInst.h"
#include "shell/modServerAddressUtil.h"
#include "support/TestSupport.h"

using namespace shell;
using testing::Env;
using testing::TestServer;

namespace {

// CheckBugVersion is given this code, while the rows inserted by the tests spell '014' out in
// their SQL, so a change here must be made in those statements too.
const QString kApp = QStringLiteral("014");

// Reads under the program's own title, where CheckBugVersion keeps its day-by-day record. The
// manager's hand-over values sit under another application name and are read by Fixmora().
QString Setting(const QString& key) {
    return platform::GetSetting(platform::gsAppTitle, "Config", key);
}
// Reads what GoReInst leaves for the manager. A key that was not written compares equal to an
// empty string, which is how a test sees that nothing was handed over.
QString Fixmora(const QString& key) {
    return platform::GetSetting("Fixmora", "Config", key);
}

// Truncating matters when a longer file is already there, since its tail would otherwise stay
// behind. A failed open is recorded as a test failure but by default returns from this helper
// alone, so the calling test goes on. The execute bits are added to the permissions the new file
// already has.
void WriteFile(const QString& path, const QByteArray& bytes, bool executable = false) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    if (executable) f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeUser);
}

}  // namespace

// The tests call the shell functions directly and then read the recorded boxes, starts, pauses and
// clock through Env(). The cases that need the database begin with REQUIRE_SERVER. They share one
// bug_list table on it, so they clear their rows and do not count on finding it empty.
class TstReInst : public QObject {
    Q_OBJECT
  private:
    // Replaced in init(): assigning a new folder destroys the previous QTemporaryDir, which
    // deletes its directory with the stub and library inside, so no test finds the files of
    // another.
    std::unique_ptr<QTemporaryDir> programDir_;

    // The manager stub records its arguments and its folder in started.txt beside itself.
    void InstallManager(bool withLibrary = true) {
        // $# is the number of arguments and $* their text, so a start without arguments writes
        // "args:0:". As dirname "$0" is the folder of the script that ran, the place of
        // started.txt tells whether the copy or the original was started.
        WriteFile(programDir_->filePath("Fixmora"),
                  "#!/bin/sh\necho \"args:$#:$*\" > \"$(dirname \"$0\")/started.txt\"\n", true);
        // The content is a marker, not a loadable library: the tests compare it after the copy to
        // tell the new file from an older one.
        if (withLibrary) WriteFile(programDir_->filePath(ClientLibraryFileName()), "library");
    }

  private slots:
    // The order counts: the environment is reset first and the settings of this test are put on
    // top of it. The program folder is passed by an environment variable, so it must exist before
    // GoReInst looks for the manager there.
    void init() {
        testing::ResetEnvironment();
        programDir_ = std::make_unique<QTemporaryDir>();
        qputenv("ORDAVO_PROGRAM_DIR", programDir_->path().toLocal8Bit());
        // The temporary program folder does not lie under this root, so a reinstall asks its
        // question first. startsManager() moves the root to get the other path.
        platform::SetConfigValue("reinstall", "install_root", "/opt");
        // No address list: the check goes to the default server address.
        WriteUtf8File(ServerAddrCachePath(), "{}");
        // Writing the file is not enough, as lookups use the list loaded into memory. Loading the
        // empty object replaces the entries an earlier test, such as listEntryNamesTheServer(),
        // has loaded.
        LoadServerAddrList();
        platform::SetConfigValue("directory", "default_host", TestServer::Host());
    }
    // The variable belongs to the process and would outlive the test, still naming its temporary
    // folder.
    void cleanup() { qunsetenv("ORDAVO_PROGRAM_DIR"); }

    // ---- version check ----

    void withdrawal_data() {
        // "rows" is pasted behind VALUES as it stands, so each text is a full (app_code, ver,
        // disuse) tuple. The rows differ from the first in one point each, to show that
        // application, version and disuse must all match.
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("withdrawn");
        QTest::newRow("listed, disuse 1") << "('014','1.51.453',1)"
                                          << "1.51.453" << true;
        QTest::newRow("listed, disuse 0") << "('014','1.51.453',0)"
                                          << "1.51.453" << false;
        QTest::newRow("not listed") << "('014','1.51.452',1)"
                                    << "1.51.453" << false;
        QTest::newRow("other application") << "('015','1.51.453',1)"
                                           << "1.51.453" << false;
        // Pasted in unescaped, this text would give ver = '1.51.453' OR '1'='1' AND disuse = 1.
        // AND binds before OR, so the inserted row would match and the answer would be true. Taken
        // as one value it names a version that is not listed, hence false.
        QTest::newRow("quote in version") << "('014','1.51.453',1)"
                                          << "1.51.453' OR '1'='1" << false;
    }
    void withdrawal() {
        REQUIRE_SERVER();
        QFETCH(QString, rows);
        QFETCH(QString, version);
        QFETCH(bool, withdrawn);
        // Clears first as well as last, because a failing check returns from the test before the
        // final delete and leaves its row for the next data row.
        QVERIFY(TestServer::Exec("DELETE FROM app_monitor.bug_list"));
        QVERIFY(TestServer::Exec(
            "INSERT INTO app_monitor.bug_list (app_code, ver, disuse) VALUES " + rows));
        QCOMPARE(CheckBugVersion(kApp, version), withdrawn);
        QVERIFY(Env().messages->boxes.isEmpty());
        QVERIFY(TestServer::Exec("DELETE FROM app_monitor.bug_list"));
    }

    // The address list's entry wins over the default address.
    void listEntryNamesTheServer() {
        REQUIRE_SERVER();
        QVERIFY(TestServer::Exec("DELETE FROM app_monitor.bug_list"));
        // No column names are given, so the values rely on the table's order: app_code, ver,
        // disuse.
        QVERIFY(TestServer::Exec("INSERT INTO app_monitor.bug_list VALUES ('014','2.00.001',1)"));
        // The default now names another address than the test server's, so the answer has to come
        // through the host in the list entry.
        platform::SetConfigValue("directory", "default_host", "127.0.0.2");
        WriteUtf8File(ServerAddrCachePath(),
                      QStringLiteral("{\"servers\": [{\"name\": \"버그버전체크\", \"host\": \"") +
                          TestServer::Host() + "\"}]}");
        // The check looks up the label in the loaded list, so the file written above has no effect
        // until this call.
        LoadServerAddrList();
        QVERIFY(CheckBugVersion(kApp, "2.00.001"));
        QVERIFY(TestServer::Exec("DELETE FROM app_monitor.bug_list"));
    }

    // Each data row overwrites one config value. Port 1 has no database listening, the wrong
    // password is refused at sign-in, and the empty default leaves no address at all because
    // init() loaded an empty list.
    void connectFailureAnswersFalse_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("closed port") << "database"
                                     << "port"
                                     << "1";
        QTest::newRow("wrong password") << "monitor"
                                        << "password"
                                        << "wrong";
        QTest::newRow("no address") << "directory"
                                    << "default_host"
                                    << "";
    }
    void connectFailureAnswersFalse() {
        REQUIRE_SERVER();
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        // The version is listed as withdrawn, so a working connection would answer true; false can
        // then be put down to the failed connect and not to a missing row. IGNORE lets the insert
        // pass if the row is already there.
        QVERIFY(TestServer::Exec(
            "INSERT IGNORE INTO app_monitor.bug_list VALUES ('014','3.00.001',1)"));
        platform::SetConfigValue(section, key, value);
        QCOMPARE(CheckBugVersion(kApp, "3.00.001"), false);
        QVERIFY(Env().messages->boxes.isEmpty());
        QVERIFY(TestServer::Exec("DELETE FROM app_monitor.bug_list"));
    }

    // A statement the server refuses once the check has signed in (the table missing, the grant
    // missing) runs not silent: its own box shows, with the error and the statement, and the
    // check answers false. Only a failed connect stays without a box.
    void refusedStatementShowsItsBox_data() {
        QTest::addColumn<QStringList>("refuse");
        QTest::addColumn<QStringList>("restore");
        QTest::addColumn<int>("error");
        // Renaming keeps the table's definition and rows, so undoing it is one more rename. 1146
        // is the server's error for a table that does not exist.
        QTest::newRow("table missing") << QStringList{"RENAME TABLE app_monitor.bug_list TO app_monitor.bug_list_away"}
                                       << QStringList{"RENAME TABLE app_monitor.bug_list_away TO app_monitor.bug_list"}
                                       << 1146;
        // The two-column grant keeps the account's access to the database and the table, but the
        // statement also reads disuse, which is not among those columns. The server then answers
        // 1143, its column error; with no grant on the table it would be a different number.
        QTest::newRow("no grant") << QStringList{"REVOKE SELECT ON app_monitor.* FROM 'bugcheck'@'%'",
                                                 "GRANT SELECT (app_code, ver) ON app_monitor.bug_list TO 'bugcheck'@'%'"}
                                  << QStringList{"REVOKE SELECT (app_code, ver) ON app_monitor.bug_list FROM 'bugcheck'@'%'",
                                                 "GRANT SELECT ON app_monitor.* TO 'bugcheck'@'%'"}
                                  << 1143;
    }
    void refusedStatementShowsItsBox() {
        REQUIRE_SERVER();
        QFETCH(QStringList, refuse);
        QFETCH(QStringList, restore);
        QFETCH(int, error);
        QVERIFY(TestServer::Exec("INSERT IGNORE INTO app_monitor.bug_list VALUES ('014','4.00.001',1)"));
        // Set up before the first refusing statement, so that a check returning early, or a
        // refusal that got only halfway, still gets undone. The restore statements run before the
        // DELETE because the renamed table must have its name back to be found.
        const auto restored = qScopeGuard([&] {
            for (const QString& sql : restore) TestServer::Exec(sql);
            TestServer::Exec("DELETE FROM app_monitor.bug_list");
        });
        for (const QString& sql : refuse) QVERIFY(TestServer::Exec(sql));
        QCOMPARE(CheckBugVersion(kApp, "4.00.001"), false);
        QCOMPARE(Env().messages->boxes.size(), 1);
        const QString text = Env().messages->boxes[0].text;
        // The number is followed by a space and a bracket, so 1146 must stand there in full and
        // cannot match as part of a longer number.
        QVERIFY2(text.contains(QStringLiteral("Error %1 (").arg(error)), qPrintable(text));
        QVERIFY2(text.contains("in procedure query of Module cMySQL"), qPrintable(text));
        // endsWith also fixes the statement's exact form: both values quoted, and disuse = 1 asked
        // for in the condition and not tested afterwards.
        QVERIFY2(text.endsWith("SELECT disuse FROM bug_list WHERE app_code = '014' AND ver = '4.00.001' AND disuse = 1"),
                 qPrintable(text));
    }

    // The program checks its version before its first window through the client library, and
    // loads printing and the keyring only when they are used: run to its first painted window,
    // the check's statement reaches the server and the loader lists the libraries loaded. A
    // remembered password is read from the keyring as the sign-in window opens, through the
    // keyring plugin, which loads (an error would stop the run).
    void startLoadsLibrariesWhenUsed_data() {
        QTest::addColumn<bool>("passwordRemembered");
        QTest::addColumn<QStringList>("loaded");
        QTest::addColumn<QStringList>("notLoaded");
        // The common part of both rows. The keyring library moves from the "not loaded" list to
        // the "loaded" list when a password is remembered, while printing stays unloaded in both.
        const QStringList always{"libQt6Widgets", "libmariadb"};
        QTest::newRow("fresh data folder") << false << always << QStringList{"libQt6PrintSupport", "libqt6keychain"};
        QTest::newRow("password remembered") << true << always + QStringList{"libqt6keychain"}
                                             << QStringList{"libQt6PrintSupport"};
    }
    void startLoadsLibrariesWhenUsed() {
        REQUIRE_SERVER();
        QFETCH(bool, passwordRemembered);
        QFETCH(QStringList, loaded);
        QFETCH(QStringList, notLoaded);
        // The real program runs as a second process, so the replacements behind Env() do not reach
        // it. Its settings, statement log and loader logs go into this folder and are read back
        // once it has ended.
        QTemporaryDir run;
        QFile installed(QCoreApplication::applicationDirPath() + "/config.ini");
        QVERIFY(installed.open(QIODevice::ReadOnly));
        QString settings = QString::fromUtf8(installed.readAll());
        // (?m) lets ^ and $ match at each line; without it they would match at the ends of the
        // whole text and a setting in the middle would stay. The port pattern changes any line
        // that starts with "port=", whatever its section.
        settings.replace(QRegularExpression("(?m)^default_host=.*$"), "default_host=" + TestServer::Host());
        settings.replace(QRegularExpression("(?m)^port=.*$"), "port=" + QString::number(TestServer::Port()));
        WriteFile(run.filePath("config.ini"), settings.toUtf8());
        // The block ends the life of the QSettings object before the program starts, and its
        // destructor writes settings.ini. Left open, the value might still be in memory when the
        // program reads the file.
        if (passwordRemembered) {
            QSettings user(run.filePath("settings.ini"), QSettings::IniFormat);
            user.setValue("Ordavo/Config/issave_passwd", "1");
        }
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ORDAVO_DATA_DIR", run.path());
        env.insert("ORDAVO_QUIT_WHEN_SHOWN", "1");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("ORDAVO_TEST_STATEMENT_LOG", run.filePath("statements.log"));
        // Makes the dynamic loader log the files it handles. With LD_DEBUG_OUTPUT set it writes to
        // that name plus a dot and the process id, which is why the logs are collected below as
        // loader.*.
        env.insert("LD_DEBUG", "files");
        env.insert("LD_DEBUG_OUTPUT", run.filePath("loader"));
        // init() set this to the temporary folder, and the child would inherit it through the
        // system environment.
        env.remove("ORDAVO_PROGRAM_DIR");
        program.setProcessEnvironment(env);
        program.start(QCoreApplication::applicationDirPath() + "/ordavo", QStringList());
        // Quitting once shown ends the run; the limit keeps a program that hangs from holding up
        // the tests.
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitCode(), 0);
        QFile statements(run.filePath("statements.log"));
        QVERIFY(statements.open(QIODevice::ReadOnly));
        // The check's one statement is all the start sends: its connection sets up no session
        // for writes (no lock of its own, no session settings).
        const QList<QByteArray> sent = statements.readAll().trimmed().split('\n');
        // Trimming drops the last line break, which would otherwise count as a second, empty
        // entry. An empty log also splits into one entry, so it passes here and fails at the next
        // check, where the text is compared.
        QCOMPARE(sent.size(), 1);
        QVERIFY2(sent[0].contains("SELECT disuse FROM bug_list WHERE app_code = '014'"), sent[0].constData());
        QByteArray log;
        // A loader log belongs to one process, so helpers started by the program would leave
        // further files. If there are none, the text stays empty and the "loaded" checks below
        // fail.
        for (const QString& name : QDir(run.path()).entryList({"loader.*"})) {
            QFile f(run.filePath(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            log += f.readAll();
        }
        // The names are matched as parts of the log text without their endings, so "libmariadb"
        // also finds a file name with a version behind it.
        for (const QString& library : loaded) QVERIFY2(log.contains(library.toUtf8()), qPrintable(library));
        for (const QString& library : notLoaded) QVERIFY2(!log.contains(library.toUtf8()), qPrintable(library));
    }

    // The day-by-day bookkeeping, which runs before the server is asked.
    void bookkeeping() {
        // The connect fails at this port, yet the keys below are expected to be filled, which
        // shows that they are written whether or not the server answers.
        platform::SetConfigValue("database", "port", "1");  // no server needed
        CheckBugVersion(kApp, "1.51.453");
        QCOMPARE(Setting(QStringLiteral("최종버그확인버전")), QString("1.51.453"));
        QCOMPARE(Setting(QStringLiteral("동일버전확인시작일")), QString("2026-12-14"));
        QCOMPARE(Setting(QStringLiteral("최종버그확인일자")), QString("2026-12-14"));
        // No day is recorded yet on this first check, and the count ends at 2. Further down, a new
        // version on a day already recorded ends at 1.
        QCOMPARE(Setting(QStringLiteral("동일버전확인횟수")), QString("2"));

        // Same day: nothing changes.
        CheckBugVersion(kApp, "1.51.453");
        QCOMPARE(Setting(QStringLiteral("동일버전확인횟수")), QString("2"));

        // Next day: the counter goes up, the start date stays.
        Env().clock->now = Env().clock->now.addDays(1);
        CheckBugVersion(kApp, "1.51.453");
        QCOMPARE(Setting(QStringLiteral("동일버전확인횟수")), QString("3"));
        QCOMPARE(Setting(QStringLiteral("최종버그확인일자")), QString("2026-12-15"));
        QCOMPARE(Setting(QStringLiteral("동일버전확인시작일")), QString("2026-12-14"));

        // A new version on the same day starts over at 1.
        CheckBugVersion(kApp, "1.52.001");
        QCOMPARE(Setting(QStringLiteral("동일버전확인횟수")), QString("1"));
        QCOMPARE(Setting(QStringLiteral("동일버전확인시작일")), QString("2026-12-15"));

        // A start date that is no date ends the check before the day is recorded.
        platform::SaveSetting(platform::gsAppTitle, "Config", QStringLiteral("동일버전확인시작일"),
                              "later");
        // The clock is now at 2026-12-16. The recorded day staying at 2026-12-15 is what shows
        // that the check ended early; on an unchanged day it would prove nothing.
        Env().clock->now = Env().clock->now.addDays(1);
        QCOMPARE(CheckBugVersion(kApp, "1.52.001"), false);
        QCOMPARE(Setting(QStringLiteral("최종버그확인일자")), QString("2026-12-15"));
    }

    // ---- reinstall ----

    void missingFilesStopBeforeCopying_data() {
        // Each row leaves out one of the two files, so the box must name the right one. The texts
        // use fixed Windows file names, whatever ClientLibraryFileName() returns here.
        QTest::addColumn<bool>("manager");
        QTest::addColumn<bool>("library");
        QTest::addColumn<QString>("box");
        QTest::newRow("no manager")
            << false << true << QStringLiteral("재설치관리자(Fixmora.exe)를 찾을 수 없습니다.");
        QTest::newRow("no library")
            << true << false << QStringLiteral("DB라이브러리(libmySQL.dll)를 찾을 수 없습니다.");
    }
    void missingFilesStopBeforeCopying() {
        QFETCH(bool, manager);
        QFETCH(bool, library);
        QFETCH(QString, box);
        if (manager) InstallManager(false);
        if (library) WriteFile(programDir_->filePath(ClientLibraryFileName()), "library");
        QCOMPARE(GoReInst("", "Ordavo1.exe", true, true, true), false);
        // The program folder is outside the install root, yet the question is not among the boxes:
        // the files are looked for before the user is asked.
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(Env().messages->boxes[0].text, box);
        QVERIFY(!QFileInfo::exists(ReinstallFolder()));
        QVERIFY(Env().processes->started.isEmpty());
        // The settings are untouched as well, so a stopped reinstall leaves no half hand-over for
        // the manager to read.
        QCOMPARE(Fixmora("FileURL"), QString());
    }

    // Outside the install folder the user is asked first; No stops everything.
    void askedOutsideInstallFolder() {
        InstallManager();
        // Answers are queued before the call, since the box is answered while GoReInst is still
        // running.
        Env().messages->answers.push_back(platform::vbNo);
        QCOMPARE(GoReInst("", "Ordavo1.exe", true, true, true), false);
        QCOMPARE(Env().messages->boxes.size(), 1);
        const testing::Box& b = Env().messages->boxes[0];
        QCOMPARE(b.text,
                 QStringLiteral("정말 재설치 하시겠습니까?\r\n[") + programDir_->path() +
                     QStringLiteral(
                         "]경로내 모든 파일 삭제됨(DB제외)\r\n\r\n※ 개발자는 소스삭제 주의요함"));
        QCOMPARE(b.icon(), int(platform::vbQuestion));
        QCOMPARE(b.buttons(), int(platform::vbYesNo));
        // Buttons count from 0, so 1 is the second of Yes and No: pressing Enter by habit does not
        // start the deletion.
        QCOMPARE(b.defaultButton(), 1);  // No
        QVERIFY(!QFileInfo::exists(ReinstallFolder()));
        QVERIFY(Env().processes->started.isEmpty());
    }

    // The whole hand-over: copies, settings, the pause and a real start of the stub.
    void startsManager() {
        InstallManager();
        // The root becomes the parent of the program folder, which puts the program inside it and
        // skips the question. No answer is queued for this reason.
        platform::SetConfigValue("reinstall", "install_root",
                                 QFileInfo(programDir_->path()).path());
        // Stored beforehand so that the False passed below can be told apart from a written "0" or
        // a removed key only by what stays here: the value must still be there afterwards.
        platform::SaveSetting("Fixmora", "Config", "IsDbBackupSkip", "0");
        Env().processes->runForReal = true;

        QCOMPARE(GoReInst("db", "Ordavo1.exe", true, false, true), true);
        QVERIFY(Env().messages->boxes.isEmpty());  // inside the install folder: no question

        const QString folder = ReinstallFolder();
        QVERIFY(folder.startsWith(Env().dataDir + "/"));
        QVERIFY(folder.endsWith("/Halvern"));
        QCOMPARE(Env().processes->started.size(), 1);
        // The manager is started from the copy, not from the program folder, whose files the
        // question announces as deleted.
        QCOMPARE(Env().processes->started[0].program, folder + "/Fixmora");
        QVERIFY(Env().processes->started[0].args.isEmpty());
        QVERIFY(!Env().processes->started[0].hidden);
        QVERIFY(!Env().processes->started[0].wait);
        QCOMPARE(Env().sleeper->pauses, QList<int>{1000});
        QFile lib(folder + "/" + ClientLibraryFileName());
        QVERIFY(lib.open(QIODevice::ReadOnly));
        QCOMPARE(lib.readAll(), QByteArray("library"));

        QCOMPARE(Fixmora("FileURL"), QString("Ordavo1.exe"));
        // The copy runs from another folder, so it is told here where the program to be replaced
        // lies.
        QCOMPARE(Fixmora("DestAppPath"), programDir_->path());
        QCOMPARE(Fixmora("DBFoldName"), QString("db"));
        QCOMPARE(Fixmora("IsCheckReInstallMsgSkip"), QString("1"));
        QCOMPARE(Fixmora("IsDbBackupSkip"), QString("0"));  // a False flag leaves its key
        QCOMPARE(Fixmora("IsProgramBackupSkip"), QString("1"));

        const QString record = folder + "/started.txt";
        // The start does not wait for the stub, so the file turns up some time later and is polled
        // for up to ten seconds. Its size is tested, not its existence, because the shell creates
        // the file before echo writes to it.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(record).size() > 0, 10000);
        QFile f(record);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll().trimmed(), QByteArray("args:0:"));
    }

    // Copies replace older files of an earlier reinstall.
    void replacesEarlierCopies() {
        InstallManager();
        Env().messages->answers.push_back(platform::vbYes);
        QVERIFY(QDir().mkpath(ReinstallFolder()));
        // A plain QFile::copy refuses a target that exists, so the reinstall must clear the way
        // for its copy. The bytes "old" would still be there if it did not.
        WriteFile(ReinstallFolder() + "/" + ClientLibraryFileName(), "old");
        // The entry point without arguments. The settings checked below show what it hands over:
        // Ordavo1.exe as the file and an empty database folder name.
        RunReinstall();
        QFile lib(ReinstallFolder() + "/" + ClientLibraryFileName());
        QVERIFY(lib.open(QIODevice::ReadOnly));
        QCOMPARE(lib.readAll(), QByteArray("library"));
        QCOMPARE(Fixmora("FileURL"), QString("Ordavo1.exe"));
        QCOMPARE(Fixmora("DBFoldName"), QString(""));
        QCOMPARE(Env().processes->started.size(), 1);
    }

    // A manager that cannot be started is reported, and the caller is told, so it does not end
    // the program for nothing.
    void startFailureAnswersFalse() {
        InstallManager();
        // Takes away the execute bit that InstallManager() has just set, so it has to come after
        // it. The file still exists and can be read, which gets the reinstall past its file check
        // and as far as the start.
        QFile(programDir_->filePath("Fixmora"))
            .setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        Env().messages->answers.push_back(platform::vbYes);
        QCOMPARE(GoReInst("", "Ordavo1.exe", true, true, true), false);
        // The attempt is recorded even though it failed. The first of the two boxes is the
        // question answered with Yes, the second the error.
        QCOMPARE(Env().processes->started.size(), 1);
        QCOMPARE(Env().messages->boxes.size(), 2);
        QVERIFY(Env().messages->boxes[1].text.startsWith("Error 70 ("));
        QVERIFY(
            Env().messages->boxes[1].text.endsWith(") in procedure GoReInst of Module modReInst"));
    }
};

ORDAVO_TEST_MAIN(TstReInst)
#include "tst_reinst.moc"
