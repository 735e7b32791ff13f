// The order window's copy, delete, print and detail buttons, from the sign-in on against the test
// server: the copy's limit check on the window's numbers, a copy shown as the new order, a copy
// that fails in the middle saying so and writing nothing, deleting a line and a whole order, the
// printed order read back from PDF, and the detail view opened on the listed order.
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>

#include <mysql.h>

#include "../grid/PrintTestKit.h"
#include "controls/FindBoxFinders.h"
#include "controls/YQTerm.h"
#include "db/Action.h"
#include "db/SessionState.h"
#include "db/StatementKind.h"
#include "db/Transaction.h"
#include "db/modMySQL_Func.h"
#include "grid/FrmSPPrint_Preview.h"
#include "grid/FrmSPPrint_PrintDlg.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "order/FrmMain.h"
#include "order/OrderGrids.h"
#include "order/OrderWindows.h"
#include "platform/Config.h"
#include "platform/InputDiscard.h"
#include "select/FindBoxFinders.h"
#include "select/FrmProd_sel.h"
#include "shell/AppWindows.h"
#include "shell/SSPanel.h"
#include "support/TestSupport.h"
#include "KeptSignIn.h"
#include "LineEntryKit.h"
#include "OrderRunKit.h"

using namespace order;
using testing::Env;
using testing::TestServer;

namespace {

const long kOrd = 9381;

QString Cell(grid::SpreadGrid* sp, int col, int row) { return grid::GetCellText(sp, col, row); }
long Count(const QString& table, const QString& where) {
    return TestServer::Scalar(QStringLiteral("SELECT COUNT(*) FROM tallyn_hanbit.%1 WHERE %2").arg(table, where)).toLong();
}
QStringList BoxTexts() {
    QStringList l;
    for (const testing::Box& b : Env().messages->boxes) l << b.text;
    return l;
}
// Another user deletes the test order's first line and changes the second one's quantity.
bool ChangeLinesElsewhere() {
    return TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_d WHERE ordno = %1 AND seq = 1").arg(kOrd)) &&
           TestServer::Exec(QStringLiteral("UPDATE tallyn_hanbit.ordbook_d SET ordqnt = 3 WHERE ordno = %1 AND seq = 2").arg(kOrd));
}

}  // namespace

class TestCopyDelete : public QObject {
    Q_OBJECT
    long maxOrdNo_ = 0;
    QString today_;
    printkit::RecordingPrinting* printing_ = nullptr;
    // The customer's window of the case before, used again by the next case. A case that
    // restarts the server, ends the session from the server, changes the session's lock wait or
    // has the closing period begin keeps none.
    testing::KeptSignIn kept_;

    // Signed in as the demo customer with the test order shown.
    FrmMain* Open() {
        FrmMain* m = kept_.Take();
        if (!m) m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        if (!m) return nullptr;
        m->hmDate()->setText1(today_);
        m->hmDate()->setText2(today_);
        m->btnQuery_Click();
        m->ShowOrder(kOrd);
        Env().messages->boxes.clear();
        Env().messages->floats.clear();
        return m->ShownOrdNo() == kOrd ? m : nullptr;
    }

  private slots:
    void initTestCase() {
        shell::SetMainWindowFactory([] { return new FrmMain; });
        selection::RegisterFrmProdSel();
        selection::InstallFindBoxFinders();
    }
    void cleanupTestCase() {
        kept_.Drop();
        controls::SetFindBoxFinders(nullptr);
    }
    void init() {
        REQUIRE_SERVER();
        kept_.Begin(QStringLiteral("customer, no staff sign-in"));
        // A customer sign-in that sees its amounts and remaining limit.
        platform::SetConfigValue(QStringLiteral("signin"), QStringLiteral("staff_login_members"), QString());
        auto p = std::make_unique<printkit::RecordingPrinting>();
        printing_ = p.get();
        grid::SetPrintService(std::move(p));
        today_ = Env().clock->now.date().toString(QStringLiteral("yyyy-MM-dd"));
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_d WHERE ordno = %1").arg(kOrd));
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_m WHERE ordno = %1").arg(kOrd));
        QVERIFY(TestServer::Exec(QStringLiteral(
            "INSERT INTO tallyn_hanbit.ordbook_m (ordno, part, route, ordstate, orddate, deldate, ordtime, ocode, ccode, "
            "bigo, shop_receiver_uname) VALUES (%1, 1, 1, 0, '%2', '', '2612140930', 1, '000001', '복사 ''원본''', "
            "'O''Neil')").arg(kOrd).arg(today_)));
        QVERIFY(TestServer::Exec(QStringLiteral(
            "INSERT INTO tallyn_hanbit.ordbook_d (ordno, seq, parentseq, pcode, pname, pnorm, ordqnt, price, bigo) VALUES "
            "(%1, 1, 1, 'A00001', '가나다 볼펜', '0.5mm 흑색', 10, 1250, 'it''s'), "
            "(%1, 2, 2, 'A00003', '무농약 쌀', '10kg', 2, 32000, '')").arg(kOrd)));
        maxOrdNo_ = TestServer::Scalar(QStringLiteral("SELECT MAX(ordno) FROM tallyn_hanbit.ordbook_m")).toLong();
    }
    void cleanup() {
        if (db::gConn[0]) db::gConn[0]->SetFaultHook(nullptr);
        kept_.End();
        grid::SetPrintService(nullptr);
        SetOrderDetailOpener(nullptr);
        if (!TestServer::Promised()) return;
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_d WHERE ordno = %1 OR ordno > %2").arg(kOrd).arg(maxOrdNo_));
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_m WHERE ordno = %1 OR ordno > %2").arg(kOrd).arg(maxOrdNo_));
    }

    void copyLimit_data();
    void copyLimit();
    void copyShowsNewOrder();
    void copyFailureSaysSo_data();
    void copyFailureSaysSo();
    void failureOnTablesThatCannotRollBack_data();
    void failureOnTablesThatCannotRollBack();
    void verdictFollowsEngineNow_data();
    void verdictFollowsEngineNow();
    void followUpReadFails_data();
    void followUpReadFails();
    void deleteThenReadLocked_data();
    void deleteThenReadLocked();
    void refusals_data();
    void refusals();
    void deleteLine();
    void deleteLineGoneElsewhere();
    void listFollowWaitsForTheBox();
    void deleteOrder();
    void deleteOrderGoneElsewhere();
    void printedOrder();
    void detailButton();
};

// The remaining limit shown already counts the order: the copy needs room for its total again.
void TestCopyDelete::copyLimit_data() {
    QTest::addColumn<double>("room");  // remaining limit minus the order total
    QTest::addColumn<bool>("refused");
    QTest::newRow("one won short") << -1.0 << true;
    QTest::newRow("exactly enough") << 0.0 << false;
}

void TestCopyDelete::copyLimit() {
    QFETCH(double, room);
    FrmMain* m = Open();
    QVERIFY(m);
    m->show();
    const double total = Cell(m->spDetail(), dc::VatSum, 1).toDouble() + Cell(m->spDetail(), dc::AmountSum, 1).toDouble();
    QVERIFY(total > 1000);  // formatted, the total reads "9x,xxx"
    m->m_remainCredit = total + room;
    Env().messages->answers = {platform::vbNo};
    m->btnOrdCopy_Click();
    QFETCH(bool, refused);
    QCOMPARE(BoxTexts(), QStringList({refused ? "한도를 초과하여 복사할 수 없습니다."
                                              : "현재 화면에 띄워진 주문서와 동일하게\r\n오늘날짜로 한건 더 작성하시겠습니까?"}));
    QCOMPARE(Count("ordbook_m", QString("ordno > %1").arg(maxOrdNo_)), 0L);
}

void TestCopyDelete::copyShowsNewOrder() {
    FrmMain* m = Open();
    QVERIFY(m);
    Env().messages->answers = {platform::vbYes, platform::vbOK};
    m->btnOrdCopy_Click();
    QCOMPARE(BoxTexts().value(1), QString("복사가 완료되었습니다.\r\n복사된 주문서를 띄웁니다."));
    const long copy = m->ShownOrdNo();
    QVERIFY(copy > maxOrdNo_);
    QCOMPARE(TestServer::Scalar(QString("SELECT CONCAT_WS('|', ordstate, orddate, deldate, bigo, shop_receiver_uname) "
                                        "FROM tallyn_hanbit.ordbook_m WHERE ordno = %1").arg(copy)),
             QString("0|%1|%1||O'Neil").arg(today_));
    QCOMPARE(Count("ordbook_d", QString("ordno = %1").arg(copy)), 2L);
    QCOMPARE(Cell(m->spDetail(), dc::Remark, 1), QString("it's"));
    QCOMPARE(m->spDetail()->MaxRows(), 3);  // two lines and the input row
}

// A copy that fails on the way stores nothing, says so in one box and leaves the source order
// shown: the server refuses the second line (a deadlock answer from a trigger), or the session is
// ended from the server as the header is written.
void TestCopyDelete::copyFailureSaysSo_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("box");  // the start of the one box
    QTest::newRow("deadlock at a line") << "deadlock" << "다른 사용자가 이 주문을";
    QTest::newRow("session killed at the header") << "killed" << "서버와의 연결이 끊어져 작업을 마치지 못했습니다.";
}

void TestCopyDelete::copyFailureSaysSo() {
    QFETCH(QString, fault);
    FrmMain* m = Open();
    QVERIFY(m);
    const auto drop = qScopeGuard([] { TestServer::Exec("DROP TRIGGER IF EXISTS tallyn_hanbit.refuse_copy"); });
    if (fault == "deadlock") {
        QVERIFY(TestServer::Exec(QString("CREATE TRIGGER tallyn_hanbit.refuse_copy BEFORE INSERT ON tallyn_hanbit.ordbook_d "
                                         "FOR EACH ROW BEGIN IF NEW.pcode = 'A00003' AND NEW.ordno <> %1 THEN "
                                         "SIGNAL SQLSTATE '40001' SET MYSQL_ERRNO = 1213; END IF; END").arg(kOrd)));
    } else {
        kept_.Forbid();
        db::gConn[0]->SetFaultHook([](const QString& sql) -> unsigned {
            if (sql.startsWith("INSERT INTO ordbook_m")) TestServer::KillSession(db::gConn[0]->thread_id());
            return 0;
        });
    }
    Env().messages->answers = {platform::vbYes};
    m->btnOrdCopy_Click();
    db::gConn[0]->SetFaultHook(nullptr);
    const QStringList boxes = BoxTexts();
    QCOMPARE(boxes.size(), 2);  // the question, then the failure's one box
    QFETCH(QString, box);
    QVERIFY2(boxes[1].startsWith(box), qPrintable(boxes.join(" / ")));
    QCOMPARE(Count("ordbook_m", QString("ordno > %1").arg(maxOrdNo_)), 0L);
    QCOMPARE(Count("ordbook_d", QString("ordno > %1").arg(maxOrdNo_)), 0L);
    QCOMPARE(m->ShownOrdNo(), kOrd);
    QCOMPARE(Cell(m->spDetail(), dc::PCode, 2), QString("A00003"));
    QCOMPARE(m->spDetail()->OperationMode(), int(grid::kOpNormal));
}

// The order tables are MyISAM (the default engine of MySQL 5.0 and 5.1), on which a ROLLBACK
// undoes nothing: what a copy or a delete wrote before its failure stays. The one box says that
// part is stored (or that the rest cannot be told), and once it is read the window and the list
// show what is stored: the half copy with the line written before the failure, the header whose
// lines are gone, the order with the line its refused delete did not reach.
void TestCopyDelete::failureOnTablesThatCannotRollBack_data() {
    QTest::addColumn<QString>("action");  // copy, delete
    // refused: a trigger refuses the statement; killed: the session ends before it; refused part
    // way: a trigger refuses the delete of the order's lines at the second one
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QStringList>("box");  // how the one box after the question may start
    QTest::addColumn<long>("lines");       // the lines the order shown afterwards has
    // A statement sent to an ended session is lost (it may have run) or found the server gone.
    const QString part = "변경한 내용 중 일부만 저장되었습니다.";
    const QString partUnknown = "변경한 내용 중 일부는 저장되었으나";
    QTest::newRow("copy, the second line refused") << "copy" << "refused" << QStringList{part} << 1L;
    QTest::newRow("copy, the session ended at the second line") << "copy" << "killed" << QStringList{part, partUnknown} << 1L;
    QTest::newRow("delete, the header refused") << "delete" << "refused" << QStringList{part} << 0L;
    // One statement deletes every line: the first is gone before the second is refused.
    QTest::newRow("delete, the lines refused at the second") << "delete" << "refused part way" << QStringList{part} << 1L;
}

// The order tables' engine set on the server.
static bool SetOrderEngines(const QString& name) {
    for (const char* t : {"ordbook_m", "ordbook_d"})
        if (!TestServer::Exec(QString("ALTER TABLE tallyn_hanbit.%1 ENGINE = %2").arg(t, name))) return false;
    return true;
}

void TestCopyDelete::failureOnTablesThatCannotRollBack() {
    QFETCH(QString, action);
    QFETCH(QString, fault);
    // The engine is read once a session: the tables are altered before this case signs in.
    kept_.Begin(QString());
    const auto engine = SetOrderEngines;
    const auto innodb = qScopeGuard([&] {
        TestServer::Exec("DROP TRIGGER IF EXISTS tallyn_hanbit.refuse_half");
        engine("InnoDB");
    });
    QVERIFY(engine("MyISAM"));
    FrmMain* m = Open();
    QVERIFY(m);
    const bool copy = action == "copy";
    // The second line of the copy (its product A00003), or the header of the deleted order.
    const QString refused = copy ? QString("INSERT INTO ordbook_d") : QString("DELETE FROM ordbook_m");
    if (fault == "refused") {
        QVERIFY(TestServer::Exec(
            copy ? QString("CREATE TRIGGER tallyn_hanbit.refuse_half BEFORE INSERT ON tallyn_hanbit.ordbook_d FOR EACH ROW "
                           "BEGIN IF NEW.pcode = 'A00003' AND NEW.ordno <> %1 THEN SIGNAL SQLSTATE '45000' SET "
                           "MESSAGE_TEXT = 'refused by a test trigger'; END IF; END").arg(kOrd)
                 : QString("CREATE TRIGGER tallyn_hanbit.refuse_half BEFORE DELETE ON tallyn_hanbit.ordbook_m FOR EACH ROW "
                           "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused by a test trigger'")));
    } else if (fault == "refused part way") {
        QVERIFY(TestServer::Exec(
            QString("CREATE TRIGGER tallyn_hanbit.refuse_half BEFORE DELETE ON tallyn_hanbit.ordbook_d FOR EACH ROW "
                    "BEGIN IF OLD.ordno = %1 AND OLD.seq = 2 THEN SIGNAL SQLSTATE '45000' SET "
                    "MESSAGE_TEXT = 'refused by a test trigger'; END IF; END").arg(kOrd)));
    } else {
        db::gConn[0]->SetFaultHook([refused, n = 0](const QString& sql) mutable -> unsigned {
            if (sql.startsWith(refused) && ++n == 2) TestServer::KillSession(db::gConn[0]->thread_id());
            return 0;
        });
    }
    Env().messages->answers = {platform::vbYes};
    if (copy)
        m->btnOrdCopy_Click();
    else
        m->btnRecDel_Click();
    db::gConn[0]->SetFaultHook(nullptr);
    QApplication::processEvents();
    const QStringList boxes = BoxTexts();
    QCOMPARE(boxes.size(), 2);  // the question, then the failure's one box
    QFETCH(QStringList, box);
    QVERIFY2(boxes[1].startsWith(box.value(0)) || boxes[1].startsWith(box.value(1, box.value(0))),
             qPrintable(boxes.join(" / ")));
    QFETCH(long, lines);
    const long shown =
        copy ? TestServer::Scalar(QString("SELECT MAX(ordno) FROM tallyn_hanbit.ordbook_m WHERE ordno > %1").arg(maxOrdNo_)).toLong()
             : kOrd;
    QCOMPARE(Count("ordbook_m", QString("ordno = %1 OR ordno > %2").arg(kOrd).arg(maxOrdNo_)), copy ? 2L : 1L);
    QCOMPARE(Count("ordbook_d", QString("ordno = %1").arg(shown)), lines);
    QCOMPARE(m->ShownOrdNo(), shown);
    QCOMPARE(m->spDetail()->MaxRows(), int(lines) + 1);  // the lines stored and the input row
    // The list shows orders by their lines: a header left without any is shown in the window only.
    QCOMPARE(m->ListRowOf(shown) > 0, lines > 0);
}

// The order tables' engine changed while the client runs, after the session read the engines at
// its first transaction: a copy or a delete that fails half way is told by the engine the tables
// have then, in the same session and on a session made again after a lost connection. Changed to
// MyISAM, the part written before the failure stays: the box says so and the window shows it;
// changed back to InnoDB, nothing is stored and the box says that.
void TestCopyDelete::verdictFollowsEngineNow_data() {
    QTest::addColumn<QString>("action");  // copy, delete, new order (its first line)
    QTest::addColumn<QString>("to");      // the engine the tables are given once the session has read theirs
    QTest::addColumn<bool>("reconnect");
    for (const char* action : {"copy", "delete", "new order"})
        for (const char* to : {"MyISAM", "InnoDB"})
            for (const bool reconnect : {false, true})
                QTest::addRow("%s, to %s, %s", action, to, reconnect ? "after a reconnect" : "same session")
                    << action << to << reconnect;
}

void TestCopyDelete::verdictFollowsEngineNow() {
    QFETCH(QString, action);
    QFETCH(QString, to);
    QFETCH(bool, reconnect);
    kept_.Begin(QString());
    const auto engine = SetOrderEngines;
    const auto innodb = qScopeGuard([&] {
        TestServer::Exec("DROP TRIGGER IF EXISTS tallyn_hanbit.refuse_half");
        engine("InnoDB");
    });
    const bool keeps = to == "MyISAM";
    QVERIFY(engine(keeps ? "InnoDB" : "MyISAM"));
    FrmMain* m = Open();
    QVERIFY(m);
    QVERIFY(testing::ReadEnginesNow());
    QVERIFY(engine(to));
    if (reconnect) {
        const long session = db::gConn[0]->thread_id();
        QVERIFY(TestServer::KillSession(session));
        m->btnQuery_Click();  // the list is read on a new session
        QVERIFY(db::gConn[0]->thread_id() != session);
        QVERIFY(m->ListRowOf(kOrd) > 0);
    }
    Env().messages->boxes.clear();
    const bool copy = action == "copy", newOrder = action == "new order";
    // The copy's second line and the new order's first (their product A00003), or the header of
    // the deleted order, refused.
    QVERIFY(TestServer::Exec(
        copy || newOrder ? QString("CREATE TRIGGER tallyn_hanbit.refuse_half BEFORE INSERT ON tallyn_hanbit.ordbook_d FOR EACH ROW "
                       "BEGIN IF NEW.pcode = 'A00003' AND NEW.ordno <> %1 THEN SIGNAL SQLSTATE '45000' SET "
                       "MESSAGE_TEXT = 'refused by a test trigger'; END IF; END").arg(kOrd)
             : QString("CREATE TRIGGER tallyn_hanbit.refuse_half BEFORE DELETE ON tallyn_hanbit.ordbook_m FOR EACH ROW "
                       "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused by a test trigger'")));
    if (newOrder) {
        m->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m));
        m->btnNew_Click();
        Env().messages->boxes.clear();
        testing::TypeProduct(m, QStringLiteral("무농"));
    } else {
        Env().messages->answers = {platform::vbYes};
        if (copy)
            m->btnOrdCopy_Click();
        else
            m->btnRecDel_Click();
    }
    QApplication::processEvents();
    const QStringList boxes = BoxTexts();
    QCOMPARE(boxes.size(), newOrder ? 1 : 2);  // the question, then the failure's one box
    QVERIFY2(boxes.last().contains(keeps ? db::Action::PartlyStoredText() : db::Action::NotStoredText()),
             qPrintable(boxes.join(" / ")));
    QVERIFY2(!boxes.last().contains(keeps ? db::Action::NotStoredText() : QStringLiteral("일부")), qPrintable(boxes.join(" / ")));
    // Stored: on MyISAM the copy's header and first line, the new order's header, or the deleted
    // order's header without its lines; on InnoDB nothing of the copy or the new order, the
    // deleted order whole.
    const long made =
        TestServer::Scalar(QString("SELECT IFNULL(MAX(ordno), 0) FROM tallyn_hanbit.ordbook_m WHERE ordno > %1").arg(maxOrdNo_)).toLong();
    QCOMPARE(made != 0, (copy || newOrder) && keeps);
    QCOMPARE(Count("ordbook_m", QString("ordno = %1").arg(kOrd)), 1L);
    const long shown = made != 0 ? made : newOrder ? 0 : kOrd;
    const long lines = copy ? (keeps ? 1 : 2) : newOrder ? 0 : (keeps ? 0 : 2);
    QCOMPARE(Count("ordbook_d", QString("ordno = %1").arg(shown)), lines);
    // The window shows what is stored: the order, its lines, and its list row while it has any.
    QCOMPARE(m->ShownOrdNo(), shown);
    QCOMPARE(long(m->spDetail()->MaxRows() - 1), lines);
    if (shown != 0) QCOMPARE(m->ListRowOf(shown) > 0, lines > 0);
}

// An order deleted, and a read after the delete's COMMIT (the list, the server's date, the credit,
// the next order's header or lines, an option, the notices) answered with a lock wait or a
// deadlock: the delete is stored and told; once the box is read the window shows what is stored,
// the order still listed with every line it has.
void TestCopyDelete::deleteThenReadLocked_data() {
    QTest::addColumn<int>("at");
    QTest::addColumn<unsigned>("error");
    for (int at = 1; at <= 16; ++at)
        for (const unsigned error : {1205u, 1213u})
            QTest::addRow("read %d after the COMMIT, %u", at, error) << at << error;
}

void TestCopyDelete::deleteThenReadLocked() {
    QFETCH(int, at);
    QFETCH(unsigned, error);
    const long next = 9382;
    const auto dropNext = qScopeGuard([next] {
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_d WHERE ordno = %1").arg(next));
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_m WHERE ordno = %1").arg(next));
    });
    QVERIFY(TestServer::Exec(QStringLiteral(
        "INSERT INTO tallyn_hanbit.ordbook_m (ordno, part, route, ordstate, orddate, deldate, ordtime, ocode, ccode) "
        "VALUES (%1, 1, 1, 0, '%2', '', '2612140931', 1, '000001')").arg(next).arg(today_)));
    QVERIFY(TestServer::Exec(QStringLiteral(
        "INSERT INTO tallyn_hanbit.ordbook_d (ordno, seq, parentseq, pcode, pname, ordqnt, price) VALUES "
        "(%1, 1, 1, 'A00001', '가나다 볼펜', 1, 1250), (%1, 2, 2, 'A00003', '무농약 쌀', 2, 32000), "
        "(%1, 3, 3, 'A00004', '색연필', 4, 21000)").arg(next)));
    FrmMain* m = Open();
    QVERIFY(m);
    QVERIFY(m->ListRowOf(next) > 0);
    int after = -1;
    db::gConn[0]->SetFaultHook([&after, at, error](const QString& sql) -> unsigned {
        if (sql == QLatin1String("COMMIT")) {
            after = 0;
            return 0u;
        }
        if (after < 0 || !db::ChangesNothing(sql)) return 0u;
        return ++after == at ? error : 0u;
    });
    Env().messages->answers = {platform::vbYes};
    // Every box stays open a while, as while a person reads it: the window's own timers fire.
    Env().messages->readMs = 30;
    m->btnRecDel_Click();
    QTest::qWait(200);
    db::gConn[0]->SetFaultHook(nullptr);
    QCOMPARE(Count("ordbook_m", QStringLiteral("ordno = %1").arg(kOrd)), 0L);
    const QStringList boxes = BoxTexts();
    QVERIFY2(boxes.size() <= 2, qPrintable(boxes.join(" / ")));
    for (const QString& b : boxes) QVERIFY2(!b.contains("저장되지 않았습니다"), qPrintable(boxes.join(" / ")));
    QCOMPARE(m->ListRowOf(kOrd), 0);
    QVERIFY(m->ListRowOf(next) > 0);
    const long shown = m->ShownOrdNo();
    if (shown != 0) {
        QCOMPARE(shown, next);
        QCOMPARE(long(m->spDetail()->MaxRows() - 1), Count("ordbook_d", QStringLiteral("ordno = %1").arg(next)));
        QCOMPARE(Cell(m->spDetail(), dc::PCode, 3), QStringLiteral("A00004"));
    }
}

// The copy or the delete is stored, and the server goes away before the window has read the
// result: the window keeps what it showed (the copied order, which is stored; no order in place
// of the deleted one), never an empty list, and no error box follows the action's own. Once the
// server is back, the user's next action has the window read what is stored: the copy, or the
// list without the deleted order.
void TestCopyDelete::followUpReadFails_data() {
    QTest::addColumn<QString>("action");
    QTest::newRow("copy") << "copy";
    QTest::newRow("delete") << "delete";
}

void TestCopyDelete::followUpReadFails() {
    QFETCH(QString, action);
    FrmMain* m = Open();
    QVERIFY(m);
    kept_.Forbid();
    bool up = false;
    const auto start = qScopeGuard([&up] {
        if (!up) TestServer::Start();
    });
    bool committed = false;
    db::gConn[0]->SetFaultHook([&committed](const QString& sql) -> unsigned {
        if (sql == "COMMIT") {
            committed = true;
        } else if (committed) {
            committed = false;
            TestServer::Kill();
        }
        return 0;
    });
    Env().messages->answers = {platform::vbYes, platform::vbOK, platform::vbOK, platform::vbOK};
    if (action == "copy")
        m->btnOrdCopy_Click();
    else
        m->btnRecDel_Click();
    db::gConn[0]->SetFaultHook(nullptr);
    const QStringList boxes = BoxTexts();
    for (const QString& b : boxes) QVERIFY2(!b.startsWith("Error 91"), qPrintable(boxes.join(" / ")));
    QVERIFY2(boxes.last().startsWith("변경한 내용은 저장되었습니다."), qPrintable(boxes.join(" / ")));
    QVERIFY(m->ListRowOf(kOrd) > 0);
    if (action == "copy") {
        QCOMPARE(m->ShownOrdNo(), kOrd);
        QCOMPARE(m->spDetail()->MaxRows(), 3);
    } else {
        QCOMPARE(m->ShownOrdNo(), 0L);
        QCOMPARE(m->spDetail()->MaxRows(), 1);
        QCOMPARE(Cell(m->spDetail(), dc::PCode, 1), QString());
    }
    up = TestServer::Start();
    QVERIFY(up);
    const long copy =
        TestServer::Scalar(QString("SELECT IFNULL(MAX(ordno), 0) FROM tallyn_hanbit.ordbook_m WHERE ordno > %1").arg(maxOrdNo_)).toLong();
    if (action == "copy") {
        QVERIFY(copy > maxOrdNo_);
        QCOMPARE(Count("ordbook_d", QString("ordno = %1").arg(copy)), 2L);
    } else {
        QCOMPARE(Count("ordbook_m", QString("ordno = %1").arg(kOrd)), 0L);
    }
    // The next action (F4 on the input row, refused without a statement).
    m->spDetail()->SetActiveCell(dc::Qty, m->spDetail()->MaxRows());
    m->btnRecDelDetail_Click();
    QApplication::processEvents();
    if (action == "copy") {
        QCOMPARE(m->ShownOrdNo(), copy);
        QVERIFY(m->ListRowOf(copy) > 0);
    } else {
        QCOMPARE(m->ListRowOf(kOrd), 0);
    }
}

// The buttons' refusals, none of which changes data.
void TestCopyDelete::refusals_data() {
    QTest::addColumn<QString>("setup");  // a statement on the test order before it is shown
    QTest::addColumn<int>("button");     // 0 copy, 1 delete line, 2 delete order
    QTest::addColumn<QString>("box");    // "" for none
    const QString none;
    QTest::newRow("delete line of an order written elsewhere")
        << "UPDATE tallyn_hanbit.ordbook_m SET route = 0" << 1 << "온라인주문서에서 등록한 건이 아니면 삭제할 수 없습니다.";
    QTest::newRow("delete order written elsewhere")
        << "UPDATE tallyn_hanbit.ordbook_m SET route = 0" << 2 << "온라인주문서에서 등록한 건이 아니면 삭제할 수 없습니다.";
    QTest::newRow("delete line of a received order")
        << "UPDATE tallyn_hanbit.ordbook_m SET ordstate = 2" << 1 << "접수마감된 자료는 삭제를 할 수 없습니다.";
    QTest::newRow("delete a received order")
        << "UPDATE tallyn_hanbit.ordbook_m SET ordstate = 2" << 2 << "접수마감된 자료는 삭제를 할 수 없습니다.";
    QTest::newRow("copy while ordering is closed")
        << "INSERT INTO tallyn_hanbit.options (optname, optvalue) VALUES ('온주마감시간', '00:00~23:59')" << 0
        << "주문이 마감되어 주문복사를 할 수 없습니다.";
    QTest::newRow("delete order while ordering is closed")
        << "INSERT INTO tallyn_hanbit.options (optname, optvalue) VALUES ('온주마감시간', '00:00~23:59')" << 2
        << "주문이 마감되어 자료를 삭제 할 수 없습니다.";
}

void TestCopyDelete::refusals() {
    QFETCH(QString, setup);
    QString sql = setup;
    if (sql.startsWith("UPDATE")) sql += QString(" WHERE ordno = %1").arg(kOrd);
    // A window that met the closing period keeps what it announced: it is not used again.
    if (sql.contains("온주마감시간")) {
        kept_.Forbid();
        testing::AwayFromDaysEnd();
    }
    QVERIFY(TestServer::Exec(sql));
    FrmMain* m = Open();
    QVERIFY(m);
    m->spDetail()->SetActiveCell(dc::Name, 1);
    Env().messages->answers = {platform::vbYes, platform::vbYes};
    QFETCH(int, button);
    if (button == 0) m->btnOrdCopy_Click();
    if (button == 1) m->btnRecDelDetail_Click();
    if (button == 2) m->btnRecDel_Click();
    QFETCH(QString, box);
    QVERIFY2(BoxTexts().contains(box), qPrintable(BoxTexts().join(" / ")));
    QCOMPARE(Count("ordbook_d", QString("ordno = %1").arg(kOrd)), 2L);
    QCOMPARE(Count("ordbook_m", QString("ordno = %1 OR ordno > %2").arg(kOrd).arg(maxOrdNo_)), 1L);
    TestServer::Exec("DELETE FROM tallyn_hanbit.options WHERE optname = '온주마감시간'");
}

void TestCopyDelete::deleteLine() {
    FrmMain* m = Open();
    QVERIFY(m);
    grid::SpreadGrid* d = m->spDetail();
    // On the input row: nothing to delete.
    d->SetActiveCell(dc::Name, d->MaxRows());
    m->btnRecDelDetail_Click();
    QCOMPARE(BoxTexts(), QStringList({"삭제할 행을 먼저 선택하세요."}));
    Env().messages->boxes.clear();
    d->SetActiveCell(dc::Name, 1);
    Env().messages->answers = {platform::vbYes};
    m->btnRecDelDetail_Click();
    QCOMPARE(BoxTexts(), QStringList({"선택된 내역을 삭제하시겠습니까?"}));
    QCOMPARE(Env().messages->boxes[0].title, QString("주문내역 삭제"));
    QCOMPARE(Env().messages->floats, QStringList({"자료를 삭제하였습니다."}));
    QCOMPARE(TestServer::Scalar(QString("SELECT GROUP_CONCAT(seq) FROM tallyn_hanbit.ordbook_d WHERE ordno = %1").arg(kOrd)),
             QString("2"));
    QCOMPARE(d->MaxRows(), 2);
    QCOMPARE(Cell(d, dc::Name, 1), QString("무농약 쌀"));
    QVERIFY(Cell(d, dc::Name, 2).isEmpty());
    QCOMPARE(Cell(d, dc::AmountSum, 1).toDouble(), 64000.0);
    // The server refuses the delete: its box is the only one, and the line stays on screen.
    QVERIFY(TestServer::Exec("CREATE TRIGGER tallyn_hanbit.keep_line BEFORE DELETE ON tallyn_hanbit.ordbook_d FOR EACH ROW "
                             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'kept'"));
    const auto drop = qScopeGuard([] { TestServer::Exec("DROP TRIGGER IF EXISTS tallyn_hanbit.keep_line"); });
    Env().messages->boxes.clear();
    d->SetActiveCell(dc::Name, 1);
    Env().messages->answers = {platform::vbYes};
    m->btnRecDelDetail_Click();
    QApplication::processEvents();
    QCOMPARE(BoxTexts().size(), 2);  // the question and the action's one box, with the server's refusal
    QVERIFY2(BoxTexts()[1].startsWith("변경한 내용은 저장되지 않았습니다.\r\n\r\nError 1644"), qPrintable(BoxTexts().join(" / ")));
    QCOMPARE(Count("ordbook_d", QString("ordno = %1").arg(kOrd)), 1L);
    QCOMPARE(Cell(d, dc::Name, 1), QString("무농약 쌀"));
}

// F4 on a line another user has deleted meanwhile: the delete matches no row and stores nothing,
// one box says so, and the window shows the order as stored (without the line, and with the
// other user's change to the line left).
void TestCopyDelete::deleteLineGoneElsewhere() {
    FrmMain* m = Open();
    QVERIFY(m);
    QVERIFY(ChangeLinesElsewhere());
    grid::SpreadGrid* d = m->spDetail();
    d->SetActiveCell(dc::Name, 1);
    Env().messages->answers = {platform::vbYes};
    m->btnRecDelDetail_Click();
    QApplication::processEvents();
    QCOMPARE(BoxTexts(), QStringList({"선택된 내역을 삭제하시겠습니까?", "삭제도중 오류가 발생했습니다."}));
    QCOMPARE(Env().messages->floats, QStringList());
    QCOMPARE(TestServer::Scalar(QString("SELECT GROUP_CONCAT(seq, ':', CAST(ordqnt AS DOUBLE)) FROM tallyn_hanbit.ordbook_d "
                                        "WHERE ordno = %1").arg(kOrd)),
             QString("2:3"));
    QCOMPARE(m->ShownOrdNo(), kOrd);
    QCOMPARE(d->MaxRows(), 2);
    QCOMPARE(Cell(d, dc::Name, 1), QString("무농약 쌀"));
    QCOMPARE(Cell(d, dc::Qty, 1).toDouble(), 3.0);
}

// The list row follows a line action once the user has paused. While the action's box is open,
// read past that pause, the follow read waits: nothing is sent on a connection until the box is
// answered, and then the row shows the order as stored.
void TestCopyDelete::listFollowWaitsForTheBox() {
    FrmMain* m = Open();
    QVERIFY(m);
    QVERIFY(ChangeLinesElsewhere());
    QCOMPARE(Cell(m->spMaster(), 5, m->ListRowOf(kOrd)), QString("2"));
    QStringList sentInBox;
    for (const auto& c : db::gConn)
        if (c)
            c->SetFaultHook([&sentInBox](const QString& sql) -> unsigned {
                if (Env().messages->showing > 0) sentInBox << sql;
                return 0;
            });
    const auto unhook = qScopeGuard([] {
        for (const auto& c : db::gConn)
            if (c) c->SetFaultHook(nullptr);
    });
    Env().messages->openWhile = [m] { return m->ListFollowPending(); };
    m->spDetail()->SetActiveCell(dc::Name, 1);
    Env().messages->answers = {platform::vbYes};
    m->btnRecDelDetail_Click();
    QCOMPARE(BoxTexts().size(), 2);
    QVERIFY(!m->ListFollowPending());
    QVERIFY2(sentInBox.isEmpty(), qPrintable(sentInBox.join(" / ")));
    QApplication::processEvents();
    QCOMPARE(Cell(m->spMaster(), 5, m->ListRowOf(kOrd)), QString("1"));
}

// 삭제 of an order whose header another user has deleted meanwhile (its lines left): the header's
// delete matches no row, so nothing is deleted (the lines stay), one box says so, and the window
// shows what is stored: the order is no longer listed, so a new order.
void TestCopyDelete::deleteOrderGoneElsewhere() {
    FrmMain* m = Open();
    QVERIFY(m);
    QVERIFY(TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_m WHERE ordno = %1").arg(kOrd)));
    Env().messages->answers = {platform::vbYes};
    m->btnRecDel_Click();
    QApplication::processEvents();
    QCOMPARE(BoxTexts().size(), 2);  // the question and the action's one box
    QCOMPARE(BoxTexts()[1], QString("삭제도중 오류가 발생하였습니다."));
    QCOMPARE(Env().messages->floats, QStringList());
    QCOMPARE(Count("ordbook_d", QString("ordno = %1").arg(kOrd)), 2L);
    QCOMPARE(m->ShownOrdNo(), 0L);
    QCOMPARE(m->ListRowOf(kOrd), 0);
}

void TestCopyDelete::deleteOrder() {
    FrmMain* m = Open();
    QVERIFY(m);
    Env().messages->answers = {platform::vbNo};
    m->btnRecDel_Click();
    QCOMPARE(Count("ordbook_m", QString("ordno = %1").arg(kOrd)), 1L);
    QCOMPARE(Env().messages->boxes[0].title, QString("주문서 삭제"));
    QVERIFY(Env().messages->boxes[0].text.endsWith("[F4]키를 누르세요.      "));
    // Another user holds the header: the lock wait ends the delete, which keeps the lines too,
    // and one box says why.
    st_mysql* other = TestServer::Connect(QStringLiteral("tallyn_hanbit"));
    QVERIFY(other);
    auto release = qScopeGuard([other] { mysql_close(other); });
    QVERIFY(mysql_query(other, "START TRANSACTION") == 0);
    QVERIFY(mysql_query(other, QString("SELECT ordno FROM ordbook_m WHERE ordno = %1 FOR UPDATE").arg(kOrd).toLatin1()) == 0);
    mysql_free_result(mysql_store_result(other));
    kept_.Forbid();
    db::ExecSQL(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1"));
    Env().messages->boxes.clear();
    Env().messages->answers = {platform::vbYes};
    m->btnRecDel_Click();
    release.dismiss();
    mysql_close(other);
    QCOMPARE(BoxTexts().size(), 2);  // the question and the lock's box
    QVERIFY2(BoxTexts()[1].startsWith("다른 사용자가 이 주문을"), qPrintable(BoxTexts().join(" / ")));
    QCOMPARE(Count("ordbook_d", QString("ordno = %1").arg(kOrd)), 2L);
    QCOMPARE(m->ShownOrdNo(), kOrd);
    QCOMPARE(Cell(m->spDetail(), dc::PCode, 2), QString("A00003"));
    // The user reads the box and goes on. The window shows the order as stored again on the
    // event loop once the action has ended, before anything the user does next; without a pass
    // of the loop here (none runs when the lock wait came in under the time that discards
    // queued input), that showing would come after the click below and undo it.
    QTest::qWait(0);
    QCOMPARE(m->ShownOrdNo(), kOrd);
    // Deleted: the window shows a new order, and the list marks no order of its own.
    QVERIFY(TestServer::Exec(QString("INSERT INTO tallyn_hanbit.ordbook_m (ordno, part, route, ordstate, orddate, deldate, "
                                     "ocode, ccode) VALUES (%1, 1, 1, 0, '%2', '', 1, '000001')").arg(kOrd + 1).arg(today_)));
    QVERIFY(TestServer::Exec(QString("INSERT INTO tallyn_hanbit.ordbook_d (ordno, seq, parentseq, pcode, pname, ordqnt, price) "
                                     "VALUES (%1, 1, 1, 'A00001', '가나다 볼펜', 1, 1250)").arg(kOrd + 1)));
    const auto dropOther = qScopeGuard([] {
        TestServer::Exec(QString("DELETE FROM tallyn_hanbit.ordbook_d WHERE ordno = %1").arg(kOrd + 1));
        TestServer::Exec(QString("DELETE FROM tallyn_hanbit.ordbook_m WHERE ordno = %1").arg(kOrd + 1));
    });
    m->show();
    QVERIFY(QTest::qWaitForWindowExposed(m));
    Env().messages->answers = {platform::vbYes};
    m->btnRecDel_Click();
    QCOMPARE(Count("ordbook_m", QString("ordno = %1").arg(kOrd)), 0L);
    QCOMPARE(Count("ordbook_d", QString("ordno = %1").arg(kOrd)), 0L);
    QCOMPARE(Env().messages->floats.last(), QString("자료가 삭제되었습니다."));
    QCOMPARE(m->ShownOrdNo(), 0L);
    grid::SpreadGrid* list = m->spMaster();
    QCOMPARE(list->ActiveRow(), 0);
    // A click on the listed order shows it.
    int row = 0;
    for (int r = 1; r <= list->MaxRows(); ++r)
        if (Cell(list, 2, r) == QString::number(kOrd + 1)) row = r;
    QVERIFY(row > 0);
    const QRect cell = list->visualRect(list->model()->index(row - 1, 1));
    // Input queued while the window waited for the lock above is dropped in the next few passes of
    // the event loop; a user's click comes after them.
    QTRY_VERIFY(!platform::DiscardingInput());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QApplication::processEvents();
    QCOMPARE(m->ShownOrdNo(), kOrd + 1);
    QCOMPARE(list->ActiveRow(), row);
}

void TestCopyDelete::printedOrder() {
    FrmMain* m = Open();
    QVERIFY(m);
    printkit::PrintFromPreview();
    m->btnPrint_Click();
    QCOMPARE(printing_->jobs.size(), 1);
    QCOMPARE(printing_->jobs[0].job.orientation, 1);
    const QString words = printkit::PdfWords(printing_->jobs[0].pdf, 1);
    QVERIFY2(words.contains("주문서(발주)"), qPrintable(words));
    QVERIFY2(words.contains(QString("(주문일:%1,복사'원본',합계금액:").arg(today_)), qPrintable(words));
    QVERIFY(words.contains("가나다볼펜"));
    QVERIFY(words.contains("무농약쌀"));
    QVERIFY(words.contains("it's"));
}

void TestCopyDelete::detailButton() {
    QList<QStringList> calls;
    SetOrderDetailOpener([&](int busiMode, const QString& ordNo, const QString& date) {
        calls << QStringList{QString::number(busiMode), ordNo, date};
    });
    FrmMain* m = Open();
    QVERIFY(m);
    grid::SpreadGrid* l = m->spMaster();
    int row = 0;
    for (int r = 1; r <= l->MaxRows(); ++r)
        if (Cell(l, 2, r) == QString::number(kOrd)) row = r;
    QVERIFY(row > 0);
    l->SetActiveCell(1, row);
    m->btnShowDetail_Click();
    // The list's total row: its date text and no number.
    l->SetActiveCell(1, l->MaxRows());
    m->btnShowDetail_Click();
    // An empty list: today, no number.
    l->setMaxRows(0);
    m->btnShowDetail_Click();
    QCOMPARE(calls, (QList<QStringList>{{"1", QString::number(kOrd), today_},
                                        {"1", "", "[합 계]"},
                                        {"1", "", today_}}));
}

ORDAVO_TEST_MAIN(TestCopyDelete)
#include "tst_copydelete.moc"
