// Subtotal rows: runs of equal keys, the one-row rule, the carried-forward row, formula columns,
// number cells with separators, a second pass over a list, the look of a subtotal row, and the
// model's many-rows insert the routine stands on.
#include <QtTest>

#include "db/SessionState.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "grid/modSubTotal.h"
#include "support/TestSupport.h"

using namespace grid;

namespace {

// Columns of the fixture list.
enum { kKey = 1, kQty = 2, kPrice = 3, kName = 4, kAmount = 5, kBalance = 6, kCols = 6 };

// A list as the report windows build it: data rows "key,qty,price,name,balance", the amount a
// column formula (qty x price), then the grand-total row with the sums of qty and amount.
void Fill(SpreadGrid* sp, const QStringList& rows) {
    sp->SetRefStyle(kRefStyleR1C1);
    sp->setMaxCols(kCols);
    SetNumberCell(sp, kQty, 0);
    SetNumberCell(sp, kPrice, 0);
    SetNumberCell(sp, kAmount, 0);
    SetNumberCell(sp, kBalance, 0);
    sp->setCol(kAmount);
    sp->setRow(-1);
    sp->setFormula(QStringLiteral("RC2*RC3"));
    sp->setMaxRows(int(rows.size()));
    for (int r = 1; r <= rows.size(); ++r) {
        const QStringList f = rows[r - 1].split(QLatin1Char(';'));
        sp->SetText(kKey, r, f.value(0));
        sp->SetText(kQty, r, f.value(1));
        sp->SetText(kPrice, r, f.value(2));
        sp->SetText(kName, r, f.value(3));
        sp->SetText(kBalance, r, f.value(4));
    }
    InsertTotalRow(sp, kKey, true, QStringLiteral("[합 계]"), RGB(224, 240, 224));
    SetColSumFormula(sp, kQty);
    SetColSumFormula(sp, kAmount);
}

// Data rows as their key; subtotal rows "S:" and total rows "T:" with the shown texts of every
// column.
QStringList Render(SpreadGrid* sp) {
    QStringList out;
    for (int r = 1; r <= sp->MaxRows(); ++r) {
        sp->setCol(0);
        sp->setRow(r);
        const QString tag = sp->CellTag();
        if (tag.isEmpty()) {
            out << GetCellText(sp, kKey, r);
            continue;
        }
        QStringList cells;
        for (int c = 1; c <= kCols; ++c) cells << sp->Model()->DisplayText(c, r);
        out << (tag == kTagSubTotal ? QStringLiteral("S:") : QStringLiteral("T:")) + cells.join(QLatin1Char('|'));
    }
    return out;
}

const QStringList kABBC{"A;1;10;a1;100", "A;2;10;a2;90", "B;3;5;b1;80", "C;4;1;c1;70", "C;5;2;c2;60"};

}  // namespace

class TestSubTotal : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        testing::ResetEnvironment();
        db::giLedgerOneRowSubTot = 0;
    }
    void runs_data();
    void runs();
    void secondPassAddsNothing();
    void subTotalRowLook();
    void addSubTotalRows();
    void bulkInsertMatchesSingleInserts();
};

void TestSubTotal::runs_data() {
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("oneRow");
    QTest::addColumn<bool>("echo");
    QTest::addColumn<int>("firstCopy");
    QTest::addColumn<int>("lastCopy");
    QTest::addColumn<QStringList>("expected");
    const QString t = QStringLiteral("T:[합 계]|15|||");
    // Amounts are sums of the formula cells (10 + 20), not the formula on the subtotal row's own
    // cells (3 x empty price); the balance is carried from the run's last row.
    const QString sa = QStringLiteral("S:|3||[소 계]|30|90"), sc = QStringLiteral("S:|9||[소 계]|14|60");
    QTest::newRow("runs of two or more")
        << kABBC << 0 << false << 0 << 0 << QStringList{"A", "A", sa, "B", "C", "C", sc, t + "59|"};
    QTest::newRow("one-row rule on: every run")
        << kABBC << 1 << false << 0 << 0
        << QStringList{"A", "A", sa, "B", "S:|3||[소 계]|15|80", "C", "C", sc, t + "59|"};
    QTest::newRow("echoed key and copied columns")
        << kABBC << 0 << true << 3 << 0
        << QStringList{"A", "A", "S:A|3|10|[소 계]|30|90", "B", "C", "C", "S:C|9|2|[소 계]|14|60", t + "59|"};
    QTest::newRow("one key: the grand total covers it")
        << QStringList{"A;1;1;;", "A;2;1;;", "A;3;1;;"} << 1 << false << 0 << 0
        << QStringList{"A", "A", "A", "T:[합 계]|6|||6|"};
    QTest::newRow("one data row left as it is")
        << QStringList{"A;1;1;;"} << 1 << false << 0 << 0 << QStringList{"A", "T:[합 계]|1|||1|"};
    QTest::newRow("the empty key is a run of its own")
        << QStringList{"A;1;1;;", ";2;1;;", ";3;1;;"} << 0 << false << 0 << 0
        << QStringList{"A", "", "", "S:|5||[소 계]|5|", "T:[합 계]|6|||6|"};
    QTest::newRow("carried-forward rows get none")
        << QStringList{"[전기이월];;;;500", "A;1;1;;501", "x[전기이월]y;1;1;;502", "x[전기이월]y;1;1;;503"}
        << 1 << false << 0 << 0
        << QStringList{"[전기이월]", "A", "S:|1||[소 계]|1|501", "x[전기이월]y", "x[전기이월]y",
                       "T:[합 계]|3|||3|"};
    QTest::newRow("number cells written with separators, texts by their leading number")
        << QStringList{"K;1,234;1;;", "K;2,000;1;;", "L;12abc;2;;"} << 0 << false << 0 << 0
        << QStringList{"K", "K", "S:|3,234||[소 계]|3,234|", "L", "T:[합 계]|3,246|||3,234|"};
}

void TestSubTotal::runs() {
    QFETCH(QStringList, rows);
    QFETCH(int, oneRow);
    QFETCH(bool, echo);
    QFETCH(int, firstCopy);
    QFETCH(int, lastCopy);
    QFETCH(QStringList, expected);
    db::giLedgerOneRowSubTot = oneRow;
    SpreadGrid sp;
    Fill(&sp, rows);
    InsertSubTotal(&sp, kKey, {0, kQty, -1, kAmount}, 3, kName, kBalance, echo, firstCopy, lastCopy);
    QCOMPARE(Render(&sp), expected);
    // The grand-total row stays last and keeps no formula.
    sp.setCol(0);
    sp.setRow(sp.MaxRows());
    QCOMPARE(sp.CellTag(), kTagGrandTotal);
    for (int c = 1; c <= kCols; ++c) QVERIFY(!sp.Model()->HasFormula(c, sp.MaxRows()));
    QVERIFY(testing::Env().messages->boxes.isEmpty());
}

// A list that echoes its keys can go through the routine again: subtotal rows are never summed
// and a run ending in one gets no second one, hidden or not.
void TestSubTotal::secondPassAddsNothing() {
    SpreadGrid sp;
    Fill(&sp, kABBC);
    InsertSubTotal(&sp, kKey, {kQty, kAmount}, 1, kName, 0, true, 0, 0);
    const QStringList once = Render(&sp);
    QCOMPARE(once.size(), 8);
    sp.setRow(3);
    sp.setRowHidden(true);
    InsertSubTotal(&sp, kKey, {kQty, kAmount}, 1, kName, 0, true, 0, 0);
    QCOMPARE(Render(&sp), once);
    sp.setRow(3);
    QVERIFY(sp.RowHidden());
    QVERIFY(IsSubTotalRow(&sp, 7));
    QVERIFY(!IsSubTotalRow(&sp, 6));
}

void TestSubTotal::subTotalRowLook() {
    SpreadGrid sp;
    Fill(&sp, kABBC);
    sp.SetRowHeight(3, 19);  // the row that stands where the first subtotal row goes
    sp.SetRowHeight(6, 23);  // the grand-total row
    sp.SetActiveCell(2, 4);
    InsertSubTotal(&sp, kKey, {kQty}, 0, kName);
    QCOMPARE(sp.MaxRows(), 8);
    QCOMPARE(sp.RowHeight(3), 19.0);
    QCOMPARE(sp.RowHeight(4), 19.0);  // the data row keeps its height as it moves down
    QCOMPARE(sp.RowHeight(7), 23.0);
    QCOMPARE(sp.RowHeight(8), 23.0);
    for (int c = 1; c <= kCols; ++c) {
        const CellLook look = sp.Model()->Look(c, 3);
        QCOMPARE(look.backColor, kSubTotalBackColor);
        QVERIFY(look.bold);
        QVERIFY(look.locked);
        QVERIFY(!sp.Model()->IsEditable(c, 3));
    }
    QVERIFY(!sp.Model()->Look(0, 3).bold);
    QVERIFY(!sp.Model()->Look(1, 2).bold);
    QCOMPARE(sp.ActiveRow(), 4);  // the active cell keeps its row number
    QVERIFY(sp.ReDraw());
    QVERIFY(sp.AutoCalc());
    // The amount column's formula still holds for the data rows.
    sp.SetText(kQty, 1, "7");
    QCOMPARE(GetCellText(&sp, kAmount, 1), QStringLiteral("70"));
}

void TestSubTotal::addSubTotalRows() {
    SpreadGrid sp;
    sp.setMaxCols(3);
    sp.setMaxRows(2);
    sp.SetText(1, 1, "a");
    sp.SetText(1, 2, "b");
    sp.SetRowHeight(2, 30);
    AddSubTotalRows(&sp, 2);
    QCOMPARE(sp.MaxRows(), 3);
    QCOMPARE(GetCellText(&sp, 1, 3), QStringLiteral("b"));
    QVERIFY(IsSubTotalRow(&sp, 2));
    QCOMPARE(sp.RowHeight(2), 30.0);
    QCOMPARE(sp.Model()->Look(3, 2).backColor, kSubTotalBackColor);
    AddSubTotalRows(&sp, 4);  // beyond the last row: appended, with the last row's height
    QCOMPARE(sp.MaxRows(), 4);
    QVERIFY(IsSubTotalRow(&sp, 4));
    QCOMPARE(sp.RowHeight(4), 30.0);
}

// Many rows inserted in one pass give the same sheet as one insert after the other.
void TestSubTotal::bulkInsertMatchesSingleInserts() {
    auto make = [](SpreadGrid& sp) {
        sp.SetRefStyle(kRefStyleR1C1);
        sp.setMaxCols(3);
        sp.setMaxRows(6);
        for (int r = 1; r <= 6; ++r) {
            sp.SetText(1, r, QStringLiteral("r%1").arg(r));
            sp.SetText(2, r, r);
        }
        sp.setCol(3);
        sp.setRow(-1);
        sp.setFormula(QStringLiteral("RC2*10"));
        sp.setCol(0);
        sp.setRow(4);
        sp.setCellTag(QStringLiteral("t4"));
        sp.setCol(-1);
        sp.setFontBold(true);
        sp.SetRowHeight(5, 31);
        sp.setRow(6);
        sp.setRowHidden(true);
        sp.AddCellSpan(1, 5, 2, 1);
    };
    SpreadGrid one, many;
    make(one);
    make(many);
    const std::vector<int> at{1, 3, 3, 6, 7};  // before rows 1, 3 (twice) and 6, and at the end
    for (auto it = at.rbegin(); it != at.rend(); ++it) {
        one.setMaxRows(one.MaxRows() + 1);
        one.InsertRows(*it, 1);
    }
    many.InsertRowsBefore(at);
    QCOMPARE(many.MaxRows(), 11);
    for (int r = 1; r <= 11; ++r) {
        for (int c = 0; c <= 3; ++c) {
            QCOMPARE(many.Model()->Text(c, r), one.Model()->Text(c, r));
            QCOMPARE(many.Model()->GetAttr(c, r, Attr::CellTag), one.Model()->GetAttr(c, r, Attr::CellTag));
            QCOMPARE(many.Model()->Look(c, r).bold, one.Model()->Look(c, r).bold);
        }
        QCOMPARE(many.RowHeight(r), one.RowHeight(r));
        QCOMPARE(many.Model()->RowHidden(r), one.Model()->RowHidden(r));
    }
    int ac, ar, nc, nr;
    QVERIFY(many.Model()->SpanAt(2, 8, &ac, &ar, &nc, &nr));
    QCOMPARE(ar, 8);
    QCOMPARE(GetCellText(&many, 1, 8), QStringLiteral("r5"));
    QCOMPARE(GetCellText(&many, 3, 8), QStringLiteral("50"));
}

ORDAVO_TEST_MAIN(TestSubTotal)
#include "tst_subtotal.moc"
