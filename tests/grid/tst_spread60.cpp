// The common grid design and cell helpers, and the total rows and column sums.
#include <QtTest>

#include "db/SessionState.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "platform/Settings.h"
#include "support/TestSupport.h"

using namespace grid;

// Runs each helper on freshly built SpreadGrid objects and reads the outcome back through the
// grid's own properties or its Model(). The grids are local to each test, so what tests could
// share is the reset environment, the stored settings and db::gbStarted, which init() puts back
// first. Tests with a _data partner run once per table row, with QFETCH picking up the columns by
// name. Many property reads depend on the current cell, so setCol and setRow come before them.
// Cell arguments go column first, then row.
class TestSpread60 : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test calls a slot of this name before every test function and every data row. Without it,
    // the true that designLocksAndColours() leaves in gbStarted would carry over into later tests
    // and change the header colours they get.
    void init() {
        testing::ResetEnvironment();
        db::gbStarted = false;
    }
    void evenRowColour_data();
    void evenRowColour();
    void commonDesignCorner_data();
    void commonDesignCorner();
    void designLocksAndColours();
    void moveCols_data();
    void moveCols();
    void deleteSpreadRow();
    void locksAndHiding();
    void totalRow();
    void columnSums();
    void sumGrowsWithRowsInGroup();
    void totalsGridMirrorsList();
};

void TestSpread60::evenRowColour_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("expected");
    // Fallback colour, expected when nothing is stored, when the stored number is 0, and when the
    // text has no number at its start.
    const int def = RGB(243, 249, 251);
    QTest::newRow("missing") << QString() << def;
    QTest::newRow("zero") << "0" << def;
    QTest::newRow("no leading number") << "abc" << def;
    QTest::newRow("white") << "16777215" << 16777215;
    // With 2.5 and 3.5 as a pair, rounding half up would give 3 and 4, and truncation 2 and 3;
    // only half-to-even gives 2 and 4.
    QTest::newRow("half rounds to even, down") << "2.5" << 2;
    QTest::newRow("half rounds to even, up") << "3.5" << 4;
    // The leading blank is skipped and reading stops at the x, which leaves 255.
    QTest::newRow("leading number") << " 255xyz" << 255;
}

void TestSpread60::evenRowColour() {
    QFETCH(QString, stored);
    QFETCH(int, expected);
    // A null string marks the row where nothing is saved, so the getter has to cope with a setting
    // that does not exist.
    if (!stored.isNull()) SaveEvenRowBackColor(stored);
    QCOMPARE(platform::GetSetting(kEvenRowColorApp, kEvenRowColorSection, kEvenRowColorKey), stored.isNull() ? QString() : stored);
    QCOMPARE(GetEvenRowBackColor(), expected);
    // A design reads the setting for its even rows.
    SpreadGrid sp;
    CommonSpreadDesign(&sp, true, true, true, true, true);
    int oddBack, oddFore, evenBack, evenFore;
    // The stored colour goes to the even rows only; odd rows keep the normal background whatever
    // the setting holds.
    sp.GetOddEvenRowColor(&oddBack, &oddFore, &evenBack, &evenFore);
    QCOMPARE(evenBack, expected);
    QCOMPARE(oddBack, GetNormalBackColor());
}

void TestSpread60::commonDesignCorner_data() {
    QTest::addColumn<bool>("rowHeaders");
    QTest::addColumn<bool>("clearRows");
    QTest::addColumn<int>("headerRows");
    QTest::addColumn<QString>("corner");
    QTest::addColumn<int>("spanRows");
    // A spanRows of 0 stands for no span at the corner, not for a span of zero rows.
    QTest::newRow("row headers, cleared") << true << true << 1 << "No" << 0;
    QTest::newRow("two heading rows: the corner covers both") << true << true << 2 << "No" << 2;
    QTest::newRow("rows not cleared: no corner text") << true << false << 1 << "" << 0;
    QTest::newRow("no row headers") << false << true << 1 << "" << 0;
}

void TestSpread60::commonDesignCorner() {
    QFETCH(bool, rowHeaders);
    QFETCH(bool, clearRows);
    QFETCH(int, headerRows);
    QFETCH(QString, corner);
    QFETCH(int, spanRows);
    SpreadGrid sp;
    sp.setMaxCols(3);
    // Four rows exist before the design is applied, so a cleared grid (0 rows) can be told from
    // one left alone (4 rows).
    sp.setMaxRows(4);
    sp.setColHeaderRows(headerRows);
    sp.setRowHeadersShow(rowHeaders);
    CommonSpreadDesign(&sp, true, clearRows, false, true, false);
    QCOMPARE(sp.Model()->Text(0, 0), corner);
    QCOMPARE(sp.MaxRows(), clearRows ? 0 : 4);
    int ac, ar, nc, nr;
    const bool span = sp.Model()->SpanAt(0, 0, &ac, &ar, &nc, &nr);
    // nr is read only when SpanAt reports a span, since it is not initialised here.
    QCOMPARE(span ? nr : 0, spanRows);
}

void TestSpread60::designLocksAndColours() {
    SpreadGrid list;
    list.setMaxCols(3);
    const int before = list.ShadowColor();
    CommonSpreadDesign(&list, true, true, true, true, true);
    QCOMPARE(list.ShadowColor(), before);  // start-up not finished: header colours unchanged
    QCOMPARE(list.OperationMode(), int(kOpSingleSelect));
    QCOMPARE(list.UserColAction(), 1);
    QCOMPARE(list.SelBackColor(), RGB(254, 254, 186));
    QCOMPARE(list.GetRefStyle(), int(kRefStyleR1C1));
    QCOMPARE(list.ActionKey(0) + list.ActionKey(1) + list.ActionKey(2), 0);
    list.setMaxRows(2);  // rows added later are locked too
    QVERIFY(!list.Model()->IsEditable(2, 2));

    // The same design call now does recolour the headers, so the flag has to be set before the
    // second grid is designed.
    db::gbStarted = true;
    SpreadGrid edit;
    edit.setMaxCols(3);
    // A false first flag yields a grid for typing: edit mode stays on, typing replaces the
    // content, and the user column action is 0 instead of 1.
    CommonSpreadDesign(&edit, false, true, false, false, false);
    QCOMPARE(edit.ShadowColor(), RGB(204, 226, 244));
    QVERIFY(edit.EditModePermanent());
    QVERIFY(edit.EditModeReplace());
    QCOMPARE(edit.UserColAction(), 0);

    SpreadGrid one;
    one.setMaxCols(3);
    SpreadDesignEditCol(&one, 2, true, true);
    // Rows are added after the design, so the new cells must take their lock state from the
    // column: column 2 editable, column 1 locked.
    one.setMaxRows(2);
    QVERIFY(one.Model()->IsEditable(2, 1));
    QVERIFY(!one.Model()->IsEditable(1, 1));
    QCOMPARE(one.SelBackColor(), RGB(0, 80, 250));
    QCOMPARE(one.Model()->Text(0, 0), QStringLiteral("No"));
}

void TestSpread60::moveCols_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("order");
    // The target counts columns as they stood before the move. Column 2 moved to 5 lands just
    // before old column 5, so it ends up fourth; a move to the left puts the block's first column
    // at the target itself.
    QTest::newRow("one column to the right ends before the target") << 2 << 2 << 5 << "1 3 4 2 5 6";
    QTest::newRow("one column to the left starts at the target") << 2 << 2 << 1 << "2 1 3 4 5 6";
    QTest::newRow("a range to the left") << 4 << 5 << 2 << "1 4 5 2 3 6";
    QTest::newRow("a range to the right") << 1 << 2 << 6 << "3 4 5 1 2 6";
}

void TestSpread60::moveCols() {
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, target);
    QFETCH(QString, order);
    SpreadGrid sp;
    sp.setMaxCols(6);
    sp.setMaxRows(1);
    for (int c = 1; c <= 6; ++c) {
        // Each cell holds its original column number and each width is that number plus 0.5, so a
        // moved column can be identified by its text and its width checked against it, for example
        // text 4 with width 4.5.
        sp.SetText(c, 1, c);
        sp.SetColWidth(c, c + 0.5);
    }
    sp.setCol(3);
    SpreadMyMoveCols(&sp, first, last, target);
    QStringList got;
    for (int c = 1; c <= sp.MaxCols(); ++c) {
        got << GetCellText(&sp, c, 1);
        QCOMPARE(sp.ColWidth(c), GetCellText(&sp, c, 1).toInt() + 0.5);  // widths travel with the columns
    }
    QCOMPARE(got.join(' '), order);
    QCOMPARE(sp.MaxCols(), 6);
    // Drawing must be on again once the move is done.
    QVERIFY(sp.ReDraw());
}

void TestSpread60::deleteSpreadRow() {
    SpreadGrid sp;
    sp.setMaxCols(2);
    sp.setMaxRows(4);
    for (int r = 1; r <= 3; ++r) sp.SetText(1, r, QStringLiteral("r%1").arg(r));
    sp.SetActiveCell(1, 2);
    // -2 stands for the active row. The helper writes the row it resolved back into the variable,
    // which therefore reads 2 afterwards.
    long row = -2;
    DeleteSpreadRow(&sp, row, false, false);
    QCOMPARE(row, 2L);
    // With both flags false the row count stays at 4: r3 moves up into row 2 and an empty row
    // takes its place at the end.
    QCOMPARE(sp.MaxRows(), 4);
    QCOMPARE(GetCellText(&sp, -2, -2), QStringLiteral("r3"));
    row = 1;
    // Row 1 goes first, which leaves r3 on top with only empty rows below; trimming those brings
    // the count down to 1. This call also accounts for the single floating message checked below.
    DeleteSpreadRow(&sp, row, true, true);  // every empty row at the end goes
    QCOMPARE(sp.MaxRows(), 1);
    QCOMPARE(GetCellText(&sp, 1, 1), QStringLiteral("r3"));
    QCOMPARE(testing::Env().messages->floats, QStringList{QStringLiteral("자료를 삭제하였습니다.")});
    QCOMPARE(GetCellText(&sp, 1, 9), QString());  // a cell the grid cannot give reads ""
}

void TestSpread60::locksAndHiding() {
    SpreadGrid sp;
    sp.setMaxCols(4);
    sp.setMaxRows(3);
    SetColLock(&sp, 2, true, true);
    sp.setCol(2);
    sp.setRow(3);
    QVERIFY(sp.Lock());
    QCOMPARE(sp.BackColor(), GetLockBackColor());
    // Unlocking a column puts the normal background back, unlike unlocking a row further down.
    SetColLock(&sp, 2, true, false);
    QCOMPARE(sp.BackColor(), GetNormalBackColor());
    SetRowLock(&sp, 1, true, true);
    sp.setCol(3);
    sp.setRow(1);
    QCOMPARE(sp.BackColor(), GetLockBackColor());
    SetRowLock(&sp, 1, true, false);  // unlocking leaves the colour
    QVERIFY(!sp.Lock());
    QCOMPARE(sp.BackColor(), GetLockBackColor());
    // Column 4 is made current so the next check can show that hiding column 1 does not move the
    // current column.
    sp.setCol(4);
    SetColHidden(&sp, 1, true);
    QCOMPARE(sp.Col(), 4);
    sp.setCol(1);
    QVERIFY(sp.ColHidden());
    SetNumberCell(&sp, 3, 2);
    sp.SetText(3, 2, "-1234.5");
    // The cell text keeps the number as entered; grouping and the two decimals appear only in the
    // display text.
    QCOMPARE(GetCellText(&sp, 3, 2), QStringLiteral("-1234.5"));
    QCOMPARE(sp.Model()->DisplayText(3, 2), QStringLiteral("-1,234.50"));
    // The block runs from column 1, row 2 to column 4, row 3. Row 1 lies outside it and keeps the
    // lock colour from the row lock above.
    SetBlockBackColor(&sp, 1, 2, 4, 3, RGB(1, 2, 3));
    QCOMPARE(sp.Model()->Look(4, 3).backColor, RGB(1, 2, 3));
    QCOMPARE(sp.Model()->Look(4, 1).backColor, GetLockBackColor());
    QVERIFY(!sp.BlockMode());
}

void TestSpread60::totalRow() {
    SpreadGrid sp;
    sp.setMaxCols(3);
    InsertTotalRow(&sp, 1, true, QStringLiteral("[합 계]"), RGB(224, 240, 224));
    QCOMPARE(sp.MaxRows(), 1);
    QCOMPARE(sp.RowHeight(1), SheetModel::kDefaultRowHeight);
    sp.setCol(0);
    sp.setRow(1);
    // The tag that marks a grand total row sits in the row's header cell, column 0, which is not
    // made bold like the data cells.
    QCOMPARE(sp.CellTag(), kTagGrandTotal);
    QVERIFY(!sp.FontBold());
    sp.setCol(2);
    QVERIFY(sp.FontBold());
    QVERIFY(sp.Lock());
    QCOMPARE(sp.BackColor(), RGB(224, 240, 224));

    SpreadGrid hid;
    hid.setMaxCols(2);
    hid.setMaxRows(2);
    // The last row gets an unusual height and is hidden: the total row below must copy the height
    // of 21 but not the hidden state, and row 2 must stay hidden.
    hid.SetRowHeight(2, 21);
    hid.setRow(2);
    hid.setRowHidden(true);
    InsertTotalRow(&hid, 1, true, QStringLiteral("[합 계]"), RGB(224, 240, 224));
    QCOMPARE(hid.RowHeight(3), 21.0);
    hid.setRow(2);
    QVERIFY(hid.RowHidden());
    QCOMPARE(GetCellText(&hid, 1, 3), QStringLiteral("[합 계]"));
}

void TestSpread60::columnSums() {
    SpreadGrid sp;
    sp.SetRefStyle(kRefStyleR1C1);
    sp.setMaxCols(4);
    SetNumberCell(&sp, 2, 0);
    sp.setCol(4);
    sp.setRow(-1);
    // Row -1 addresses the whole column, so rows added later carry the formula too. RC2 means
    // column 2 of the same row.
    sp.setFormula("RC2*2");  // a column formula also covers the total row
    sp.setMaxRows(4);
    sp.SetText(2, 1, "1000");
    sp.SetText(2, 2, "250.5");
    sp.SetText(2, 3, "99");
    sp.SetText(3, 1, "12abc");
    sp.SetText(3, 2, "x");
    sp.setCol(0);
    sp.setRow(3);
    // The subtotal tag keeps row 3 out of the sums. Column 2 gives 1000 + 250.5 = 1250.5 without
    // the 99, and column 4 gives 2000 + 501 = 2501 without the 198.
    sp.setCellTag(kTagSubTotal);
    InsertTotalRow(&sp, 1, true, QStringLiteral("[합 계]"), RGB(224, 240, 224));
    SetColSumFormula(&sp, 2, true, -1);
    SetColSumFormula(&sp, 3, true, -1);
    SetColSumFormula(&sp, 4, true, -1);
    QCOMPARE(GetCellText(&sp, 2, 5), QStringLiteral("1250.5"));  // the subtotal row left out
    // Text counts by its leading number: "12abc" adds 12 and "x" adds 0.
    QCOMPARE(GetCellText(&sp, 3, 5), QStringLiteral("12"));
    QCOMPARE(GetCellText(&sp, 4, 5), QStringLiteral("2501"));
    // The total is stored as a plain value, so it does not follow later edits of the rows above
    // it.
    QVERIFY(sp.Model()->FormulaText(2, 5).isEmpty());

    SpreadGrid only;
    only.setMaxCols(2);
    InsertTotalRow(&only, 1, true, QStringLiteral("[합 계]"), 0);
    // With no rows besides the total row itself, the sum is written as 0 and not left blank.
    SetColSumFormula(&only, 2, true, -1);
    QCOMPARE(GetCellText(&only, 2, 1), QStringLiteral("0"));

    // A whole-column sum in row 1 of another column; the target column is cleared first.
    sp.SetText(3, 4, "old");
    SetColSumToCell(&sp, 2, 3);
    QCOMPARE(sp.Model()->FormulaText(3, 1), QStringLiteral("SUM(R1C2:R5C2)"));
    QVERIFY(GetCellText(&sp, 3, 4).isEmpty());
    // This sum takes in every row, subtotal and total included: 1000 + 250.5 + 99 + 1250.5 = 2600.
    QCOMPARE(GetCellText(&sp, 3, 1), QStringLiteral("2600"));
    sp.SetText(2, 1, "0");
    // Only the formula reacts to the edit. The total row still holds 1250.5, so the result falls
    // by exactly 1000.
    QCOMPARE(GetCellText(&sp, 3, 1), QStringLiteral("1600"));
}

// A line added the way the order window adds one: rows and sums in one change group of a grid
// that is not drawn. The sum that is all its column holds takes the longer range; a sum column
// holding anything else is emptied first as ever.
void TestSpread60::sumGrowsWithRowsInGroup() {
    SpreadGrid sp;
    sp.SetRefStyle(kRefStyleR1C1);
    sp.setMaxCols(5);
    sp.setMaxRows(2);
    sp.SetText(2, 1, "10");
    sp.SetText(2, 2, "20");
    SetColSumToCell(&sp, 2, 3);
    SetColSumToCell(&sp, 2, 4);
    sp.setCol(5);
    sp.setRow(1);
    sp.setFormula("RC3+RC4");  // reads both sums
    QCOMPARE(GetCellText(&sp, 5, 1), QStringLiteral("60"));
    auto addLine = [&sp](int rows) {
        sp.setReDraw(false);
        sp.BeginChangeGroup();
        // The row count has to grow before the sums are set, because their range ends at the last
        // row the grid has at that moment.
        sp.setMaxRows(rows);
        SetColSumToCell(&sp, 2, 3);
        SetColSumToCell(&sp, 2, 4);
        sp.EndChangeGroup();
        sp.setReDraw(true);
    };
    addLine(3);
    QCOMPARE(sp.Model()->FormulaText(3, 1), QStringLiteral("SUM(R1C2:R3C2)"));
    QCOMPARE(sp.Model()->FormulaText(4, 1), QStringLiteral("SUM(R1C2:R3C2)"));
    // The new row is still empty, so the longer range leaves the sum at 10 + 20 = 30.
    QCOMPARE(GetCellText(&sp, 3, 1), QStringLiteral("30"));
    // A value in the new row reaches both sums and what reads them.
    sp.SetText(2, 3, "5");
    QCOMPARE(GetCellText(&sp, 3, 1), QStringLiteral("35"));
    QCOMPARE(GetCellText(&sp, 4, 1), QStringLiteral("35"));
    QCOMPARE(GetCellText(&sp, 5, 1), QStringLiteral("70"));

    sp.SetText(4, 2, "stray");  // the second sum's column holds more than its sum
    addLine(4);
    QVERIFY(GetCellText(&sp, 4, 2).isEmpty());
    QCOMPARE(sp.Model()->FormulaText(3, 1), QStringLiteral("SUM(R1C2:R4C2)"));
    QCOMPARE(sp.Model()->FormulaText(4, 1), QStringLiteral("SUM(R1C2:R4C2)"));
    sp.SetText(2, 4, "1");
    // Both sums rise from 35 to 36, and the cell that adds them shows 72, so the dependency
    // survives the emptying of column 4.
    QCOMPARE(GetCellText(&sp, 5, 1), QStringLiteral("72"));
}

void TestSpread60::totalsGridMirrorsList() {
    SpreadGrid list, tot;
    list.setMaxCols(21);
    // Every column gets its own width, from 4 to 24, so a width copied to the wrong column would
    // show up.
    for (int c = 1; c <= 21; ++c) list.SetColWidth(c, 3 + c);
    list.SetColWidth(0, 3.37);
    SetColHidden(&list, 13, true);
    SetColHidden(&list, 20, true);
    InitTotalSpread(&tot, &list, 1);
    QCOMPARE(tot.MaxCols(), 21);
    QCOMPARE(tot.MaxRows(), 1);
    for (int c = 1; c <= 21; ++c) {
        tot.setCol(c);
        QCOMPARE(tot.ColHidden(), c == 13 || c == 20);
        if (c != 13 && c != 20) QCOMPARE(tot.ColWidth(c), 3.0 + c);
    }
    // Column 13 is 16 wide in the list, yet the totals grid keeps its default width there and only
    // takes over the hidden state.
    QCOMPARE(tot.ColWidth(13), SheetModel::kDefaultColWidth);  // hidden widths are not copied
    QCOMPARE(GetCellText(&tot, 1, 1), QStringLiteral("[합 계]"));
    QCOMPARE(tot.OperationMode(), int(kOpNormal));
    QCOMPARE(tot.GrayAreaBackColor(), RGB(224, 240, 224));
    QCOMPARE(tot.Model()->Look(5, 1).backColor, RGB(224, 240, 224));
    QCOMPARE(tot.ColWidth(0), 3.37);
    // The row header holds a single blank, not an empty string.
    QCOMPARE(GetCellText(&tot, 0, 1), QStringLiteral(" "));
    tot.setCol(0);
    tot.setRow(1);
    QCOMPARE(tot.CellType(), int(kCellTypeStaticText));
}

// The .moc include that follows is needed because the Q_OBJECT class is declared in a source file,
// not in a header.
ORDAVO_TEST_MAIN(TestSpread60)
#include "tst_spread60.moc"
