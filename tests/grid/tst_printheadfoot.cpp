// The header and footer editor: loading code text into the table, writing it back, page-number
// cells, fonts and the reset, against the print in progress.
#include <QFont>
#include <QPushButton>
#include <QRadioButton>
#include <QWindow>
#include <QtTest>

#include "grid/FrmSPPrint_HeaderFooter.h"
#include "grid/GridPrinter.h"
#include "grid/PrintCodes.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpreadPrint.h"
#include "platform/Services.h"
#include "support/TestSupport.h"

using namespace grid;

namespace {

// Column comes first, then row, both counted from 1. Columns 1, 3 and 5 hold the left, centre and
// right text of a line; columns 2, 4 and 6 are the "..." button columns.
QString Cell(FrmSPPrint_HeaderFooter& f, int col, int row) { return f.spHF->Model()->Text(col, row); }

}  // namespace

// Each test builds its own form on the grid made in init(), so what a form loads and saves can be
// checked through PrintSettings(grid_.get()). Settings must be filled before the form is
// constructed, because the constructor already loads the header text into the table.
class TestPrintHeadFoot : public QObject {
    Q_OBJECT
  private slots:
    // Runs before each test and each data row. gPrintGrid must point at the new grid before a form
    // is created. The font dialog hook is static and outlives a form: a failed check leaves
    // fontButton() early, with a hook that refers to a local variable of that test, so it is
    // cleared here.
    void init() {
        testing::ResetEnvironment();
        grid_ = std::make_unique<SpreadGrid>();
        gPrintGrid = grid_.get();
        gsPrintAppName = QStringLiteral("주문");
        FrmSPPrint_HeaderFooter::SetFontDialog({});
    }
    // The forms are locals of the tests and are gone by now, so the grid is destroyed after the
    // form that worked on it.
    void cleanup() { grid_.reset(); }

    void serviceHeaderRoundTrip();
    // QtTest pairs this with loading() by the _data suffix and runs loading() once per row.
    void loading_data();
    void loading();
    void longTextSavedButNotLoaded();
    void fontErrors();
    void fontStateCarriesOver();
    void pageNumberCells();
    void replaceTextWithPageNumbers();
    void footerOptionAndReset();
    void editEnablesSave();
    void fontButton();
    void cancelKeepsSavedOnly();
    void buttonColumnLines();
    void keyboardInTable();

  private:
    std::unique_ptr<SpreadGrid> grid_;
};

// Loads a header made by BuildPrintHeader, saves it unchanged with OK and compares the code text.
// The text keeps its places and lines, but the font codes come back in another form: every filled
// cell is written with its complete font.
void TestPrintHeadFoot::serviceHeaderRoundTrip() {
    GridPrintSettings& s = PrintSettings(grid_.get());
    s.header = BuildPrintHeader(QStringLiteral("주문서(발주)"), QStringLiteral("거래처: 한빛"), QStringLiteral("2026-12"), 16);
    FrmSPPrint_HeaderFooter f;
    QCOMPARE(f.spHF->MaxRows(), 9);
    QCOMPARE(f.spHF->MaxCols(), 6);
    QCOMPARE(f.spHF->Model()->Text(0, 3), QStringLiteral("Line 3"));
    QCOMPARE(Cell(f, 3, 1), QStringLiteral("주문서(발주)"));
    QCOMPARE(Cell(f, 1, 3), QStringLiteral("거래처: 한빛"));
    QCOMPARE(Cell(f, 3, 3), QStringLiteral("2026-12"));
    // The title cell took the font in force at its "/c": font 5's, 9 points regular.
    f.spHF->setCol(3);
    f.spHF->setRow(1);
    // The font getters read the cell chosen by setCol and setRow, so both must be set before each
    // group of checks.
    QCOMPARE(f.spHF->FontSize(), 9.0);
    QVERIFY(!f.spHF->FontBold());
    f.spHF->setCol(1);
    f.spHF->setRow(3);
    QCOMPARE(f.spHF->FontSize(), 10.0);
    QVERIFY(f.spHF->FontBold());
    QCOMPARE(f.spHF->FontName(), QStringLiteral("굴림체"));

    f.cmdOK->click();
    const QString cell9 = QStringLiteral("/fn\"굴림체\"/fz\"9\"/fb0/fi0/fu0/fk0");
    const QString cell10 = QStringLiteral("/fn\"굴림체\"/fz\"10\"/fb1/fi0/fu0/fk0");
    QCOMPARE(s.header, cell9 + QStringLiteral("/c주문서(발주)/n/n") + cell10 + QStringLiteral("/l거래처: 한빛") + cell10 +
                           QStringLiteral("/c2026-12/n"));
    // The title now prints in 9 points.
    const auto lines = ParsePrintCodes(s.header, DefaultPrintFont());
    QCOMPARE(lines[0].place[1].at(0).font.size, 9.0);
    QCOMPARE(PlaceText(lines[2], 0, 1, 1), QStringLiteral("거래처: 한빛"));
}

// The expected cells must be listed line by line and from left to right, because loading()
// compares the lists in order.
void TestPrintHeadFoot::loading_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("cells");  // "col,row=text" of every text cell holding text
    QTest::newRow("three places, two lines") << "/lA/cB/n/rC/n" << QStringList{"1,1=A", "3,1=B", "5,2=C"};
    // The "a" is lost as well: the cell ends up with "b" alone, not "ab" or "a/b".
    QTest::newRow("double slash loses both slashes") << "/la//b/n" << QStringList{"1,1=b"};
    // A run is stored when the slash of the next code ends it. "A" is closed by "/c", while
    // nothing follows "B".
    QTest::newRow("last run without slash is not loaded") << "/lA/cB" << QStringList{"1,1=A"};
    QTest::newRow("text before any code: left cell") << "Hi/n" << QStringList{"1,1=Hi"};
    QTest::newRow("unknown codes dropped") << "/lA/x/cB/n" << QStringList{"1,1=A", "3,1=B"};
    // A cell holds either text or the page number, so "Page " gives way to the marker.
    QTest::newRow("page number") << "/rPage /p/n" << QStringList{"5,1=<Page Number>"};
    QTest::newRow("the service footer")
        << BuildPrintFooter(true, QString(), 16, true, true) << QStringList{"1,2=c"};
    // Shows that loading clears the table, since loading() has put other text there first.
    QTest::newRow("empty") << "" << QStringList();
    // A run of 99 characters is the longest that loads; at 100 the loading stops there.
    QTest::newRow("run of 99") << "/l" + QString(99, QLatin1Char('x')) + "/cB/n"
                               << QStringList{"1,1=" + QString(99, QLatin1Char('x')), "3,1=B"};
    // What was loaded before the long run stays: "A" is kept, while the run and the "B" after it
    // are missing.
    QTest::newRow("run of 100") << "/lA/n/l" + QString(100, QLatin1Char('x')) + "/cB/n" << QStringList{"1,1=A"};
}

void TestPrintHeadFoot::loading() {
    QFETCH(QString, text);
    QFETCH(QStringList, cells);
    FrmSPPrint_HeaderFooter f;
    // Old text goes in first, so that a cell the second load fails to clear shows up as an extra
    // entry in the list.
    f.GetHeaderDetail(QStringLiteral("/lold/cold/rold/nold/n"));
    f.GetHeaderDetail(text);
    QStringList got;
    for (int r = 1; r <= 9; ++r)
        for (int c = 1; c <= 5; c += 2)
            if (!Cell(f, c, r).isEmpty()) got << QStringLiteral("%1,%2=%3").arg(c).arg(r).arg(Cell(f, c, r));
    QCOMPARE(got, cells);
    // A load cut short by a long run is silent too; only the font errors in fontErrors() bring up
    // a message.
    QVERIFY(testing::Env().messages->boxes.isEmpty());
}

// Saving has no limit at 99 characters but loading does, so a 120-character cell reaches the
// settings whole and does not come back into the table.
void TestPrintHeadFoot::longTextSavedButNotLoaded() {
    FrmSPPrint_HeaderFooter f;
    const QString longText(120, QLatin1Char('x'));
    f.spHF->SetText(3, 1, longText);
    f.spHF->SetText(1, 2, QStringLiteral("after"));
    f.SaveConfiguration();
    const QString saved = PrintSettings(grid_.get()).header;
    QVERIFY(saved.contains(QStringLiteral("/c") + longText + QStringLiteral("/n")));
    f.GetHeaderDetail(saved);
    QCOMPARE(Cell(f, 3, 1), QString());
    // Both cells were filled by SetText above, so their being empty also shows that the table is
    // cleared before the loading stops.
    QCOMPARE(Cell(f, 1, 2), QString());  // loading stopped at the long run
    QVERIFY(testing::Env().messages->boxes.isEmpty());
}

void TestPrintHeadFoot::fontErrors() {
    FrmSPPrint_HeaderFooter f;
    // The quote after the font name is never closed. "A" is already in its cell by then; the error
    // ends the loading, so "B" is not reached.
    f.GetHeaderDetail(QStringLiteral("/lA/fn\"Arial/cB/n"));
    QCOMPARE(Cell(f, 1, 1), QStringLiteral("A"));
    QCOMPARE(Cell(f, 3, 1), QString());
    QCOMPARE(testing::Env().messages->boxes.size(), 1);
    QCOMPARE(testing::Env().messages->boxes[0].text, QStringLiteral("Error parsing FONT NAME"));
    QCOMPARE(testing::Env().messages->boxes[0].title, QStringLiteral("GetHeaderDetail"));
    // Here the quotes are closed, but 120 digits are too many for a size.
    f.GetHeaderDetail(QStringLiteral("/fz\"") + QString(120, QLatin1Char('1')) + QStringLiteral("\"/lA/n"));
    QCOMPARE(testing::Env().messages->boxes.last().text, QStringLiteral("Error parsing FONT SIZE"));
    // A size that is no whole number is ignored; a slot that is no digit too.
    f.GetHeaderDetail(QStringLiteral("/fz\"12\"/fz\"10.5\"/fsx/lA/n"));
    // m_font is the font in force when loading ends. "10.5" is neither rounded nor reported, so
    // the 12 set before it stays.
    QCOMPARE(f.m_font.size, 12);
}

void TestPrintHeadFoot::fontStateCarriesOver() {
    FrmSPPrint_HeaderFooter f;
    // "/fs2" stores the font as it is at that point, with 14 points. The "/fz" after it changes
    // the current font to 8 and leaves the stored one alone.
    f.GetHeaderDetail(QStringLiteral("/fn\"돋움\"/fz\"14\"/fi1/fs2/fz\"8\"/n"));
    // The next text starts with the font the last one left, and the stored fonts.
    f.GetHeaderDetail(QStringLiteral("/lA/f2/cB/n"));
    f.spHF->setRow(1);
    f.spHF->setCol(1);
    QCOMPARE(f.spHF->FontSize(), 8.0);
    QCOMPARE(f.spHF->FontName(), QStringLiteral("돋움"));
    QVERIFY(f.spHF->FontItalic());
    f.spHF->setCol(3);
    // "/f2" brought back the stored font, so "B" has 14 points although "A" before it has 8.
    QCOMPARE(f.spHF->FontSize(), 14.0);
}

void TestPrintHeadFoot::pageNumberCells() {
    FrmSPPrint_HeaderFooter f;
    // The right click works on the active cell, set by SetActiveCell. The lock and colour checks
    // below read the cell set by setCol and setRow, which is why the position is given twice.
    f.spHF->SetActiveCell(3, 2);
    f.GridRightButtonUp();
    QVERIFY(f.IsPageNumberCell(3, 2));
    f.spHF->setCol(3);
    f.spHF->setRow(2);
    QVERIFY(f.spHF->Lock());
    QCOMPARE(f.spHF->ForeColor(), RGB(128, 128, 128));
    f.SaveConfiguration();
    QVERIFY(PrintSettings(grid_.get()).header.endsWith(QStringLiteral("/c/p/n")));
    QVERIFY(PrintSettings(grid_.get()).header.startsWith(QStringLiteral("/n/fn")));
    // A second right click makes it an empty editable cell again.
    f.GridRightButtonUp();
    QVERIFY(!f.IsPageNumberCell(3, 2));
    QCOMPARE(Cell(f, 3, 2), QString());
    QVERIFY(!f.spHF->Lock());
    QCOMPARE(f.spHF->ForeColor(), 0);
    // A button column takes no page number.
    f.spHF->SetActiveCell(2, 2);
    f.GridRightButtonUp();
    QVERIFY(!f.IsPageNumberCell(2, 2));
    // Neither an empty cell, a page-number cell nor a button column makes the right click ask;
    // only existing text does.
    QVERIFY(testing::Env().messages->boxes.isEmpty());
}

void TestPrintHeadFoot::replaceTextWithPageNumbers() {
    FrmSPPrint_HeaderFooter f;
    f.spHF->SetText(5, 1, QStringLiteral("쪽"));
    f.spHF->SetActiveCell(5, 1);
    // The answer has to be queued before the click, as the question is asked and answered inside
    // GridRightButtonUp.
    testing::Env().messages->answers.push_back(platform::vbNo);
    f.GridRightButtonUp();
    QCOMPARE(Cell(f, 5, 1), QStringLiteral("쪽"));
    const testing::Box box = testing::Env().messages->boxes.at(0);
    QCOMPARE(box.title, QStringLiteral("Replace Existing Text"));
    QCOMPARE(box.icon(), int(platform::vbQuestion));
    QCOMPARE(box.buttons(), int(platform::vbYesNo));
    QVERIFY(box.text.startsWith(QStringLiteral("Inserting page numbering in this cell will overwrite")));
    testing::Env().messages->answers.push_back(platform::vbYes);
    f.GridRightButtonUp();
    QVERIFY(f.IsPageNumberCell(5, 1));
}

void TestPrintHeadFoot::footerOptionAndReset() {
    GridPrintSettings& s = PrintSettings(grid_.get());
    s.header = QStringLiteral("/cHEAD/n");
    s.footer = QStringLiteral("/lFOOT/n");
    FrmSPPrint_HeaderFooter f;
    QVERIFY(f.optApply[0]->isChecked() && f.optApply[0]->font().bold());
    QCOMPARE(Cell(f, 3, 1), QStringLiteral("HEAD"));
    // Choosing the other option reloads the whole table from that text, so "HEAD" must vanish as
    // "FOOT" appears.
    f.optApply[1]->click();
    QCOMPARE(Cell(f, 1, 1), QStringLiteral("FOOT"));
    QCOMPARE(Cell(f, 3, 1), QString());
    QCOMPARE(f.cmdSave->text(), QStringLiteral("Save Footer Text"));
    QVERIFY(f.optApply[1]->font().bold() && !f.optApply[0]->font().bold());
    // Reset asks, then clears only the selected text.
    testing::Env().messages->answers.push_back(platform::vbNo);
    f.cmdReset->click();
    QCOMPARE(s.footer, QStringLiteral("/lFOOT/n"));
    testing::Env().messages->answers.push_back(platform::vbYes);
    f.cmdReset->click();
    QCOMPARE(testing::Env().messages->boxes.last().title, QStringLiteral("Clear Text"));
    QVERIFY(s.footer.isEmpty());
    QCOMPARE(s.header, QStringLiteral("/cHEAD/n"));
    QCOMPARE(Cell(f, 1, 1), QString());
    f.optApply[0]->click();
    QCOMPARE(f.cmdSave->text(), QStringLiteral("Save Header Text"));
    QCOMPARE(Cell(f, 3, 1), QStringLiteral("HEAD"));
}

void TestPrintHeadFoot::editEnablesSave() {
    FrmSPPrint_HeaderFooter f;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QVERIFY(!f.cmdSave->isEnabled());
    f.spHF->SetActiveCell(1, 4);
    f.spHF->StartEdit();
    // Opening the editor is enough to enable Save; no key has been typed yet.
    QVERIFY(f.cmdSave->isEnabled());
    QTest::keyClicks(f.spHF->Editor(), QStringLiteral("note"));
    // click() does not move the focus out of the table, so the text still in the open editor has
    // to be part of what is saved.
    f.cmdSave->click();
    QVERIFY(!f.cmdSave->isEnabled());
    QVERIFY(PrintSettings(grid_.get()).header.endsWith(QStringLiteral("/lnote/n")));
    QCOMPARE(PrintSettings(grid_.get()).header.count(QStringLiteral("/n")), 4);
}

void TestPrintHeadFoot::fontButton() {
    QFont offered;
    // Stands in for the font dialog: it gets the cell's font by reference, may change it, and
    // returns true for OK.
    FrmSPPrint_HeaderFooter::SetFontDialog([&](QFont& font, QWidget*) {
        offered = font;
        font = QFont(QStringLiteral("NanumMyeongjo"));
        font.setPointSizeF(12.5);
        font.setBold(true);
        font.setUnderline(true);
        return true;
    });
    FrmSPPrint_HeaderFooter f;
    f.spHF->SetText(1, 1, QStringLiteral("A"));
    // The button in column 2 sets the font of the text cell to its left, (1, 1).
    f.FontButton(2, 1);
    QCOMPARE(offered.pointSizeF(), f.spHF->font().pointSizeF());
    // The 12.5 points chosen are written as 12. Sizes in the code text are whole numbers, and
    // loading would ignore "12.5".
    QCOMPARE(f.GetCellData(1, 1), QStringLiteral("/fn\"NanumMyeongjo\"/fz\"12\"/fb1/fi0/fu1/fk0/lA"));
    // A cancelled dialog changes nothing.
    FrmSPPrint_HeaderFooter::SetFontDialog([](QFont&, QWidget*) { return false; });
    f.FontButton(2, 1);
    QCOMPARE(f.GetCellData(1, 1), QStringLiteral("/fn\"NanumMyeongjo\"/fz\"12\"/fb1/fi0/fu1/fk0/lA"));
}

void TestPrintHeadFoot::cancelKeepsSavedOnly() {
    GridPrintSettings& s = PrintSettings(grid_.get());
    s.header = QStringLiteral("/cHEAD/n");
    FrmSPPrint_HeaderFooter f;
    f.spHF->SetText(1, 1, QStringLiteral("saved"));
    // Called directly, since click() does nothing on a disabled button and only an edit is known
    // here to enable Save.
    f.cmdSave_Click();
    const QString saved = s.header;
    QVERIFY(saved.contains(QStringLiteral("/lsaved")));
    f.spHF->SetText(1, 2, QStringLiteral("dropped"));
    f.cmdCancel->click();
    QCOMPARE(s.header, saved);
}

// The table has no grid lines; a light grey line runs down the right side of each "..." column,
// and nowhere else.
void TestPrintHeadFoot::buttonColumnLines() {
    FrmSPPrint_HeaderFooter f;
    f.resize(800, 400);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    SpreadGrid* g = f.spHF;
    const QImage shot = g->viewport()->grab().toImage();
    const QColor grey(192, 192, 192);
    for (int col = 1; col <= 6; ++col) {
        // The view counts columns from 0, the table from 1. A column that starts at 100 and is 50
        // wide has its last pixel at 149, where the line is drawn.
        const int right = g->columnViewportPosition(col - 1) + g->columnWidth(col - 1) - 1;
        const int middle = g->columnViewportPosition(col - 1) + g->columnWidth(col - 1) / 2;
        for (int row : {1, 5, 9}) {
            const int top = g->rowViewportPosition(row - 1);
            // Half the row height keeps the sample away from the row's own borders.
            const int y = top + g->rowHeight(row - 1) / 2;
            const QColor edge = shot.pixelColor(right, y);
            if (col % 2 == 0) {
                QCOMPARE(edge, grey);
            } else {
                QCOMPARE(edge, QColor(Qt::white));
                // No line under a text cell either.
                QCOMPARE(shot.pixelColor(middle, top + g->rowHeight(row - 1) - 1), QColor(Qt::white));
            }
        }
    }
}

// Keys as the keyboard sends them to the active window: the editor opens with typing going into
// "Line 1 Left"; Tab and Shift+Tab go from text cell to text cell, over the "..." columns and a
// page-number cell, from a line's right cell to the next line; past the last cell the focus goes
// on to the buttons.
void TestPrintHeadFoot::keyboardInTable() {
    PrintSettings(grid_.get()).header = QStringLiteral("/c/p/n");
    FrmSPPrint_HeaderFooter f;
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    // Keys sent to the window go to whichever widget has the focus, the table or its open editor,
    // so the focus handling is tested along with the keys.
    QWindow* keyboard = f.windowHandle();
    SpreadGrid* g = f.spHF;
    QVERIFY(QApplication::focusWidget() == g);
    QCOMPARE(QPoint(g->ActiveCol(), g->ActiveRow()), QPoint(1, 1));
    // This key both opens the editor and becomes its first character; the Tab after it stores the
    // text and moves on.
    QTest::keyClick(keyboard, Qt::Key_A);
    QTest::keyClick(keyboard, Qt::Key_Tab);
    QCOMPARE(Cell(f, 1, 1), QStringLiteral("a"));
    QCOMPARE(QPoint(g->ActiveCol(), g->ActiveRow()), QPoint(5, 1));  // over the page number
    QTest::keyClick(keyboard, Qt::Key_B);
    QTest::keyClick(keyboard, Qt::Key_Tab);
    QCOMPARE(Cell(f, 5, 1), QStringLiteral("b"));
    QCOMPARE(QPoint(g->ActiveCol(), g->ActiveRow()), QPoint(1, 2));
    QTest::keyClick(keyboard, Qt::Key_Tab);
    QCOMPARE(QPoint(g->ActiveCol(), g->ActiveRow()), QPoint(3, 2));
    QTest::keyClick(keyboard, Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(keyboard, Qt::Key_Backtab, Qt::ShiftModifier);
    // Two steps back from (3, 2): first to (1, 2), then to the right cell of the line above.
    QCOMPARE(QPoint(g->ActiveCol(), g->ActiveRow()), QPoint(5, 1));
    // isAncestorOf is false for the widget itself, so the table and an editor inside it are
    // checked separately.
    QVERIFY(g->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == g);
    g->SetActiveCell(5, 9);
    QTest::keyClick(keyboard, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.cmdOK));
    QVERIFY(testing::Env().messages->boxes.isEmpty());
}

// The moc include has to follow because the Q_OBJECT class is declared in this source file and not
// in a header.
ORDAVO_TEST_MAIN(TestPrintHeadFoot)
#include "tst_printheadfoot.moc"
