// Find in grid: row by row and column by column from the active cell, wrap-around, hidden
// columns, a column range, no match, consecutive presses, and the choices kept for the run.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "grid/FrmFindInSpread.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "platform/Messages.h"
#include "support/TestSupport.h"

using namespace grid;
using testing::Env;

namespace {

// One string per grid row, its cells parted by bars. Whole cells "apple" lie on the diagonal at
// 1,1 2,2 3,3 and 4,4 (column first); "Apple pie" at 5,1 matches only in part, so the two kinds of
// match give different answers.
const QStringList kSheet{
    "apple|x|banana||Apple pie",
    "kiwi|apple||grape|x",
    "|melon|apple||plum",
    "fig||x|apple|",
};

void Fill(SpreadGrid& sp) {
    sp.setMaxCols(5);
    sp.setMaxRows(int(kSheet.size()));
    for (int r = 1; r <= kSheet.size(); ++r) {
        const QStringList cells = kSheet[r - 1].split(QLatin1Char('|'));
        // split() keeps empty parts, so "fig||x|apple|" still gives five cells. A row of kSheet
        // needs exactly four bars, or this index runs past the list.
        for (int c = 1; c <= 5; ++c) sp.SetText(c, r, cells[c - 1]);
    }
}

// Column before row, the order in which find_data() writes "from" and "found", so the strings
// compare directly.
QString Active(const SpreadGrid& sp) { return QStringLiteral("%1,%2").arg(sp.ActiveCol()).arg(sp.ActiveRow()); }

}  // namespace

// find() checks a single press on a dialog that is never shown, one data row at a time;
// pressesWalkThroughMatches() goes through ShowFindInSpread and the real buttons.
class TestFindInGrid : public QObject {
    Q_OBJECT
  private slots:
    void init() { testing::ResetEnvironment(); }
    void firstOpeningIsEmpty();
    void find_data();
    void find();
    void pressesWalkThroughMatches();
    void choicesComeBack();
};

// QtTest runs the slots in the order of their declaration, so this check comes before the tests
// here that enter a word.
void TestFindInGrid::firstOpeningIsEmpty() {
    FrmFindInSpread d;
    QVERIFY(d.txtFindWd()->text().isEmpty());
    QCOMPARE(d.cboFindDir()->currentText(), QStringLiteral("행(가로방향)"));
    QVERIFY(!d.chkSameAll()->isChecked());
    QCOMPARE(d.windowTitle(), QStringLiteral("찾기"));
}

void TestFindInGrid::find_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<int>("dir");  // 0 row by row, 1 column by column
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("minCol");
    QTest::addColumn<int>("maxCol");
    QTest::addColumn<int>("hiddenCol");
    QTest::addColumn<QString>("found");  // "col,row", or "" for the no-match box
    // The active cell 1,1 is itself "apple" but comes last in the search, so the first hit is 5,1.
    QTest::newRow("row: partial, any case, later in the row") << "apple" << false << 0 << "1,1" << -1 << -1 << 0 << "5,1";
    QTest::newRow("row: whole cell, next row") << "apple" << true << 0 << "1,1" << -1 << -1 << 0 << "2,2";
    // Only the empty cell 5,4 follows 4,4, so the search goes on at row 1.
    QTest::newRow("row: wraps to the top") << "apple" << true << 0 << "4,4" << -1 << -1 << 0 << "1,1";
    QTest::newRow("column: next column") << "apple" << true << 1 << "1,1" << -1 << -1 << 0 << "2,2";
    // Columns 3, 4, 5 and 1 hold no "melon"; the part of column 2 above row 4 is reached last.
    QTest::newRow("column: only above the active cell, after the columns to its right")
        << "melon" << false << 1 << "2,4" << -1 << -1 << 0 << "2,3";
    QTest::newRow("row: a hidden column is passed over") << "apple" << true << 0 << "1,1" << -1 << -1 << 2 << "3,3";
    QTest::newRow("column: a hidden column is passed over") << "apple" << true << 1 << "1,1" << -1 << -1 << 2 << "3,3";
    // The next match of the active row lies in a hidden column (2,2): the search goes on in the
    // rows below.
    QTest::newRow("row: a hidden column of the active row is passed over")
        << "apple" << true << 0 << "1,2" << -1 << -1 << 2 << "3,3";
    // The active cell itself lies in a hidden column, with a match below it (2,2).
    QTest::newRow("column: the active cell's hidden column is passed over")
        << "apple" << true << 1 << "2,1" << -1 << -1 << 2 << "3,3";
    // The active cell lies outside the range here, and the match at 2,2 does not count.
    QTest::newRow("row: columns 3 to 5 only") << "apple" << true << 0 << "1,1" << 3 << 5 << 0 << "3,3";
    QTest::newRow("column: columns 3 to 5, wrapping from 3") << "apple" << true << 1 << "5,4" << 3 << 5 << 0 << "3,3";
    // "kiwi" stands only at 1,2, the start itself: that counts as no match and brings the box.
    QTest::newRow("only in the active cell") << "kiwi" << false << 0 << "1,2" << -1 << -1 << 0 << "";
    QTest::newRow("only in the active cell, by column") << "kiwi" << false << 1 << "1,2" << -1 << -1 << 0 << "";
    QTest::newRow("nowhere") << "zzz" << false << 0 << "3,2" << -1 << -1 << 0 << "";
    QTest::newRow("only outside the range") << "kiwi" << false << 1 << "3,1" << 2 << 5 << 0 << "";
}

void TestFindInGrid::find() {
    QFETCH(QString, word);
    QFETCH(bool, whole);
    QFETCH(int, dir);
    QFETCH(QString, from);
    QFETCH(int, minCol);
    QFETCH(int, maxCol);
    QFETCH(int, hiddenCol);
    QFETCH(QString, found);
    SpreadGrid sp;
    Fill(sp);
    // 0 in the data means that no column is hidden.
    if (hiddenCol) SetColHidden(&sp, hiddenCol, true);
    sp.SetActiveCell(from.section(',', 0, 0).toInt(), from.section(',', 1, 1).toInt());
    FrmFindInSpread d;
    d.SetFormInit(&sp, minCol, maxCol);
    // Word, match kind and direction are all set for each data row, since a dialog can come up
    // with the choices of an earlier one.
    d.txtFindWd()->setText(word);
    d.chkSameAll()->setChecked(whole);
    d.cboFindDir()->setCurrentIndex(dir);
    d.cmdFind_Click();
    const QList<testing::Box>& boxes = Env().messages->boxes;
    if (found.isEmpty()) {
        // A failed search must leave the active cell where it was.
        QCOMPARE(Active(sp), from);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().text, QStringLiteral("일치하는 데이터가 없습니다."));
        QCOMPARE(boxes.first().title, QStringLiteral("검색실패"));
        QCOMPARE(boxes.first().icon(), int(platform::vbInformation));
    } else {
        QCOMPARE(Active(sp), found);
        QVERIFY(boxes.isEmpty());
    }
}

// Each press starts from the active cell; the dialog stays open until it is closed. A match's row
// is scrolled to the top.
void TestFindInGrid::pressesWalkThroughMatches() {
    QWidget window;
    auto* sp = new SpreadGrid(&window);
    window.resize(400, 160);
    sp->resize(400, 160);
    Fill(*sp);
    // Fill() cuts the grid to four rows, so the rows are added after it; row 50 lies far below the
    // visible part.
    sp->setMaxRows(60);
    sp->SetText(3, 50, QStringLiteral("pineapple"));
    window.show();
    sp->SetActiveCell(1, 1);
    QStringList visited;
    int topAt50 = 0;
    // Queued before the dialog opens, because ShowFindInSpread returns only once the dialog is
    // closed; the presses run inside that call.
    QTimer::singleShot(0, [&] {
        auto* d = window.findChild<FrmFindInSpread*>();
        QVERIFY(d && d->isVisible());
        d->txtFindWd()->setText(QStringLiteral("APPLE"));
        // Five matches lie beyond the start, and the sixth press wraps round to 1,1.
        for (int i = 0; i < 6; ++i) {
            d->cmdFind()->click();
            visited << Active(*sp);
            // Read during the walk, as the next press leaves row 50 again.
            if (sp->ActiveRow() == 50) topAt50 = sp->TopRow();
        }
        d->cmdClose()->click();
    });
    ShowFindInSpread(sp, -1, -1);
    QCOMPARE(visited, (QStringList{"5,1", "2,2", "3,3", "4,4", "3,50", "1,1"}));
    QCOMPARE(topAt50, 50);
    QVERIFY(Env().messages->boxes.isEmpty());
}

void TestFindInGrid::choicesComeBack() {
    {
        FrmFindInSpread d;
        d.txtFindWd()->setText(QStringLiteral("사과"));
        d.cboFindDir()->setCurrentIndex(1);
        d.chkSameAll()->setChecked(true);
        d.show();
        // Escape closes the dialog without a search, and the choices must be kept all the same.
        QTest::keyClick(&d, Qt::Key_Escape);
        QVERIFY(!d.isVisible());
    }
    // The first dialog is destroyed by now, so the choices cannot come from its widgets.
    FrmFindInSpread again;
    QCOMPARE(again.txtFindWd()->text(), QStringLiteral("사과"));
    QCOMPARE(again.cboFindDir()->currentText(), QStringLiteral("열(세로방향)"));
    QVERIFY(again.chkSameAll()->isChecked());
}

ORDAVO_TEST_MAIN(TestFindInGrid)
#include "tst_findingrid.moc"
