// The grid's data model without a screen: fixed-count row changes, the last data row, formulas
// and their recalculation, number cells, merging after a sort and row tags.
#include <QSignalSpy>
#include <QtTest>

#include "support/TestSupport.h"
#include "grid/SheetModel.h"
#include "platform/NumberFormat.h"

using grid::Attr;
using grid::SheetModel;

namespace {

// Column 1 of rows 1..n as one text, "|"-joined.
QString Col(const SheetModel& m, int col = 1) {
    QStringList out;
    for (int r = 1; r <= m.MaxRows(); ++r) out << m.Text(col, r);
    return out.join(QLatin1Char('|'));
}

void Fill(SheetModel& m, const QStringList& values, int col = 1) {
    if (m.MaxCols() < col) m.SetMaxCols(col);
    m.SetMaxRows(int(values.size()));
    for (int i = 0; i < values.size(); ++i) m.SetText(col, i + 1, values[i]);
}

}  // namespace

class TestSheetModel : public QObject {
    Q_OBJECT
  private slots:
    void fixedCountRows_data();
    void fixedCountRows();
    void fixedCountColumns();
    void dataRowCnt_data();
    void dataRowCnt();
    void formulas_data();
    void formulas();
    void recalculationFollowsWrites();
    void cellFormulaOverPlainColumn_data();
    void cellFormulaOverPlainColumn();
    void formulaCellsIgnoreWritesAndKeepValue();
    void recalculationMatchesFullRecalculation_data();
    void recalculationMatchesFullRecalculation();
    void pendingRecalculationReachesEveryFormula_data();
    void pendingRecalculationReachesEveryFormula();
    void changeGroupAnnouncesAtItsEnd();
    void changeGroupOfManyCells();
    void numberCells_data();
    void numberCells();
    void numbersWithoutText_data();
    void numbersWithoutText();
    void attributesByRange();
    void lookFollowsTheLayers_data();
    void lookFollowsTheLayers();
    void mergeRunsAfterSortAndHide();
    void tagsTravelWithRows();
    void emptiedSheetKeepsHeadingStyles();
    void emptiedSheetPoolFollowsTheList();
    void a1Rendering_data();
    void a1Rendering();
    void sameTextInEitherRefStyle();
    void searchRowAndCol();
};

void TestSheetModel::fixedCountRows_data() {
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("expected");
    QTest::newRow("insert pushes the last row out") << "ins" << 2 << 1 << "1||2|3|4";
    QTest::newRow("insert at the last row") << "ins" << 5 << 1 << "1|2|3|4|";
    QTest::newRow("insert more than fit") << "ins" << 4 << 9 << "1|2|3||";
    QTest::newRow("delete leaves empty rows at the end") << "del" << 2 << 2 << "1|4|5||";
    QTest::newRow("delete past the end") << "del" << 4 << 9 << "1|2|3||";
    QTest::newRow("insert beyond the rows does nothing") << "ins" << 6 << 1 << "1|2|3|4|5";
    QTest::newRow("delete row 0 does nothing") << "del" << 0 << 1 << "1|2|3|4|5";
}

void TestSheetModel::fixedCountRows() {
    QFETCH(QString, op);
    QFETCH(int, at);
    QFETCH(int, count);
    QFETCH(QString, expected);
    SheetModel m;
    Fill(m, {"1", "2", "3", "4", "5"});
    if (op == "ins") {
        m.InsertRows(at, count);
    } else {
        m.DeleteRows(at, count);
    }
    QCOMPARE(m.MaxRows(), 5);
    QCOMPARE(Col(m), expected);
}

void TestSheetModel::fixedCountColumns() {
    SheetModel m;
    m.SetMaxCols(4);
    m.SetMaxRows(1);
    for (int c = 1; c <= 4; ++c) {
        m.SetText(c, 1, QString::number(c));
        m.SetText(c, 0, QStringLiteral("h%1").arg(c));
        m.SetColWidth(c, c * 2);
    }
    m.SetColHidden(2, true);
    auto row = [&] {
        QStringList t;
        for (int c = 1; c <= m.MaxCols(); ++c) t << m.Text(c, 1);
        return t.join(QLatin1Char('|'));
    };
    m.InsertCols(2, 1);
    QCOMPARE(row(), QStringLiteral("1||2|3"));
    QCOMPARE(m.MaxCols(), 4);
    QVERIFY(m.ColHidden(3));  // the hidden column moved right with its contents
    m.DeleteCols(1, 2);
    QCOMPARE(row(), QStringLiteral("2|3||"));
    QCOMPARE(m.Text(1, 0), QStringLiteral("h2"));
    // Moving a range carries widths, hidden states and headings and leaves the source empty.
    m.MoveColRange(1, 1, 4);
    QCOMPARE(row(), QStringLiteral("|3||2"));
    QCOMPARE(m.Text(4, 0), QStringLiteral("h2"));
    QVERIFY(m.ColHidden(4));
    QCOMPARE(m.ColWidth(4), 4.0);
}

void TestSheetModel::dataRowCnt_data() {
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("setup");
    QTest::newRow("empty grid") << 0 << "";
    QTest::newRow("last value row") << 3 << "v:2:3";
    QTest::newRow("formula results do not count") << 2 << "v:1:2,f:2:6";
    QTest::newRow("attributes do not count") << 1 << "v:1:1,a:1:8";
    QTest::newRow("a cleared last value") << 2 << "v:1:2,v:2:5,x:2:5";
    QTest::newRow("row-header texts do not count") << 1 << "v:1:1,v:0:7";
}

void TestSheetModel::dataRowCnt() {
    QFETCH(int, expected);
    QFETCH(QString, setup);
    SheetModel m;
    m.SetMaxCols(3);
    m.SetMaxRows(8);
    m.SetRefStyle(grid::kRefStyleR1C1);
    for (const QString& step : setup.split(',', Qt::SkipEmptyParts)) {
        const QStringList p = step.split(':');
        const int c = p[1].toInt(), r = p[2].toInt();
        if (p[0] == "v") m.SetText(c, r, QStringLiteral("x%1").arg(r));
        if (p[0] == "x") m.SetText(c, r, QString());
        if (p[0] == "f") m.SetFormula(c, r, QStringLiteral("1+1"));
        if (p[0] == "a") m.SetAttr(c, r, Attr::BackColor, 255);
    }
    QCOMPARE(m.DataRowCnt(), expected);
}

void TestSheetModel::formulas_data() {
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("expected");
    // Row 2 holds: col1 = 4, col2 = 2.5, col3 = "abc", col4 empty, col5 = 0; rows 1..3 of col 1
    // hold 1, 4 and 10.
    QTest::newRow("product of the row") << "RC1*RC2" << "10";
    QTest::newRow("precedence") << "RC1+RC2*2" << "9";
    QTest::newRow("parentheses") << "(RC1+RC2)*2" << "13";
    QTest::newRow("unary minus") << "-RC1+-(RC2)" << "-6.5";
    QTest::newRow("text counts 0") << "RC3+1" << "1";
    QTest::newRow("empty counts 0") << "RC4*3+2" << "2";
    QTest::newRow("division") << "RC1/RC2" << "1.6";
    QTest::newRow("division by zero shows empty") << "RC1/RC5" << "";
    QTest::newRow("division by an empty cell") << "RC1/RC4" << "";
    QTest::newRow("fixed cells") << "R1C1+R3C1" << "11";
    QTest::newRow("range sum") << "SUM(R1C1:R3C1)" << "15";
    QTest::newRow("sum of several arguments") << "SUM(R1C1:R3C1, RC2, 1)" << "18.5";
    QTest::newRow("offsets") << "R[-1]C[-5]+R[1]C1" << "11";
    QTest::newRow("lower case and blanks") << " rc1 * rc2 " << "10";
    QTest::newRow("leading equals sign") << "=RC1-1" << "3";
    QTest::newRow("not a formula") << "RC1*" << "";
    QTest::newRow("unknown function") << "AVG(RC1)" << "";
    QTest::newRow("reference beyond the sheet") << "R99C1+RC99+1" << "1";
}

void TestSheetModel::formulas() {
    QFETCH(QString, formula);
    QFETCH(QString, expected);
    SheetModel m;
    m.SetRefStyle(grid::kRefStyleR1C1);
    m.SetMaxCols(6);
    m.SetMaxRows(3);
    m.SetText(1, 1, "1");
    m.SetText(1, 2, "4");
    m.SetText(1, 3, "10");
    m.SetText(2, 2, "2.5");
    m.SetText(3, 2, "abc");
    m.SetText(5, 2, "0");
    m.SetFormula(6, 2, formula);
    QCOMPARE(m.Text(6, 2), expected);
    QVERIFY(m.HasFormula(6, 2));
}

// A sum in a cell over a column that no column formula reads (the boxes of the order lines):
// a write inside its range changes it at once, one beside it (another row or column) leaves it
// and raises nothing.
void TestSheetModel::cellFormulaOverPlainColumn_data() {
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("sum");
    QTest::newRow("in the range") << 2 << 3 << "12";
    QTest::newRow("first row of the range") << 2 << 2 << "12";
    QTest::newRow("row above the range") << 2 << 1 << "5";
    QTest::newRow("other column") << 1 << 3 << "5";
    QTest::newRow("the formula's own column") << 3 << 3 << "5";
}

void TestSheetModel::cellFormulaOverPlainColumn() {
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(QString, sum);
    SheetModel m;
    m.SetRefStyle(grid::kRefStyleR1C1);
    m.SetMaxCols(3);
    m.SetMaxRows(4);
    m.SetFormula(1, -1, "RC3*2");  // a column formula elsewhere on the sheet
    m.SetFormula(3, 1, "SUM(R2C2:R4C2)");
    m.SetText(2, 4, "5");
    QCOMPARE(m.Text(3, 1), QStringLiteral("5"));
    QSignalSpy changed(&m, &SheetModel::FormulaValueChanged);
    m.SetText(col, row, "7");
    QCOMPARE(m.Text(3, 1), sum);
    QCOMPARE(changed.contains(QList<QVariant>{3, 1}), sum != QLatin1String("5"));
}

void TestSheetModel::recalculationFollowsWrites() {
    // The order lines' layout: amount = quantity x price per row, the total in row 1 of a
    // further column over the whole amount column.
    SheetModel m;
    m.SetRefStyle(grid::kRefStyleR1C1);
    m.SetMaxCols(4);
    m.SetAttr(3, -1, Attr::CellType, grid::kCellTypeNumber);
    m.SetFormula(3, -1, "RC1*RC2");
    m.SetMaxRows(3);
    m.SetFormula(4, 1, "SUM(R1C3:R3C3)");
    QSignalSpy changed(&m, &SheetModel::FormulaValueChanged);
    m.SetText(1, 1, "2");
    m.SetText(2, 1, "1250");
    QCOMPARE(m.Text(3, 1), QStringLiteral("2500"));
    QCOMPARE(m.Text(4, 1), QStringLiteral("2500"));  // read right after the write
    m.SetText(1, 2, "3");
    m.SetText(2, 2, "0.5");
    QCOMPARE(m.Text(4, 1), QStringLiteral("2501.5"));
    QVERIFY(changed.contains(QList<QVariant>{4, 1}));
    QVERIFY(changed.contains(QList<QVariant>{3, 2}));
    // A row added later carries the column formula; the sum's range was fixed when it was set.
    m.SetMaxRows(4);
    m.SetText(1, 4, "10");
    m.SetText(2, 4, "10");
    QCOMPARE(m.Text(3, 4), QStringLiteral("100"));
    QCOMPARE(m.Text(4, 1), QStringLiteral("2501.5"));
    // References are not shifted by an insert: the sum still covers rows 1 to 3.
    m.InsertRows(1, 1);
    QCOMPARE(m.Text(3, 2), QStringLiteral("2500"));
    QCOMPARE(m.Text(4, 2), QStringLiteral("2501.5"));  // the sum cell moved down with its row
    QCOMPARE(m.FormulaText(4, 2), QStringLiteral("SUM(R1C3:R3C3)"));
    // Clearing an operand recalculates at once.
    m.SetText(2, 2, QString());
    QCOMPARE(m.Text(3, 2), QStringLiteral("0"));
    QCOMPARE(m.Text(4, 2), QStringLiteral("1.5"));
}

// Writes, formulas and added rows recalculate only what they touch and what reads it, at once or,
// with automatic recalculation off, when it is switched back on; either way the sheet holds what
// a recalculation of every formula gives.
void TestSheetModel::recalculationMatchesFullRecalculation_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("cell");  // "col:row"
    QTest::addColumn<QString>("expected");
    QTest::newRow("an operand written") << "t:1:2:6" << "4:2" << "108";
    QTest::newRow("rows added: the old last row reads the new row's formula") << "rows:5" << "5:3" << "11";
    QTest::newRow("rows added: the new rows' own formulas") << "rows:5" << "5:4" << "7";
    QTest::newRow("a sum set anew over more rows") << "rows:4,t:1:4:1,t:2:4:100,f:4:-1:,t:4:-1:,f:4:1:SUM(R1C3:R4C3)"
                                                   << "4:1" << "139";
    QTest::newRow("a formula set on an operand") << "f:1:3:R1C1+R2C1" << "4:2" << "110";
    QTest::newRow("a formula removed from one cell keeps its value") << "f:3:2:,t:1:2:9" << "4:1" << "39";
    QTest::newRow("a column formula replaced") << "f:3:-1:RC1+RC2" << "5:1" << "19";
    QTest::newRow("many writes") << "t:1:-1:2,t:2:-1:3" << "4:2" << "36";
}

void TestSheetModel::recalculationMatchesFullRecalculation() {
    QFETCH(QString, steps);
    QFETCH(QString, cell);
    QFETCH(QString, expected);
    for (const bool autoCalcOff : {false, true}) {
        // Amount = quantity x price; the sum of the amounts in row 1 and twice it in row 2; a
        // constant column; a column that reads the next row's constant.
        SheetModel m;
        m.SetRefStyle(grid::kRefStyleR1C1);
        m.SetMaxCols(6);
        m.SetMaxRows(3);
        m.SetFormula(3, -1, "RC1*RC2");
        m.SetFormula(6, -1, "7");
        m.SetFormula(5, -1, "R[1]C6+RC3");
        m.SetFormula(4, 1, "SUM(R1C3:R3C3)");
        m.SetFormula(4, 2, "R1C4*2");
        const QStringList values{"1:1:2", "2:1:10", "1:2:3", "2:2:5", "1:3:1", "2:3:4"};
        for (const QString& v : values) m.SetText(v.section(':', 0, 0).toInt(), v.section(':', 1, 1).toInt(), v.section(':', 2));
        QCOMPARE(m.Text(4, 2), QStringLiteral("78"));
        if (autoCalcOff) m.SetAutoCalc(false);
        for (const QString& step : steps.split(',')) {
            const QStringList p = step.split(':');
            if (p[0] == "rows") m.SetMaxRows(p[1].toInt());
            if (p[0] == "t") m.SetText(p[1].toInt(), p[2].toInt(), p[3]);
            if (p[0] == "f") m.SetFormula(p[1].toInt(), p[2].toInt(), p.mid(3).join(':'));
        }
        m.SetAutoCalc(true);
        const auto snapshot = [&m] {
            QStringList out;
            for (int r = 1; r <= m.MaxRows(); ++r)
                for (int c = 1; c <= 6; ++c) out << m.Text(c, r);
            return out;
        };
        const QStringList now = snapshot();
        QCOMPARE(m.Text(cell.section(':', 0, 0).toInt(), cell.section(':', 1, 1).toInt()), expected);
        // Another column makes the sheet recalculate every formula.
        m.SetMaxCols(7);
        QCOMPARE(now, snapshot());
    }
}

// On a sheet whose columns do not read themselves (the order lines'), switching automatic
// recalculation back on evaluates the cells touched meanwhile, whichever kind of formula they
// got and whichever column it sits in, as a recalculation of every formula would.
void TestSheetModel::pendingRecalculationReachesEveryFormula_data() {
    QTest::addColumn<QString>("formula");  // "col:row:text"
    QTest::addColumn<QString>("cell");     // "col:row"
    QTest::addColumn<QString>("expected");
    QTest::newRow("a cell's, in a column without formulas") << "2:3:R1C1*3" << "2:3" << "6";
    QTest::newRow("a row's, over columns without formulas") << "-1:3:R1C1*3" << "1:3" << "6";
    QTest::newRow("a column's, in a new column") << "5:-1:RC1+1" << "5:2" << "4";
    QTest::newRow("a sum's, read after the others") << "4:1:SUM(R1C3:R2C3)" << "4:1" << "35";
}

void TestSheetModel::pendingRecalculationReachesEveryFormula() {
    QFETCH(QString, formula);
    QFETCH(QString, cell);
    QFETCH(QString, expected);
    SheetModel m;
    m.SetRefStyle(grid::kRefStyleR1C1);
    m.SetMaxCols(5);
    m.SetMaxRows(3);
    m.SetFormula(3, -1, "RC1*RC2");
    m.SetFormula(4, 1, "SUM(R1C3:R3C3)");
    const QStringList values{"1:1:2", "2:1:10", "1:2:3", "2:2:5", "1:3:1", "2:3:4"};
    for (const QString& v : values) m.SetText(v.section(':', 0, 0).toInt(), v.section(':', 1, 1).toInt(), v.section(':', 2));
    m.SetAutoCalc(false);
    m.SetFormula(formula.section(':', 0, 0).toInt(), formula.section(':', 1, 1).toInt(), formula.section(':', 2));
    m.SetAutoCalc(true);
    const auto snapshot = [&m] {
        QStringList out;
        for (int r = 1; r <= m.MaxRows(); ++r)
            for (int c = 1; c <= 5; ++c) out << m.Text(c, r);
        return out;
    };
    const QStringList now = snapshot();
    QCOMPARE(m.Text(cell.section(':', 0, 0).toInt(), cell.section(':', 1, 1).toInt()), expected);
    m.SetMaxCols(6);  // recalculates every formula
    QCOMPARE(now, snapshot());
}

// A change group holds back the signals of the cells written in it, never their values: at its
// end one repaint signal per touched row, and a formula change only where the result is then
// another than before the group.
void TestSheetModel::changeGroupAnnouncesAtItsEnd() {
    SheetModel m;
    m.SetRefStyle(grid::kRefStyleR1C1);
    m.SetMaxCols(4);
    m.SetFormula(3, -1, "RC1*RC2");
    m.SetMaxRows(3);
    m.SetFormula(4, 1, "SUM(R1C3:R3C3)");
    m.SetText(1, 1, "2");
    m.SetText(2, 1, "10");
    QSignalSpy data(&m, &QAbstractItemModel::dataChanged);
    QSignalSpy formula(&m, &SheetModel::FormulaValueChanged);
    const auto repainted = [&data](int col, int row) {
        for (const QList<QVariant>& s : data) {
            const auto a = s[0].value<QModelIndex>(), b = s[1].value<QModelIndex>();
            if (a.row() <= row - 1 && row - 1 <= b.row() && a.column() <= col - 1 && col - 1 <= b.column()) return true;
        }
        return false;
    };
    const auto formulaCells = [&formula] {
        QStringList out;
        for (const QList<QVariant>& s : formula) out << s[0].toString() + ':' + s[1].toString();
        return out.join(',');
    };

    m.BeginChangeGroup();
    m.SetText(1, 2, "3");
    m.SetText(2, 2, "4");
    m.SetText(2, 2, "5");
    m.BeginChangeGroup();  // nested: its end announces nothing yet
    m.SetText(1, 3, "1");
    m.EndChangeGroup();
    QCOMPARE(m.Text(3, 2), QStringLiteral("15"));
    QCOMPARE(m.Text(4, 1), QStringLiteral("35"));
    QCOMPARE(data.size(), 0);
    QCOMPARE(formula.size(), 0);
    m.EndChangeGroup();
    QCOMPARE(formulaCells(), QStringLiteral("3:2,4:1"));  // (3,3) stays 0
    QCOMPARE(data.size(), 3);                            // rows 1, 2 and 3
    for (const auto& [c, r] : {std::pair{1, 2}, {2, 2}, {3, 2}, {4, 1}, {1, 3}})
        QVERIFY2(repainted(c, r), qPrintable(QStringLiteral("%1:%2").arg(c).arg(r)));

    // A sum set anew, cleared in between, and an operand changed and put back: values are
    // repainted, no formula result is another than before.
    data.clear();
    formula.clear();
    m.BeginChangeGroup();
    m.SetFormula(4, -1, QString());
    m.SetText(4, -1, QString());
    QCOMPARE(m.Text(4, 1), QString());
    m.SetFormula(4, 1, "SUM(R1C3:R3C3)");
    m.SetText(1, 1, "9");
    m.SetText(1, 1, "2");
    data.clear();  // the formula writes announce the whole sheet at once
    m.EndChangeGroup();
    QCOMPARE(formulaCells(), QString());
    QVERIFY(repainted(4, 1));
    QVERIFY(repainted(1, 1));
    QVERIFY(repainted(3, 1));

    // A change of the rows inside a group announces what the group holds first.
    formula.clear();
    m.BeginChangeGroup();
    m.SetText(2, 3, "2");
    m.SetMaxRows(4);
    QCOMPARE(formulaCells(), QStringLiteral("3:3,4:1"));
    m.EndChangeGroup();
    QCOMPARE(formulaCells(), QStringLiteral("3:3,4:1,3:4"));  // the new row's amount
}

// A group of many cells, twice in a row: each touched cell is still held once with its value
// from before the group, so that a formula result that comes back to it late in the group is not
// announced, and every row is repainted once.
void TestSheetModel::changeGroupOfManyCells() {
    SheetModel m;
    m.SetRefStyle(grid::kRefStyleR1C1);
    m.SetMaxCols(3);
    m.SetFormula(3, -1, "RC1*RC2");
    m.SetMaxRows(40);
    for (int r = 1; r <= 40; ++r) {
        m.SetText(1, r, "1");
        m.SetText(2, r, "1");
    }
    QSignalSpy data(&m, &QAbstractItemModel::dataChanged);
    QSignalSpy formula(&m, &SheetModel::FormulaValueChanged);
    for (int round = 0; round < 2; ++round) {
        data.clear();
        formula.clear();
        m.BeginChangeGroup();
        m.SetText(1, 1, "5");
        for (int r = 2; r <= 40; ++r) m.SetText(1, r, QString::number(r + round));
        m.SetText(1, 1, "1");   // row 1 back to its value before the group
        m.SetText(1, 40, "7");  // row 40 the second time: 7 before the second group
        m.EndChangeGroup();
        QStringList announced, expected;
        for (const QList<QVariant>& sig : formula) announced << sig[0].toString() + ':' + sig[1].toString();
        for (int r = 2; r <= (round == 0 ? 40 : 39); ++r) expected << QStringLiteral("3:%1").arg(r);
        QCOMPARE(announced.join(','), expected.join(','));
        QCOMPARE(data.size(), 40);
    }
}

void TestSheetModel::formulaCellsIgnoreWritesAndKeepValue() {
    SheetModel m;
    m.SetRefStyle(grid::kRefStyleR1C1);
    m.SetMaxCols(3);
    m.SetFormula(3, -1, "RC1*RC2");
    m.SetMaxRows(2);
    m.SetText(1, 1, "3");
    m.SetText(2, 1, "4");
    m.SetText(3, 1, "0");  // the amount stays the formula's
    QCOMPARE(m.Text(3, 1), QStringLiteral("12"));
    // "" on one cell masks the column formula there; the cell keeps its last result as a value.
    m.SetFormula(3, 1, QString());
    QVERIFY(!m.HasFormula(3, 1));
    QCOMPARE(m.Text(3, 1), QStringLiteral("12"));
    m.SetText(3, 1, "7");
    QCOMPARE(m.Text(3, 1), QStringLiteral("7"));
    QCOMPARE(m.DataRowCnt(), 1);
    // A row-wide "" clears the formulas of that row (a total row).
    m.SetFormula(3, -1, "RC1+1");
    QCOMPARE(m.Text(3, 1), QStringLiteral("4"));
    m.SetFormula(-1, 1, QString());
    m.SetText(3, 1, "99");
    QCOMPARE(m.Text(3, 1), QStringLiteral("99"));
    QCOMPARE(m.Text(3, 2), QStringLiteral("1"));
}

void TestSheetModel::numberCells_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("display");
    QTest::newRow("separators in the display only") << "1234.5" << 2 << "1234.5" << "1,234.50";
    QTest::newRow("whole number") << "1234567" << 0 << "1234567" << "1,234,567";
    QTest::newRow("rounded display, exact value") << "125.55" << 0 << "125.55" << "126";
    QTest::newRow("typed with separators") << "1,234" << 0 << "1234" << "1,234";
    QTest::newRow("negative") << "-0.5" << 1 << "-0.5" << "-0.5";
    QTest::newRow("zero") << "0" << 2 << "0" << "0.00";
    QTest::newRow("blanks around") << " 12 " << 0 << "12" << "12";
    QTest::newRow("not a number stays text") << "12abc" << 0 << "12abc" << "12abc";
    QTest::newRow("empty") << "" << 2 << "" << "";
}

void TestSheetModel::numberCells() {
    QFETCH(QString, input);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QFETCH(QString, display);
    SheetModel m;
    m.SetMaxCols(2);
    m.SetAttr(2, -1, Attr::CellType, grid::kCellTypeNumber);
    m.SetAttr(2, -1, Attr::TypeNumberDecPlaces, decimals);
    m.SetAttr(2, -1, Attr::TypeNumberShowSep, true);
    m.SetAttr(2, -1, Attr::TypeNegRed, true);
    m.SetMaxRows(1);  // the column's type holds for rows added afterwards
    m.SetText(2, 1, input);
    QCOMPARE(m.Text(2, 1), text);
    QCOMPARE(m.DisplayText(2, 1), display);
    QCOMPARE(m.Look(2, 1).foreColor == grid::RGB(255, 0, 0), text.startsWith('-'));
}

// Numbers written and read without their text: the same cell contents as writing the plain text,
// and the same number as Val of the text, on number cells and text cells alike.
void TestSheetModel::numbersWithoutText_data() {
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<bool>("numberCell");
    const std::initializer_list<std::pair<const char*, QVariant>> cases = {
        {"whole", 1234.0},
        {"negative whole", -98765.0},
        {"negative zero", -0.0},
        {"largest whole of 15 digits", 999999999999999.0},
        {"whole of 16 digits", 1234567890123456.0},
        {"beyond 15 significant digits", 0.1 + 0.2},
        {"a third", 1.0 / 3.0},
        {"huge", 1e20},
        {"text with a number ahead", QStringLiteral("12abc")},
        {"text with a group separator", QStringLiteral("1,234.5")},
        {"typed with more digits than kept", QStringLiteral("0.12345678901234567")},
        {"no number", QStringLiteral("abc")},
    };
    for (const auto& [name, v] : cases)
        for (bool number : {false, true})
            QTest::newRow(qPrintable(QString::fromLatin1(name) + (number ? " (number cell)" : " (text cell)")))
                << v << number;
}

void TestSheetModel::numbersWithoutText() {
    QFETCH(QVariant, input);
    QFETCH(bool, numberCell);
    SheetModel direct, viaText;
    for (SheetModel* m : {&direct, &viaText}) {
        m->SetMaxCols(1);
        m->SetMaxRows(1);
        if (numberCell) m->SetAttr(1, -1, Attr::CellType, grid::kCellTypeNumber);
    }
    if (input.typeId() == QMetaType::Double) {
        direct.SetNumber(1, 1, input.toDouble());
        viaText.SetText(1, 1, grid::PlainNumber(input.toDouble()));
    } else {
        direct.SetText(1, 1, input.toString());
        viaText.SetText(1, 1, input.toString());
    }
    QCOMPARE(direct.Text(1, 1), viaText.Text(1, 1));
    QCOMPARE(direct.DisplayText(1, 1), viaText.DisplayText(1, 1));
    QCOMPARE(direct.DataRowCnt(), 1);
    const double expected = platform::Val(viaText.Text(1, 1));
    QVERIFY2(direct.Val(1, 1) == expected && viaText.Val(1, 1) == expected,
             qPrintable(QStringLiteral("%1 / %2, Val of the text %3")
                            .arg(direct.Val(1, 1), 0, 'g', 17)
                            .arg(viaText.Val(1, 1), 0, 'g', 17)
                            .arg(expected, 0, 'g', 17)));
}

void TestSheetModel::attributesByRange() {
    SheetModel m;
    m.SetMaxCols(3);
    m.SetMaxRows(2);
    m.SetAttr(-1, -1, Attr::Lock, true);
    m.SetAttr(2, -1, Attr::Lock, false);  // the column wins over the sheet
    QVERIFY(m.GetAttr(1, 1, Attr::Lock).toBool());
    QVERIFY(!m.GetAttr(2, 2, Attr::Lock).toBool());
    m.SetAttr(-1, 2, Attr::Lock, true);  // the row wins over the column
    QVERIFY(m.GetAttr(2, 2, Attr::Lock).toBool());
    m.SetAttr(2, 2, Attr::Lock, false);  // the cell wins over the row
    QVERIFY(!m.GetAttr(2, 2, Attr::Lock).toBool());
    m.SetMaxRows(5);  // later rows take the column's setting
    QVERIFY(!m.GetAttr(2, 5, Attr::Lock).toBool());
    QVERIFY(m.GetAttr(3, 5, Attr::Lock).toBool());
    // Setting the whole sheet drops every narrower setting of that attribute.
    m.SetAttr(-1, -1, Attr::Lock, false);
    QVERIFY(!m.GetAttr(1, 2, Attr::Lock).toBool());
    m.SetAttr(-1, -1, Attr::Lock, true);
    QVERIFY(m.GetAttr(2, 2, Attr::Lock).toBool());
    QVERIFY(!m.IsEditable(2, 5));
    // Row colours: odd/even striping under explicit colours.
    m.SetOddEvenRowColor(0xFFFFFF, 0, grid::RGB(243, 249, 251), 0);
    QCOMPARE(m.Look(1, 2).backColor, grid::RGB(243, 249, 251));
    m.SetAttr(1, -1, Attr::BackColor, grid::RGB(225, 225, 225));
    QCOMPARE(m.Look(1, 2).backColor, grid::RGB(225, 225, 225));
    QCOMPARE(m.Look(2, 2).backColor, grid::RGB(243, 249, 251));
}

void TestSheetModel::lookFollowsTheLayers_data() {
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    for (int row = 0; row <= 3; ++row)
        for (int col = 0; col <= 3; ++col) QTest::addRow("col %d row %d", col, row) << col << row;
}

// A cell's look takes each attribute from the most particular layer that sets it, as the
// attribute reads: the cell, its row (no colours for the row heading), its column, the sheet
// (fonts only for the row headings); in the heading row the heading cell, then the heading row.
void TestSheetModel::lookFollowsTheLayers() {
    QFETCH(int, col);
    QFETCH(int, row);
    SheetModel m;
    m.SetMaxCols(3);
    m.SetMaxRows(3);
    m.SetAttr(-1, -1, Attr::FontSize, 11.0);
    m.SetAttr(-1, -1, Attr::BackColor, grid::RGB(1, 1, 1));
    m.SetAttr(-1, -1, Attr::Lock, true);
    m.SetAttr(2, -1, Attr::FontBold, true);
    m.SetAttr(2, -1, Attr::ForeColor, grid::RGB(2, 2, 2));
    m.SetAttr(0, -1, Attr::FontUnderline, true);
    m.SetAttr(-1, 2, Attr::BackColor, grid::RGB(3, 3, 3));
    m.SetAttr(-1, 2, Attr::FontItalic, true);
    m.SetAttr(3, 2, Attr::BackColor, grid::RGB(4, 4, 4));
    m.SetAttr(3, 2, Attr::Lock, false);
    m.SetAttr(0, 2, Attr::ForeColor, grid::RGB(6, 6, 6));
    m.SetAttr(-1, 0, Attr::ForeColor, grid::RGB(5, 5, 5));
    m.SetAttr(1, 0, Attr::FontBold, true);
    m.SetAttr(1, 0, Attr::ForeColor, grid::RGB(7, 7, 7));
    const grid::CellLook look = m.Look(col, row);
    QCOMPARE(look.bold, m.GetAttr(col, row, Attr::FontBold).toBool());
    QCOMPARE(look.italic, m.GetAttr(col, row, Attr::FontItalic).toBool());
    QCOMPARE(look.underline, m.GetAttr(col, row, Attr::FontUnderline).toBool());
    QCOMPARE(look.fontSize, m.GetAttr(col, row, Attr::FontSize).toDouble());
    QCOMPARE(look.locked, m.GetAttr(col, row, Attr::Lock).toBool());
    QCOMPARE(look.foreColor, m.GetAttr(col, row, Attr::ForeColor).toInt());
    QCOMPARE(look.backColor, m.GetAttr(col, row, Attr::BackColor).toInt());
    // The layers' own rules, spelt out where they part.
    if (col == 0 && row == 2) {
        QCOMPARE(look.backColor, 0xFFFFFF);  // neither the row's colour nor the sheet's
        QCOMPARE(look.foreColor, grid::RGB(6, 6, 6));
        QVERIFY(look.italic && look.underline);
        QCOMPARE(look.fontSize, 11.0);
    }
    if (col == 3 && row == 2) {
        QCOMPARE(look.backColor, grid::RGB(4, 4, 4));
        QVERIFY(!look.locked && look.italic);
    }
    if (col == 2 && row == 2) QCOMPARE(look.backColor, grid::RGB(3, 3, 3));
    if (col == 2 && row == 1) QCOMPARE(look.backColor, grid::RGB(1, 1, 1));
    if (row == 0) QCOMPARE(look.foreColor, col == 1 ? grid::RGB(7, 7, 7) : grid::RGB(5, 5, 5));
}

void TestSheetModel::mergeRunsAfterSortAndHide() {
    SheetModel m;
    m.SetMaxCols(2);
    const QStringList dates{"05-02", "05-01", "05-02", "05-01", "05-03"};
    const QStringList nos{"7", "1", "7", "2", "9"};
    Fill(m, dates, 1);
    for (int r = 1; r <= 5; ++r) m.SetText(2, r, nos[r - 1]);
    m.SetColMerge(1, grid::kMergeAlways);
    m.SetColMerge(2, grid::kMergeRestricted);
    auto runs = [&](int col) {
        QStringList out;
        for (int r = 1; r <= m.MaxRows(); ++r) {
            int f, l;
            m.MergeRun(col, r, &f, &l);
            out << QStringLiteral("%1-%2").arg(f).arg(l);
        }
        return out.join(' ');
    };
    QCOMPARE(runs(1), QStringLiteral("1-1 2-2 3-3 4-4 5-5"));
    m.SortRows(1, true);
    QCOMPARE(Col(m, 1), QStringLiteral("05-01|05-01|05-02|05-02|05-03"));
    QCOMPARE(Col(m, 2), QStringLiteral("1|2|7|7|9"));
    QCOMPARE(runs(1), QStringLiteral("1-2 1-2 3-4 3-4 5-5"));
    QCOMPARE(runs(2), QStringLiteral("1-1 2-2 3-4 3-4 5-5"));
    // Restricted merging stays inside the runs of the merged column to its left.
    m.SetText(2, 2, "1");
    m.SetText(1, 3, "05-09");
    QCOMPARE(runs(2), QStringLiteral("1-2 1-2 3-3 4-4 5-5"));
    // A hidden row splits nothing: runs close over the visible rows.
    m.SetText(1, 3, "05-02");
    m.SetRowHidden(3, true);
    QCOMPARE(runs(1), QStringLiteral("1-2 1-2 3-3 4-4 5-5"));
    m.SetRowHidden(4, true);
    m.SetRowHidden(3, false);
    QCOMPARE(runs(1), QStringLiteral("1-2 1-2 3-3 4-4 5-5"));
}

void TestSheetModel::tagsTravelWithRows() {
    SheetModel m;
    Fill(m, {"b", "a", "c", "[합 계]"});
    m.SetAttr(0, 2, Attr::CellTag, "subtot");
    m.SetAttr(-1, 2, Attr::BackColor, grid::RGB(224, 255, 224));
    m.SetAttr(0, 4, Attr::CellTag, "gndtot");
    m.SetRowHeight(2, 22);
    m.SetRowHidden(2, true);
    auto tags = [&] {
        QStringList t;
        for (int r = 1; r <= m.MaxRows(); ++r) t << m.Text(1, r) + "=" + m.GetAttr(0, r, Attr::CellTag).toString();
        return t.join(' ');
    };
    m.SortRows(1, true, 1, 3);
    QCOMPARE(tags(), QStringLiteral("a=subtot b= c= [합 계]=gndtot"));
    QCOMPARE(m.Look(1, 1).backColor, grid::RGB(224, 255, 224));
    QCOMPARE(m.RowHeight(1), 22.0);
    QVERIFY(m.RowHidden(1));
    QCOMPARE(m.HiddenRowCount(), 1);
    m.SortRows(1, false);
    QCOMPARE(tags(), QStringLiteral("c= b= a=subtot [합 계]=gndtot"));
    QVERIFY(m.RowHidden(3));
    m.InsertRows(1, 1);  // pushes the last row out
    QCOMPARE(tags(), QStringLiteral("= c= b= a=subtot"));
    QVERIFY(m.RowHidden(4));
    m.DeleteRows(1, 2);
    QCOMPARE(tags(), QStringLiteral("b= a=subtot = ="));
    QVERIFY(m.RowHidden(2));
    QCOMPARE(m.HiddenRowCount(), 1);
    m.DeleteRows(2, 1);
    QCOMPARE(m.HiddenRowCount(), 0);
}

void TestSheetModel::a1Rendering_data() {
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("expected");
    QTest::newRow("row product") << "RC9*RC14" << 5 << 0 << "I5*N5";
    QTest::newRow("range sum") << "SUM(R1C9:R25C9)" << 1 << 0 << "SUM(I1:I25)";
    QTest::newRow("below a heading row") << "RC1/30" << 2 << 1 << "A3/30";
    QTest::newRow("offsets and minus") << "-(R[-1]C27+RC[1])" << 4 << 0 << "-(AA3+AB4)";
}

void TestSheetModel::a1Rendering() {
    QFETCH(QString, formula);
    QFETCH(int, row);
    QFETCH(int, offset);
    QFETCH(QString, expected);
    const grid::FormulaPtr f = grid::Formula::Parse(formula);
    QCOMPARE(f->ToA1(27, row, {}, offset), expected);
    // A1 notation reads back as the same cells.
    const grid::FormulaPtr back = grid::Formula::Parse(expected, grid::kRefStyleA1);
    QVERIFY(back->Valid());
}

// Parsed formulas are shared by their text: a text that reads other cells in the other reference
// style keeps each style's reading, however often and in whichever order it is set.
void TestSheetModel::sameTextInEitherRefStyle() {
    auto sheet = [](int style) {
        auto m = std::make_unique<SheetModel>();
        m->SetRefStyle(style);
        m->SetMaxCols(3);
        m->SetMaxRows(2);
        m->SetText(2, 1, "5");
        return m;
    };
    for (int round = 0; round < 2; ++round) {
        const auto r1c1 = sheet(grid::kRefStyleR1C1);
        r1c1->SetFormula(1, 1, "RC2*2");
        const auto a1 = sheet(grid::kRefStyleA1);
        a1->SetFormula(1, 1, "RC2*2");
        // Column 2 of the formula's row; in A1 style the cell RC2, of a column the sheet does not have.
        QCOMPARE(r1c1->Text(1, 1), QStringLiteral("10"));
        QCOMPARE(a1->Text(1, 1), QStringLiteral("0"));
    }
}

void TestSheetModel::searchRowAndCol() {
    SheetModel m;
    m.SetMaxCols(4);
    m.SetMaxRows(3);
    m.SetText(2, 2, "Apple 사과");
    m.SetText(4, 2, "apple");
    m.SetText(2, 3, "apple");
    QCOMPARE(m.SearchRow(2, 0, -1, "APPLE", 0), 4);
    QCOMPARE(m.SearchRow(2, 0, -1, "사과", 2), 2);
    QCOMPARE(m.SearchRow(2, 2, 3, "apple", 2), -1);
    QCOMPARE(m.SearchCol(2, 2, -1, "apple", 0), 3);
    QCOMPARE(m.SearchCol(2, 0, 1, "apple", 2), -1);
}

ORDAVO_TEST_MAIN(TestSheetModel)
// Emptying the sheet drops every setting of its cells and rows (colours, tags, formulas, hidden
// rows) and none of the heading cells', whose styles sit among theirs; the rows made afterwards
// start plain, and the settings given to them then leave the headings as they were.
void TestSheetModel::emptiedSheetKeepsHeadingStyles() {
    SheetModel m;
    Fill(m, {"1", "2", "3", "4"});
    m.SetMaxCols(3);
    const int heading = grid::RGB(200, 210, 220), cell = grid::RGB(1, 2, 3), row = grid::RGB(4, 5, 6);
    m.SetAttr(1, 1, Attr::BackColor, cell);
    m.SetAttr(2, 0, Attr::BackColor, heading);
    m.SetAttr(0, 2, Attr::CellTag, "subtot");
    m.SetAttr(-1, 3, Attr::ForeColor, row);
    m.SetAttr(3, 0, Attr::FontBold, true);
    m.SetFormula(3, 1, "A1+1");
    m.SetAttr(2, 4, Attr::CellTag, "R");
    m.SetRowHidden(4, true);
    QCOMPARE(m.Text(3, 1), QString("2"));

    m.SetMaxRows(0);
    m.SetMaxRows(4);
    QCOMPARE(m.HiddenRowCount(), 0);
    for (int r = 1; r <= 4; ++r)
        for (int c = 0; c <= 3; ++c) {
            const QString at = QStringLiteral("cell %1,%2").arg(c).arg(r);
            QVERIFY2(m.GetAttr(c, r, Attr::CellTag).toString().isEmpty(), qPrintable(at));
            QVERIFY2(m.Look(c, r).backColor == 0xFFFFFF && m.Look(c, r).foreColor == 0, qPrintable(at));
            QVERIFY2(!m.HasFormula(c, r), qPrintable(at));
        }
    // New settings, more of them than there were before, take the freed styles.
    for (int r = 1; r <= 4; ++r)
        for (int c = 0; c <= 3; ++c) m.SetAttr(c, r, Attr::BackColor, cell);
    m.SetText(1, 1, "5");
    QVERIFY(m.Text(3, 1).isEmpty());
    QCOMPARE(m.Look(2, 0).backColor, heading);
    QVERIFY(m.Look(3, 0).bold);
    QVERIFY(!m.Look(2, 0).bold);
    QCOMPARE(m.Look(2, 3).foreColor, 0);
}

// The style pool after a large list is emptied holds the headings' styles alone, however many the
// list took: the next, smaller list grows it only as far as it asks. The headings keep their
// looks (those set before, amid and after the large list's settings), a column's formula goes
// on working in the new rows, and the large list's own formulas and settings are gone.
void TestSheetModel::emptiedSheetPoolFollowsTheList() {
    SheetModel m;
    m.SetRefStyle(grid::kRefStyleR1C1);
    m.SetMaxCols(4);
    const int early = grid::RGB(200, 210, 220), amid = grid::RGB(10, 20, 30), late = grid::RGB(90, 80, 70);
    const int row = grid::RGB(4, 5, 6);
    m.SetAttr(2, 0, Attr::BackColor, early);
    m.SetFormula(4, -1, "RC1*2");
    const int big = 20000;
    m.SetMaxRows(big);
    for (int r = 1; r <= big; ++r) {
        m.SetText(1, r, QString::number(r));
        m.SetAttr(-1, r, Attr::BackColor, row);
        m.SetAttr(2, r, Attr::CellTag, "t");
        if (r == big / 2) m.SetAttr(3, 0, Attr::BackColor, amid);
    }
    m.SetFormula(3, 1, "RC1+1");
    QCOMPARE(m.Text(3, 1), QString("2"));
    QCOMPARE(m.Text(4, big), QString::number(2 * big));
    QVERIFY(m.StylePoolSize() > size_t(2 * big));

    for (int pass = 0; pass < 2; ++pass) {
        m.SetMaxRows(0);
        QVERIFY2(m.StylePoolSize() <= size_t(3 + pass), qPrintable(QString::number(m.StylePoolSize())));
        m.SetMaxRows(10);
        for (int r = 1; r <= 10; ++r) {
            m.SetText(1, r, QString::number(r + 100));
            QVERIFY(m.GetAttr(2, r, Attr::CellTag).toString().isEmpty());
            QCOMPARE(m.Look(1, r).backColor, 0xFFFFFF);
            if (r % 2) m.SetAttr(-1, r, Attr::BackColor, row);
            m.SetAttr(2, r, Attr::CellTag, QString::number(r));
        }
        QVERIFY2(m.StylePoolSize() <= size_t(3 + pass + 15), qPrintable(QString::number(m.StylePoolSize())));
        QVERIFY(m.Text(3, 1).isEmpty());
        QCOMPARE(m.Text(4, 3), QString("206"));
        QCOMPARE(m.GetAttr(2, 7, Attr::CellTag).toString(), QString("7"));
        QCOMPARE(m.Look(1, 3).backColor, row);
        QCOMPARE(m.Look(1, 4).backColor, 0xFFFFFF);
        QCOMPARE(m.Look(2, 0).backColor, early);
        QCOMPARE(m.Look(3, 0).backColor, amid);
        m.SetAttr(1, 0, Attr::BackColor, late);
        QCOMPARE(m.Look(1, 0).backColor, late);
        QCOMPARE(m.Look(2, 0).backColor, early);
        QCOMPARE(m.Look(4, 0).backColor, 0xFFFFFF);
    }
    // Without the column's formula the new rows hold what is written.
    m.SetFormula(4, -1, "");
    m.SetText(4, 2, "x");
    QCOMPARE(m.Text(4, 2), QString("x"));
}

#include "tst_sheetmodel.moc"
