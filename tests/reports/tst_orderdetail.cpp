// The order detail view: the line query and its filters, and on the test server three orders of
// one customer with their per-order subtotals, the one-row rule, the merged header columns and the
// subtotal rows hidden and shown by the box.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScopeGuard>
#include <QtTest>

#include "controls/YQTerm.h"
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "grid/SheetModel.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "grid/modSubTotal.h"
#include "platform/Messages.h"
#include "platform/Settings.h"
#include "reports/FrmRPT_ledger.h"
#include "reports/FrmSlip_ordDetail.h"
#include "reports/ReportWindows.h"
#include "support/TestSupport.h"

using namespace reports;
using testing::Env;
using testing::TestServer;

namespace {

// QVERIFY2 returns only from the function it stands in. A refused statement marks the running test
// as failed, but the caller goes on with its next line.
void Exec(const QString& sql) { QVERIFY2(TestServer::Exec(sql), qPrintable(sql)); }
QString Cell(grid::SpreadGrid* sp, int col, int row) { return grid::GetCellText(sp, col, row); }
// Moves the grid's current row to the row asked about and leaves it there. Code that reads through
// the current cell afterwards must set its own row again.
bool RowHidden(grid::SpreadGrid* sp, int row) {
    sp->setRow(row);
    return sp->RowHidden();
}
// Rows count from 1. The grand total is not among them: a list with the three lines of 9361 and
// its total in row 4 gives an empty result.
QList<int> SubTotalRows(grid::SpreadGrid* sp) {
    QList<int> rows;
    for (int r = 1; r <= sp->MaxRows(); ++r)
        if (grid::IsSubTotalRow(sp, r)) rows << r;
    return rows;
}

// Ends inside the last join's ON clause, with no WHERE. The customer and single-order statements
// add their own WHERE, while the staff statement goes on with AND, which makes the person in
// charge part of the join condition.
const QString kHead =
    "SELECT m.orddate, m.ordtime, m.ordno, m.ordstate, m.deldate, m.bigo AS mbigo, d.pcode, p.name AS pname, p.norm AS "
    "pnorm, d.ordqnt, p.unit, d.price, d.bigo AS dbigo, d.seq, c.compname, c.compalias FROM ordbook_m AS m INNER JOIN "
    "ordbook_d AS d ON m.ordno = d.ordno INNER JOIN product_m AS p ON d.pcode = p.code INNER JOIN customer AS c ON "
    "m.ccode = c.code";
const QString kOrder = " ORDER BY m.orddate, m.ordno, d.parentseq, d.seq";

}  // namespace

// Qt Test runs initTestCase once, then init and cleanup around every data row of every test. The
// statement and time text tests need no database; the others begin with REQUIRE_SERVER. Those work
// on the shared rows 9361 to 9365, so a test that changes one has to put it back.
class TestOrderDetail : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void statement_data();
    void statement();
    void timeText_data();
    void timeText();
    void oneOrder();
    void stateColours_data();
    void stateColours();
    void oneRowRule_data();
    void oneRowRule();
    void hideSubTotals();
    void dateTypeEmptiesList();
    void staffColumns();
    void amountsHidden_data();
    void amountsHidden();
    void openers();
    void enterQueries();
};

void TestOrderDetail::initTestCase() {
    if (!TestServer::Promised()) return;
    // Clears what an interrupted run may have left, so that the inserts start without older rows
    // under the same codes and order numbers.
    cleanupTestCase();
    // Both customers have S9 in charge, the user code that init sets. A staff sign-in therefore
    // reaches both, while a customer sign-in as DT0001 sees one.
    Exec("INSERT INTO tallyn_hanbit.customer (code, compname, compalias, part, ocode, charge) VALUES "
         "('DT0001', '디테일 상사', '디테일', 1, 1, 'S9'), ('DT0002', '두번째 상사', '두번째', 1, 1, 'S9')");
    Exec("INSERT INTO tallyn_hanbit.product_m (code, code2, name, norm, unit) VALUES "
         "('DT-P1', 'D1', '상세 볼펜', '흑색', '자루'), ('DT-P2', 'D2', '상세 노트', 'A4', '권')");
    // Three orders of DT0001: 9361 with three lines, 9362 and 9363 with one line each; 9364 of
    // the other customer; 9365 a supplier-view order.
    Exec("INSERT INTO tallyn_hanbit.ordbook_m (ordno, part, route, ordstate, orddate, deldate, ordtime, ccode, bigo) "
         "VALUES (9361, 1, 1, 0, '2026-11-02', '2026-11-03', '2611021432', 'DT0001', '급한 ''주문'''), "
         "(9362, 1, 1, 1, '2026-11-05', '', '26110509', 'DT0001', ''), "
         "(9363, 1, 1, 2, '2026-11-20', '2026-11-21', '2611200815', 'DT0001', '정기'), "
         "(9364, 1, 1, 0, '2026-11-05', '2026-11-06', '2611051000', 'DT0002', ''), "
         "(9365, 0, 1, 0, '2026-11-05', '2026-11-06', '2611051000', 'DT0001', '')");
    // The amounts tested later come from here: 9361 gives 2 x 1000 + 3 x 1500 + 1 x 700 = 7200,
    // 9362 gives 4 x 250 = 1000 and 9363 gives 5 x 100 = 500. Changing a quantity or price means
    // changing those totals too.
    Exec("INSERT INTO tallyn_hanbit.ordbook_d (ordno, seq, parentseq, pcode, ordqnt, price, bigo) VALUES "
         "(9361, 1, 1, 'DT-P1', 2, 1000, ''), (9361, 2, 2, 'DT-P2', 3, 1500, '포장'), (9361, 3, 3, 'DT-P1', 1, 700, ''), "
         "(9362, 1, 1, 'DT-P2', 4, 250, ''), (9363, 1, 1, 'DT-P1', 5, 100, ''), (9364, 1, 1, 'DT-P1', 9, 9, ''), "
         "(9365, 1, 1, 'DT-P1', 1, 1, '')");
}

void TestOrderDetail::cleanupTestCase() {
    if (!TestServer::Promised()) return;
    // Calls the server helper directly and not the checking Exec above, so a refused delete fails
    // no test and the remaining deletes are still tried.
    TestServer::Exec("DELETE FROM tallyn_hanbit.ordbook_d WHERE ordno BETWEEN 9361 AND 9365");
    TestServer::Exec("DELETE FROM tallyn_hanbit.ordbook_m WHERE ordno BETWEEN 9361 AND 9365");
    TestServer::Exec("DELETE FROM tallyn_hanbit.customer WHERE code IN ('DT0001', 'DT0002')");
    TestServer::Exec("DELETE FROM tallyn_hanbit.product_m WHERE code IN ('DT-P1', 'DT-P2')");
}

// Runs before each data row. The session values are globals that several tests overwrite without
// restoring, so every one of them must be set again here, before a window reads it.
void TestOrderDetail::init() {
    testing::ResetEnvironment();
    db::giLedgerOneRowSubTot = 0;
    db::gbStaffLogin = db::gbStaffLoginAllowed = false;
    db::giOnAmtHide = 0;
    db::gsCustCode = "DT0001";
    db::gsUCode = "S9";
    if (TestServer::Promised()) QVERIFY(TestServer::ConnectSession());
}

void TestOrderDetail::cleanup() { db::DBClose(); }

void TestOrderDetail::statement_data() {
    QTest::addColumn<long>("ordNo");
    QTest::addColumn<bool>("staff");
    QTest::addColumn<int>("busiMode");
    QTest::addColumn<int>("dateType");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QString>("remark");
    QTest::addColumn<QString>("expected");
    // An empty delivery date satisfies the condition for every period. The date type changes only
    // the column before BETWEEN: 0 takes the order date, 1 the delivery date.
    const QString period = " AND (m.deldate = '' or  m.orddate BETWEEN '2026-11-01' and '2026-11-30' )";
    // State, memo, remark and staff sign-in are all set here, yet none shows up in the expected
    // text: an order number above 0 decides alone.
    QTest::newRow("one order: no other filter")
        << 9361L << true << 1 << 1 << 2 << "x" << "y" << kHead + " WHERE m.ordno = 9361" + kOrder;
    QTest::newRow("purchase orders of the customer")
        << 0L << false << 1 << 0 << 0 << "" << "" << kHead + " WHERE m.ccode = 'O''K' AND m.part = 1" + period + kOrder;
    // Index 0 of the state box means no filter, so the index is one above the stored state: 2
    // becomes ordstate = 1. The route condition appears with part 0 only.
    QTest::newRow("sales: route 1, delivery date, state 신청")
        << 0L << false << 0 << 1 << 2 << "" << ""
        << kHead + " WHERE m.ccode = 'O''K' AND m.part = 0 AND m.route = 1 AND (m.deldate = '' or  m.deldate BETWEEN "
                   "'2026-11-01' and '2026-11-30' ) and m.ordstate = 1" + kOrder;
    // A staff query has no condition on customer or part. Memo is searched in the order header and
    // remark in the order line, each anywhere in the text.
    QTest::newRow("staff: join on the person in charge, memo and remark escaped")
        << 0L << true << 1 << 0 << 0 << "it's" << "50%"
        << kHead + " AND c.charge = 'S''9'" + period + " and m.bigo LIKE '%it''s%' AND d.bigo LIKE '%50%%'" + kOrder;
}

void TestOrderDetail::statement() {
    OrderDetailFilter f;
    QFETCH(long, ordNo);
    QFETCH(bool, staff);
    f.ordNo = ordNo;
    f.staffLogin = staff;
    // Both codes hold a quote, so a row that uses either one also shows that it is doubled inside
    // the SQL text.
    f.uCode = "S'9";
    f.custCode = "O'K";
    QFETCH(int, busiMode);
    QFETCH(int, dateType);
    QFETCH(int, state);
    f.busiMode = busiMode;
    f.dateType = dateType;
    f.stateIndex = state;
    f.from = "2026-11-01";
    f.to = "2026-11-30";
    QFETCH(QString, memo);
    QFETCH(QString, remark);
    f.memo = memo;
    f.remark = remark;
    QTEST(OrderDetailSql(f), "expected");
}

void TestOrderDetail::timeText_data() {
    QTest::addColumn<QString>("ordtime");
    QTest::addColumn<QString>("text");
    // The last four of the ten characters are the hour and minute: 2611021432 ends in 1432, shown
    // as 14:32. A shorter value gives an empty text, as the next rows show.
    QTest::newRow("ten characters") << "2611021432" << "14:32";
    QTest::newRow("eight characters") << "26110214" << "";
    QTest::newRow("empty") << "" << "";
}

void TestOrderDetail::timeText() {
    QFETCH(QString, ordtime);
    QTEST(OrderTimeText(ordtime), "text");
}

// The state cell's text: magenta for 작성, red for 신청, blue for 접수, the grid's black after.
void TestOrderDetail::stateColours_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("작성") << 0 << "작성" << QColor(255, 0, 255);
    QTest::newRow("신청") << 1 << "신청" << QColor(255, 0, 0);
    QTest::newRow("접수") << 2 << "접수" << QColor(0, 0, 255);
    QTest::newRow("배송") << 3 << "배송" << QColor(0, 0, 0);
}

void TestOrderDetail::stateColours() {
    REQUIRE_SERVER();
    QFETCH(int, state);
    QFETCH(QString, name);
    QFETCH(QColor, colour);
    Exec(QString("UPDATE tallyn_hanbit.ordbook_m SET ordstate = %1 WHERE ordno = 9361").arg(state));
    // A failing QCOMPARE returns from the function at once, so the state is put back by a guard.
    // The oneOrder test expects 9361 in state 0 again.
    const auto restore = qScopeGuard([] {
        TestServer::Exec("UPDATE tallyn_hanbit.ordbook_m SET ordstate = 0 WHERE ordno = 9361");
    });
    FrmSlip_ordDetail w;
    w.DoReport(1, "9361", "2026-11-02");
    grid::SpreadGrid* sp = w.List();
    QCOMPARE(Cell(sp, kOdState, 1), name);
    QCOMPARE(grid::ToQColor(sp->Model()->Look(kOdState, 1).foreColor), colour);
}

void TestOrderDetail::oneOrder() {
    REQUIRE_SERVER();
    FrmSlip_ordDetail w;
    w.DoReport(1, "9361", "2026-11-02");
    QCOMPARE(w.windowTitle(), QString("주문서 상세보기(발주)"));
    QCOMPARE(w.hmDate->Text1(), QString("2026-11-02"));
    QCOMPARE(w.hmDate->Text2(), QString("2026-11-02"));
    grid::SpreadGrid* sp = w.List();
    // The order is the list's only group: its total is the grand total, without a subtotal row.
    QCOMPARE(sp->MaxRows(), 4);
    QCOMPARE(Cell(sp, kOdTime, 1), QString("14:32"));
    QCOMPARE(Cell(sp, kOdState, 1), QString("작성"));
    sp->setCol(kOdState);
    sp->setRow(1);
    // Magenta has equal red and blue parts, so this number reads the same in either byte order.
    // The red and blue rows of stateColours are the ones that tell the two orders apart.
    QCOMPARE(sp->ForeColor(), 0xFF00FF);
    // Read from the second line: the header value is stored in each row of the order, and merging
    // affects only how it is shown.
    QCOMPARE(Cell(sp, kOdMemo, 2), QString("급한 '주문'"));
    QCOMPARE(Cell(sp, kOdName, 2), QString("상세 노트"));
    QCOMPARE(Cell(sp, kOdAmount, 1).toDouble(), 2000.0);
    QCOMPARE(Cell(sp, kOdAmount, 2).toDouble(), 4500.0);
    QCOMPARE(Cell(sp, kOdAmount, 3).toDouble(), 700.0);
    QVERIFY(SubTotalRows(sp).isEmpty());
    QCOMPARE(Cell(sp, kOdDate, 4), QString("[합 계]"));
    QCOMPARE(Cell(sp, kOdAmount, 4).toDouble(), 7200.0);
    QCOMPARE(sp->ActiveRow(), 4);
    // The order's header values show once beside its lines.
    int first = 0, last = 0;
    // Asked from the middle row, the run reaches back to row 1 and stops at row 3, so the total in
    // row 4 is not merged into the order.
    sp->Model()->MergeRun(kOdNo, 2, &first, &last);
    QCOMPARE(first, 1);
    QCOMPARE(last, 3);
    // Not a number: the period of the date.
    w.DoReport(0, "abc", "2026-11-05");
    QCOMPARE(w.windowTitle(), QString("주문서 상세보기(수주)"));
    // Mode 0 asks for part 0, and 9365 is the only such order in the fixture. 9362 has the same
    // customer and date but part 1.
    QCOMPARE(Cell(sp, kOdNo, 1), QString("9365"));
}

void TestOrderDetail::oneRowRule_data() {
    QTest::addColumn<int>("flag");
    QTest::addColumn<QList<int>>("subtotals");
    // Rows: 9361 x3 (its delivery date in the period), 9362 (no delivery date: in any period),
    // 9363, total.
    QTest::newRow("single-line orders without subtotal") << 0 << QList<int>({4});
    // With the flag at 0 the rows are three lines, subtotal 4, 9362, 9363 and the total in 7. With
    // 1 they are three lines, subtotal 4, 9362, subtotal 6, 9363, subtotal 8 and the total in 9.
    QTest::newRow("every order its subtotal") << 1 << QList<int>({4, 6, 8});
}

void TestOrderDetail::oneRowRule() {
    REQUIRE_SERVER();
    QFETCH(int, flag);
    db::giLedgerOneRowSubTot = flag;
    FrmSlip_ordDetail w;
    w.DoReport(1, "", "2026-11-20");
    // DoReport puts its one date at both ends of the period. Moving the start alone widens it to 1
    // through 20 November, and the list follows only with the Refresh_Sheet below.
    w.hmDate->setText1("2026-11-01");
    w.Refresh_Sheet(0);
    grid::SpreadGrid* sp = w.List();
    QTEST(SubTotalRows(sp), "subtotals");
    QCOMPARE(Cell(sp, kOdDate, sp->MaxRows()), QString("[합 계]"));
    QCOMPARE(Cell(sp, kOdAmount, sp->MaxRows()).toDouble(), 7200.0 + 1000 + 500);
    // State filter 접수: only 9363, and 9362 (신청) left out.
    w.cboField->setCurrentIndex(3);
    w.Refresh_Sheet(0);
    QCOMPARE(Cell(sp, kOdNo, 1), QString("9363"));
    // Holds for both flag values: 9363 is the only order left, and a list with a single group gets
    // the total without a subtotal.
    QCOMPARE(Cell(sp, kOdDate, 2), QString("[합 계]"));
    // Memo filter with a quote.
    w.cboField->setCurrentIndex(0);
    w.txtMemo->setText("'주문'");
    w.Refresh_Sheet(0);
    QCOMPARE(Cell(sp, kOdNo, 1), QString("9361"));
    QCOMPARE(Cell(sp, kOdNo, 3), QString("9361"));
    QCOMPARE(sp->MaxRows(), 4);
}

void TestOrderDetail::hideSubTotals() {
    REQUIRE_SERVER();
    FrmSlip_ordDetail w;
    w.show();
    // On an empty list the box changes nothing and saves nothing.
    w.chkHideSubTot->click();
    QVERIFY(platform::GetSetting(platform::gsAppTitle, "Config_Form", "주문상세보기_소계숨김").isEmpty());
    // Unticks the box again, so that the first query below shows its subtotals. The later clicks
    // hide, show and hide them, which leaves the box ticked when the setting is read.
    w.chkHideSubTot->click();
    w.DoReport(1, "", "2026-11-02");
    w.hmDate->setText2("2026-11-30");
    w.Refresh_Sheet(0);
    QCOMPARE(SubTotalRows(w.List()), QList<int>({4}));
    QVERIFY(!RowHidden(w.List(), 4));
    w.chkHideSubTot->click();
    QVERIFY(RowHidden(w.List(), 4));
    QVERIFY(!RowHidden(w.List(), w.List()->MaxRows()));  // the total row stays
    w.chkHideSubTot->click();
    QVERIFY(!RowHidden(w.List(), 4));
    w.chkHideSubTot->click();
    QCOMPARE(platform::GetSetting(platform::gsAppTitle, "Config_Form", "주문상세보기_소계숨김"), QString("1"));
    w.close();
    // The next window starts with the box ticked and hides the subtotals of its first query.
    FrmSlip_ordDetail again;
    QVERIFY(again.chkHideSubTot->isChecked());
    again.DoReport(1, "", "2026-11-30");
    again.hmDate->setText1("2026-11-01");
    again.Refresh_Sheet(0);
    QCOMPARE(SubTotalRows(again.List()), QList<int>({4}));
    QVERIFY(RowHidden(again.List(), 4));
}

void TestOrderDetail::dateTypeEmptiesList() {
    REQUIRE_SERVER();
    FrmSlip_ordDetail w;
    w.show();
    w.DoReport(1, "9361", "2026-11-02");
    QVERIFY(w.List()->MaxRows() > 0);
    w.cboDateType->setCurrentIndex(1);
    // Changing the index in code does not emit activated, which Qt reserves for a choice by the
    // user, so the test emits it to reach the window's handler.
    emit w.cboDateType->activated(1);
    QCOMPARE(w.List()->MaxRows(), 0);
    // Delivery period 11-21: 9363 by its delivery date, 9362 without one.
    w.hmDate->setText1("2026-11-21");
    w.hmDate->setText2("2026-11-21");
    w.Refresh_Sheet(0);
    // The window was opened for 9361, but this refresh queries the period. 9362 comes first
    // because the list is sorted by order date even when it is filtered by delivery date.
    QCOMPARE(Cell(w.List(), kOdNo, 1), QString("9362"));
    QCOMPARE(Cell(w.List(), kOdNo, 2), QString("9363"));
    // No rows: the floating message.
    w.hmDate->setText1("2020-01-01");
    w.hmDate->setText2("2020-01-01");
    // The dates alone would not empty the list, since 9362 has no delivery date and passes any
    // period. A remark that no line carries keeps it out.
    w.txtBigo->setText("없는 비고");
    w.Refresh_Sheet(0);
    QCOMPARE(w.List()->MaxRows(), 0);
    QCOMPARE(Env().messages->floats, QStringList({"검색된 결과가 없습니다."}));
}

void TestOrderDetail::staffColumns() {
    REQUIRE_SERVER();
    db::gbStaffLoginAllowed = true;
    {
        // A customer sign-in of a subscriber with staff sign-in: no prices.
        FrmSlip_ordDetail w;
        // ColHidden answers for the current column, so setCol has to come first. No query has run
        // yet: the columns are already set once the window is constructed.
        w.List()->setCol(kOdPrice);
        QVERIFY(w.List()->ColHidden());
        w.List()->setCol(kOdCustName);
        QVERIFY(w.List()->ColHidden());
    }
    db::gbStaffLogin = true;
    FrmSlip_ordDetail w;
    w.List()->setCol(kOdPrice);
    QVERIFY(!w.List()->ColHidden());
    w.List()->setCol(kOdCustName);
    QVERIFY(!w.List()->ColHidden());
    w.DoReport(1, "", "2026-11-05");
    // Both customers of the staff user, both order types.
    QStringList nos;
    for (int r = 1; r <= w.List()->MaxRows(); ++r) nos << Cell(w.List(), kOdNo, r);
    QVERIFY(nos.contains("9362") && nos.contains("9364") && nos.contains("9365"));
    QVERIFY(nos.indexOf("9364") >= 0);
    // The list of numbers counts from 0 and the grid from 1, hence the added one.
    QCOMPARE(Cell(w.List(), kOdCustName, nos.indexOf("9364") + 1), QString("두번째 상사"));
}

// The office's option and a customer sign-in of a subscriber with staff sign-in hide the unit
// price and the amount: the columns stay hidden with the list filled.
void TestOrderDetail::amountsHidden_data() {
    QTest::addColumn<bool>("staffAllowed");
    QTest::addColumn<bool>("staff");
    QTest::addColumn<int>("amtHide");
    QTest::addColumn<bool>("hidden");
    // The expected value follows one rule: hidden when the option is on, or when staff sign-in is
    // allowed and this sign-in is not staff. The option also wins over a staff sign-in.
    QTest::newRow("customer, no option") << false << false << 0 << false;
    QTest::newRow("staff") << true << true << 0 << false;
    QTest::newRow("option") << false << false << 1 << true;
    QTest::newRow("option, staff") << true << true << 1 << true;
    QTest::newRow("customer of a subscriber with staff sign-in") << true << false << 0 << true;
}

void TestOrderDetail::amountsHidden() {
    REQUIRE_SERVER();
    QFETCH(bool, staffAllowed);
    QFETCH(bool, staff);
    QFETCH(int, amtHide);
    QFETCH(bool, hidden);
    db::gbStaffLoginAllowed = staffAllowed;
    db::gbStaffLogin = staff;
    db::giOnAmtHide = amtHide;
    FrmSlip_ordDetail w;
    w.DoReport(1, "9361", "2026-11-02");
    grid::SpreadGrid* sp = w.List();
    // Makes sure the query filled the list, so that the column checks below describe a filled grid
    // and not the state before the query.
    QCOMPARE(sp->MaxRows(), 4);
    for (int c : {kOdPrice, kOdAmount}) {
        sp->setCol(c);
        QCOMPARE(sp->ColHidden(), hidden);
    }
    // The quantity stays.
    sp->setCol(kOdQty);
    QVERIFY(!sp->ColHidden());
}

// The order window's openers: each opening replaces the open window of its kind and shows it with
// the arguments applied.
void TestOrderDetail::openers() {
    REQUIRE_SERVER();
    reports::RegisterReportWindows(&order::SetOrderDetailOpener, &order::SetLedgerOpener);
    // Counts visible windows only, as a closed one can still be among the top-level widgets. The
    // inherits call matches base classes too, so one base name can select several kinds of window.
    auto windows = [](const char* cls) {
        QList<QWidget*> l;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits(cls) && w->isVisible()) l << w;
        return l;
    };
    QVERIFY(order::OpenOrderDetail(1, "9361", "2026-11-02"));
    QVERIFY(order::OpenOrderDetail(1, "9363", "2026-11-20"));
    QCOMPARE(windows("reports::FrmSlip_ordDetail").size(), 1);
    // On an empty list value(0) gives a null pointer, which the cast passes through, so the check
    // below fails cleanly where indexing would not.
    auto* detail = qobject_cast<FrmSlip_ordDetail*>(windows("reports::FrmSlip_ordDetail").value(0));
    QVERIFY(detail);
    QCOMPARE(Cell(detail->List(), kOdNo, 1), QString("9363"));
    QVERIFY(Env().messages->floats.isEmpty());
    QVERIFY(order::OpenLedger(0));
    QVERIFY(order::OpenLedger(1));
    const QList<QWidget*> ledgers = windows("reports::FrmRPT_ledger");
    QCOMPARE(ledgers.size(), 1);
    QCOMPARE(ledgers[0]->windowTitle(), QString("매출처 원장"));
    for (QWidget* w : windows("reports::ReportWindow")) w->close();
    order::SetOrderDetailOpener(nullptr);
    order::SetLedgerOpener(nullptr);
}

// Enter in the memo or remark box queries the period; the state filter queries at once.
void TestOrderDetail::enterQueries() {
    REQUIRE_SERVER();
    FrmSlip_ordDetail w;
    w.show();
    w.DoReport(1, "", "2026-11-30");
    w.hmDate->setText1("2026-11-01");
    w.txtBigo->setText("포장");
    QTest::keyClick(w.txtBigo, Qt::Key_Return);
    QCOMPARE(Cell(w.List(), kOdNo, 1), QString("9361"));
    QCOMPARE(Cell(w.List(), kOdRemark, 1), QString("포장"));
    // The remark filter works on lines, not whole orders: of the three lines of 9361 only the
    // second has this remark, which leaves one line and the total.
    QCOMPARE(w.List()->MaxRows(), 2);
    // Memo and remark are joined with AND. Left in place, this remark would exclude 9363, whose
    // line has none.
    w.txtBigo->clear();
    w.txtMemo->setText("정기");
    // Key_Enter is the keypad key and Key_Return the main one. Qt reports them separately, so the
    // two boxes together cover both.
    QTest::keyClick(w.txtMemo, Qt::Key_Enter);
    QCOMPARE(Cell(w.List(), kOdNo, 1), QString("9363"));
    w.txtMemo->clear();
    w.cboField->setCurrentIndex(2);
    emit w.cboField->activated(2);
    QCOMPARE(Cell(w.List(), kOdNo, 1), QString("9362"));
    QCOMPARE(Cell(w.List(), kOdState, 1), QString("신청"));
}

ORDAVO_TEST_MAIN(TestOrderDetail)
#include "tst_orderdetail.moc"
