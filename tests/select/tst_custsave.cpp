// Registering a new sales customer on the test database: the stored row and its opening-balance
// rows, the codes, the refusals in their order (required boxes, number forms, duplicates, the
// login id in every office and case, the code), failures made by the server (refused or lost
// reads of the checks, refused writes, a failure in the middle of the writes) each shown in one
// box with nothing stored, the alias held to its column, and text the database cannot hold.
#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

#include "controls/TextFormat.h"
#include "controls/YQText.h"
#include "db/Action.h"
#include "db/SessionState.h"
#include "db/Transaction.h"
#include "db/cMySQL.h"
#include "db/modMySQL_Func.h"
#include "platform/Config.h"
#include "select/CustConstWindows.h"
#include "select/CustFixture.h"
#include "select/FrmCust_save.h"
#include "support/TestSupport.h"

using namespace selection;
using custfixture::LastBox;
using custfixture::Scalar;
using testing::Env;
using testing::TestServer;

namespace {

// A complete registration as the user types it.
void Fill(FrmCust_save& d) {
    d.htField[1]->txtBox()->setText(QStringLiteral("(주)새한상사"));  // typed: leaving it gives the alias
    d.htField[2]->setText(QStringLiteral("이새한"));
    d.htField[19]->setText(QStringLiteral("saehan"));
    d.htField[21]->setText(QStringLiteral("pw12"));
    d.htField[6]->setText(QStringLiteral("220-81-62517"));
    d.htField[13]->setText(QStringLiteral("국민 123-45 'O''Neil'"));
    d.htField[7]->setText(QStringLiteral("도소매"));
    d.htField[8]->setText(QStringLiteral("문구"));
    d.htField[3]->setText(QStringLiteral("02-333-4444"));
    d.htField[4]->setText(QStringLiteral("02-333-4445"));
    d.htField[5]->setText(QStringLiteral("010-3333-4444"));
    d.htField[23]->setText(QStringLiteral("a@b.kr"));
}

// A table the test renamed to <table>_t, to put a view or nothing in its place, gets its name back.
// The user pastes text into a box in place of what it holds (the box's menu).
void Paste(controls::YQText* box, const QString& text) {
    box->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();  // the box left has had its say (the name gives the alias)
    box->txtBox()->selectAll();
    QApplication::clipboard()->setText(text);
    box->txtBox()->paste();
    QApplication::processEvents();
}

void PutTableBack(const QString& table) {
    if (custfixture::Scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = '{db}' "
                                           "AND TABLE_NAME = '%1_t'")
                                .arg(table)) == QLatin1String("1"))
        custfixture::Exec(QStringLiteral("RENAME TABLE {db}.%1_t TO {db}.%1").arg(table));
}

}  // namespace

class TestCustSave : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        if (TestServer::Promised()) QVERIFY(custfixture::Create());
    }
    void cleanupTestCase() {
        if (TestServer::Promised()) custfixture::Drop();
    }
    void init() {
        testing::ResetEnvironment();
        REQUIRE_SERVER();
        QVERIFY(custfixture::Begin());
    }
    void cleanup() {
        if (db::gConn[0]) db::gConn[0]->SetFaultHook(nullptr);
        db::DBClose();
    }

    // The stored row, the next six-digit code among codes of other forms, the alias without the
    // company-form mark, upper-case login, and one zero balance row per closed month.
    void registersWithOpeningBalances() {
        QVERIFY(custfixture::Exec(
            "INSERT INTO {db}.customer (code, compname, compalias, ocode) VALUES ('000123', 'x', "
            "'x1', 1), "
            "('A00999', 'y', 'y1', 1), ('0001234', 'z', 'z1', 1), ('12345a', 'w', 'w1', 1)"));
        QVERIFY(custfixture::Exec(
            "INSERT INTO {db}.cust_base (yyyymm, ccode, baln_buy, baln_sale) VALUES "
            "('000000', 'C00001', 5, 6), ('202610', 'C00001', 1, 2), ('202611', 'C00001', 3, 4), "
            "('202611', 'C00002', 0, 0)"));
        FrmCust_save d;
        Fill(d);
        d.btnSave_Click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.htField[0]->Text(), QStringLiteral("000124"));
        QCOMPARE(Env().messages->floats, QStringList{QStringLiteral("자료가 저장되었습니다.")});
        QVERIFY(Env().messages->boxes.isEmpty());
        QCOMPARE(
            Scalar("SELECT CONCAT_WS('|', compname, compalias, ceoname, compsn, telno1, fax, hpno, "
                   "status, item, "
                   "regdate, part, loginid, loginpwd, bigo, email) FROM {db}.customer WHERE code = "
                   "'000124'"),
            QStringLiteral(
                "(주)새한상사|새한상사|이새한|220-81-62517|02-333-4444|02-333-4445|010-3333-4444|"
                "도소매|문구|2026-12-14|1|SAEHAN|PW12|국민 123-45 'O''Neil'|a@b.kr"));
        QCOMPARE(Scalar("SELECT GROUP_CONCAT(CONCAT(yyyymm, ':', CAST(baln_buy AS SIGNED), ':', "
                        "CAST(baln_sale AS SIGNED)) ORDER BY yyyymm) "
                        "FROM {db}.cust_base WHERE ccode = '000124'"),
                 QStringLiteral("000000:0:0,202610:0:0,202611:0:0"));
    }

    void firstCodeOfEmptyTable() {
        QVERIFY(custfixture::Fill(false));
        FrmCust_save d;
        Fill(d);
        d.btnSave_Click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(Scalar("SELECT GROUP_CONCAT(code) FROM {db}.customer"), QStringLiteral("000001"));
        QCOMPARE(Scalar("SELECT GROUP_CONCAT(yyyymm) FROM {db}.cust_base"),
                 QStringLiteral("000000"));
    }

    // Each refusal shows its message, writes nothing and leaves the dialog open with the focus in
    // the box concerned.
    void refusals_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focus");
        const QString required = QStringLiteral("]은(는) 필수 입력 사항입니다.");
        QTest::newRow("no company name") << 1 << ""
                                         << "[상호명" + required << 1;
        QTest::newRow("no login id") << 19 << ""
                                     << "[주문ID" + required << 19;
        QTest::newRow("no password") << 21 << ""
                                     << "[주문암호" + required << 21;
        QTest::newRow("no number") << 6 << ""
                                   << "[사업자번호" + required << 6;
        QTest::newRow("resident number, wrong") << 6 << "800101-1234561"
                                                << "주민등록 번호 형식이 잘못되었습니다." << 6;
        QTest::newRow("resident number without hyphen")
            << 6 << "8001011234560"
            << "사업자등록번호 형식이 잘못되었습니다." << 6;
        QTest::newRow("business number, wrong") << 6 << "220-81-62518"
                                                << "사업자등록번호 형식이 잘못되었습니다." << 6;
        QTest::newRow("login id of another office, other case")
            << 19 << "busan"
            << "주문ID『BUSAN』은(는) 이미 존재합니다." << 19;
        // A company that is a customer of the session's office (office 1) is not registered again.
        QTest::newRow("company name of the session's office")
            << 1 << "(주)가나상사" << "상호명『(주)가나상사』은(는) 이미 존재합니다." << 1;
        QTest::newRow("alias of the session's office") << 16 << "마바" << "약칭『마바』은(는) 이미 존재합니다." << 16;
        QTest::newRow("number of the session's office")
            << 6 << "123-45-67891" << "사업자/주민번호『123-45-67891』은(는) 이미 존재합니다." << 6;
        // Characters the database cannot hold are named before anything is written; nothing is
        // stored with "?" in their place.
        const QString tail = QStringLiteral("\r\n\r\n이 문자를 지우거나 다른 문자로 바꾸어 입력해 주십시오.");
        QTest::newRow("unstorable company name") << 1 << "눈사람☃상사"
                                                 << "[상호명]에 저장할 수 없는 문자가 있습니다: ☃" + tail << 1;
        QTest::newRow("unstorable memo") << 13 << "메모😀 ễ 😀"
                                         << "[메모/계좌]에 저장할 수 없는 문자가 있습니다: 😀 ễ" + tail << 13;
        QTest::newRow("unstorable representative") << 2 << "Nguyễn"
                                                   << "[성명]에 저장할 수 없는 문자가 있습니다: ễ" + tail << 2;
    }
    void refusals() {
        QFETCH(int, box);
        QFETCH(QString, value);
        QFETCH(QString, message);
        QFETCH(int, focus);
        FrmCust_save d;
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        Fill(d);
        d.htField[box]->setText(value);
        d.btnSave_Click();
        QCOMPARE(LastBox(), message);
        QCOMPARE(Env().messages->boxes.size(), 1);
        QVERIFY(d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QCOMPARE(
            QApplication::focusWidget() ? QApplication::focusWidget()->parentWidget() : nullptr,
            static_cast<QWidget*>(d.htField[focus]));
        QCOMPARE(Scalar("SELECT COUNT(*) FROM {db}.customer"), QStringLiteral("6"));
        QCOMPARE(Scalar("SELECT COUNT(*) FROM {db}.cust_base"), QStringLiteral("0"));
    }

    // A registered customer is written to office 0 whatever office the session signed in to, and
    // the duplicate checks look there: registering the same company, alias or number a second
    // time is refused, also from another office, with the focus in that box and nothing written.
    void registeredTwice_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("secondOffice");  // the session's office at the second save
        QTest::addColumn<QString>("message");
        QTest::newRow("company name") << 1 << 1 << "상호명『(주)새한상사』은(는) 이미 존재합니다.";
        QTest::newRow("company name, from another office") << 1 << 2 << "상호명『(주)새한상사』은(는) 이미 존재합니다.";
        QTest::newRow("alias") << 16 << 1 << "약칭『새한상사』은(는) 이미 존재합니다.";
        QTest::newRow("number") << 6 << 1 << "사업자/주민번호『220-81-62517』은(는) 이미 존재합니다.";
        QTest::newRow("number, from another office") << 6 << 2 << "사업자/주민번호『220-81-62517』은(는) 이미 존재합니다.";
    }
    void registeredTwice() {
        QFETCH(int, box);
        QFETCH(int, secondOffice);
        QFETCH(QString, message);
        {
            FrmCust_save first;
            Fill(first);
            first.btnSave_Click();
            QCOMPARE(first.result(), int(QDialog::Accepted));
        }
        db::giOCode = secondOffice;
        FrmCust_save d;
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        Fill(d);
        // Everything checked for duplicates differs from the first customer except the box under test.
        d.htField[1]->setText(box == 1 ? QStringLiteral("(주)새한상사") : QStringLiteral("다른상호"));
        d.htField[16]->setText(box == 16 ? QStringLiteral("새한상사") : QStringLiteral("다른"));
        d.htField[6]->setText(box == 6 ? QStringLiteral("220-81-62517") : QStringLiteral("105-87-00005"));
        d.htField[19]->setText(QStringLiteral("other"));
        d.btnSave_Click();
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(LastBox(), message);
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->parentWidget() : nullptr,
                 static_cast<QWidget*>(d.htField[box]));
        QCOMPARE(Scalar("SELECT COUNT(*) FROM {db}.customer"), QStringLiteral("7"));
        QCOMPARE(Scalar("SELECT COUNT(*) FROM {db}.customer WHERE ocode = 0"), QStringLiteral("1"));
    }

    // Customers of an office that is neither office 0 nor the session's do not hold the place of
    // a registered customer: the same name, alias and number are accepted (the login id is not).
    void sameNameInAnotherOffice_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("number");
        QTest::newRow("another office") << "부산상사" << "부산" << "800101-1234560";
    }
    void sameNameInAnotherOffice() {
        QFETCH(QString, name);
        QFETCH(QString, alias);
        QFETCH(QString, number);
        FrmCust_save d;
        Fill(d);
        d.htField[1]->setText(name);
        d.htField[16]->setText(alias);
        d.htField[6]->setText(number);
        d.btnSave_Click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(Scalar("SELECT CONCAT(compalias, '|', compsn) FROM {db}.customer WHERE compname = '" + name +
                        "' AND ocode = 0"),
                 alias + QLatin1Char('|') + number);
    }

    // A code present in any office stops the save: here the code after the highest six-digit code
    // is stored with a trailing blank, which the next-code rule does not count but the table
    // compares as the same code.
    void codeAlreadyThere() {
        QVERIFY(
            custfixture::Exec("INSERT INTO {db}.customer (code, compname, compalias, ocode) VALUES "
                              "('000009', 'p', 'p1', 2), ('000010 ', 'q', 'q1', 2)"));
        FrmCust_save d;
        Fill(d);
        d.btnSave_Click();
        QCOMPARE(LastBox(), QStringLiteral("『000010』는 이미 존재하는 코드입니다."));
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QCOMPARE(Scalar("SELECT COUNT(*) FROM {db}.customer"), QStringLiteral("8"));
    }

    // No code can follow 999999: the next-code message, then the required message of the code.
    void noFreeCode() {
        QVERIFY(
            custfixture::Exec("INSERT INTO {db}.customer (code, compname, compalias, ocode) VALUES "
                              "('999999', 'p', 'p1', 2)"));
        FrmCust_save d;
        Fill(d);
        d.btnSave_Click();
        QCOMPARE(Env().messages->boxes.size(), 2);
        QCOMPARE(Env().messages->boxes[0].text,
                 QStringLiteral("해당 순번이 최대값을 넘어 자동으로 값을 구할 수가 없습니다."));
        QCOMPARE(Env().messages->boxes[1].text,
                 QStringLiteral("[코드]은(는) 필수 입력 사항입니다."));
        QCOMPARE(Scalar("SELECT COUNT(*) FROM {db}.customer"), QStringLiteral("7"));
    }

    // A failing statement anywhere in the writes leaves neither the customer nor any of its
    // balance rows, and the failure is reported in one box: that nothing was stored (with the
    // failed statement and the server's answer where the statement was not sent quietly).
    void failureInTheMiddle_data() {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<int>("nth");
        QTest::addColumn<QString>("box");
        QTest::newRow("customer row") << "INSERT INTO customer" << 1 << "1146";
        QTest::newRow("initial balance row") << "INSERT INTO cust_base" << 1 << "1146";
        QTest::newRow("second month's row") << "INSERT INTO cust_base" << 3 << "1146";
        QTest::newRow("closed months") << "SELECT yyyymm FROM cust_base" << 1 << "1146";
        QTest::newRow("commit") << "COMMIT" << 1 << "저장되지 않았습니다.";
    }
    void failureInTheMiddle() {
        QFETCH(QString, failing);
        QFETCH(int, nth);
        QFETCH(QString, box);
        QVERIFY(custfixture::Exec(
            "INSERT INTO {db}.cust_base (yyyymm, ccode) VALUES ('000000', 'C00001'), "
            "('202610', 'C00001'), ('202611', 'C00001')"));
        int seen = 0;
        db::gConn[0]->SetFaultHook([&](const QString& sql) -> unsigned int {
            return sql.startsWith(failing) && ++seen == nth ? 1146 : 0;
        });
        FrmCust_save d;
        Fill(d);
        d.btnSave_Click();
        QCOMPARE(seen, nth);
        QCOMPARE(Env().messages->boxes.size(), 1);
        QVERIFY2(LastBox().contains(box), qPrintable(LastBox()));
        QVERIFY2(LastBox().startsWith(QStringLiteral("변경한 내용은 저장되지 않았습니다.")), qPrintable(LastBox()));
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QVERIFY(Env().messages->floats.isEmpty());
        QCOMPARE(Scalar("SELECT COUNT(*) FROM {db}.customer"), QStringLiteral("6"));
        QCOMPARE(Scalar("SELECT COUNT(*) FROM {db}.cust_base"), QStringLiteral("3"));
        // The session goes on: the next save succeeds.
        db::gConn[0]->SetFaultHook(nullptr);
        d.btnSave_Click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(Scalar("SELECT COUNT(*) FROM {db}.cust_base WHERE ccode = '000001'"),
                 QStringLiteral("3"));
    }

    // The customer tables are MyISAM (the default engine of MySQL 5.0 and 5.1), on which a
    // ROLLBACK undoes nothing: the customer row, and the balance rows written before the one that
    // failed, stay. The one box says that part is stored, and the dialog closes: the customer is
    // registered, and saved again it would only be refused as already there.
    void keptOnTablesThatCannotRollBack_data() {
        QTest::addColumn<int>("nth");        // the balance row that fails
        QTest::addColumn<QString>("balances");  // the balance rows stored afterwards
        QTest::newRow("initial balance row") << 1 << "3";
        QTest::newRow("second month's row") << 3 << "5";
    }
    void keptOnTablesThatCannotRollBack() {
        QFETCH(int, nth);
        const auto engine = [](const char* name) {
            for (const char* t : {"customer", "cust_base"})
                if (!custfixture::Exec(QStringLiteral("ALTER TABLE {db}.%1 ENGINE = %2").arg(QLatin1String(t), QLatin1String(name))))
                    return false;
            return true;
        };
        const auto innodb = qScopeGuard([&] { engine("InnoDB"); });
        QVERIFY(engine("MyISAM"));
        // The engines are read once a session: this one starts after the change.
        db::DBClose();
        QVERIFY(custfixture::Connect());
        QVERIFY(custfixture::Exec(
            "INSERT INTO {db}.cust_base (yyyymm, ccode) VALUES ('000000', 'C00001'), "
            "('202610', 'C00001'), ('202611', 'C00001')"));
        int seen = 0;
        db::gConn[0]->SetFaultHook([&](const QString& sql) -> unsigned int {
            return sql.startsWith(QLatin1String("INSERT INTO cust_base")) && ++seen == nth ? 1146 : 0;
        });
        FrmCust_save d;
        Fill(d);
        d.btnSave_Click();
        QCOMPARE(Env().messages->boxes.size(), 1);
        QVERIFY2(LastBox().startsWith(QStringLiteral("변경한 내용 중 일부만 저장되었습니다.")), qPrintable(LastBox()));
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(Env().messages->floats.isEmpty());
        QCOMPARE(Scalar("SELECT COUNT(*) FROM {db}.customer WHERE loginid = 'SAEHAN'"), QStringLiteral("1"));
        QFETCH(QString, balances);
        QCOMPARE(Scalar("SELECT COUNT(*) FROM {db}.cust_base"), balances);
    }

    // The customer tables' engine changed while the client runs, after the session read the
    // engines at its first transaction; the registration's first balance row then refused. The box
    // follows the engine the tables have then, in the same session and on a session made again
    // after a lost connection: changed to MyISAM the customer row stays (part stored, the dialog
    // closes: the customer is registered); changed back to InnoDB nothing is stored and the dialog
    // stays for another try.
    void verdictFollowsEngineNow_data() {
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("reconnect");
        for (const char* to : {"MyISAM", "InnoDB"})
            for (const bool reconnect : {false, true})
                QTest::addRow("to %s, %s", to, reconnect ? "after a reconnect" : "same session") << to << reconnect;
    }
    void verdictFollowsEngineNow() {
        QFETCH(QString, to);
        QFETCH(bool, reconnect);
        const auto engine = [](const QString& name) {
            for (const char* t : {"customer", "cust_base"})
                if (!custfixture::Exec(QStringLiteral("ALTER TABLE {db}.%1 ENGINE = %2").arg(QLatin1String(t), name)))
                    return false;
            return true;
        };
        const auto innodb = qScopeGuard([&] { engine(QStringLiteral("InnoDB")); });
        const bool keeps = to == QLatin1String("MyISAM");
        QVERIFY(engine(keeps ? QStringLiteral("InnoDB") : QStringLiteral("MyISAM")));
        db::DBClose();
        QVERIFY(custfixture::Connect());
        QVERIFY(testing::ReadEnginesNow());
        QVERIFY(engine(to));
        if (reconnect) {
            QVERIFY(testing::ReadOnNewSession());
            Env().messages->boxes.clear();
        }
        db::gConn[0]->SetFaultHook([](const QString& sql) -> unsigned int {
            return sql.startsWith(QLatin1String("INSERT INTO cust_base")) ? 1146 : 0;
        });
        FrmCust_save d;
        Fill(d);
        d.btnSave_Click();
        db::gConn[0]->SetFaultHook(nullptr);
        QCOMPARE(Env().messages->boxes.size(), 1);
        const QString head = keeps ? db::Action::PartlyStoredText() : db::Action::NotStoredText();
        QVERIFY2(LastBox().startsWith(head), qPrintable(LastBox()));
        QCOMPARE(d.result(), int(keeps ? QDialog::Accepted : QDialog::Rejected));
        QVERIFY(Env().messages->floats.isEmpty());
        QCOMPARE(Scalar("SELECT COUNT(*) FROM {db}.customer WHERE loginid = 'SAEHAN'"), keeps ? QStringLiteral("1") : QStringLiteral("0"));
        QCOMPARE(Scalar("SELECT COUNT(*) FROM {db}.cust_base WHERE ccode IN (SELECT code FROM {db}.customer WHERE loginid = 'SAEHAN')"),
                 QStringLiteral("0"));
    }

    // A read of the checks that the server refuses (a missing table, a lock wait, a deadlock, an
    // interrupted statement), or that loses its connection with the server gone, stops the save
    // with one box: no error escapes, nothing is stored, the dialog stays with what was typed.
    // Afterwards the same save goes through.
    void checkReadFails_data() {
        QTest::addColumn<int>("error");
        QTest::newRow("table missing") << 1146;
        QTest::newRow("lock wait") << 1205;
        QTest::newRow("deadlock") << 1213;
        QTest::newRow("interrupted") << 1317;
        QTest::newRow("server gone") << 0;
    }
    void checkReadFails() {
        QFETCH(int, error);
        const auto undo = [] {
            custfixture::Exec("DROP VIEW IF EXISTS {db}.customer");
            custfixture::Exec("DROP FUNCTION IF EXISTS {db}.refuse");
            PutTableBack(QStringLiteral("customer"));
        };
        auto restore = qScopeGuard(undo);
        if (error == 1146) {
            QVERIFY(custfixture::Exec("RENAME TABLE {db}.customer TO {db}.customer_t"));
        } else if (error) {
            // Every read of the customer table gets the server's error, as one that waits on a
            // lock or loses a deadlock does.
            QVERIFY(custfixture::Exec("RENAME TABLE {db}.customer TO {db}.customer_t"));
            QVERIFY(custfixture::Exec(
                QStringLiteral("CREATE FUNCTION {db}.refuse() RETURNS INT NOT DETERMINISTIC BEGIN "
                               "SIGNAL SQLSTATE '%1' SET MYSQL_ERRNO = %2, MESSAGE_TEXT = 'refused'; RETURN 1; END")
                    .arg(error == 1213 ? "40001" : error == 1317 ? "70100" : "HY000")
                    .arg(error)));
            QVERIFY(custfixture::Exec("CREATE VIEW {db}.customer AS SELECT c.* FROM {db}.customer_t AS c "
                                      "JOIN (SELECT {db}.refuse() AS r) AS x"));
        }
        bool killed = false;
        const auto start = qScopeGuard([&] {
            if (killed) TestServer::Start();
        });
        FrmCust_save d;
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        Fill(d);
        if (!error) QVERIFY(killed = TestServer::Kill());
        d.btnSave_Click();
        QCOMPARE(Env().messages->boxes.size(), 1);
        if (error) QVERIFY2(LastBox().contains(QString::number(error)), qPrintable(LastBox()));
        QVERIFY(Env().messages->floats.isEmpty());
        QVERIFY(d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QCOMPARE(d.htField[1]->Text(), QStringLiteral("(주)새한상사"));
        if (killed) {
            killed = false;
            QVERIFY(TestServer::Start());
        }
        QApplication::processEvents();
        undo();
        restore.dismiss();
        QCOMPARE(Scalar("SELECT COUNT(*) FROM {db}.customer"), QStringLiteral("6"));
        QCOMPARE(Scalar("SELECT COUNT(*) FROM {db}.cust_base"), QStringLiteral("0"));

        d.btnSave_Click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(Scalar("SELECT compname FROM {db}.customer WHERE code = '000001'"), QStringLiteral("(주)새한상사"));
    }

    // The server refuses a write of the registration (a deadlock answered to the customer row or
    // to a balance row), or the read of the closed months inside it: one box, and neither the
    // customer nor any balance row is stored.
    // The COMMIT is answered too late (the server stops answering and goes on while the user
    // reads the box): once the box is read the dialog looks the customer up and, found stored,
    // takes it as registered.
    void lateCommitLookedUpAfterTheBox() {
        db::DBClose();
        for (const char* limit : {"connect_timeout_seconds", "read_timeout_seconds", "write_timeout_seconds"})
            platform::SetConfigValue(QStringLiteral("database"), QString::fromLatin1(limit), QStringLiteral("1"));
        QVERIFY(custfixture::Begin());
        const QString registered = QStringLiteral("SELECT COUNT(*) FROM {db}.customer WHERE loginid = 'SAEHAN'");
        FrmCust_save d;
        Fill(d);
        bool frozen = false;
        const auto thaw = qScopeGuard([] { TestServer::Thaw(); });
        db::gConn[0]->SetFaultHook([&frozen](const QString& sql) -> unsigned {
            if (sql == QLatin1String("COMMIT") && !frozen) frozen = TestServer::Freeze();
            return 0u;
        });
        Env().messages->openWhile = [&frozen, registered] {
            if (!frozen) return false;
            frozen = false;
            TestServer::Thaw();
            for (int i = 0; i < 100 && Scalar(registered) != QLatin1String("1"); ++i) QTest::qWait(20);
            return false;
        };
        d.btnSave_Click();
        db::gConn[0]->SetFaultHook(nullptr);
        QCOMPARE(Env().messages->boxes.size(), 1);
        QVERIFY2(LastBox().contains(QStringLiteral("응답하지 않아")), qPrintable(LastBox()));
        QCOMPARE(Scalar(registered), QStringLiteral("1"));
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }

    // The connection is lost at the COMMIT, so the server rolls the registration back, and
    // another client takes the freed code before the dialog looks its customer up: the row under
    // that code is not the one this registration wrote, and nothing is registered.
    void lostCommitCodeTakenMeanwhile() {
        FrmCust_save d;
        Fill(d);
        bool committing = false, taken = false;
        db::gConn[0]->SetFaultHook([&](const QString& sql) -> unsigned {
            if (sql == QLatin1String("COMMIT")) {
                committing = true;
                return 2013u;
            }
            if (committing && !taken && sql.contains(QLatin1String("FROM customer WHERE code")))
                taken = custfixture::Exec("INSERT INTO {db}.customer (code, compname, compalias, compsn, loginid, "
                                          "ocode) VALUES ('000001', '남의상회', '남의', '110-81-00001', 'NAMUI', 0)");
            return 0u;
        });
        d.btnSave_Click();
        db::gConn[0]->SetFaultHook(nullptr);
        QVERIFY(taken);
        QCOMPARE(Env().messages->boxes.size(), 1);
        QVERIFY2(LastBox().contains(QStringLiteral("저장되지 않았습니다")), qPrintable(LastBox()));
        QVERIFY(Env().messages->floats.isEmpty());
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QCOMPARE(Scalar("SELECT COUNT(*) FROM {db}.customer WHERE loginid = 'SAEHAN'"), QStringLiteral("0"));
        QCOMPARE(Scalar("SELECT COUNT(*) FROM {db}.cust_base"), QStringLiteral("0"));
    }

    void writeRefusedByServer_data() {
        QTest::addColumn<QString>("setup");
        QTest::newRow("customer row") << "CREATE TRIGGER {db}.refuse BEFORE INSERT ON {db}.customer FOR EACH ROW "
                                         "SIGNAL SQLSTATE '40001' SET MYSQL_ERRNO = 1213, MESSAGE_TEXT = 'refused'";
        QTest::newRow("balance row") << "CREATE TRIGGER {db}.refuse BEFORE INSERT ON {db}.cust_base FOR EACH ROW "
                                        "SIGNAL SQLSTATE '40001' SET MYSQL_ERRNO = 1213, MESSAGE_TEXT = 'refused'";
        QTest::newRow("closed months") << "CREATE VIEW {db}.cust_base AS SELECT b.* FROM {db}.cust_base_t AS b "
                                          "JOIN (SELECT {db}.refuse() AS r) AS x";
    }
    void writeRefusedByServer() {
        QFETCH(QString, setup);
        const bool view = setup.contains(QLatin1String("VIEW"));
        const auto undo = [] {
            custfixture::Exec("DROP TRIGGER IF EXISTS {db}.refuse");
            custfixture::Exec("DROP VIEW IF EXISTS {db}.cust_base");
            custfixture::Exec("DROP FUNCTION IF EXISTS {db}.refuse");
            PutTableBack(QStringLiteral("cust_base"));
        };
        auto restore = qScopeGuard(undo);
        if (view) {
            QVERIFY(custfixture::Exec("RENAME TABLE {db}.cust_base TO {db}.cust_base_t"));
            QVERIFY(custfixture::Exec("CREATE FUNCTION {db}.refuse() RETURNS INT NOT DETERMINISTIC BEGIN "
                                      "SIGNAL SQLSTATE '40001' SET MYSQL_ERRNO = 1213, MESSAGE_TEXT = 'refused'; "
                                      "RETURN 1; END"));
        }
        QVERIFY(custfixture::Exec(setup));
        FrmCust_save d;
        Fill(d);
        d.btnSave_Click();
        QCOMPARE(Env().messages->boxes.size(), 1);
        QVERIFY2(LastBox().contains(QLatin1String("1213")), qPrintable(LastBox()));
        QVERIFY(Env().messages->floats.isEmpty());
        QCOMPARE(d.result(), int(QDialog::Rejected));
        undo();
        restore.dismiss();
        QCOMPARE(Scalar("SELECT COUNT(*) FROM {db}.customer"), QStringLiteral("6"));
        QCOMPARE(Scalar("SELECT COUNT(*) FROM {db}.cust_base"), QStringLiteral("0"));
    }

    // The alias holds what its column holds, counted in characters (a Hangul syllable is one):
    // 75 typed keep 60 with a notice, and the duplicate check compares those 60, the text that
    // is stored. A shorter column, as the server defines it, limits the box the same way.
    void aliasHoldsItsColumn_data() {
        QTest::addColumn<int>("columnChars");
        QTest::newRow("column of 60") << 60;
        QTest::newRow("column of 30") << 30;
    }
    void aliasHoldsItsColumn() {
        QFETCH(int, columnChars);
        const auto restore = qScopeGuard(
            [] { custfixture::Exec("ALTER TABLE {db}.customer MODIFY compalias VARCHAR(60) NOT NULL DEFAULT ''"); });
        QVERIFY(custfixture::Exec(
            QStringLiteral("ALTER TABLE {db}.customer MODIFY compalias VARCHAR(%1) NOT NULL DEFAULT ''").arg(columnChars)));
        QString typed;
        for (int i = 0; i < 75; ++i) typed += QChar(u'가' + i);
        const QString kept = typed.left(columnChars);
        QVERIFY(custfixture::Exec(QStringLiteral("INSERT INTO {db}.customer (code, compname, compalias, ocode) "
                                                 "VALUES ('C00009', '다른상호', '%1', 0)")
                                      .arg(kept)));
        FrmCust_save d;
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        Fill(d);
        // Leaving the typed name gives the alias the name; the alias is then pasted over.
        d.htField[16]->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(d.htField[16]->Text(), QStringLiteral("새한상사"));
        Paste(d.htField[16], typed);
        QCOMPARE(d.htField[16]->Text(), kept);
        QCOMPARE(LastBox(), QStringLiteral("입력할 수 있는 글자 수(%1자)를 넘어 %1자까지만 입력되었습니다.").arg(columnChars));
        d.btnSave_Click();
        QCOMPARE(LastBox(), QStringLiteral("약칭『") + kept + QStringLiteral("』은(는) 이미 존재합니다."));
        QCOMPARE(d.result(), int(QDialog::Rejected));

        const QString other = QChar(u'나') + kept.mid(1);
        d.htField[16]->setText(other);
        d.btnSave_Click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(Scalar("SELECT compalias FROM {db}.customer WHERE code = '000001'"), other);
    }

    // A paste into a box with a byte limit and a character limit is cut by the one that keeps
    // less, and the notice names that limit: forty syllables into the name (20 bytes, a column of
    // 30 characters) keep ten, told in bytes; forty letters into the alias (its column's 30
    // characters, no byte limit) keep thirty, told in characters.
    void pasteNamesItsLimit_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("notice");
        QTest::newRow("name, Hangul") << 2 << QString(40, QChar(u'김')) << QString(10, QChar(u'김'))
                                      << controls::CutBytesNotice(20);
        QTest::newRow("alias, letters") << 16 << QString(70, QChar(u'a')) << QString(60, QChar(u'a'))
                                        << controls::CutNotice(60);
    }
    void pasteNamesItsLimit() {
        QFETCH(int, box);
        QFETCH(QString, pasted);
        QFETCH(QString, kept);
        QFETCH(QString, notice);
        FrmCust_save d;
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        Paste(d.htField[box], pasted);
        QCOMPARE(d.htField[box]->Text(), kept);
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(LastBox(), notice);
    }

    // The columns' sizes could not be read when the dialog opened, so the alias box took the
    // 45 characters typed though its column holds 30. The save reads the sizes first: when that
    // read fails too, one box says nothing was stored (and the next save reads again); when it
    // answers, the alias is cut to its column with the box's notice and nothing is stored until
    // the user saves what is shown.
    void columnsNotReadWhenOpened_data() {
        QTest::addColumn<uint>("saveFault");  // the save's read of the sizes; 0: it answers
        QTest::newRow("the save's read refused") << 1142u;
        QTest::newRow("the save's read loses the connection") << 2013u;
        QTest::newRow("the save's read answers") << 0u;
    }
    void columnsNotReadWhenOpened() {
        QFETCH(uint, saveFault);
        const auto restore = qScopeGuard(
            [] { custfixture::Exec("ALTER TABLE {db}.customer MODIFY compalias VARCHAR(60) NOT NULL DEFAULT ''"); });
        QVERIFY(custfixture::Exec("ALTER TABLE {db}.customer MODIFY compalias VARCHAR(30) NOT NULL DEFAULT ''"));
        uint fault = 1142u;
        db::gConn[0]->SetFaultHook(
            [&fault](const QString& sql) { return sql.startsWith(QLatin1String("SHOW COLUMNS")) ? fault : 0u; });
        FrmCust_save d;
        Fill(d);
        QString typed;
        for (int i = 0; i < 45; ++i) typed += QChar(u'가' + i);
        d.htField[16]->setText(typed);
        QApplication::processEvents();
        QCOMPARE(d.htField[16]->Text(), typed);
        QVERIFY(Env().messages->boxes.isEmpty());

        custfixture::CheckSaveReadsColumnSizes([&] { d.btnSave_Click(); }, [&] { return d.htField[16]->Text(); }, typed, 30,
                                               saveFault, fault);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QVERIFY(Env().messages->floats.isEmpty());
        QCOMPARE(Scalar("SELECT COUNT(*) FROM {db}.customer"), QStringLiteral("6"));

        // Saved again: what the dialog shows is stored as shown.
        d.btnSave_Click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(Scalar("SELECT compalias FROM {db}.customer WHERE code = '000001'"), d.htField[16]->Text());
        QCOMPARE(d.htField[16]->Text(), typed.left(30));
    }

    // Leaving a changed company name replaces a typed alias; a blank alias at the save becomes the
    // name without its mark, or the name itself when nothing else is left.
    void aliasFromName() {
        FrmCust_save d;
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        d.htField[16]->setText(QStringLiteral("손으로 쓴 약칭"));
        d.htField[1]->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        d.htField[1]->txtBox()->setText(QStringLiteral("㈜한빛"));  // typed: the user's change
        d.htField[2]->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QCOMPARE(d.htField[16]->Text(), QStringLiteral("한빛"));

        Fill(d);
        d.htField[1]->setText(QStringLiteral("(주)"));
        d.htField[16]->setText(QStringLiteral("  "));
        d.btnSave_Click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(Scalar("SELECT compalias FROM {db}.customer WHERE code = '000001'"),
                 QStringLiteral("(주)"));
    }

    // The opener handed to the order window shows the dialog modally over its owner.
    void openerForTheOrderWindow() {
        std::function<void(QWidget*)> opener;
        RegisterCustomerWindows([&](std::function<void(QWidget*)> f) { opener = std::move(f); });
        QVERIFY(opener);
        QWidget owner;
        owner.show();
        QString shown;
        QWidget *parent = nullptr, *focus = nullptr, *name = nullptr;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<FrmCust_save*>(QApplication::activeModalWidget());
            if (!d) return;
            (void)QTest::qWaitForWindowActive(d);
            shown = d->windowTitle();
            parent = d->parentWidget();
            focus =
                QApplication::focusWidget() ? QApplication::focusWidget()->parentWidget() : nullptr;
            name = d->htField[1];
            d->btnClose->click();
        });
        QTimer::singleShot(15000, [] {
            if (QWidget* m = QApplication::activeModalWidget()) m->close();
        });
        opener(&owner);
        QCOMPARE(shown, QStringLiteral("매출거래처 - 『신규입력』"));
        QCOMPARE(parent, &owner);
        QVERIFY(name);
        QCOMPARE(focus, name);
        QCOMPARE(Scalar("SELECT COUNT(*) FROM {db}.customer"), QStringLiteral("6"));
    }
};

ORDAVO_TEST_MAIN(TestCustSave)
#include "tst_custsave.moc"
