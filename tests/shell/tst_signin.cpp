// The sign-in window against the test server: member lookup, customer and staff checks, the
// attempt limit, the sales stop, remembered fields and the directory address fallback.
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <functional>

#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "platform/Config.h"
#include "platform/InputDiscard.h"
#include "platform/Settings.h"
#include "shell/AppWindows.h"
#include "shell/FrmLogin.h"
#include "shell/MembLookup.h"
#include "shell/PasswordStore.h"
#include "shell/SSPanel.h"
#include "shell/modFrmCtrl.h"
#include "shell/modMyServerInfo.h"
#include "shell/modReInst.h"
#include "support/TestSupport.h"

using namespace shell;
using testing::Env;
using testing::TestServer;

namespace {

// Keeps the passwords in process memory so that a test can inspect what the sign-in window stored.
// The object itself is handed over to SetPasswordStore, so its state is static and reached through
// the class name. Static state outlives a test, which is why init() resets each of these members.
class FakeKeyring : public PasswordStore {
  public:
    static inline QHash<QString, QString> secrets;
    // While false, both Read and Write report failure, as on a desktop without a usable keyring.
    // Write returns before it counts, so writes holds stored passwords and not tries.
    static inline bool answers = true;
    static inline int writes = 0;
    // Counts each request, also one that finds nothing, because keyringAskedOnlyWhenSaving checks
    // whether the keyring was asked at all.
    static inline int reads = 0;
    // Runs while the keyring is being asked, as the desktop keyring's local event loop would
    // deliver the user's input meanwhile.
    static inline std::function<void()> whileWriting;
    bool Read(const QString& key, QString& secret) override {
        ++reads;
        if (!answers || !secrets.contains(key)) return false;
        // secret is assigned on success alone; after a false return the caller's string is as it
        // was.
        secret = secrets.value(key);
        return true;
    }
    bool Write(const QString& key, const QString& secret) override {
        if (!answers) return false;
        ++writes;
        secrets[key] = secret;
        // Called after the secret is stored and counted but before Write returns, so the sign-in
        // that asked for the write is still in progress while the callback runs.
        if (whileWriting) whileWriting();
        return true;
    }
    void Remove(const QString& key) override { secrets.remove(key); }
};

// The box texts are compared whole in most tests, so the line breaks must be the same \r\n pairs
// that the window shows.
const QString kMismatch = QStringLiteral(
    "유저명과 암호가 일치하지 않습니다.\r\n\r\n존재하지 않는 유저명이거나,\r\n암호가 잘못 "
    "입력되었습니다.");
// Shown in place of kMismatch, not after it, when a failed check reaches the limit.
const QString kTooMany = QStringLiteral("암호입력 제한 횟수를 초과하여, 프로그램이 종료됩니다.");
// Carries a company name, so it fits the box for the customer that signs in as STOP and no other.
const QString kSaleStop = QStringLiteral(
    "귀사(멈춤상회)에 대한 온라인 주문이 허용되어 있지 않아 로그인을 할 수 없습니다.");
const QString kNoMember = QStringLiteral("가입자가 정상적으로 입력되지 않았습니다.");
const QString kNotRegistered = QStringLiteral("등록되지 않은 가입자이거나, 관련정보를 찾을 수 없습니다.");
// The lookup's closing report when the member was found in the directory but the subscriber's
// database could not be made ready.
const QString kNotReady = QStringLiteral(
    "온라인 주문을 위한 준비도중 오류가 발생했습니다.\r\n\r\n문의전화: 1588-0000");

// Two staff users whose password PA'SS\1 holds a quote and a backslash: Q1 (login id O'KIM) with
// it in plain text, Q2 (QHASH) with it only as the hex SHA-256 of its escaped text PA''SS\\1, as
// the stored hashes are.
const QString kQuotedStaff = QStringLiteral(
    "INSERT INTO tallyn_hanbit.local_user (code, loginid, loginpwd, loginpwd2, name, ocode) VALUES "
    "('Q1', 'O''KIM', 'PA''SS\\\\1', '', '김따옴', 1), "
    "('Q2', 'QHASH', '', '9b7cc46fa11d52c564eb1e9c65eccfefb8f6b79ec94414d306e4df226086881a', '이해시', 1)");

// Undoes what the failure tests change on the server (also after a test that stopped early).
void UndoServerFaults() {
    // These statements act on the server, not on a session, so they would stay in force for later
    // tests and later runs. Unlocking an account that is not locked changes nothing, which lets
    // this run without knowing which fault was set.
    TestServer::Exec(QStringLiteral("ALTER USER 'hanbit_ord'@'%' ACCOUNT UNLOCK"));
    TestServer::Exec(QStringLiteral("SET GLOBAL init_connect = ''"));
    TestServer::Exec(QStringLiteral("DROP TRIGGER IF EXISTS tallyn_hanbit.t_break_session"));
    // Has to come before the loop below: a view that holds the name app_user would keep
    // app_user_gone from being renamed back to it.
    TestServer::Exec(QStringLiteral("DROP VIEW IF EXISTS app_admin.app_user"));
    for (const char* table : {"tallyn_hanbit.customer", "tallyn_hanbit.dbversion", "app_admin.app_user",
                              "app_admin.app_priv"}) {
        // For example "app_admin.app_priv" gives name[0] = app_admin and name[1] = app_priv, and
        // the query below looks for app_priv_gone in schema app_admin. The count is 1 just when a
        // test moved that table away, so tables in their normal place are not renamed.
        const QStringList name = QString::fromLatin1(table).split(QLatin1Char('.'));
        if (TestServer::Scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES "
                                              "WHERE TABLE_SCHEMA = '%1' AND "
                                              "TABLE_NAME = '%2_gone'")
                                   .arg(name[0], name[1])) == QLatin1String("1"))
            TestServer::Exec(QStringLiteral("RENAME TABLE %1.%2_gone TO %1.%2").arg(name[0], name[1]));
    }
}

// Closes every connection of the subscriber account on the server.
void KillSubscriberConnections() {
    // Gives the connection ids as one comma-separated list, such as 41,57, because Scalar hands
    // back a single value.
    const QString ids = TestServer::Scalar(QStringLiteral(
        "SELECT GROUP_CONCAT(ID) FROM information_schema.PROCESSLIST WHERE USER = 'hanbit_ord'"));
    // SkipEmptyParts matters when the account has no connection: the empty text then gives no ids,
    // and no KILL statement without a number is sent.
    for (const QString& id : ids.split(QLatin1Char(','), Qt::SkipEmptyParts))
        TestServer::Exec(QStringLiteral("KILL CONNECTION ") + id);
}

// Returns the texts in the order the boxes came up, from the last clear of the list onwards. A
// test that cares about later boxes alone clears the list first.
QStringList BoxTexts() {
    QStringList t;
    for (const auto& b : Env().messages->boxes) t << b.text;
    return t;
}

// Reads a setting back from the section the window keeps its fields in, so a test can compare what
// was saved without opening another window.
QString Cfg(const QString& key) {
    return platform::GetSetting(db::gsAppTitle, QStringLiteral("Config"), key);
}

}  // namespace

// Each slot runs between init() and cleanup(), and a slot with a _data partner runs once for each
// row. mainShown_ counts the calls of the main window factory, which is how a test tells that a
// sign-in went through.
class TestSignIn : public QObject {
    Q_OBJECT

    int mainShown_ = 0;

    // A fresh window after the settings of the test were written.
    FrmLogin* Open() {
        // No test owns this window: a successful sign-in or a confirmed exit deletes it, and
        // cleanup() takes what is left. A test that goes on after such a point holds it in a
        // QPointer.
        auto* w = new FrmLogin;
        w->show();
        // The lookup and the key tests depend on focus moving between the boxes, which needs an
        // active window. The warning gives a later failure its likely cause without failing here.
        if (!QTest::qWaitForWindowActive(w)) qWarning("sign-in window not active");
        return w;
    }
    // Types the member id and leaves the box, which looks the member up.
    void EnterMember(FrmLogin* w, const QString& id) {
        // The focus is put here first so that the move at the end is a real change of focus. On a
        // second call it is usually in another box.
        w->txtMembID()->setFocus(Qt::TabFocusReason);
        w->txtMembID()->clear();
        QTest::keyClicks(w->txtMembID(), id);
        // The lookup has finished when this returns; the tests read the member name and the
        // session fields directly afterwards.
        w->txtUserID()->setFocus(Qt::TabFocusReason);
    }
    // Leaves the focus in the password box, where the tests then press Return. Both boxes are
    // cleared first, so a second call replaces the earlier entry and does not add to it.
    void EnterUser(FrmLogin* w, const QString& user, const QString& pwd) {
        w->txtUserID()->clear();
        QTest::keyClicks(w->txtUserID(), user);
        w->txtPWD()->setFocus(Qt::TabFocusReason);
        w->txtPWD()->clear();
        // With an empty password nothing is typed, but the box has been cleared, so a password
        // loaded from the keyring is gone too.
        if (!pwd.isEmpty()) QTest::keyClicks(w->txtPWD(), pwd);
    }

  private slots:
    void initTestCase() {
        // Done once for the whole run. The tests never touch this object again; they steer it
        // through the static members of the class.
        SetPasswordStore(std::make_unique<FakeKeyring>());
        // The sign-in gets a bare widget as its main window, so the tests need no order entry
        // window. The count goes up when the window is made, whether or not it is still open
        // later.
        SetMainWindowFactory([this] {
            ++mainShown_;
            auto* m = new QWidget;
            m->setObjectName(QStringLiteral("FrmMain"));
            // Closing the widget also frees it, since the factory keeps no pointer to it.
            m->setAttribute(Qt::WA_DeleteOnClose);
            return m;
        });
    }
    void init() {
        REQUIRE_SERVER();
        // cleanup() does this too, but a run that was killed never reached it, and the faults stay
        // on the server until somebody takes them back.
        UndoServerFaults();
        testing::ResetEnvironment();
        // Both settings name the test server, so a lookup reaches the directory at its first
        // address. directoryAddressFallback overwrites them to test the other path.
        platform::SetConfigValue(QStringLiteral("server"), QStringLiteral("ip"),
                                 TestServer::Host());
        SaveDBHostName(TestServer::Host());
        FakeKeyring::secrets.clear();
        FakeKeyring::answers = true;
        FakeKeyring::writes = 0;
        FakeKeyring::reads = 0;
        // The callback of oneSignInAtATime captures that test's local variables by reference, so
        // it must not be called once the test has returned.
        FakeKeyring::whileWriting = nullptr;
        mainShown_ = 0;
        // The session fields are globals that outlive the windows. Without clearing them, a host,
        // an office or a staff flag from the test before could make a check pass that this test
        // did not earn.
        db::gsDBHost.clear();
        db::giOCode = 0;
        db::giCustSaleStop = 0;
        db::gbStaffLogin = false;
        db::gsUCode.clear();
    }
    void cleanup() {
        // The windows go before the connection they use is closed.
        testing::DeleteAllWindows();
        db::DBClose();
        if (TestServer::Promised()) {
            // The faults are undone first, because the deletes below need app_user and app_priv
            // back as tables under their own names.
            UndoServerFaults();
            TestServer::Exec(QStringLiteral(
                "DELETE FROM app_admin.app_user WHERE user_id NOT IN ('hanbit','daon')"));
            // Keeps just the rows of application 14 for the two standing members. A row ('hanbit',
            // 3, ...) goes because of its application, a row ('o''neil', 14, ...) because of its
            // member.
            TestServer::Exec(
                QStringLiteral("DELETE FROM app_admin.app_priv WHERE app_id <> 14 OR user_id NOT "
                               "IN ('hanbit','daon')"));
            TestServer::Exec(
                QStringLiteral("DELETE FROM app_admin.app WHERE app_id NOT IN (14, 20)"));
            // Emptied as a whole, because the lookup itself writes option rows.
            // sessionCustomerFields counts the six that its own lookup left, so no test may
            // inherit any.
            TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.options"));
            TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.local_user WHERE code IN ('Q1', 'Q2')"));
        }
    }

    void customerSignIn_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("pwd");
        QTest::addColumn<QString>("code");
        QTest::newRow("typed lower case") << "kana"
                                          << "1234"
                                          << "000001";
        // The C++ literal stands for the seven characters PA'SS\1. The quote and the backslash
        // both have a meaning inside an SQL string, so this row signs in only when the password is
        // escaped on its way into the statement.
        QTest::newRow("quote and backslash") << "OBRIEN"
                                             << "PA'SS\\1"
                                             << "000002";
        QTest::newRow("credit not enforced") << "free"
                                             << "5678"
                                             << "000006";
    }
    // Follows one sign-in from the typed member id to the main window by way of the keyboard, and
    // then checks that the window is gone while the connection and the session fields remain.
    void customerSignIn() {
        QFETCH(QString, user);
        QFETCH(QString, pwd);
        FrmLogin* w = Open();
        QPointer<FrmLogin> guard(w);
        EnterMember(w, QStringLiteral("HanBit"));
        // The member box turns HanBit into lower case, and further down the user box turns kana
        // into upper case. Both are checked on the text the user sees.
        QCOMPARE(w->txtMembID()->text(), QStringLiteral("hanbit"));
        QCOMPARE(w->lblMembName()->text(), QStringLiteral("한빛상사"));
        QVERIFY(w->MembOK());
        EnterUser(w, user, pwd);
        QCOMPARE(w->txtUserID()->text(), user.toUpper());
        QTest::keyClick(w->txtPWD(), Qt::Key_Return);
        // Return runs the whole sign-in before keyClick comes back, so the results can be checked
        // without waiting.
        QVERIFY2(Env().messages->boxes.isEmpty(), qPrintable(BoxTexts().join(" | ")));
        QCOMPARE(mainShown_, 1);
        // The window is deleted through a deferred delete, which Qt holds back until control
        // returns to the event loop. Inside a test function it has to be delivered by hand, or
        // guard would still point to the window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(guard.isNull());
        QVERIFY(db::gConn[0]);  // the connection stays with the order entry window
        QTEST(db::gsCustCode, "code");
        // The version comes from the subscriber's own database: it is 27 for hanbit, and 31 for
        // daon in staffOfferedOnlyForListedMembers.
        QCOMPARE(db::giDBVersion, 27);
        QCOMPARE(db::gsDBName, QStringLiteral("tallyn_hanbit"));
        QCOMPARE(db::gsDBUser, QStringLiteral("hanbit_ord"));
        QCOMPARE(db::gsMembID, QStringLiteral("hanbit"));
    }

    // Checks what a customer sign-in leaves in the session globals: name, price group, balances
    // and discount of the customer, and the name and numbers of the office.
    void sessionCustomerFields() {
        FrmLogin* w = Open();
        EnterMember(w, QStringLiteral("hanbit"));
        EnterUser(w, QStringLiteral("KANA"), QStringLiteral("1234"));
        // Calls the sign-in directly; the way through the Return key is covered by customerSignIn.
        w->Login();
        QCOMPARE(db::gsCustName, QStringLiteral("(주)가나다상사"));
        QCOMPARE(db::gsCustAlias, QStringLiteral("가나다"));
        QCOMPARE(db::giCustPart, 1);
        QCOMPARE(db::giOCode, 1);
        QCOMPARE(db::giCustPriceNo, 2);
        QCOMPARE(db::gdCustBalnSale, 1250000.0);
        QCOMPARE(db::gdCustLimitBaln, 5000000.0);
        QCOMPARE(db::gdCustSaleDc, 3.5);
        QCOMPARE(db::gsCustCharge, QStringLiteral("01"));
        QCOMPARE(db::gsOfficeName, QStringLiteral("본사"));
        QCOMPARE(db::gsOfficeTel, QStringLiteral("02-123-4567"));
        QCOMPARE(db::gsOfficeFax, QStringLiteral("02-123-4568"));
        QVERIFY(!db::gbStaffLogin);
        // The lookup read the login-time options, the per-office one for office 0.
        QCOMPARE(
            TestServer::Scalar(QStringLiteral(
                "SELECT COUNT(*) FROM tallyn_hanbit.options WHERE optname IN ('선수금주문방식', "
                "'세트상품처리방식', '특별단가적용방식0', 'ON특별단가적용', '특별단가거래처할인', "
                "'ON소분류별할인적용')")),
            QStringLiteral("6"));
    }

    // Uses the lookup without a window. The options are written before it runs, and the globals
    // must show the written values.
    void loginTimeOptions() {
        TestServer::Exec(QStringLiteral(
            "INSERT INTO tallyn_hanbit.options (optname, optvalue) VALUES ('선수금주문방식','1'), "
            "('세트상품처리방식','2'), ('특별단가적용방식0','0'), ('ON특별단가적용','1'), "
            "('특별단가거래처할인','1'), "
            "('ON거래처별할인적용','1'), ('ON소분류별할인적용','1')"));
        // The same object serves for both lookups in this test, so the second one also shows that
        // the options are read again each time and not kept from the first.
        MembLookup m;
        QCOMPARE(m.GetMembInfo(QStringLiteral("hanbit")), QStringLiteral("한빛상사"));
        QCOMPARE(db::giPrepayOrdMode, 1);
        QCOMPARE(db::giSetProdMode, 2);
        QCOMPARE(db::giOnSpecialPrice, 1);
        QCOMPARE(db::giOnCustDc, 1);
        QCOMPARE(db::giOnClassDc, 1);
        QVERIFY(db::gbProdPhotoShare);
        QVERIFY(QFileInfo(db::gsProdImageDir).isDir());
        QVERIFY(!db::gbAutoSeqDB);
        QVERIFY(!db::gbOtherEditionDB);
        // A per-office switch other than 0 turns the special price off.
        TestServer::Exec(QStringLiteral(
            "UPDATE tallyn_hanbit.options SET optvalue='1' WHERE optname='특별단가적용방식0'"));
        TestServer::Exec(QStringLiteral(
            "UPDATE tallyn_hanbit.options SET optvalue='0' WHERE optname='특별단가거래처할인'"));
        // Two switches have changed since the first lookup: 특별단가적용방식0 from 0 to 1 and 특별단가거래처할인
        // from 1 to 0. ON특별단가적용 and ON거래처별할인적용 are still 1, yet both results fall to 0, so those
        // two options alone do not turn the prices on.
        m.GetMembInfo(QStringLiteral("hanbit"));
        QCOMPARE(db::giOnSpecialPrice, 0);
        QCOMPARE(db::giOnCustDc, 0);
    }

    void staffSignIn_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("pwd");
        QTest::addColumn<QString>("ucode");  // "" = refused
        QTest::newRow("password only as SHA-256") << "staff1"
                                                  << "staff1234"
                                                  << "01";
        QTest::newRow("plain password") << "ADMIN"
                                        << "admin"
                                        << "00";
        QTest::newRow("wrong password") << "STAFF1"
                                        << "staff"
                                        << "";
        // A user who has just a hash must not get in by leaving the password box empty.
        QTest::newRow("empty password, hash-only user") << "STAFF1"
                                                        << ""
                                                        << "";
        // The right password does not help a user who is marked as hidden; the answer is the same
        // mismatch as for a wrong one.
        QTest::newRow("hidden user") << "GONE"
                                     << "gone"
                                     << "";
        // These are valid customer details at this member, so the row shows that the staff box
        // changes which users are searched.
        QTest::newRow("a customer is no staff user") << "KANA"
                                                     << "1234"
                                                     << "";
        // Staff users Q1 and Q2 (office 1) of the case itself, see kQuotedStaff.
        QTest::newRow("quote in id and password, plain password") << "o'kim"
                                                                  << "PA'SS\\1"
                                                                  << "Q1";
        QTest::newRow("quote in the password, SHA-256 of the escaped text") << "QHASH"
                                                                            << "PA'SS\\1"
                                                                            << "Q2";
        // Leaves off the last two characters of the right password. It still holds the quote, so
        // the refusal must come from the comparison and not from a broken statement, whose box
        // would have another text.
        QTest::newRow("quote in the password, wrong password") << "QHASH"
                                                               << "PA'SS"
                                                               << "";
    }
    // Signs in with the staff box checked. An empty ucode in the row means refusal, and then the
    // box, the flag and the focus are checked in place of the session fields.
    void staffSignIn() {
        QFETCH(QString, user);
        QFETCH(QString, pwd);
        QFETCH(QString, ucode);
        // The two users are added for each row and removed again by cleanup(), so the codes Q1 and
        // Q2 are free every time.
        QVERIFY(TestServer::Exec(kQuotedStaff));
        FrmLogin* w = Open();
        EnterMember(w, QStringLiteral("hanbit"));
        QVERIFY(w->chkCust()->isVisible());
        QVERIFY(w->lab_cust()->isVisible());
        QVERIFY(db::gbStaffLoginAllowed);
        // Checked after the lookup, because it is the lookup that decides whether this member is
        // offered the box at all.
        w->chkCust()->setChecked(true);
        EnterUser(w, user, pwd);
        w->Login();
        if (ucode.isEmpty()) {
            QCOMPARE(BoxTexts(), QStringList{kMismatch});
            QCOMPARE(mainShown_, 0);
            QVERIFY(!db::gbStaffLogin);
            // After a mismatch the focus is back in the password box, ready for the next try.
            QVERIFY(w->txtPWD()->hasFocus());
        } else {
            QVERIFY(Env().messages->boxes.isEmpty());
            QCOMPARE(mainShown_, 1);
            QVERIFY(db::gbStaffLogin);
            QCOMPARE(db::gsUCode, ucode);
            // User 01 belongs to office 2; 00, Q1 and Q2 belong to office 1. The office has to
            // come from the staff user's row, as init() set giOCode to 0.
            QCOMPARE(db::giOCode, ucode == "01" ? 2 : 1);
        }
    }

    // The member daon is not on the staff list, so its box stays hidden, and its check mark must
    // then have no effect on the sign-in.
    void staffOfferedOnlyForListedMembers() {
        FrmLogin* w = Open();
        EnterMember(w, QStringLiteral("daon"));
        QCOMPARE(w->lblMembName()->text(), QStringLiteral("다온유통"));
        QVERIFY(!w->chkCust()->isVisible());
        QVERIFY(!db::gbStaffLoginAllowed);
        // A checked but hidden staff box signs in as a customer.
        w->chkCust()->setChecked(true);
        // KANA exists at both members, with password 1234 at hanbit and 4321 here. Passing with
        // 4321 and getting another customer name shows that the check ran against this member's
        // database.
        EnterUser(w, QStringLiteral("KANA"), QStringLiteral("4321"));
        w->Login();
        QCOMPARE(mainShown_, 1);
        QVERIFY(!db::gbStaffLogin);
        QCOMPARE(db::gsCustName, QStringLiteral("다온고객상사"));
        QCOMPARE(db::giDBVersion, 31);
    }

    // Tries bad1, bad2 and bad3. The first two give the mismatch box, and the third gives kTooMany
    // alone and ends the run: window gone, connection closed, no main window.
    void threeFailuresEndTheRun() {
        QPointer<FrmLogin> w = Open();
        EnterMember(w, QStringLiteral("hanbit"));
        for (int i = 1; i <= 3; ++i) {
            EnterUser(w, QStringLiteral("KANA"), QStringLiteral("bad") + QString::number(i));
            QTest::keyClick(w->txtPWD(), Qt::Key_Return);
        }
        QCOMPARE(BoxTexts(), QStringList({kMismatch, kMismatch, kTooMany}));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.isNull());
        QVERIFY(!db::gConn[0]);  // the session connection is closed with the window
        QCOMPARE(mainShown_, 0);
        QVERIFY(!IsFormLoaded(QStringLiteral("FrmLogin")));
    }

    // Two failures leave one try. The limit applies to a failed third check, so a correct one
    // still opens the main window.
    void successOnTheThirdAttempt() {
        FrmLogin* w = Open();
        EnterMember(w, QStringLiteral("hanbit"));
        EnterUser(w, QStringLiteral("KANA"), QStringLiteral("x"));
        w->Login();
        EnterUser(w, QStringLiteral("NOBODY"), QStringLiteral("1234"));
        w->Login();
        EnterUser(w, QStringLiteral("KANA"), QStringLiteral("1234"));
        w->Login();
        QCOMPARE(BoxTexts(), QStringList({kMismatch, kMismatch}));
        QCOMPARE(mainShown_, 1);
    }

    // Traces the attempt count through refusals of both kinds: STOP makes it 1, the wrong password
    // 2, and the two further sales stops 3 and 4. The failed check at the end is the fifth refusal
    // and ends the run, so the limit has to hold for counts past three and not for three alone.
    void salesStop() {
        QPointer<FrmLogin> w = Open();
        EnterMember(w, QStringLiteral("hanbit"));
        EnterUser(w, QStringLiteral("STOP"), QStringLiteral("1234"));
        w->Login();
        QCOMPARE(BoxTexts(), QStringList{kSaleStop});
        // The sales stop counts as an attempt although the password was right.
        QCOMPARE(w->TryCount(), 1);
        QVERIFY(w->isVisible());
        // The refused customer's flag does not refuse a later failed check: that is a mismatch.
        Env().messages->boxes.clear();
        EnterUser(w, QStringLiteral("KANA"), QStringLiteral("wrong"));
        w->Login();
        QCOMPARE(BoxTexts(), QStringList{kMismatch});
        // A third refusal never ends the run; the next failure does.
        Env().messages->boxes.clear();
        EnterUser(w, QStringLiteral("STOP"), QStringLiteral("1234"));
        w->Login();
        w->Login();
        QCOMPARE(BoxTexts(), QStringList({kSaleStop, kSaleStop}));
        QCOMPARE(w->TryCount(), 4);
        QVERIFY(w->isVisible());
        EnterUser(w, QStringLiteral("STOP"), QStringLiteral("12345"));
        w->Login();
        QCOMPARE(Env().messages->boxes.last().text, kTooMany);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.isNull());
    }

    // The refused customer leaves the sales stop flag set in the session. The next successful
    // check has to replace it along with the customer code, or this customer would be refused as
    // well.
    void salesStoppedThenAnotherCustomer() {
        FrmLogin* w = Open();
        EnterMember(w, QStringLiteral("hanbit"));
        EnterUser(w, QStringLiteral("STOP"), QStringLiteral("1234"));
        w->Login();
        EnterUser(w, QStringLiteral("KANA"), QStringLiteral("1234"));
        w->Login();
        QCOMPARE(mainShown_, 1);
        QCOMPARE(db::gsCustCode, QStringLiteral("000001"));
        QCOMPARE(db::giCustSaleStop, 0);
    }

    // Two customers share this id and password, so the check cannot choose one. The user sees the
    // explanation and then the ordinary mismatch, but the two boxes cost a single attempt.
    void duplicateLogin() {
        FrmLogin* w = Open();
        EnterMember(w, QStringLiteral("hanbit"));
        EnterUser(w, QStringLiteral("dup"), QStringLiteral("1111"));
        w->Login();
        QCOMPARE(BoxTexts(),
                 QStringList({QStringLiteral("동일한 ID와 암호가 2개이상 존재합니다.\r\n\r\n"
                                             "가입자(한빛상사)에게 문의바랍니다."),
                              kMismatch}));
        QCOMPARE(w->TryCount(), 1);
        QCOMPARE(mainShown_, 0);
    }

    // Without a looked-up member there is no database to check against, so the sign-in stops
    // before the check and the attempt count stays 0.
    void signInWithoutMember() {
        FrmLogin* w = Open();
        QVERIFY(w->txtMembID()->text().isEmpty());
        QVERIFY(!w->chkCust()->isVisible());
        EnterUser(w, QStringLiteral("KANA"), QStringLiteral("1234"));
        w->Login();
        QCOMPARE(BoxTexts(),
                 QStringList{QStringLiteral("가입자가 정상적으로 입력되지 않았습니다.")});
        QCOMPARE(w->TryCount(), 0);
    }

    void unknownMemberAndQuote() {
        MembLookup m;
        QCOMPARE(m.GetMembInfo(QStringLiteral("o'neil\\")), QString());
        QCOMPARE(BoxTexts(), QStringList{QStringLiteral(
                                 "등록되지 않은 가입자이거나, 관련정보를 찾을 수 없습니다.")});
        QVERIFY(!m.bMembOK);
        QVERIFY(!db::gConn[0]);  // nothing to connect before any successful lookup
        // Listed: found through the escaped id; the account name is not escaped and fails.
        TestServer::Exec(
            QStringLiteral("INSERT INTO app_admin.app_user VALUES ('o''neil', '오닐상사')"));
        // The row names member, application, host and database. The last two decide where the
        // lookup goes next, as lowestAppIdCounts shows.
        TestServer::Exec(QStringLiteral(
            "INSERT INTO app_admin.app_priv VALUES ('o''neil', 14, '127.0.0.1', 'tallyn_hanbit')"));
        Env().messages->boxes.clear();
        QCOMPARE(m.GetMembInfo(QStringLiteral("o'neil")), QStringLiteral("오닐상사"));
        // The account name is the member id with _ord added, here with the quote still in it.
        QCOMPARE(db::gsDBUser, QStringLiteral("o'neil_ord"));
        QVERIFY(!m.bMembOK);
        QCOMPARE(
            Env().messages->boxes.last().text,
            QStringLiteral(
                "온라인 주문을 위한 준비도중 오류가 발생했습니다.\r\n\r\n문의전화: 1588-0000"));
    }

    // A failed lookup leaves the session on the earlier subscriber's database while the box
    // names another member: sign-in is refused until a lookup of the typed id has succeeded.
    void failedLookupAfterSuccessRefusesSignIn() {
        FrmLogin* w = Open();
        EnterMember(w, QStringLiteral("hanbit"));
        EnterMember(w, QStringLiteral("nosuch"));
        QCOMPARE(w->lblMembName()->text(), QString());
        // MembOK still answers true from the first lookup, while the box already shows another id.
        // The sign-in therefore cannot go by this flag alone; it also has to know which id the
        // lookup succeeded for.
        QVERIFY(w->MembOK());
        QCOMPARE(db::gsDBName, QStringLiteral("tallyn_hanbit"));
        EnterUser(w, QStringLiteral("KANA"), QStringLiteral("1234"));
        // The failed lookup has shown a box of its own. It is cleared so that the next comparison
        // covers the sign-in alone.
        Env().messages->boxes.clear();
        QTest::keyClick(w->txtPWD(), Qt::Key_Return);
        QCOMPARE(BoxTexts(), QStringList{kNoMember});
        QCOMPARE(w->TryCount(), 0);
        QCOMPARE(mainShown_, 0);
        // Looking the member up again makes sign-in possible.
        EnterMember(w, QStringLiteral("hanbit"));
        EnterUser(w, QStringLiteral("KANA"), QStringLiteral("1234"));
        w->Login();
        QCOMPARE(mainShown_, 1);
    }

    // The window opens while a server of the lookup cannot be reached, or while the directory's
    // read of the member fails. Once it is back, the sign-in looks the member up again by itself;
    // while it is still away, the sign-in shows the lookup's own reports and uses no attempt. A
    // failed read is no answer: its own box alone, never "not registered".
    void lookupRetriedAtSignIn_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("readFails");  // the directory connects, and its read fails
        QTest::newRow("directory unreachable") << "unreachable" << false;
        QTest::newRow("subscriber database refuses") << "subscriber" << false;
        QTest::newRow("directory read refused") << "refused" << true;
        QTest::newRow("directory read unanswered") << "unanswered" << true;
    }
    // Sets one of four faults, opens the window, tries to sign in while the fault lasts, takes the
    // fault away and signs in again. The member id is never typed again, so success at the end
    // proves that the sign-in repeated the lookup.
    void lookupRetriedAtSignIn() {
        QFETCH(QString, fault);
        QFETCH(bool, readFails);
        if (fault == QLatin1String("unreachable")) {
            // Port 0 lets the system pick a free port. Closing the listener leaves a number nobody
            // answers on, so a connection there is refused at once and the test need not wait for
            // a timeout.
            QTcpServer probe;  // a loopback port nobody listens on
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            const QString closed = QString::number(probe.serverPort());
            probe.close();
            QVERIFY(platform::SetConfigValue(QStringLiteral("database"), QStringLiteral("port"),
                                             closed));
        } else if (fault == QLatin1String("subscriber")) {
            // The directory still answers in this case; the lookup fails at its second step, when
            // it logs in with the subscriber's account.
            QVERIFY(TestServer::Exec(QStringLiteral("ALTER USER 'hanbit_ord'@'%' ACCOUNT LOCK")));
        } else if (fault == QLatin1String("refused")) {
            QVERIFY(TestServer::Exec(QStringLiteral("RENAME TABLE app_admin.app_priv TO app_admin.app_priv_gone")));
        } else {
            // The member's row comes later than the connection waits for an answer.
            QVERIFY(platform::SetConfigValue(QStringLiteral("database"), QStringLiteral("read_timeout_seconds"),
                                             QStringLiteral("1")));
            // The table is moved aside so that a view can take its name. Reading the view takes at
            // least 2 seconds because of SLEEP(2), while the read timeout set above is 1 second,
            // so the connection is made and the answer never comes in time.
            QVERIFY(TestServer::Exec(QStringLiteral("RENAME TABLE app_admin.app_user TO app_admin.app_user_gone")));
            QVERIFY(TestServer::Exec(QStringLiteral(
                "CREATE VIEW app_admin.app_user AS SELECT u.* FROM app_admin.app_user_gone AS u "
                "JOIN (SELECT SLEEP(2) AS s) AS x")));
        }
        // A QVERIFY inside this lambda leaves the lambda and not the test, so each call is
        // followed by a look at currentTestFailed().
        const auto checkBoxes = [readFails] {
            QVERIFY2(!BoxTexts().isEmpty(), "the lookup said why");
            QVERIFY2(!BoxTexts().contains(kNoMember), qPrintable(BoxTexts().join(" | ")));
            if (!readFails) return;
            // A failed read must give exactly one box, and it has to name app_user. That holds for
            // both read faults, also for the one that moves app_priv away.
            QVERIFY2(BoxTexts().size() == 1 && BoxTexts()[0].contains(QLatin1String("app_user")),
                     qPrintable(BoxTexts().join(" | ")));
            QVERIFY(!BoxTexts().contains(kNotRegistered));
        };
        // With the id already in the settings, opening the window does the lookup by itself, so it
        // runs into the fault without any typing.
        platform::SaveSetting(db::gsAppTitle, QStringLiteral("Config"), QStringLiteral("MembID"),
                              QStringLiteral("hanbit"));
        QPointer<FrmLogin> w = Open();
        QVERIFY(!w->MembOK());
        checkBoxes();
        if (QTest::currentTestFailed()) return;
        if (readFails) QCOMPARE(w->lblMembName()->text(), QString());
        // Typed once a read that waited in vain is over: keys made meanwhile are not carried out.
        QTRY_VERIFY(!platform::DiscardingInput());
        EnterUser(w, QStringLiteral("KANA"), QStringLiteral("1234"));

        // The boxes of the lookup at opening have been checked. After clearing, checkBoxes()
        // judges the boxes of the sign-in's own lookup.
        Env().messages->boxes.clear();
        QApplication::processEvents();  // the press is an action of its own
        QTRY_VERIFY(!platform::DiscardingInput());
        QTest::keyClick(w->txtPWD(), Qt::Key_Return);
        checkBoxes();
        if (QTest::currentTestFailed()) return;
        // The password was never checked, so the failed lookup must not bring the user nearer to
        // the limit.
        QCOMPARE(w->TryCount(), 0);
        QCOMPARE(mainShown_, 0);

        // This fault lies in the program's own configuration and not on the server, so
        // UndoServerFaults() could not take it back.
        if (fault == QLatin1String("unreachable"))
            TestServer::Configure();
        else
            UndoServerFaults();
        Env().messages->boxes.clear();
        QTRY_VERIFY(!platform::DiscardingInput());
        QTest::keyClick(w->txtPWD(), Qt::Key_Return);
        QVERIFY2(Env().messages->boxes.isEmpty(), qPrintable(BoxTexts().join(" | ")));
        QCOMPARE(mainShown_, 1);
        QCOMPARE(db::gsCustCode, QStringLiteral("000001"));
    }

    void memberIdBlanksIgnored_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("trailing") << "hanbit  ";
        QTest::newRow("leading") << "  hanbit";
    }
    // The blanks must be gone wherever the id is used: in the directory search, in the account
    // name hanbit_ord, in the session field and in the staff list.
    void memberIdBlanksIgnored() {
        QFETCH(QString, typed);
        FrmLogin* w = Open();
        EnterMember(w, typed);
        QCOMPARE(w->lblMembName()->text(), QStringLiteral("한빛상사"));
        QCOMPARE(db::gsDBUser, QStringLiteral("hanbit_ord"));
        QCOMPARE(db::gsMembID, QStringLiteral("hanbit"));
        QVERIFY(w->chkCust()->isVisible());  // the staff-login list knows the id without blanks
        EnterUser(w, QStringLiteral("KANA"), QStringLiteral("1234"));
        w->Login();
        QVERIFY2(Env().messages->boxes.isEmpty(), qPrintable(BoxTexts().join(" | ")));
        QCOMPARE(mainShown_, 1);
    }

    // A check whose statement failed is no wrong password: the query layer's box only, no
    // attempt used, so three tries against a server that cannot be reached never end the run.
    void failedCheckUsesNoAttempt_data() {
        QTest::addColumn<bool>("unreachable");  // else: the customer table is missing
        QTest::newRow("server unreachable") << true;
        QTest::newRow("statement fails") << false;
    }
    // Breaks the customer check after a good lookup, presses Return three times, repairs the
    // server and presses once more. If a failed statement counted as an attempt, the third press
    // would end the run and the last one could not succeed.
    void failedCheckUsesNoAttempt() {
        QFETCH(bool, unreachable);
        QPointer<FrmLogin> w = Open();
        EnterMember(w, QStringLiteral("hanbit"));
        EnterUser(w, QStringLiteral("KANA"), QStringLiteral("1234"));
        if (unreachable) {
            // The connection drops and the reconnect is refused.
            QVERIFY(TestServer::Exec(QStringLiteral("ALTER USER 'hanbit_ord'@'%' ACCOUNT LOCK")));
            // Locking an account does not end the sessions it already has. The open connection is
            // closed as well, so that the next statement has to connect again and meets the lock.
            KillSubscriberConnections();
        } else {
            QVERIFY(TestServer::Exec(QStringLiteral(
                "RENAME TABLE tallyn_hanbit.customer TO tallyn_hanbit.customer_gone")));
        }
        for (int i = 1; i <= 3; ++i) {
            Env().messages->boxes.clear();
            QApplication::processEvents();  // each press is an action of its own
            QTest::keyClick(w->txtPWD(), Qt::Key_Return);
            // w is a QPointer, so this fails cleanly if the press before closed the window, ahead
            // of the lines that use w.
            QVERIFY(w);
            QCOMPARE(Env().messages->boxes.size(), 1);
            const QString box = Env().messages->boxes[0].text;
            // The data could not be read, then the error.
            QVERIFY2(box.startsWith(db::cMySQL::ReadFailedText()) && box.contains(QLatin1String("\r\n\r\nError ")),
                     qPrintable(box));
            // This is the start of the mismatch text. A user whose password is right must not be
            // told otherwise because the server failed.
            QVERIFY2(!box.contains(QLatin1String("유저명과 암호")), qPrintable(box));
            // Nothing was being changed: the box says nothing about a change.
            QVERIFY2(!box.contains(QStringLiteral("저장")), qPrintable(box));
            QCOMPARE(w->TryCount(), 0);
            QVERIFY(w->isVisible());
        }
        if (unreachable)
            TestServer::Exec(QStringLiteral("ALTER USER 'hanbit_ord'@'%' ACCOUNT UNLOCK"));
        else
            TestServer::Exec(QStringLiteral(
                "RENAME TABLE tallyn_hanbit.customer_gone TO tallyn_hanbit.customer"));
        Env().messages->boxes.clear();
        QApplication::processEvents();
        // Uses the id and password still in the boxes, which also shows that the failed checks did
        // not clear them.
        QTest::keyClick(w->txtPWD(), Qt::Key_Return);
        QVERIFY2(Env().messages->boxes.isEmpty(), qPrintable(BoxTexts().join(" | ")));
        QCOMPARE(mainShown_, 1);
    }

    // While the keyring stores the password, a second Enter starts no second sign-in and Esc
    // answered with Yes does not close the window under the running sign-in.
    void oneSignInAtATime_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("second Enter") << int(Qt::Key_Return);
        QTest::newRow("Esc") << int(Qt::Key_Escape);
    }
    // Sends a key from inside the keyring's Write, the point at which a running sign-in can be
    // interrupted, and then checks that the sign-in finished once and as usual.
    void oneSignInAtATime() {
        QFETCH(int, key);
        // Set before the window opens, because the password is written to the keyring at sign-in
        // only when the window is to remember it.
        platform::SaveSetting(db::gsAppTitle, QStringLiteral("Config"),
                              QStringLiteral("issave_passwd"), QStringLiteral("1"));
        QPointer<FrmLogin> w = Open();
        EnterMember(w, QStringLiteral("hanbit"));
        EnterUser(w, QStringLiteral("KANA"), QStringLiteral("1234"));
        int pressed = 0;
        FakeKeyring::whileWriting = [&] {
            // The answer for the Esc question is laid ready in advance, so the case covers a user
            // who confirms the exit in the middle of the sign-in.
            Env().messages->answers = {platform::vbYes};
            // Counts the writes and sends the key on the first one alone. If the key did start a
            // second sign-in, its write would raise the count to 2 without sending another key, so
            // the test would fail and not recurse.
            if (pressed++ == 0) QTest::keyClick(w->txtPWD(), Qt::Key(key));
        };
        QTest::keyClick(w->txtPWD(), Qt::Key_Return);
        QCOMPARE(pressed, 1);
        QCOMPARE(mainShown_, 1);
        QCOMPARE(FakeKeyring::writes, 1);
        QVERIFY(db::gConn[0]);  // the order entry window has the connection
        QCOMPARE(db::giDBVersion, 27);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.isNull());
    }

    // A subscriber database without the version table: the failed read is reported by the
    // query layer and the signed-in user goes on to the order entry window with version 0.
    void missingVersionTable() {
        // The table is moved away after the lookup, so the member is accepted and the fault shows
        // up at the sign-in.
        FrmLogin* w = Open();
        EnterMember(w, QStringLiteral("hanbit"));
        EnterUser(w, QStringLiteral("KANA"), QStringLiteral("1234"));
        QVERIFY(TestServer::Exec(QStringLiteral(
            "RENAME TABLE tallyn_hanbit.dbversion TO tallyn_hanbit.dbversion_gone")));
        // A value no member has is planted here, so that the 0 below shows the failed read reset
        // the version and did not just leave it alone.
        db::giDBVersion = 99;
        QTest::keyClick(w->txtPWD(), Qt::Key_Return);
        QCOMPARE(Env().messages->boxes.size(), 1);
        QVERIFY(Env().messages->boxes[0].text.contains(QLatin1String("dbversion")));
        QCOMPARE(db::giDBVersion, 0);
        QCOMPARE(mainShown_, 1);
        QVERIFY(db::gConn[0]);
    }

    // The box-only column test fails during the lookup: the lookup says the subscriber is not
    // ready, shows no name, and sign-in is refused until a lookup succeeds.
    void failedColumnTestDuringLookup() {
        // The subscriber account's sessions refuse large reads once the last login-time option
        // has been written, so the reads before it succeed and the column test is refused.
        QVERIFY(TestServer::Exec(QStringLiteral(
            "SET GLOBAL init_connect = 'SET SESSION sql_big_selects = "
            "IF(CURRENT_USER() = ''hanbit_ord@%'', 0, 1)'")));
        // For each option row but the last, the trigger sets max_join_size to the value it already
        // has. With ON소분류별할인적용 it becomes 1, and as big selects are off for this account, the
        // server then refuses a select it expects to examine more than one row. The trigger fires
        // at all because cleanup() left the options table empty and the lookup has to insert the
        // rows.
        QVERIFY(TestServer::Exec(QStringLiteral(
            "CREATE TRIGGER tallyn_hanbit.t_break_session BEFORE INSERT ON tallyn_hanbit.options "
            "FOR EACH ROW SET @@session.max_join_size = IF(NEW.optname = 'ON소분류별할인적용', 1, "
            "@@session.max_join_size)")));
        FrmLogin* w = Open();
        EnterMember(w, QStringLiteral("hanbit"));
        // The query layer reports the failed statement first, and the lookup adds its own
        // conclusion.
        QCOMPARE(BoxTexts().size(), 2);
        QVERIFY2(BoxTexts()[0].contains(QLatin1String("INFORMATION_SCHEMA.COLUMNS")),
                 qPrintable(BoxTexts()[0]));
        QCOMPARE(BoxTexts()[1], kNotReady);
        QCOMPARE(w->lblMembName()->text(), QString());
        EnterUser(w, QStringLiteral("KANA"), QStringLiteral("1234"));
        Env().messages->boxes.clear();
        w->Login();
        QCOMPARE(BoxTexts(), QStringList{kNoMember});
        QCOMPARE(w->TryCount(), 0);
        // With the server sound again, the next lookup succeeds.
        TestServer::Exec(QStringLiteral("SET GLOBAL init_connect = ''"));
        TestServer::Exec(QStringLiteral("DROP TRIGGER tallyn_hanbit.t_break_session"));
        // The options go back to the empty state the first lookup found, so the second one runs
        // under the same conditions, without the fault.
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.options"));
        EnterMember(w, QStringLiteral("hanbit"));
        QCOMPARE(w->lblMembName()->text(), QStringLiteral("한빛상사"));
        EnterUser(w, QStringLiteral("KANA"), QStringLiteral("1234"));
        w->Login();
        QCOMPARE(mainShown_, 1);
    }

    // A member may have rows for several applications. With 14 and 20 the row of 14 is taken, so
    // tallyn_daon is not used; once 3 is added, its row wins and brings both its database and its
    // host with it.
    void lowestAppIdCounts() {
        TestServer::Exec(QStringLiteral(
            "INSERT INTO app_admin.app_priv VALUES ('hanbit', 20, '127.0.0.1', 'tallyn_daon')"));
        MembLookup m;
        m.GetMembInfo(QStringLiteral("hanbit"));
        QCOMPARE(db::gsDBName, QStringLiteral("tallyn_hanbit"));
        // Application 3 has to be entered in the app table first. Application 20 needs no such
        // step, since cleanup() keeps 14 and 20 there.
        TestServer::Exec(QStringLiteral("INSERT INTO app_admin.app VALUES (3, '구버전')"));
        TestServer::Exec(QStringLiteral(
            "INSERT INTO app_admin.app_priv VALUES ('hanbit', 3, '127.0.0.9', 'tallyn_other')"));
        // The result is not checked, because this test is about which row is chosen and not about
        // whether its database can be reached.
        m.GetMembInfo(QStringLiteral("hanbit"));
        QCOMPARE(db::gsDBName, QStringLiteral("tallyn_other"));
        QCOMPARE(db::gsDBHost, QStringLiteral("127.0.0.9"));
    }

    // Covers both sides of the fallback: a kept address that fails while the default works, and a
    // kept address that is itself the default, where trying again would be pointless.
    void directoryAddressFallback() {
        // The kept address does not answer; the built-in default does and is kept from then on.
        platform::SetConfigValue(QStringLiteral("directory"), QStringLiteral("default_host"),
                                 TestServer::Host());
        SaveDBHostName(QStringLiteral("127.0.0.2"));
        MembLookup m;
        QCOMPARE(m.GetMembInfo(QStringLiteral("hanbit")), QStringLiteral("한빛상사"));
        QVERIFY(BoxTexts().contains(
            QStringLiteral("DB서버를 찾을 수 없습니다.\r\n\r\nDB서버의 새주소를 실시간으로 확인후 "
                           "다시 접속시도 합니다.")));
        // The address that answered is held by the lookup and also written to the configuration,
        // so the next start does not go through the failure again.
        QCOMPARE(m.sMasterHost, TestServer::Host());
        QCOMPARE(platform::ConfigValue(QStringLiteral("server"), QStringLiteral("ip")),
                 TestServer::Host());
        QVERIFY(m.bMembOK);
        // When the default is the address that failed, there is no second attempt and no box.
        platform::SetConfigValue(QStringLiteral("directory"), QStringLiteral("default_host"),
                                 QStringLiteral("127.0.0.2"));
        SaveDBHostName(QStringLiteral("127.0.0.2"));
        Env().messages->boxes.clear();
        // The first lookup has set the session's host. It is cleared so that the second lookup
        // starts as a fresh program would.
        db::gsDBHost.clear();
        MembLookup m2;
        QCOMPARE(m2.GetMembInfo(QStringLiteral("hanbit")), QString());
        QVERIFY(!BoxTexts().join(QString()).contains(QStringLiteral("새주소")));
        QVERIFY(!m2.bMembOK);
        QVERIFY(!db::gConn[0]);
    }

    // One window is filled in and closed, the stored values are checked, and a second window must
    // then show them all without typing. The password goes to the keyring and the other fields to
    // the settings.
    void rememberedFields() {
        {
            FrmLogin* w = Open();
            EnterMember(w, QStringLiteral("hanbit"));
            EnterUser(w, QStringLiteral("kana"), QStringLiteral("1234"));
            w->chkSavePwd()->click();
            w->chkCust()->click();
            w->ToggleMembIdStyle();
            // Closes the window without signing in, so the values must be kept even when no
            // sign-in took place.
            w->close();
        }
        QCOMPARE(FakeKeyring::secrets.value(SavedPasswordKey()), QStringLiteral("1234"));
        QCOMPARE(Cfg(QStringLiteral("MembID")), QStringLiteral("hanbit"));
        QCOMPARE(Cfg(QStringLiteral("userid")), QStringLiteral("KANA"));
        QCOMPARE(Cfg(QStringLiteral("issave_passwd")), QStringLiteral("1"));
        QCOMPARE(Cfg(QStringLiteral("chkCust")), QStringLiteral("1"));
        QCOMPARE(Cfg(QStringLiteral("MembIdStyle")), QStringLiteral("1"));
        QCOMPARE(Cfg(QStringLiteral("passwd")), QString());
        // The settings file never holds the password.
        QFile settings(Env().dataDir + QStringLiteral("/settings.ini"));
        QVERIFY(settings.open(QIODevice::ReadOnly));
        // Searches the raw file and not a single key, so a copy of the password under any other
        // name would be found too.
        QVERIFY(!settings.readAll().contains("1234"));

        FrmLogin* w = Open();
        QCOMPARE(w->txtMembID()->text(), QStringLiteral("hanbit"));
        QCOMPARE(w->txtMembID()->echoMode(), QLineEdit::Password);
        // The name shows that opening the window looked the remembered member up and did not just
        // fill in the id.
        QCOMPARE(w->lblMembName()->text(), QStringLiteral("한빛상사"));
        QCOMPARE(w->txtUserID()->text(), QStringLiteral("KANA"));
        QCOMPARE(w->txtPWD()->text(), QStringLiteral("1234"));
        QVERIFY(w->chkSavePwd()->isChecked());
        QVERIFY(w->chkCust()->isChecked());
        // Both filled boxes leave the tab order: the focus starts in the password box.
        QCOMPARE(w->txtMembID()->focusPolicy(), Qt::ClickFocus);
        QCOMPARE(w->txtUserID()->focusPolicy(), Qt::ClickFocus);
        QVERIFY(w->txtPWD()->hasFocus());
        // The mask was on when the window opened, as its setting was saved as 1, so one more
        // toggle has to show the id again.
        w->ToggleMembIdStyle();
        QCOMPARE(w->txtMembID()->echoMode(), QLineEdit::Normal);
        // Unchecking forgets the password.
        w->chkSavePwd()->click();
        QVERIFY(!FakeKeyring::secrets.contains(SavedPasswordKey()));
    }

    // Without a keyring the password is not remembered, and the user is told so once in the
    // program's run: ticking 저장 again, or in another window, says nothing more.
    void noKeyringRemembersNoPassword() {
        // The window gives its notice once per process, so the count below relies on no earlier
        // test having ticked the box without a keyring. This is the one place that sets answers to
        // false.
        FakeKeyring::answers = false;
        const QString kNoKeyring = QStringLiteral("암호가 저장되지 않습니다");
        {
            FrmLogin* w = Open();
            EnterMember(w, QStringLiteral("hanbit"));
            EnterUser(w, QStringLiteral("KANA"), QStringLiteral("1234"));
            Env().messages->boxes.clear();
            w->chkSavePwd()->click();
            QCOMPARE(Env().messages->boxes.size(), 1);
            QVERIFY2(Env().messages->boxes[0].text.contains(kNoKeyring), qPrintable(Env().messages->boxes[0].text));
            // The first click takes the tick away and the second sets it again. The box count must
            // stay at 1 through both.
            w->chkSavePwd()->click();
            w->chkSavePwd()->click();
            QCOMPARE(Env().messages->boxes.size(), 1);
            w->close();
        }
        FrmLogin* w = Open();
        QCOMPARE(w->txtUserID()->text(), QStringLiteral("KANA"));
        // The wish to save is an ordinary setting and survives, while the password itself has
        // nowhere to be kept and the box comes up empty.
        QVERIFY(w->chkSavePwd()->isChecked());
        QCOMPARE(w->txtPWD()->text(), QString());
        Env().messages->boxes.clear();
        w->chkSavePwd()->click();
        w->chkSavePwd()->click();
        EnterUser(w, QStringLiteral("KANA"), QStringLiteral("1234"));
        w->Login();
        QVERIFY2(!BoxTexts().join(QString()).contains(kNoKeyring), qPrintable(BoxTexts().join(" | ")));
    }

    // The keyring is asked for the password only when the window is to remember it; a password
    // left there while the box is unchecked is not shown.
    void keyringAskedOnlyWhenSaving_data() {
        QTest::addColumn<QString>("save");
        QTest::addColumn<int>("reads");
        QTest::addColumn<QString>("shown");
        QTest::newRow("saving") << "1" << 1 << "1234";
        QTest::newRow("not saving") << "0" << 0 << "";
        // Here the setting is not written at all, which must count as not saving.
        QTest::newRow("never chosen") << "" << 0 << "";
    }
    void keyringAskedOnlyWhenSaving() {
        QFETCH(QString, save);
        QFETCH(int, reads);
        QFETCH(QString, shown);
        // The password is there in every row, so an empty box in the last two rows comes from not
        // asking and not from finding nothing.
        FakeKeyring::secrets[SavedPasswordKey()] = QStringLiteral("1234");
        if (!save.isEmpty())
            platform::SaveSetting(db::gsAppTitle, QStringLiteral("Config"), QStringLiteral("issave_passwd"), save);
        FrmLogin* w = Open();
        QCOMPARE(FakeKeyring::reads, reads);
        QCOMPARE(w->txtPWD()->text(), shown);
        QCOMPARE(w->chkSavePwd()->isChecked(), save == "1");
    }

    // The first sign-in uses a typed password and writes it once. The second uses the loaded one
    // untouched, so the count of writes has to stay at 1.
    void passwordSavedOnSignInOnlyWhenEdited() {
        platform::SaveSetting(db::gsAppTitle, QStringLiteral("Config"),
                              QStringLiteral("issave_passwd"), QStringLiteral("1"));
        FrmLogin* w = Open();
        EnterMember(w, QStringLiteral("hanbit"));
        EnterUser(w, QStringLiteral("KANA"), QStringLiteral("1234"));
        w->Login();
        QCOMPARE(FakeKeyring::secrets.value(SavedPasswordKey()), QStringLiteral("1234"));
        QCOMPARE(FakeKeyring::writes, 1);
        // The remembered password, signed in with as it was loaded, is not written again.
        FrmLogin* again = Open();
        QCOMPARE(again->txtPWD()->text(), QStringLiteral("1234"));
        // The password box takes the window's first focus like any entry: its text is selected.
        QVERIFY(again->txtPWD()->hasFocus());
        // Retried for a while, because the selection may be made only after the focus event has
        // been handled.
        QTRY_COMPARE(again->txtPWD()->selectedText(), QStringLiteral("1234"));
        again->Login();
        // The count covers both sign-ins of this test: one from each window.
        QCOMPARE(mainShown_, 2);
        QCOMPARE(FakeKeyring::writes, 1);
    }

    // Esc asks before it ends the program. No leaves the window open, and Yes deletes it and
    // closes the session connection that the lookup had opened.
    void escapeAsks() {
        QPointer<FrmLogin> w = Open();
        EnterMember(w, QStringLiteral("hanbit"));
        // The answer has to be in place before the key, since the question is put and answered
        // while keyClick is still running.
        Env().messages->answers = {platform::vbNo};
        QTest::keyClick(w->txtUserID(), Qt::Key_Escape);
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(Env().messages->boxes[0].text, QStringLiteral("프로그램을 종료하시겠습니까?"));
        QCOMPARE(Env().messages->boxes[0].icon(), int(platform::vbQuestion));
        QVERIFY(w->isVisible());
        Env().messages->answers = {platform::vbYes};
        QTest::keyClick(w->txtUserID(), Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.isNull());
        QVERIFY(!db::gConn[0]);
    }

    // The member id is masked by a right click with Shift, Ctrl and Alt all held. The first click
    // lacks Alt and must change nothing; the second one masks the id and saves the choice.
    void membIdMaskByMouse() {
        FrmLogin* w = Open();
        const Qt::KeyboardModifiers all = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
        QTest::mouseClick(w, Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier,
                          QPoint(10, 10));
        QCOMPARE(w->txtMembID()->echoMode(), QLineEdit::Normal);
        QTest::mouseClick(w, Qt::RightButton, all, QPoint(10, 10));
        QCOMPARE(w->txtMembID()->echoMode(), QLineEdit::Password);
        QCOMPARE(Cfg(QStringLiteral("MembIdStyle")), QStringLiteral("1"));
    }

    // Presses the button twice: first with an empty program directory, where it just reports the
    // missing program, and then with the files in place, where it starts the reinstaller and ends
    // the run.
    void reinstallButton() {
        QTemporaryDir programDir;
        // Points the program directory at an empty temporary one, so the outcome does not depend
        // on what is installed on the machine.
        qputenv("ORDAVO_PROGRAM_DIR", programDir.path().toLocal8Bit());
        QPointer<FrmLogin> w = Open();
        EnterMember(w, QStringLiteral("hanbit"));
        // Not installed: a box, and the window stays.
        w->btnReInstall()->click();
        QCOMPARE(BoxTexts(),
                 QStringList{QStringLiteral("재설치관리자(Fixmora.exe)를 찾을 수 없습니다.")});
        QVERIFY(w && w->isVisible());
        // Both the reinstaller and the database client library are put there. The file is called
        // Fixmora, without the ending that the box text uses.
        for (const QString& name : {QStringLiteral("Fixmora"), ClientLibraryFileName()}) {
            QFile f(programDir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\n");
            f.close();
            // Without the execute permission the system would not start the file. Its single line
            // makes it a shell script that ends at once.
            f.setPermissions(f.permissions() | QFile::ExeOwner);
        }
        Env().messages->answers = {platform::vbYes};
        w->btnReInstall()->click();
        // The variable belongs to the whole process and the temporary directory vanishes with this
        // test, so later tests must not find it set.
        qunsetenv("ORDAVO_PROGRAM_DIR");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.isNull());
        QVERIFY(!db::gConn[0]);
        QCOMPARE(mainShown_, 0);
    }

    // Walks through the boxes by keyboard: Return goes from the member to the user box, Down on to
    // the password box and Up back to the user box. The focus is awaited, as the move may follow
    // only after the key has been handled.
    void keysMoveBetweenFields() {
        FrmLogin* w = Open();
        w->txtMembID()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w->txtMembID(), Qt::Key_Return);
        QTRY_VERIFY(w->txtUserID()->hasFocus());
        QTest::keyClick(w->txtUserID(), Qt::Key_Down);
        QTRY_VERIFY(w->txtPWD()->hasFocus());
        QTest::keyClick(w->txtPWD(), Qt::Key_Up);
        QTRY_VERIFY(w->txtUserID()->hasFocus());
    }
};

// The Q_OBJECT class is defined in this source file and not in a header, so the code that moc
// generates for it has to be included at the end, after the class is complete.
ORDAVO_TEST_MAIN(TestSignIn)
#include "tst_signin.moc"
