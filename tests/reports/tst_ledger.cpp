// The customer ledger's rows: the statements of the four grouping modes, the one-pass merge of
// goods and money rows against the placement rule it replaces, and the ledger of the test server
// with its worked example and invariants (the final balance is the balance carried into the next
// day, in every grouping mode).
#include <QRandomGenerator>
#include <QtTest>

#include "db/CustBalance.h"
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "grid/modSubTotal.h"
#include "reports/LedgerQuery.h"
#include "support/TestSupport.h"

using namespace reports;
using testing::TestServer;

namespace {

// Tables the server tests write to. initTestCase copies each into an lgbak_ table, init empties
// them before every test, and cleanupTestCase refills them from the copies. A test that inserts
// into another table must add it here, or its rows stay behind for the next test and after the
// run.
const QStringList kTables = {"cust_base", "sale", "receive", "buy", "payment"};

// A goods row with just the fields the merge works with. The balance stays unset because
// MergeLedgerRows works it out.
LedgerRow Goods(const QString& date, double total) {
    LedgerRow r;
    r.kind = LedgerRow::Goods;
    r.date = date;
    r.total = total;
    return r;
}
// A money row. Both paid and dc lower the customer's balance, so a receipt of 10,000 with 500
// discount takes 10,500 off it.
LedgerRow Money(const QString& date, double paid, double dc = 0) {
    LedgerRow r;
    r.kind = LedgerRow::Money;
    r.date = date;
    r.paid = paid;
    r.dc = dc;
    return r;
}

// The placement rule the merge replaces: goods rows first, then each money row inserted, in its
// order, above the first row from row 2 on that is empty or dated later.
std::vector<LedgerRow> ByPlacementRule(const std::vector<LedgerRow>& goods, const std::vector<LedgerRow>& money) {
    // The one blank row stands where the merge puts the carried-forward row. Its contents are not
    // filled in, so callers compare from index 1 on.
    std::vector<LedgerRow> rows(1);
    rows.insert(rows.end(), goods.begin(), goods.end());
    for (const LedgerRow& m : money) {
        // Starting at 1 keeps money below the carried-forward row. A row of the same date is
        // passed, so money of the 5th lands after the goods of the 5th and after money of the 5th
        // inserted earlier. Dates are compared as text, which orders them correctly because year,
        // month and day are zero-padded.
        size_t at = 1;
        while (at < rows.size() && !rows[at].date.isEmpty() && !(rows[at].date > m.date)) ++at;
        rows.insert(rows.begin() + qsizetype(at), m);
    }
    return rows;
}

QString Cell(grid::SpreadGrid* sp, int col, int row) { return grid::GetCellText(sp, col, row); }

// The row index of the first row whose column 1 or 5 reads text.
int FindRow(grid::SpreadGrid* sp, int col, const QString& text, int from = 1) {
    // Rows count from 1, and -1 means the text was not found. The search includes row from itself,
    // so a caller can go on from the last match.
    for (int r = from; r <= sp->MaxRows(); ++r)
        if (Cell(sp, col, r) == text) return r;
    return -1;
}

// A failed statement marks the test as failed and shows the SQL. QVERIFY2 returns from this helper
// alone, so the calling test runs on to its next line.
void Exec(const QString& sql) { QVERIFY2(TestServer::Exec(sql), qPrintable(sql)); }

// The ledger's list as the grid's general routines make it: the rows one under another, the
// grand-total row with its column sums, then InsertSubTotal inserting the subtotal rows.
void FillByInsertion(grid::SpreadGrid* sp, const std::vector<LedgerRow>& rows) {
    sp->setMaxRows(0);
    sp->setMaxRows(int(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        const LedgerRow& r = rows[i];
        // The vector counts from 0 and the grid from 1, so the carried-forward row at index 0
        // becomes grid row 1.
        const int row = int(i) + 1;
        sp->SetText(kLgDate, row, r.date);
        sp->SetText(kLgBalance, row, r.balance);
        // The carried-forward row gets a date text and a balance and nothing else. Zeros written
        // into its other cells would make it differ from the list it is compared with.
        if (r.kind == LedgerRow::CarriedForward) continue;
        sp->SetText(kLgName, row, r.name);
        sp->SetText(kLgDc, row, r.dc);
        if (r.kind == LedgerRow::Money) {
            sp->SetText(kLgPaid, row, r.paid);
            // setCol and setRow choose the cell that setCellTag then marks. The total cell of a
            // money row stays empty and carries the tag "R" instead, which workedExample checks.
            sp->setCol(kLgTotal);
            sp->setRow(row);
            sp->setCellTag("R");
        } else {
            for (auto [col, v] : {std::pair{kLgQnt, r.qnt}, {kLgPrice, r.price}, {kLgAmount, r.amount},
                                  {kLgTax, r.tax}, {kLgTotal, r.total}})
                sp->SetText(col, row, v);
        }
    }
    // Colouring comes before the total and subtotal rows go in, while grid row i + 1 still belongs
    // to rows[i]. Column -1 addresses the whole row. The colours are in blue-green-red order:
    // 0xFA5000 has blue FA and red 00, while 0x0050FA has red FA and blue 00.
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].kind == LedgerRow::Goods) continue;
        sp->setCol(-1);
        sp->setRow(int(i) + 1);
        sp->setForeColor(rows[i].kind == LedgerRow::CarriedForward ? 0xFA5000 : 0x0050FA);
    }
    // With the carried-forward row alone there is nothing to add up, so the list ends without a
    // total row, as carriedForwardAlone expects of the real list.
    if (rows.size() < 2) return;
    grid::InsertTotalRow(sp, kLgDate, true, QStringLiteral("[합 계]"), 14741728);
    for (int c = kLgQnt; c <= kLgPaid; ++c) grid::SetColSumFormula(sp, c, true);
    // A balance is a running figure and must not be summed, so the total row repeats the balance
    // of the last ledger row. MaxRows is the total row at this point because InsertTotalRow has
    // just added it.
    sp->SetText(kLgBalance, sp->MaxRows(), rows.back().balance);
    grid::InsertSubTotal(sp, kLgDate, {kLgQnt, kLgAmount, kLgTax, kLgDc, kLgTotal, kLgPaid}, 5, kLgName, kLgBalance);
}

// What a row shows: every cell's text, colours, font and lock, the row-header cell's tag and the
// row's height.
QString Shown(grid::SpreadGrid* sp, int row) {
    // One string per row lets a single QCOMPARE cover everything and print both versions when they
    // differ. Column 0 is the row header, whose tag is written ahead of the cells.
    const grid::SheetModel* m = sp->Model();
    QString out = QStringLiteral("h%1 %2:").arg(m->RowHeight(row)).arg(m->GetAttr(0, row, grid::Attr::CellTag).toString());
    for (int c = 0; c <= m->MaxCols(); ++c) {
        const grid::CellLook l = m->Look(c, row);
        // Both the stored text and the displayed text go in, so a difference in number format
        // shows up as well as one in value. Bold and lock are two adjoining digits: "10" is a bold
        // cell that is not locked.
        out += QStringLiteral(" [%1|%2|%3 %4 %5%6 %7]")
                   .arg(m->Text(c, row), l.display, QString::number(l.foreColor), QString::number(l.backColor))
                   .arg(l.bold)
                   .arg(l.locked)
                   .arg(m->GetAttr(c, row, grid::Attr::CellTag).toString());
    }
    return out;
}

}  // namespace

// Qt Test runs initTestCase and cleanupTestCase once, and init and cleanup around each test and
// each of its data rows. A slot ending in _data supplies the rows for the test of the same name.
// Tests that begin with REQUIRE_SERVER insert their own ledger rows, read them with QueryLedger
// and mostly check the grid FillLedgerGrid makes of them; the others work on SQL text, labels or
// rows built in memory.
class TestLedger : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void statements_data();
    void statements();
    void moneyLabels_data();
    void moneyLabels();
    void mergeFollowsPlacementRule();
    void workedExample();
    void placementOnTheServer();
    void finalBalanceInEveryMode();
    void monthMode();
    void carriedForwardAlone();
    void remarksAndTaxMark();
    void manyRowsAsStored();
    void subtotalsAsInserted_data();
    void subtotalsAsInserted();
    void failedStatementEndsTheRead_data();
    void failedStatementEndsTheRead();
};

// Without a promised server nothing is prepared, and the tests that need no server still run.
void TestLedger::initTestCase() {
    if (!TestServer::Promised()) return;
    for (const QString& t : kTables) {
        TestServer::Exec(QStringLiteral("DROP TABLE IF EXISTS tallyn_hanbit.lgbak_%1").arg(t));
        // CREATE TABLE ... AS SELECT copies the rows but not the indexes. The copy therefore
        // serves as a store of rows to put back, not as a replacement for the table.
        Exec(QStringLiteral("CREATE TABLE tallyn_hanbit.lgbak_%1 AS SELECT * FROM tallyn_hanbit.%1").arg(t));
    }
    // The goods statement joins product_m with an inner join, so a sale whose product is absent
    // would drop out of the ledger. IGNORE lets the insert pass when a product code is already
    // there.
    Exec(QStringLiteral("INSERT IGNORE INTO tallyn_hanbit.product_m (code, code2, name, norm, bcode, unit) VALUES "
                        "('LG0001', 'LG-1', '원장 볼펜', '흑색', '8800000000001', '개'), "
                        "('LG0002', 'LG-2', '원장 노트', 'A4', '8800000000002', '권')"));
}

// Statements go straight to TestServer::Exec and their results are not checked, so one that fails
// does not keep the remaining tables from being restored.
void TestLedger::cleanupTestCase() {
    if (!TestServer::Promised()) return;
    for (const QString& t : kTables) {
        // The table still holds the last test's rows. They must go before the stored rows return,
        // and the copy is dropped last, once it has been read.
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.%1").arg(t));
        TestServer::Exec(QStringLiteral("INSERT INTO tallyn_hanbit.%1 SELECT * FROM tallyn_hanbit.lgbak_%1").arg(t));
        TestServer::Exec(QStringLiteral("DROP TABLE tallyn_hanbit.lgbak_%1").arg(t));
    }
    TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.product_m WHERE code IN ('LG0001', 'LG0002')"));
}

// Leaves each test with empty ledger tables and an open session, so a customer's balance comes
// from the rows that test inserts and nothing else.
void TestLedger::init() {
    testing::ResetEnvironment();
    // Some tests set this session flag to 1. Without the reset, days with a single row would get
    // subtotals in whichever test runs next.
    db::giLedgerOneRowSubTot = 0;
    if (!TestServer::Promised()) return;
    for (const QString& t : kTables) Exec(QStringLiteral("DELETE FROM tallyn_hanbit.%1").arg(t));
    QVERIFY(TestServer::ConnectSession());
}

// Qt Test calls this after a failed test too, so each test starts with a connection of its own.
void TestLedger::cleanup() { db::DBClose(); }

// The expected statements are put together from shared fragments and compared as exact text, so
// even the double space before "0 as price" counts. The quote in customer code O'K must arrive
// doubled, as 'O''K'.
void TestLedger::statements_data() {
    QTest::addColumn<int>("busiMode");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("remarks");
    QTest::addColumn<QString>("goods");
    QTest::addColumn<QString>("money");
    const QString g = " FROM sale AS s INNER JOIN product_m AS p ON s.pcode = p.code WHERE s.dealdate BETWEEN "
                      "'2026-11-01' AND '2026-11-30' AND s.ccode = 'O''K'";
    const QString n = " FROM receive AS s WHERE s.dealdate BETWEEN '2026-11-01' AND '2026-11-30' AND s.ccode = 'O''K'";
    const QString c = ", p.code2 as pcode2 , p.code as pcode, p.bcode as barcode ";
    // The grouped modes replace the single amounts by these sums under the same column names, so
    // rows can be read by the same names in every mode.
    const QString s = ", sum(s.qnt) as qnt, sum(s.amount) as amount, sum(s.tax) as tax, sum(s.dc) as dc, sum(s.total) as total";
    // The detail mode selects s.taxlistno, which the grouped modes leave out. That is why grouped
    // rows have no tax-invoice mark, as remarksAndTaxMark checks.
    QTest::newRow("detail, sales, no remarks")
        << 1 << 0 << false
        << "SELECT s.ccode, s.dealdate, s.pname, s.pnorm, s.price, s.qnt, s.amount, s.tax, s.dc, s.total " + c +
               ", s.taxlistno" + g + " ORDER BY s.ccode, s.dealdate, s.code"
        << "SELECT s.ccode, s.dealdate, s.type, s.dc, s.amount" + n + " ORDER BY s.dealdate, s.code";
    // Remarks add s.prnbigo to the goods statement and s.bigo to the money statement. Grouping by
    // price keeps one product sold at two prices on a day as two rows.
    QTest::newRow("by product, remarks")
        << 1 << 1 << true
        << "SELECT s.ccode, s.dealdate, s.pname, s.pnorm, s.price" + s + c + ", s.prnbigo" + g +
               " GROUP BY s.ccode, s.dealdate, s.pname, s.pnorm, s.price ORDER BY s.ccode, s.dealdate"
        << "SELECT s.ccode, s.dealdate, s.type, s.dc, s.amount, s.bigo" + n + " ORDER BY s.dealdate, s.code";
    // Goods shrink to one row a day with a fixed name and price 0. Money is grouped by type as
    // well, so cash and card receipts of one day remain two rows, with an empty remark.
    QTest::newRow("per day, remarks")
        << 1 << 2 << true
        << "SELECT s.ccode, s.dealdate, '전체' as pname, '' as pnorm,  0 as price" + s + c + ", s.prnbigo" + g +
               " GROUP BY s.ccode, s.dealdate ORDER BY s.ccode, s.dealdate"
        << "SELECT s.ccode, s.dealdate, s.type, sum(s.dc) as dc, sum(s.amount) as amount, '' as bigo" + n +
               " GROUP BY s.ccode, s.dealdate, s.type ORDER BY s.dealdate, s.type";
    QString gb = g, nb = n;
    // Purchases differ from sales in the two table names; aliases and columns stay the same.
    gb.replace("FROM sale", "FROM buy");
    nb.replace("FROM receive", "FROM payment");
    // Both statements cut the date to year and month. The merge compares these texts, so goods and
    // money must be shortened alike or a month's money would not fall in behind its goods.
    QTest::newRow("per month, purchases")
        << 0 << 3 << false
        << "SELECT s.ccode, DATE_FORMAT(s.dealdate,'%Y-%m') as dealdate , '전체' as pname, '' as pnorm,  0 as price" +
               s + c + gb +
               " GROUP BY s.ccode, DATE_FORMAT(s.dealdate,'%Y-%m') ORDER BY s.ccode, DATE_FORMAT(s.dealdate,'%Y-%m')"
        << "SELECT s.ccode, DATE_FORMAT(s.dealdate,'%Y-%m') as dealdate, s.type, sum(s.dc) as dc, sum(s.amount) as "
           "amount" +
               nb +
               " GROUP BY s.ccode, DATE_FORMAT(s.dealdate,'%Y-%m'), s.type ORDER BY DATE_FORMAT(s.dealdate,'%Y-%m'), "
               "s.type";
    // A kind other than 0 or 1 gives two empty statements instead of falling back to sales or
    // purchases.
    QTest::newRow("unknown kind: nothing") << 5 << 0 << false << "" << "";
}

void TestLedger::statements() {
    QFETCH(int, busiMode);
    QFETCH(int, mode);
    QFETCH(bool, remarks);
    LedgerParams p;
    p.busiMode = busiMode;
    p.mode = mode;
    p.from = "2026-11-01";
    p.to = "2026-11-30";
    p.custCode = "O'K";
    // One data column drives both remark flags, so the cases cover both on or both off.
    p.receiptRemarks = p.slipRemarks = remarks;
    QTEST(LedgerGoodsSql(p), "goods");
    QTEST(LedgerMoneySql(p), "money");
}

// Type 0 gives the bracketed word alone and a known type adds its name. An unknown number such as
// 9 keeps the dash with nothing after it.
void TestLedger::moneyLabels_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("label");
    QTest::newRow("none") << "0" << "[입금]";
    QTest::newRow("cash") << "1" << "[입금] - 현금";
    QTest::newRow("set-off") << "7" << "[입금] - 상계";
    QTest::newRow("unknown number") << "9" << "[입금] - ";
}

void TestLedger::moneyLabels() {
    QFETCH(QString, type);
    QTEST(MoneyRowLabel("입금", type), "label");
}

// Random sorted goods and money rows with shared dates, an undated goods row now and then.
void TestLedger::mergeFollowsPlacementRule() {
    // The fixed seed makes every run build the same 300 rounds, so a failure can be repeated.
    QRandomGenerator rng(22);
    for (int round = 0; round < 300; ++round) {
        std::vector<LedgerRow> goods, money;
        const bool undated = round % 7 == 0;
        // In every seventh round the undated row stands first among the goods. The placement rule
        // stops at an empty date, so each money row goes in above it: money of the 2nd and the 8th
        // both end up before all goods, even goods of the 1st.
        if (undated) goods.push_back(Goods(QString(), 1));
        QStringList gd, md;
        // The count is drawn once, in the loop's start. It can be 0, so empty goods or money lists
        // occur too. Goods fall on days 1 to 9 and money on days 1 to 10, which also gives money
        // later than all goods.
        for (int i = 0, n = int(rng.bounded(12)); i < n; ++i)
            gd << QStringLiteral("2026-11-%1").arg(1 + rng.bounded(9), 2, 10, QLatin1Char('0'));
        for (int i = 0, n = int(rng.bounded(8)); i < n; ++i)
            md << QStringLiteral("2026-11-%1").arg(1 + rng.bounded(10), 2, 10, QLatin1Char('0'));
        gd.sort();
        md.sort();
        // Totals and payments count up with i, so two rows of the same date that changed places
        // would be noticed.
        for (int i = 0; i < gd.size(); ++i) goods.push_back(Goods(gd[i], 100 + i));
        for (int i = 0; i < md.size(); ++i) money.push_back(Money(md[i], 10 + i, i));
        const std::vector<LedgerRow> expected = ByPlacementRule(goods, money);
        const std::vector<LedgerRow> merged = MergeLedgerRows(500, goods, money);
        QCOMPARE(merged.size(), expected.size());
        double balance = 500;
        // Index 0 of the expected rows is a blank placeholder, so the carried-forward row is
        // checked on its own after the loop.
        for (size_t i = 1; i < merged.size(); ++i) {
            QCOMPARE(merged[i].kind, expected[i].kind);
            QCOMPARE(merged[i].date, expected[i].date);
            QCOMPARE(merged[i].total, expected[i].total);
            QCOMPARE(merged[i].paid, expected[i].paid);
            // The balance is worked out again from the opening 500: goods add their total, money
            // takes off paid and discount. Goods of 100 followed by money of 11 with 1 discount
            // give 600 and then 588.
            balance += merged[i].kind == LedgerRow::Money ? -merged[i].paid - merged[i].dc : merged[i].total;
            QCOMPARE(merged[i].balance, balance);
        }
        QCOMPARE(merged[0].kind, LedgerRow::CarriedForward);
        QCOMPARE(merged[0].balance, 500.0);
    }
}

// One sale of 11,000 and a cash receipt of 10,000 with 500 discount on the 3rd, 5,000 carried in.
void TestLedger::workedExample() {
    REQUIRE_SERVER();
    // The base row of month 202611 holds the balance at the start of November, so a ledger from
    // the 1st opens with its 5000.
    Exec("INSERT INTO tallyn_hanbit.cust_base (yyyymm, ccode, baln_buy, baln_sale) VALUES ('202611', 'L1', 0, 5000)");
    Exec("INSERT INTO tallyn_hanbit.sale (ccode, dealdate, pcode, pname, pnorm, price, qnt, amount, tax, dc, total) "
         "VALUES ('L1', '2026-11-03', 'LG0001', '원장 볼펜', '흑색', 1000, 10, 10000, 1000, 0, 11000)");
    Exec("INSERT INTO tallyn_hanbit.receive (ccode, dealdate, type, amount, dc) VALUES ('L1', '2026-11-03', '1', "
         "10000, 500)");
    LedgerParams p;
    p.busiMode = 1;
    p.from = "2026-11-01";
    p.to = "2026-11-30";
    p.custCode = "L1";
    const LedgerResult res = QueryLedger(p);
    QVERIFY(!res.goodsFailed && !res.moneyFailed);
    grid::SpreadGrid sp;
    sp.setMaxCols(kLgCols);
    FillLedgerGrid(&sp, res.rows);

    QCOMPARE(Cell(&sp, 1, 1), QString("[전기이월]"));
    QCOMPARE(Cell(&sp, 14, 1).toDouble(), 5000.0);
    QCOMPARE(Cell(&sp, 5, 2), QString("원장 볼펜"));
    QCOMPARE(Cell(&sp, 2, 2), QString("LG0001"));
    QCOMPARE(Cell(&sp, 3, 2), QString("LG-1"));
    // 5000 carried in plus the sale's 11000. The receipt then takes off 10000 and the 500
    // discount, which leaves 5500 in the next row.
    QCOMPARE(Cell(&sp, 14, 2).toDouble(), 16000.0);
    QCOMPARE(Cell(&sp, 5, 3), QString("[입금] - 현금"));
    QCOMPARE(Cell(&sp, 14, 3).toDouble(), 5500.0);
    sp.setCol(12);
    sp.setRow(3);
    QCOMPARE(sp.CellTag(), QString("R"));
    QVERIFY(Cell(&sp, 12, 3).isEmpty());
    // The carried-forward row in blue, the money row in orange, all across; the goods row as the
    // grid has it.
    const int plain = [&] {
        // The default text colour is read from an untouched grid, so the check does not depend on
        // a particular colour value.
        grid::SpreadGrid fresh;
        fresh.setMaxCols(kLgCols);
        fresh.setMaxRows(1);
        fresh.setCol(5);
        fresh.setRow(1);
        return fresh.ForeColor();
    }();
    for (int col : {1, 5, 12, 14}) {
        sp.setCol(col);
        sp.setRow(1);
        QCOMPARE(sp.ForeColor(), 0xFA5000);
        sp.setRow(2);
        QCOMPARE(sp.ForeColor(), plain);
        sp.setRow(3);
        QCOMPARE(sp.ForeColor(), 0x0050FA);
    }

    // The 3rd has two rows, a sale and a receipt, so it gets a subtotal although the one-row flag
    // is 0. Its balance is that of the day's last row, not a sum.
    QCOMPARE(Cell(&sp, 5, 4), QString("[소 계]"));
    QVERIFY(grid::IsSubTotalRow(&sp, 4));
    QCOMPARE(Cell(&sp, 12, 4).toDouble(), 11000.0);
    QCOMPARE(Cell(&sp, 11, 4).toDouble(), 500.0);
    QCOMPARE(Cell(&sp, 13, 4).toDouble(), 10000.0);
    QCOMPARE(Cell(&sp, 14, 4).toDouble(), 5500.0);

    // Carried-forward, sale, receipt, subtotal and total make five rows. The total column reads
    // 11000 and not 22000, so the subtotal row is not counted again.
    QCOMPARE(sp.MaxRows(), 5);
    QCOMPARE(Cell(&sp, 1, 5), QString("[합 계]"));
    QCOMPARE(Cell(&sp, 12, 5).toDouble(), 11000.0);
    QCOMPARE(Cell(&sp, 11, 5).toDouble(), 500.0);
    QCOMPARE(Cell(&sp, 13, 5).toDouble(), 10000.0);
    QCOMPARE(Cell(&sp, 14, 5).toDouble(), 5500.0);
    // The closing balance must equal what the program carries into the day after the period;
    // otherwise two consecutive ledgers would not join up.
    QCOMPARE(Cell(&sp, 14, 5).toDouble(), db::GetCustPrev("2026-12-01", "L1", 1));
}

// A receipt before every sale, one on a sale's day and one after every sale.
void TestLedger::placementOnTheServer() {
    REQUIRE_SERVER();
    Exec("INSERT INTO tallyn_hanbit.sale (ccode, dealdate, pcode, pname, total) VALUES "
         "('L2', '2026-11-05', 'LG0001', 'a', 100), ('L2', '2026-11-05', 'LG0002', 'b', 200), "
         "('L2', '2026-11-09', 'LG0001', 'c', 300)");
    Exec("INSERT INTO tallyn_hanbit.receive (ccode, dealdate, type, amount) VALUES "
         "('L2', '2026-11-02', '0', 10), ('L2', '2026-11-05', '2', 20), ('L2', '2026-11-20', '5', 30)");
    LedgerParams p;
    p.from = "2026-11-01";
    p.to = "2026-11-30";
    p.custCode = "L2";
    const LedgerResult res = QueryLedger(p);
    QStringList order;
    for (const LedgerRow& r : res.rows) order << r.name;
    // The receipt of the 5th follows both sales of that day. The first entry is empty because the
    // carried-forward row has no name.
    QCOMPARE(order, QStringList({"", "[입금]", "a", "b", "[입금] - 어음", "c", "[입금] - 카드"}));
    // No base row exists for this customer, so the balance starts at 0: sales of 600 less receipts
    // of 60 leave 540.
    QCOMPARE(res.rows.back().balance, 600.0 - 60);
}

void TestLedger::finalBalanceInEveryMode() {
    REQUIRE_SERVER();
    // The base row is for October, one month before the period, so the opening balance must also
    // take in October's rows: 900 + 11 - 5 = 906 for sales. November adds 820 and takes off 264,
    // which gives 1462. Purchases give 700 + 400 - 160 = 940. The sale of 1 December belongs to
    // neither figure.
    Exec("INSERT INTO tallyn_hanbit.cust_base (yyyymm, ccode, baln_buy, baln_sale) VALUES ('202610', 'L3', 700, 900)");
    Exec("INSERT INTO tallyn_hanbit.sale (ccode, dealdate, pcode, pname, pnorm, price, qnt, amount, tax, dc, total) "
         "VALUES ('L3', '2026-10-20', 'LG0001', 'x', '', 10, 1, 10, 1, 0, 11), "
         "('L3', '2026-11-02', 'LG0001', 'x', '', 100, 3, 300, 30, 5, 325), "
         "('L3', '2026-11-02', 'LG0001', 'x', '', 100, 2, 200, 20, 0, 220), "
         "('L3', '2026-11-02', 'LG0002', 'y', '', 50, 1, 50, 5, 0, 55), "
         "('L3', '2026-11-15', 'LG0002', 'y', '', 50, 4, 200, 20, 0, 220), "
         "('L3', '2026-12-01', 'LG0002', 'y', '', 50, 4, 200, 20, 0, 220)");
    Exec("INSERT INTO tallyn_hanbit.receive (ccode, dealdate, type, amount, dc) VALUES "
         "('L3', '2026-10-25', '1', 5, 0), ('L3', '2026-11-02', '1', 100, 3), ('L3', '2026-11-02', '1', 50, 0), "
         "('L3', '2026-11-03', '6', 70, 1), ('L3', '2026-11-30', '5', 40, 0)");
    Exec("INSERT INTO tallyn_hanbit.buy (ccode, dealdate, pcode, pname, total) VALUES "
         "('L3', '2026-11-04', 'LG0001', 'x', 400)");
    Exec("INSERT INTO tallyn_hanbit.payment (ccode, dealdate, type, amount, dc) VALUES ('L3', '2026-11-04', '1', 150, 10)");
    for (int kind : {1, 0}) {
        const double next = db::GetCustPrev("2026-12-01", "L3", kind);
        // Grouping changes the number of rows but not their sums, so all four modes must end on
        // the same balance.
        for (int mode = 0; mode <= 3; ++mode) {
            LedgerParams p;
            p.busiMode = kind;
            p.mode = mode;
            p.from = "2026-11-01";
            p.to = "2026-11-30";
            p.custCode = "L3";
            const LedgerResult res = QueryLedger(p);
            QVERIFY2(res.rows.back().balance == next,
                     qPrintable(QString("kind %1 mode %2: %3 vs %4").arg(kind).arg(mode).arg(res.rows.back().balance).arg(next)));
            grid::SpreadGrid sp;
            sp.setMaxCols(kLgCols);
            FillLedgerGrid(&sp, res.rows);
            QCOMPARE(Cell(&sp, 14, sp.MaxRows()).toDouble(), next);
            QCOMPARE(Cell(&sp, 1, sp.MaxRows()), QString("[합 계]"));
        }
    }
    // Mode 2 (per day): one goods row for the 2nd, its two receipts grouped by type into one.
    LedgerParams p;
    p.mode = 2;
    p.from = "2026-11-01";
    p.to = "2026-11-30";
    p.custCode = "L3";
    const LedgerResult res = QueryLedger(p);
    // One carried-forward row, goods of the 2nd and the 15th, and money of the 2nd, the 3rd and
    // the 30th.
    QCOMPARE(int(res.rows.size()), 1 + 2 + 3);
    // The three sales of the 2nd together: 325 + 220 + 55. The two cash receipts of that day give
    // 150 paid and 3 discount in the row after it.
    QCOMPARE(res.rows[1].total, 600.0);
    QCOMPARE(res.rows[1].name, QString("전체"));
    QCOMPARE(res.rows[2].paid, 150.0);
    QCOMPARE(res.rows[2].dc, 3.0);
}

void TestLedger::monthMode() {
    REQUIRE_SERVER();
    Exec("INSERT INTO tallyn_hanbit.sale (ccode, dealdate, pcode, pname, total) VALUES "
         "('L4', '2026-10-05', 'LG0001', 'a', 100), ('L4', '2026-11-07', 'LG0002', 'b', 200), "
         "('L4', '2026-11-09', 'LG0001', 'c', 300)");
    Exec("INSERT INTO tallyn_hanbit.receive (ccode, dealdate, type, amount) VALUES "
         "('L4', '2026-10-02', '1', 10), ('L4', '2026-11-05', '1', 20), ('L4', '2026-11-06', '1', 5), "
         "('L4', '2026-11-06', '2', 30)");
    LedgerParams p;
    p.mode = 3;
    p.from = "2026-10-01";
    p.to = "2026-11-30";
    p.custCode = "L4";
    const LedgerResult res = QueryLedger(p);
    QStringList dates, names;
    for (const LedgerRow& r : res.rows) {
        dates << r.date;
        names << r.name;
    }
    // The carried-forward label sits in the date field. October's receipt of the 2nd comes after
    // the sale of the 5th here, because both are dated 2026-10 and goods go first within one date.
    QCOMPARE(dates, QStringList({"[전기이월]", "2026-10", "2026-10", "2026-11", "2026-11", "2026-11"}));
    QCOMPARE(names, QStringList({"", "전체", "[입금] - 현금", "전체", "[입금] - 현금", "[입금] - 어음"}));
    // November's cash receipts of 20 and 5 become one row. The 30 of another type stays in a row
    // of its own.
    QCOMPARE(res.rows[4].paid, 25.0);
}

void TestLedger::carriedForwardAlone() {
    REQUIRE_SERVER();
    Exec("INSERT INTO tallyn_hanbit.cust_base (yyyymm, ccode, baln_buy, baln_sale) VALUES ('202611', 'L5', 0, 1234)");
    LedgerParams p;
    p.from = "2026-11-01";
    p.to = "2026-11-30";
    p.custCode = "L5";
    // Even with the flag that gives single rows a subtotal, the carried-forward row must stay the
    // whole list, without subtotal or total.
    db::giLedgerOneRowSubTot = 1;
    const LedgerResult res = QueryLedger(p);
    grid::SpreadGrid sp;
    sp.setMaxCols(kLgCols);
    FillLedgerGrid(&sp, res.rows);
    QCOMPARE(sp.MaxRows(), 1);
    QCOMPARE(Cell(&sp, 1, 1), QString("[전기이월]"));
    QCOMPARE(Cell(&sp, 14, 1).toDouble(), 1234.0);
}

void TestLedger::remarksAndTaxMark() {
    REQUIRE_SERVER();
    Exec("INSERT INTO tallyn_hanbit.sale (ccode, dealdate, pcode, pname, total, prnbigo, taxlistno) VALUES "
         "('L6', '2026-11-05', 'LG0001', 'a', 100, '전표 ''비고''', 'T-1'), ('L6', '2026-11-06', 'LG0002', 'b', 50, '', '')");
    Exec("INSERT INTO tallyn_hanbit.receive (ccode, dealdate, type, amount, bigo) VALUES "
         "('L6', '2026-11-06', '1', 10, '입금 메모')");
    LedgerParams p;
    p.from = "2026-11-01";
    p.to = "2026-11-30";
    p.custCode = "L6";
    p.slipRemarks = p.receiptRemarks = true;
    db::giLedgerOneRowSubTot = 1;
    LedgerResult res = QueryLedger(p);
    grid::SpreadGrid sp;
    sp.setMaxCols(kLgCols);
    FillLedgerGrid(&sp, res.rows);
    // Rows are looked up by name because the subtotal rows in between shift the row numbers.
    const int sale = FindRow(&sp, 5, "a"), receipt = FindRow(&sp, 5, "[입금] - 현금");
    QCOMPARE(Cell(&sp, 15, sale), QString("전표 '비고'"));
    // The mark stands for a filled taxlistno. Sale b has an empty one and its cell stays empty.
    QCOMPARE(Cell(&sp, 16, sale), QString("○"));
    QCOMPARE(Cell(&sp, 15, receipt), QString("입금 메모"));
    QVERIFY(Cell(&sp, 16, FindRow(&sp, 5, "b")).isEmpty());
    // One-row groups get their subtotal under the session flag; the carried-forward row never.
    QVERIFY(!grid::IsSubTotalRow(&sp, 2));
    QVERIFY(grid::IsSubTotalRow(&sp, sale + 1));
    // Grouped modes never show the tax-invoice mark.
    p.mode = 1;
    res = QueryLedger(p);
    for (const LedgerRow& r : res.rows) QVERIFY(r.taxMark.isEmpty());
}

// A ledger long enough for the result to keep its recently read texts: every row shows its own
// date, name and amounts as stored, returns with their minus sign, and the balance runs through.
// Dates and names all have the same length and differ row by row.
void TestLedger::manyRowsAsStored() {
    REQUIRE_SERVER();
    constexpr int kRows = 100;
    struct Line {
        QString date, name;
        double qnt, amount, tax, total;
    };
    std::vector<Line> lines;
    QStringList values;
    // Each line has a day of its own, from 2026-08-01 to 2026-11-08, so a text taken from a
    // neighbouring row would show as a wrong date or name.
    const QDate first(2026, 8, 1);
    for (int i = 0; i < kRows; ++i) {
        const double sign = i % 3 == 2 ? -1 : 1;  // every third line a return
        // Line i = 2 is a return: quantity -3, amount -3000, tax -300, total -3300. All figures
        // are whole numbers, so the exact == comparisons further down hold.
        const double qnt = sign * (i % 9 + 1), amount = qnt * 1000, tax = amount / 10;
        const Line l{first.addDays(i).toString("yyyy-MM-dd"), QStringLiteral("원장품목%1").arg(i, 3, 10, QChar('0')),
                     qnt, amount, tax, amount + tax};
        lines.push_back(l);
        values << QStringLiteral("('L7', '%1', 'LG0001', '%2', '흑색', 1000, %3, %4, %5, 0, %6)")
                      .arg(l.date, l.name)
                      .arg(l.qnt)
                      .arg(l.amount)
                      .arg(l.tax)
                      .arg(l.total);
    }
    Exec("INSERT INTO tallyn_hanbit.sale (ccode, dealdate, pcode, pname, pnorm, price, qnt, amount, tax, dc, total) "
         "VALUES " + values.join(", "));
    LedgerParams p;
    p.busiMode = 1;
    p.from = first.toString("yyyy-MM-dd");
    p.to = first.addDays(kRows - 1).toString("yyyy-MM-dd");
    p.custCode = "L7";
    const LedgerResult res = QueryLedger(p);
    QVERIFY(!res.goodsFailed && !res.moneyFailed);
    grid::SpreadGrid sp;
    sp.setMaxCols(kLgCols);
    FillLedgerGrid(&sp, res.rows);
    double balance = 0;
    int row = 1;
    for (const Line& l : lines) {
        // The search goes on from the previous match, which also proves that the lines appear in
        // date order.
        row = FindRow(&sp, kLgName, l.name, row);
        QVERIFY2(row > 0, qPrintable(l.name));
        // The balance starts at 0 as there is no base row. The first three lines bring it to 1100,
        // 3300 and, after the return, 0 again.
        balance += l.total;
        const QString at = l.name + QStringLiteral(" row %1").arg(row);
        QCOMPARE(Cell(&sp, kLgDate, row), l.date);
        QVERIFY2(Cell(&sp, kLgQnt, row).toDouble() == l.qnt, qPrintable(at + " " + Cell(&sp, kLgQnt, row)));
        QVERIFY2(Cell(&sp, kLgAmount, row).toDouble() == l.amount, qPrintable(at));
        QVERIFY2(Cell(&sp, kLgTax, row).toDouble() == l.tax, qPrintable(at));
        QVERIFY2(Cell(&sp, kLgTotal, row).toDouble() == l.total, qPrintable(at));
        QVERIFY2(Cell(&sp, kLgBalance, row).toDouble() == balance, qPrintable(at));
    }
}

// The list lays out its subtotal rows in place; it shows what inserting them into the finished
// list shows, row by row, for runs of one and more rows with the one-row box off and on, undated
// rows, and a last run of one row. Each case is a list of rows: kind (G goods, M money) and day
// ("-" none).
void TestLedger::subtotalsAsInserted_data() {
    QTest::addColumn<QString>("rows");
    QTest::addColumn<int>("oneRow");
    // The 3rd, 5th and 6th are runs of several rows; the 4th and the closing 7th are single rows,
    // which the one-row box decides about.
    const QString runs = "G03 G03 M03 G04 G05 G05 M06 M06 G07";
    QTest::newRow("runs of one and more") << runs << 0;
    QTest::newRow("runs of one and more, one-row box") << runs << 1;
    QTest::newRow("undated rows at the end") << "G03 G03 M04 G- G-" << 0;
    // The merge puts M03 above the first undated row, so the list reads M03, undated, G03,
    // undated. The two rows of the 3rd are thus apart and form separate runs.
    QTest::newRow("undated rows, one-row box") << "G- G03 M03 G-" << 1;
    QTest::newRow("one row") << "M05" << 0;
    QTest::newRow("one row, one-row box") << "G05" << 1;
    QTest::newRow("one day") << "G05 G05 M05" << 0;
}

void TestLedger::subtotalsAsInserted() {
    QFETCH(QString, rows);
    QFETCH(int, oneRow);
    db::giLedgerOneRowSubTot = oneRow;
    std::vector<LedgerRow> goods, money;
    int n = 0;
    for (const QString& spec : rows.split(' ')) {
        const QString date = spec.mid(1) == "-" ? QString() : "2026-11-" + spec.mid(1);
        // n counts goods and money together, so each row gets its own amounts and a misplaced row
        // cannot look like its neighbour.
        ++n;
        if (spec[0] == 'M') {
            money.push_back(Money(date, 1000 * n, n % 3));
            continue;
        }
        LedgerRow g = Goods(date, 1100.5 * n);
        // Odd rows have whole quantities and even rows quarters of n, such as 0.5 for the second
        // row, so sums and display are compared with fractions too.
        g.qnt = n % 2 ? n : n / 4.0;
        g.price = 1000;
        g.amount = 1000.5 * n;
        g.tax = 100 * n;
        g.name = QStringLiteral("품목 %1").arg(n);
        goods.push_back(g);
    }
    const std::vector<LedgerRow> list = MergeLedgerRows(700, goods, money);
    grid::SpreadGrid placed, inserted;
    for (grid::SpreadGrid* sp : {&placed, &inserted}) {
        sp->setMaxCols(kLgCols);
        // Both grids get the same number cells before they are filled, since Shown compares the
        // displayed text as well as the value.
        for (int c = kLgQnt; c <= kLgBalance; ++c) grid::SetNumberCell(sp, c, 0);
    }
    FillLedgerGrid(&placed, list);
    FillByInsertion(&inserted, list);
    QCOMPARE(placed.MaxRows(), inserted.MaxRows());
    for (int r = 1; r <= placed.MaxRows(); ++r) QCOMPARE(Shown(&placed, r), Shown(&inserted, r));
}

// A statement of the ledger that fails (refused, or the connection lost at it and again after the
// reconnect) ends the read: its read-failure box is the only box, nothing is sent after it, and
// there are no rows, so that no balance or total is worked out without the rows it did not get.
void TestLedger::failedStatementEndsTheRead_data() {
    // The marker picks the statement to fail by a piece of its text, which must not occur in an
    // earlier statement of the read. With two faults for each of the four statements there are
    // eight cases.
    QTest::addColumn<QString>("marker");  // what the failing statement contains
    QTest::addColumn<int>("fault");
    const QList<QPair<const char*, const char*>> statements = {{"carried month balance", "FROM cust_base AS b"},
                                                                {"carried goods", "SELECT SUM(total)"},
                                                                {"goods rows", "FROM sale AS s"},
                                                                {"money rows", "FROM receive AS s"}};
    for (const auto& [name, marker] : statements)
        for (const int fault : {1146, 2013})
            QTest::addRow("%s %s", name, fault == 1146 ? "refused" : "lost") << QString(marker) << fault;
}

void TestLedger::failedStatementEndsTheRead() {
    REQUIRE_SERVER();
    QFETCH(QString, marker);
    QFETCH(int, fault);
    Exec("INSERT INTO tallyn_hanbit.cust_base (yyyymm, ccode, baln_buy, baln_sale) VALUES ('202611', 'L8', 0, 5000)");
    Exec("INSERT INTO tallyn_hanbit.sale (ccode, dealdate, pcode, pname, total) VALUES "
         "('L8', '2026-11-02', 'LG0001', '원장 볼펜', 800), ('L8', '2026-11-09', 'LG0001', '원장 볼펜', 900)");
    Exec("INSERT INTO tallyn_hanbit.receive (ccode, dealdate, type, amount, dc) VALUES ('L8', '2026-11-03', '1', 300, 0), "
         "('L8', '2026-11-10', '1', 400, 0)");
    LedgerParams p;
    p.busiMode = 1;
    // Starting on the 5th leaves the sale of the 2nd and the receipt of the 3rd before the period,
    // so they have to be summed into the carried balance and the "carried goods" statement is
    // sent.
    p.from = "2026-11-05";
    p.to = "2026-11-30";
    p.custCode = "L8";
    QStringList sent;
    // The hook sees each statement of the session's connection, notes it, and returns the error to
    // raise or 0 to let it through. It is set after the inserts, which go through TestServer.
    db::gConn[0]->SetFaultHook([&sent, marker, fault](const QString& sql) {
        sent << sql;
        return sql.contains(marker) ? unsigned(fault) : 0u;
    });
    const LedgerResult res = QueryLedger(p);
    // The hook refers to the local list sent, so it is removed before the checks, any of which may
    // leave the function.
    db::gConn[0]->SetFaultHook(nullptr);

    QVERIFY(res.Failed());
    QCOMPARE(int(res.rows.size()), 0);
    // After a lost connection the statement may be sent a second time, so the search runs from the
    // end to find its last occurrence. Whatever follows that one would be a statement sent after
    // the failure.
    qsizetype last = sent.size() - 1;
    while (last >= 0 && !sent[last].contains(marker)) --last;
    QVERIFY(last >= 0);
    QCOMPARE(sent.mid(last + 1), QStringList());
    QStringList boxes;
    for (const testing::Box& b : testing::Env().messages->boxes) boxes << b.text;
    // The texts of all boxes are joined into the failure message, so an unexpected second box can
    // be read there.
    QVERIFY2(boxes.size() == 1, qPrintable(boxes.join("\n---\n")));
    QVERIFY2(boxes[0].startsWith(db::cMySQL::ReadFailedText() + QString("\r\n\r\nError %1").arg(fault)),
             qPrintable(boxes[0]));
}

ORDAVO_TEST_MAIN(TestLedger)
#include "tst_ledger.moc"
