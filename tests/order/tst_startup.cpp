// A whole run from the start procedure to the order entry window against the test server, with
// the address service unreachable: one instance only, the address list into config.ini, the
// start-up assistant, the version withdrawal check, the sign-in, and the order entry window's
// closing, password change and reinstall entries.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "order/FrmMain.h"
#include "platform/Config.h"
#include "platform/Settings.h"
#include "shell/AppWindows.h"
#include "shell/FrmLogin.h"
#include "shell/modFrmCtrl.h"
#include "shell/modMain.h"
#include "shell/modMyServerInfo.h"
#include "shell/modReInst.h"
#include "shell/modServerAddressUtil.h"
#include "support/TestSupport.h"

using namespace shell;
using testing::Env;
using testing::TestServer;

namespace {

QStringList BoxTexts() {
    QStringList t;
    for (const auto& b : Env().messages->boxes) t << b.text;
    return t;
}

void MakeExecutable(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    f.write("#!/bin/sh\nexit 0\n");
    f.close();
    f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeUser);
}

}  // namespace

class TestStartup : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> programRoot_;
    QString programDir_;

    FrmLogin* Login() { return qobject_cast<FrmLogin*>(FindForm(QStringLiteral("FrmLogin"))); }
    order::FrmMain* Main_() {
        return qobject_cast<order::FrmMain*>(FindForm(QStringLiteral("FrmMain")));
    }

    // Signs staff user STAFF1 in through the sign-in window w, whose staff box shows: the order
    // window it opens, or nullptr.
    order::FrmMain* StaffSignIn(FrmLogin* w) {
        if (!w->chkCust()->isVisible()) return nullptr;
        w->chkCust()->setChecked(true);
        w->txtUserID()->setText(QStringLiteral("STAFF1"));
        w->txtPWD()->setText(QStringLiteral("staff1234"));
        w->Login();
        return db::gbStaffLogin ? Main_() : nullptr;
    }

    // Runs the start and signs the user in through the keyboard.
    void SignIn(const QString& member, const QString& user, const QString& pwd) {
        QVERIFY(shell::Main());
        FrmLogin* w = Login();
        QVERIFY(w && w->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->txtMembID()->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(w->txtMembID(), member);
        QTest::keyClick(w->txtMembID(), Qt::Key_Return);  // leaves the box: the lookup
        QTRY_VERIFY(w->txtUserID()->hasFocus());
        QTest::keyClicks(w->txtUserID(), user);
        QTest::keyClick(w->txtUserID(), Qt::Key_Return);
        QTRY_VERIFY(w->txtPWD()->hasFocus());
        QTest::keyClicks(w->txtPWD(), pwd);
        QTest::keyClick(w->txtPWD(), Qt::Key_Return);
    }

  private slots:
    void initTestCase() {
        QCoreApplication::setApplicationVersion(QStringLiteral("1.2.34"));
        SetMainWindowFactory([] { return new order::FrmMain; });
    }
    void init() {
        REQUIRE_SERVER();
        testing::ResetEnvironment();
        ReleaseInstanceLock();
        // The address service does not answer; the directory is at the test server.
        platform::SetConfigValue(QStringLiteral("addressservice"), QStringLiteral("host"),
                                 QStringLiteral("127.0.0.1:9"));
        platform::SetConfigValue(QStringLiteral("server"), QStringLiteral("ip"),
                                 TestServer::Host());
        SaveDBHostName(TestServer::Host());
        // A program folder with a blank in its path, holding no helper programs yet.
        programRoot_ = std::make_unique<QTemporaryDir>();
        programDir_ = programRoot_->path() + QStringLiteral("/Program Files/Ordavo");
        QDir().mkpath(programDir_);
        qputenv("ORDAVO_PROGRAM_DIR", programDir_.toLocal8Bit());
        db::gbStarted = false;
        db::gsCustCode.clear();
        // The computer's date agrees with the server's (a new order's header compares them).
        Env().clock->now = QDateTime(
            QDate::fromString(TestServer::Scalar(QStringLiteral("SELECT CURDATE()")), Qt::ISODate),
            QTime(9, 30));
    }
    void cleanup() {
        testing::DeleteAllWindows();
        db::DBClose();
        ReleaseInstanceLock();
        qunsetenv("ORDAVO_PROGRAM_DIR");
        if (TestServer::Promised())
            TestServer::Exec(QStringLiteral("DELETE FROM app_monitor.bug_list"));
    }

    void customerRunToOrderWindow() {
        SignIn(QStringLiteral("hanbit"), QStringLiteral("kana"), QStringLiteral("1234"));
        QVERIFY2(Env().messages->boxes.isEmpty(), qPrintable(BoxTexts().join(" | ")));
        QVERIFY(db::gbStarted);
        order::FrmMain* m = Main_();
        QVERIFY(m && m->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!IsFormLoaded(QStringLiteral("FrmLogin")));
        // The session the sign-in filled, on the open subscriber connection.
        QCOMPARE(db::gsMembID, QStringLiteral("hanbit"));
        QCOMPARE(db::gsDBName, QStringLiteral("tallyn_hanbit"));
        QCOMPARE(db::gsCustCode, QStringLiteral("000001"));
        QCOMPARE(db::gsCustName, QStringLiteral("(주)가나다상사"));
        QCOMPARE(db::giOCode, 1);
        QCOMPARE(db::gsOfficeName, QStringLiteral("본사"));
        QCOMPARE(db::giDBVersion, 27);
        QVERIFY(!db::gbStaffLogin);
        QCOMPARE(
            db::GetScalar(QStringLiteral("SELECT compalias FROM customer WHERE code = '000001'")),
            QStringLiteral("가나다"));
        QVERIFY(m->windowTitle().contains(QStringLiteral("『(주)가나다상사』 Ver.1.2.34")));
        QVERIFY(m->mnuCngPwd()->isVisible());
        // Every window takes the order entry window's icon.
        QWidget other;
        ApplyFormStyle(&other, true);
        QCOMPARE(
            other.windowIcon().cacheKey() == m->windowIcon().cacheKey() ||
                other.windowIcon().pixmap(32).toImage() == m->windowIcon().pixmap(32).toImage(),
            true);

        // Closing asks; No keeps the window and the session.
        QPointer<QWidget> report = new QWidget;
        report->setObjectName(QStringLiteral("FrmRPT_ledger"));
        report->show();
        Env().messages->answers = {platform::vbNo};
        QVERIFY(!m->close());
        QCOMPARE(Env().messages->boxes.last().text, QStringLiteral("프로그램을 종료하시겠습니까?"));
        QCOMPARE(Env().messages->boxes.last().title, QStringLiteral("프로그램 종료"));
        QCOMPARE(Env().messages->boxes.last().defaultButton(), 0);  // Yes
        QVERIFY(db::gConn[0]);
        // Yes closes the connection and every other window.
        QVERIFY(m->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!db::gConn[0]);
        QVERIFY(report.isNull());
        QVERIFY(!IsFormLoaded(QStringLiteral("FrmMain")));
    }

    void staffRunHidesPasswordChange() {
        QVERIFY(shell::Main());
        FrmLogin* w = Login();
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->txtMembID()->setFocus(Qt::TabFocusReason);
        w->txtMembID()->setText(QStringLiteral("hanbit"));
        w->txtUserID()->setFocus(Qt::TabFocusReason);  // the lookup
        order::FrmMain* m = StaffSignIn(w);
        QVERIFY(m);
        QCOMPARE(db::gsUCode, QStringLiteral("01"));
        QVERIFY(!m->mnuCngPwd()->isVisible());
        // No customer is chosen yet: the title has no empty brackets.
        QVERIFY2(m->windowTitle().startsWith(QStringLiteral("V/X 주문서 관리 Ver.")), qPrintable(m->windowTitle()));
        db::gbStaffLogin = false;
    }

    // A customer refused for its sales stop is nobody's session customer: a staff user who then
    // signs in through the same window starts without it (no name in the title, no customer to
    // write orders for until one is chosen).
    void refusedCustomerLeftBehindForNoStaffUser() {
        SignIn(QStringLiteral("hanbit"), QStringLiteral("STOP"), QStringLiteral("1234"));
        QCOMPARE(BoxTexts(), QStringList{QStringLiteral(
                                 "귀사(멈춤상회)에 대한 온라인 주문이 허용되어 있지 않아 로그인을 할 수 없습니다.")});
        QVERIFY(!Main_());
        FrmLogin* w = Login();
        QVERIFY(w && w->isVisible());
        order::FrmMain* m = StaffSignIn(w);
        QVERIFY(m);
        QCOMPARE(db::giOCode, 2);  // the staff user's office
        QCOMPARE(db::giCustSaleStop, 0);
        QVERIFY2(!m->windowTitle().contains(QStringLiteral("멈춤상회")), qPrintable(m->windowTitle()));
        QVERIFY2(m->windowTitle().startsWith(QStringLiteral("V/X 주문서 관리 Ver.")), qPrintable(m->windowTitle()));
        // The customer is the one the list's last order chose, or none.
        QVERIFY2(db::gsCustCode != QStringLiteral("000003"), qPrintable(db::gsCustCode));
        db::gbStaffLogin = false;
    }

    void threeFailuresLeaveNoWindow() {
        SignIn(QStringLiteral("hanbit"), QStringLiteral("kana"), QStringLiteral("x1"));
        FrmLogin* w = Login();
        QVERIFY(w);
        w->txtPWD()->setText(QStringLiteral("x2"));
        QTest::keyClick(w->txtPWD(), Qt::Key_Return);
        w->txtPWD()->setText(QStringLiteral("x3"));
        QTest::keyClick(w->txtPWD(), Qt::Key_Return);
        QCOMPARE(Env().messages->boxes.last().text,
                 QStringLiteral("암호입력 제한 횟수를 초과하여, 프로그램이 종료됩니다."));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QWidget* t : QApplication::topLevelWidgets())
            QVERIFY2(!t->isVisible(), qPrintable(t->objectName()));
        QVERIFY(!db::gConn[0]);
    }

    // Another process holds the lock (a lock of its own on the file, as a second program run
    // would): the program ends at once; once the lock is let go it starts.
    void secondInstanceEndsAtOnce() {
        const int other = ::open(QFile::encodeName(InstanceLockPath()).constData(),
                                 O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        QVERIFY(other >= 0);
        QVERIFY(::flock(other, LOCK_EX | LOCK_NB) == 0);
        QVERIFY(!shell::Main());
        QCOMPARE(BoxTexts(), QStringList{QStringLiteral("이미 프로그램이 실행중입니다.")});
        QCOMPARE(Env().messages->boxes[0].icon(), int(platform::vbInformation));
        QVERIFY(!IsFormLoaded(QStringLiteral("FrmLogin")));
        ::close(other);
        QVERIFY(shell::Main());
    }

    // A lock file that no live process holds is what a crash or a power cut leaves behind,
    // whatever it holds: the program takes it over.
    void staleLockIsTakenOver_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("mode");
        QTest::newRow("empty") << QByteArray() << 0600;
        QTest::newRow("cut short") << QByteArray("12") << 0600;
        QTest::newRow("garbage") << QByteArray("\x00\xff\xfe not a lock \n\n") << 0600;
        QTest::newRow("dead process") << QByteArray("999999\nordavo\nhost\n") << 0644;
        QTest::newRow("no permissions") << QByteArray() << 0;
    }
    void staleLockIsTakenOver() {
        QFETCH(QByteArray, content);
        QFETCH(int, mode);
        const QString lock = InstanceLockPath();
        {
            QFile f(lock);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        QVERIFY(::chmod(QFile::encodeName(lock).constData(), mode_t(mode)) == 0);
        QVERIFY2(shell::Main(), qPrintable(BoxTexts().join(" | ")));
        QVERIFY(Env().messages->boxes.isEmpty());
        QVERIFY(Login());
        QCOMPARE(QFile::permissions(lock) & 0x0777, QFile::ReadUser | QFile::WriteUser);
        // And it is held now: another process cannot take it.
        const int other = ::open(QFile::encodeName(lock).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(other >= 0);
        QCOMPARE(::flock(other, LOCK_EX | LOCK_NB), -1);
        ::close(other);
    }

    // A data folder the program cannot write is said as such, not as a running instance.
    void dataFolderNotWritable_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("under a file") << "file";
        QTest::newRow("a file") << "self";
        // The superuser writes into any folder, whatever its mode.
        if (::geteuid() != 0) QTest::newRow("read-only folder") << "readonly";
    }
    void dataFolderNotWritable() {
        QFETCH(QString, kind);
        const QString plain = programRoot_->path() + QStringLiteral("/plain");
        QString folder;
        if (kind == "readonly") {
            folder = programRoot_->path() + QStringLiteral("/readonly");
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0500) == 0);
        } else {
            QFile f(plain);
            QVERIFY(f.open(QIODevice::WriteOnly));
            folder = kind == "self" ? plain : plain + QStringLiteral("/ordavo");
        }
        qputenv("ORDAVO_DATA_DIR", QFile::encodeName(folder));
        QVERIFY(!shell::Main());
        QCOMPARE(BoxTexts(), QStringList{DataFolderNotWritableText()});
        QVERIFY(BoxTexts()[0].startsWith(
            QStringLiteral("데이터 폴더에 쓸 수 없어 프로그램을 시작할 수 없습니다.")));
        QVERIFY(BoxTexts()[0].contains(folder));
        QCOMPARE(Env().messages->boxes[0].icon(), int(platform::vbCritical));
        QVERIFY(!IsFormLoaded(QStringLiteral("FrmLogin")));
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    }

    // What an older run left readable by others is the user's alone soon after the start.
    void dataFolderOwnerOnlyAfterStart() {
        const QString data = Env().dataDir;
        QVERIFY(QDir().mkpath(data + QStringLiteral("/log")));
        QVERIFY(::chmod(QFile::encodeName(data).constData(), 0755) == 0);
        QVERIFY(::chmod(QFile::encodeName(data + QStringLiteral("/log")).constData(), 0755) == 0);
        platform::SaveSetting(QStringLiteral("Ordavo"), QStringLiteral("Config"),
                              QStringLiteral("MembID"), QStringLiteral("hanbit"));
        const QString settings = data + QStringLiteral("/settings.ini");
        const QString config = platform::ConfigPath();
        for (const QString& f : {settings, config})
            QVERIFY(::chmod(QFile::encodeName(f).constData(), 0644) == 0);
        QVERIFY(shell::Main());
        const auto mode = [](const QString& path) {
            struct stat st;
            return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777)
                                                                          : -1;
        };
        // The folder is walked beside the start-up.
        QTRY_COMPARE(mode(data), 0700);
        QTRY_COMPARE(mode(data + QStringLiteral("/log")), 0700);
        QTRY_COMPARE(mode(settings), 0600);
        QTRY_COMPARE(mode(config), 0600);
        QCOMPARE(mode(InstanceLockPath()), 0600);
    }

    // Hosts from the address list go into config.ini only as host names (and ports): one that
    // would add lines leaves its entry as it was, and the file gains no section or key.
    void addressListHostsAreChecked() {
        platform::SetConfigValue(QStringLiteral("smsserver"), QStringLiteral("ip"),
                                 QStringLiteral("sms.old.kr"));
        const QString before = platform::ConfigPath();
        QFile file(before);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray original = file.readAll();
        file.close();
        const QString json = QStringLiteral(
            "{\"ver\":\"4\",\"servers\":["
            "{\"name\":\"Pelmora마스터서버\","
            "\"host\":\"%1\\r\\n[operator]\\r\\nhomepage=http://evil.example\"},"
            "{\"name\":\"Pelmora관리서버\",\"host\":\"manage.example.kr:8080\"},"
            "{\"name\":\"PelmoraSMS서버\","
            "\"host\":\"sms.example.kr\\n[monitor]\\npassword=stolen\"}]}");
        WriteUtf8File(ServerAddrCachePath(), json.arg(TestServer::Host()));
        QVERIFY(shell::Main());
        QCOMPARE(platform::ConfigValue(QStringLiteral("server"), QStringLiteral("ip")),
                 TestServer::Host());
        QCOMPARE(platform::ConfigValue(QStringLiteral("smsserver"), QStringLiteral("ip")),
                 QStringLiteral("sms.old.kr"));
        QCOMPARE(platform::ConfigValue(QStringLiteral("manageserver"), QStringLiteral("ip")),
                 QStringLiteral("manage.example.kr:8080"));
        // The only change to the file is the accepted entry, at the end of the file.
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray now = file.readAll();
        QCOMPARE(now, original + "[manageserver]\r\nip=manage.example.kr:8080\r\n");
        QVERIFY(!now.contains("evil") && !now.contains("stolen"));
    }

    void addressListIntoConfig() {
        // The service does not answer: the cached list is what counts, and labels it lacks leave
        // their sections alone.
        platform::SetConfigValue(QStringLiteral("manageserver"), QStringLiteral("ip"),
                                 QStringLiteral("10.0.0.5"));
        WriteUtf8File(
            ServerAddrCachePath(),
            QStringLiteral(
                "{\"ver\":\"3\",\"servers\":[{\"name\":\"Pelmora마스터서버\",\"host\":\"%1\"},"
                "{\"name\":\"PelmoraSMS서버\",\"host\":\"sms.example.kr\"}]}")
                .arg(TestServer::Host()));
        QVERIFY(shell::Main());
        QCOMPARE(platform::ConfigValue(QStringLiteral("server"), QStringLiteral("ip")),
                 TestServer::Host());
        QCOMPARE(platform::ConfigValue(QStringLiteral("smsserver"), QStringLiteral("ip")),
                 QStringLiteral("sms.example.kr"));
        QCOMPARE(platform::ConfigValue(QStringLiteral("manageserver"), QStringLiteral("ip")),
                 QStringLiteral("10.0.0.5"));
    }

    void startupAssistant() {
        QVERIFY(shell::Main());
        QVERIFY(Env().processes->started.isEmpty());  // not installed: skipped
        cleanup();
        init();
        MakeExecutable(programDir_ + QStringLiteral("/Runwick"));
        QVERIFY(shell::Main());
        QCOMPARE(Env().processes->started.size(), 1);
        const auto& p = Env().processes->started[0];
        QCOMPARE(p.program, programDir_ + QStringLiteral("/Runwick"));
        QCOMPARE(p.args, QStringList{QStringLiteral("/exec;p=14")});
        QVERIFY(p.hidden);
        QVERIFY(!p.wait);
        QVERIFY(Login());
    }

    void versionText_data() {
        QTest::addColumn<QString>("appVersion");
        QTest::addColumn<QString>("text");
        QTest::newRow("full") << "1.51.453"
                              << "1.51.453";
        QTest::newRow("padded") << "2.5.3"
                                << "2.05.003";
        QTest::newRow("no revision") << "1.0"
                                     << "1.00.000";
    }
    void versionText() {
        QFETCH(QString, appVersion);
        const QString saved = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion(appVersion);
        const QString text = VersionText();
        QCoreApplication::setApplicationVersion(saved);
        QTEST(text, "text");
    }

    void withdrawnVersion_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("reinstall") << int(platform::vbYes);
        QTest::newRow("no") << int(platform::vbNo);
    }
    void withdrawnVersion() {
        QFETCH(int, answer);
        QCOMPARE(VersionText(), QStringLiteral("1.02.034"));
        QVERIFY(TestServer::Exec(
            QStringLiteral("INSERT INTO app_monitor.bug_list VALUES ('014', '1.02.034', 1)")));
        Env().messages->answers = {answer};
        QVERIFY(!shell::Main());
        QCOMPARE(
            Env().messages->boxes[0].text,
            QStringLiteral("현재 버전 : 1.02.034\r\n\r\n서버안정화 작업으로 해당 버전 사용자는\r\n"
                           "최신버전으로 업데이트 후 사용 가능 합니다.\r\n자동 재설치(업데이트) "
                           "하시겠습니까?"));
        QCOMPARE(Env().messages->boxes[0].defaultButton(), 0);
        // Yes hands over to the reinstall, which is not installed here and says so.
        QCOMPARE(
            BoxTexts().contains(QStringLiteral("재설치관리자(Fixmora.exe)를 찾을 수 없습니다.")),
            answer == platform::vbYes);
        QVERIFY(!IsFormLoaded(QStringLiteral("FrmLogin")));
    }

    // A version check whose statement the monitoring server refuses (its table missing) shows
    // that statement's box, and the start goes on to the sign-in window.
    void refusedVersionCheckGoesOn() {
        QVERIFY(TestServer::Exec(QStringLiteral("RENAME TABLE app_monitor.bug_list TO app_monitor.bug_list_away")));
        const auto restored = qScopeGuard(
            [] { TestServer::Exec(QStringLiteral("RENAME TABLE app_monitor.bug_list_away TO app_monitor.bug_list")); });
        QVERIFY(shell::Main());
        QCOMPARE(BoxTexts().size(), 1);
        QVERIFY2(BoxTexts()[0].contains(QStringLiteral("Error 1146 (")), qPrintable(BoxTexts()[0]));
        QVERIFY(BoxTexts()[0].contains(QStringLiteral("SELECT disuse FROM bug_list WHERE app_code = '014'")));
        QVERIFY(Login() && Login()->isVisible());
    }

    void reinstallMenuClosesWithoutQuestion() {
        SignIn(QStringLiteral("hanbit"), QStringLiteral("KANA"), QStringLiteral("1234"));
        QPointer<order::FrmMain> m = Main_();
        QVERIFY(m);
        // Not installed: the window stays.
        m->mnuReInst()->trigger();
        QVERIFY(m && m->isVisible());
        MakeExecutable(programDir_ + QStringLiteral("/Fixmora"));
        MakeExecutable(programDir_ + QLatin1Char('/') + ClientLibraryFileName());
        Env().messages->boxes.clear();
        Env().messages->answers = {
            platform::vbYes};  // the question for a folder outside the install root
        m->mnuReInst()->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(m.isNull());
        QVERIFY(!BoxTexts().contains(QStringLiteral("프로그램을 종료하시겠습니까?")));
        QVERIFY(!db::gConn[0]);
    }

    void passwordChangeIsModal() {
        SignIn(QStringLiteral("hanbit"), QStringLiteral("KANA"), QStringLiteral("1234"));
        order::FrmMain* m = Main_();
        QVERIFY(m);
        QString seen;
        QTimer::singleShot(50, [&seen] {
            QWidget* d = QApplication::activeModalWidget();
            if (!d) return;
            seen = d->windowTitle();
            d->close();
        });
        m->mnuCngPwd()->trigger();
        QCOMPARE(seen, QStringLiteral("로그인 암호변경"));
        QVERIFY(m->isVisible());
    }
};

ORDAVO_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
