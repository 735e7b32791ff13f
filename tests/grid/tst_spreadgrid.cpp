// The grid on a screen: the order of its editing events, key events from the editor, events of
// changes made by code, and a sort by a heading click.
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

#include "controls/TextFormat.h"
#include "grid/SpreadDelegate.h"
#include "grid/SpreadGrid.h"
#include "platform/Messages.h"
#include "support/TestSupport.h"

using grid::SpreadGrid;

namespace {

// Types text into w ("\b" is Backspace).
void TypeText(QWidget* w, const QString& text) {
    for (QChar ch : text) {
        if (ch == u'\b')
            QTest::keyClick(w, Qt::Key_Backspace);
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

QWidget* Focused() { return QApplication::focusWidget(); }

// Shows the grid, whose edit mode is permanent, and opens the editor of a cell.
void OpenEditor(SpreadGrid& grid, int col, int row) {
    grid.setEditModePermanent(true);
    grid.resize(400, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.activateWindow();
    grid.setFocus();
    grid.SetActiveCell(col, row);
    QTRY_VERIFY(grid.IsEditing());
}

}  // namespace

class TestSpreadGrid : public QObject {
    Q_OBJECT
  private slots:
    void init() { testing::ResetEnvironment(); }
    void editLeaveOpensBoxAndLeaveCellCancels();
    void keysFromEditorReachHandlers();
    void newLastRowScrollsIntoView();
    void layoutSetWhileNotDrawnShows_data();
    void layoutSetWhileNotDrawnShows();
    void codeChangesRaiseEvents();
    void headingClickSortsAroundEvents();
    void numberNeverLosesDigits_data();
    void numberNeverLosesDigits();
    void marksNeverRunOver();
    void keptTextWidthsFollowFontAndText();
    void gridLinesRunAlongEachCellsEdges();
    void numberEntryNeverBecomesAnotherNumber_data();
    void numberEntryNeverBecomesAnotherNumber();
    void textCellHoldsOnlyTheEdit_data();
    void textCellHoldsOnlyTheEdit();
    void valueWrittenUnderEditorIsTypedOver_data();
    void valueWrittenUnderEditorIsTypedOver();
};

void TestSpreadGrid::editLeaveOpensBoxAndLeaveCellCancels() {
    SpreadGrid grid;
    grid.setMaxCols(5);
    grid.setMaxRows(3);
    grid.setEditModePermanent(true);
    grid.setEditModeReplace(true);
    grid.resize(600, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.activateWindow();
    grid.setFocus();
    grid.SetActiveCell(4, 3);
    QTRY_VERIFY(grid.IsEditing());

    QStringList log;
    QString textSeenByHandler;
    bool editorOpenInHandler = true;
    connect(&grid, &SpreadGrid::EditMode, this, [&](int col, int row, int mode, bool changed) {
        log << QStringLiteral("EditMode %1,%2 %3 %4").arg(col).arg(row).arg(mode).arg(changed);
        if (mode == 0 && changed) {
            textSeenByHandler = grid.Model()->Text(col, row);
            editorOpenInHandler = grid.IsEditing();
            platform::MsgInfo(QStringLiteral("저장: ") + textSeenByHandler);  // a modal box
        }
    });
    connect(&grid, &SpreadGrid::LeaveCell, this, [&](int col, int row, int newCol, int newRow, bool& cancel) {
        log << QStringLiteral("LeaveCell %1,%2 > %3,%4").arg(col).arg(row).arg(newCol).arg(newRow);
        if (row == newRow && col == 4) {
            cancel = true;
            grid.SetActiveCell(2, row);
        }
    });
    connect(&grid, &SpreadGrid::KeyPress, this, [&](int& key) {
        if (key == 13) log << QStringLiteral("KeyPress 13");
    });

    QPointer<QWidget> first = grid.Editor();
    QVERIFY(first);
    TypeText(Focused(), QStringLiteral("사과"));
    QCOMPARE(grid.Model()->Text(4, 3), QString());  // nothing written while typing
    QTest::keyClick(Focused(), Qt::Key_Return);
    // The editor has closed and the cell holds the text at once; the events follow from the loop.
    QCOMPARE(grid.Model()->Text(4, 3), QStringLiteral("사과"));
    QTRY_COMPARE(grid.ActiveCol(), 2);
    QTRY_VERIFY(grid.IsEditing());
    QCOMPARE(log, QStringList({"KeyPress 13", "EditMode 4,3 0 1", "LeaveCell 4,3 > 5,3", "EditMode 2,3 1 0"}));
    QCOMPARE(textSeenByHandler, QStringLiteral("사과"));
    QVERIFY(!editorOpenInHandler);
    QCOMPARE(testing::Env().messages->boxes.size(), 1);
    QCOMPARE(testing::Env().messages->boxes[0].text, QStringLiteral("저장: 사과"));
    QCOMPARE(grid.ActiveRow(), 3);
    QTRY_VERIFY(!first);  // the first editor is gone
    QCOMPARE(grid.findChildren<QLineEdit*>().size(), 1);
    QCOMPARE(qobject_cast<QLineEdit*>(grid.Editor())->text(), QString());

    // Leaving a cell without a change reports no change and writes nothing.
    log.clear();
    QSignalSpy advance(&grid, &SpreadGrid::Advance);
    QTest::keyClick(Focused(), Qt::Key_Down);  // past the last row: no move
    QCOMPARE(advance.size(), 1);
    QCOMPARE(advance[0][0].toBool(), true);
    QTest::keyClick(Focused(), Qt::Key_Up);
    QTRY_COMPARE(log.size(), 3);
    QCOMPARE(log, QStringList({"EditMode 2,3 0 0", "LeaveCell 2,3 > 2,2", "EditMode 2,2 1 0"}));
    QVERIFY(grid.Model()->Text(2, 3).isEmpty());
}

// Rows added while the grid is not drawn, then the new last row made active, as a line is added:
// the grid scrolls it fully into view although its layout waits for the event loop.
void TestSpreadGrid::newLastRowScrollsIntoView() {
    SpreadGrid grid;
    grid.setMaxCols(3);
    grid.setMaxRows(3);
    grid.resize(300, 150);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    for (int n = 4; n <= 30; ++n) {
        grid.setReDraw(false);
        grid.setMaxRows(n);
        grid.setReDraw(true);
        grid.SetActiveCell(1, n);
        const int top = grid.rowViewportPosition(n - 1);
        QVERIFY2(top >= 0 && top + grid.rowHeight(n - 1) <= grid.viewport()->height(), qPrintable(QString::number(n)));
    }
}

// What code sets on the layout while the grid is not drawn shows once it is drawn again, and rows
// added at the end (as the order window adds a line) leave rows of their own height or hidden as
// they were and show at the default height themselves.
void TestSpreadGrid::layoutSetWhileNotDrawnShows_data() {
    QTest::addColumn<int>("change");
    QTest::addRow("column hidden") << 0;
    QTest::addRow("column width") << 1;
    QTest::addRow("row height") << 2;
    QTest::addRow("row hidden") << 3;
    QTest::addRow("rows added below a row of its own height") << 4;
    QTest::addRow("rows added below a hidden row") << 5;
}

void TestSpreadGrid::layoutSetWhileNotDrawnShows() {
    QFETCH(int, change);
    SpreadGrid grid;
    grid.setMaxCols(3);
    grid.setMaxRows(3);
    grid.resize(300, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    const int defaultHeight = grid.rowHeight(0);
    const int tall = grid.RowHeightToPixels(30);
    QVERIFY(tall > defaultHeight);
    grid.setCol(2);
    grid.setRow(2);
    if (change == 4) grid.SetRowHeight(2, 30);
    if (change == 5) grid.setRowHidden(true);
    grid.setReDraw(false);
    switch (change) {
    case 0: grid.setColHidden(true); break;
    case 1: grid.SetColWidth(2, 20); break;
    case 2: grid.SetRowHeight(2, 30); break;
    case 3: grid.setRowHidden(true); break;
    default: grid.setMaxRows(6); break;
    }
    grid.setReDraw(true);
    switch (change) {
    case 0: QVERIFY(grid.isColumnHidden(1)); break;
    case 1: QCOMPARE(grid.columnWidth(1), grid.ColWidthToPixels(20)); break;
    case 2:
    case 4: QCOMPARE(grid.rowHeight(1), tall); break;
    case 3:
    case 5: QVERIFY(grid.isRowHidden(1)); break;
    }
    for (int r = 3; r < grid.MaxRows(); ++r) {
        QVERIFY(!grid.isRowHidden(r));
        QCOMPARE(grid.rowHeight(r), defaultHeight);
    }
}

void TestSpreadGrid::keysFromEditorReachHandlers() {
    SpreadGrid grid;
    grid.setMaxCols(3);
    grid.setMaxRows(2);
    grid.setEditModePermanent(true);
    grid.setCol(2);
    grid.setRow(-1);
    grid.setTypeMaxEditLen(5);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.activateWindow();
    grid.setFocus();
    grid.SetActiveCell(2, 1);
    QTRY_VERIFY(grid.IsEditing());
    QList<int> downs;
    connect(&grid, &SpreadGrid::KeyDown, this, [&](int& code, int) {
        downs << code;
        if (code == 115) code = 0;  // F4 swallowed
    });
    connect(&grid, &SpreadGrid::KeyPress, this, [&](int& ascii) {
        if (ascii == 'x') ascii = 0;  // dropped
        if (ascii == 'a') ascii = 'A';
    });
    QTest::keyClicks(Focused(), "axbcdefg");
    QTest::keyClick(Focused(), Qt::Key_F4);
    QCOMPARE(qobject_cast<QLineEdit*>(grid.Editor())->text(), QStringLiteral("Abcde"));
    QVERIFY(downs.contains(115));
    QVERIFY(grid.IsEditing());
    // Escape puts the editor back; the cell was never written.
    QTest::keyClick(Focused(), Qt::Key_Escape);
    grid.FlushEvents();
    QVERIFY(grid.Model()->Text(2, 1).isEmpty());
}

void TestSpreadGrid::codeChangesRaiseEvents() {
    SpreadGrid grid;
    grid.SetRefStyle(grid::kRefStyleR1C1);
    grid.setMaxCols(4);
    grid.setCol(1);
    grid.setRow(-1);
    grid.setCellType(grid::kCellTypeCheckBox);
    grid.setCol(4);
    grid.setFormula("RC2*RC3");
    grid.setMaxRows(2);
    QSignalSpy buttons(&grid, &SpreadGrid::ButtonClicked);
    QSignalSpy changes(&grid, &SpreadGrid::Change);
    grid.SetText(1, 2, "1");
    grid.SetText(1, 2, "1");  // no change, no event
    grid.SetText(1, 2, "");
    QCOMPARE(buttons.size(), 2);
    QCOMPARE(buttons[0], QList<QVariant>({1, 2, 1}));
    QCOMPARE(buttons[1], QList<QVariant>({1, 2, 0}));
    grid.SetText(2, 1, 3.5);
    QCOMPARE(changes.size(), 0);  // 0 x empty stays 0
    grid.SetText(3, 1, 2);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes[0], QList<QVariant>({4, 1}));
    QVariant v;
    QVERIFY(grid.GetText(4, 1, v));
    QCOMPARE(v.toString(), QStringLiteral("7"));
    QVERIFY(!grid.GetText(4, 3, v));
    QCOMPARE(v.toString(), QString());
}

void TestSpreadGrid::headingClickSortsAroundEvents() {
    SpreadGrid grid;
    grid.setMaxCols(2);
    grid.setMaxRows(4);
    grid.setUserColAction(1);
    const QStringList names{"나", "다", "가", "[합 계]"};
    for (int r = 1; r <= 4; ++r) grid.SetText(1, r, names[r - 1]);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QStringList log;
    connect(&grid, &SpreadGrid::BeforeUserSort, this, [&](int col, int state, int&) {
        log << QStringLiteral("before %1 %2").arg(col).arg(state);
        grid.setMaxRows(grid.MaxRows() - 1);  // the total row leaves before the sort
    });
    connect(&grid, &SpreadGrid::AfterUserSort, this, [&](int col) {
        log << QStringLiteral("after %1").arg(col);
        grid.setMaxRows(grid.MaxRows() + 1);
        grid.SetText(1, grid.MaxRows(), "[합 계]");
    });
    connect(&grid, &SpreadGrid::Click, this, [&](int col, int row) { log << QStringLiteral("click %1,%2").arg(col).arg(row); });
    QHeaderView* h = grid.horizontalHeader();
    const QPoint p(h->sectionViewportPosition(0) + h->sectionSize(0) / 2, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    grid.FlushEvents();
    QCOMPARE(log, QStringList({"click 1,0", "before 1 1", "after 1"}));
    QStringList order;
    for (int r = 1; r <= grid.MaxRows(); ++r) order << grid.Model()->Text(1, r);
    QCOMPARE(order, QStringList({"가", "나", "다", "[합 계]"}));
    QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    grid.FlushEvents();
    order.clear();
    for (int r = 1; r <= grid.MaxRows(); ++r) order << grid.Model()->Text(1, r);
    QCOMPARE(order, QStringList({"다", "나", "가", "[합 계]"}));
}

// A text cell with a maximum edit length holds what the user types or pastes to it, with the
// notice; a stored text longer than that is shown whole in the editor, and may be shortened but
// not made longer (refused with a notice naming the length). Left unedited it is never cut.
void TestSpreadGrid::textCellHoldsOnlyTheEdit_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("edit");  // "type x", "backspace", "paste ..." or "" (none)
    QTest::addColumn<QString>("want");
    QTest::addColumn<QStringList>("told");
    QTest::newRow("stored longer, left as shown") << "abcdefgh" << "" << "abcdefgh" << QStringList();
    QTest::newRow("stored longer, a key typed") << "abcdefgh" << "type x" << "abcdefgh"
                                               << QStringList{controls::OverLimitNotice(8, 5, false)};
    QTest::newRow("stored longer, shortened") << "abcdefgh" << "backspace" << "abcdefg" << QStringList();
    QTest::newRow("a paste cut to the length") << "ab" << "paste 123456789" << "ab123"
                                              << QStringList{controls::CutNotice(5)};
}

void TestSpreadGrid::textCellHoldsOnlyTheEdit() {
    QFETCH(QString, stored);
    QFETCH(QString, edit);
    QFETCH(QString, want);
    QFETCH(QStringList, told);
    SpreadGrid grid;
    grid.setMaxCols(2);
    grid.setMaxRows(2);
    grid.setCol(1);
    grid.setRow(-1);
    grid.setTypeMaxEditLen(5);
    grid.SetText(1, 1, stored);
    OpenEditor(grid, 1, 1);
    if (QTest::currentTestFailed()) return;
    auto* editor = qobject_cast<QLineEdit*>(grid.Editor());
    QVERIFY(editor);
    QCOMPARE(editor->text(), stored);
    editor->setCursorPosition(int(stored.size()));
    if (edit == QLatin1String("type x")) {
        QTest::keyClick(Focused(), 'x');
    } else if (edit == QLatin1String("backspace")) {
        QTest::keyClick(Focused(), Qt::Key_Backspace);
    } else if (edit.startsWith(QLatin1String("paste "))) {
        QApplication::clipboard()->setText(edit.mid(6));
        QTest::keyClick(Focused(), Qt::Key_V, Qt::ControlModifier);
    }
    QCoreApplication::processEvents();
    QTest::keyClick(Focused(), Qt::Key_Return);
    grid.FlushEvents();
    QCOMPARE(grid.Model()->Text(1, 1), want);
    QStringList said;
    for (const auto& b : testing::Env().messages->boxes) said << b.text;
    QCOMPARE(said, told);
}

// A value the program writes into the active cell while its editor shows the value to be typed
// over (a reread, a recalculation) reaches the editor and loses its selection; the user's first
// key, Backspace or paste still replaces the whole value, as it would have before the write.
void TestSpreadGrid::valueWrittenUnderEditorIsTypedOver_data() {
    QTest::addColumn<QString>("edit");  // "type 7", "backspace" or "paste 99"
    QTest::addColumn<QString>("want");
    QTest::newRow("a key") << "type 7" << "7";
    QTest::newRow("backspace") << "backspace" << "";
    QTest::newRow("a paste") << "paste 99" << "99";
}

void TestSpreadGrid::valueWrittenUnderEditorIsTypedOver() {
    QFETCH(QString, edit);
    QFETCH(QString, want);
    SpreadGrid grid;
    grid.setMaxCols(2);
    grid.setMaxRows(2);
    grid.setEditModeReplace(true);
    grid.SetText(1, 1, QStringLiteral("12"));
    OpenEditor(grid, 1, 1);
    if (QTest::currentTestFailed()) return;
    auto* editor = qobject_cast<QLineEdit*>(grid.Editor());
    QVERIFY(editor);
    QCOMPARE(editor->selectedText(), QStringLiteral("12"));
    grid.SetText(1, 1, QStringLiteral("345"));
    QCOMPARE(editor->text(), QStringLiteral("345"));
    if (edit.startsWith(QLatin1String("type "))) {
        TypeText(Focused(), edit.mid(5));
    } else if (edit == QLatin1String("backspace")) {
        QTest::keyClick(Focused(), Qt::Key_Backspace);
    } else {
        QApplication::clipboard()->setText(edit.mid(6));
        QTest::keyClick(Focused(), Qt::Key_V, Qt::ControlModifier);
    }
    QTest::keyClick(Focused(), Qt::Key_Return);
    QTRY_COMPARE(grid.Model()->Text(1, 1), want);
}

ORDAVO_TEST_MAIN(TestSpreadGrid)
void TestSpreadGrid::numberNeverLosesDigits_data() {
    QTest::addColumn<QString>("display");
    QTest::addColumn<bool>("number");
    QTest::addColumn<int>("spare");  // pixels beyond the text's own width
    QTest::addColumn<QString>("shows");  // "all", "marks" or "cut"
    QTest::newRow("number fits") << "999,999,999,999" << true << 0 << "all";
    QTest::newRow("number one pixel short") << "999,999,999,999" << true << -1 << "marks";
    QTest::newRow("negative number short") << "-1,234.50" << true << -8 << "marks";
    QTest::newRow("empty number") << "" << true << -5 << "all";
    QTest::newRow("text fits") << "0.5mm 적색" << false << 0 << "all";
    QTest::newRow("text short") << "0.5mm 적색" << false << -8 << "cut";
    QTest::newRow("class name short by half a syllable") << "주방·욕실" << false << -6 << "cut";
    QTest::newRow("memo far too long") << "내일 오전 배송 부탁드립니다. 경비실에 맡겨 주세요" << false << -150 << "cut";
}

// What a cell shows of a text that does not fit: a number never loses digits (only # marks), a
// text shows whole characters ending in an ellipsis, never a syllable sliced by the edge.
void TestSpreadGrid::numberNeverLosesDigits() {
    QFETCH(QString, display);
    QFETCH(bool, number);
    QFETCH(int, spare);
    QFETCH(QString, shows);
    QFont font(QStringLiteral("굴림체"));
    font.setPointSizeF(9);
    const QFontMetrics fm(font);
    const int width = fm.horizontalAdvance(display) + spare;
    const QString shown = grid::ShownCellText(display, number, fm, width);
    if (shows == "all") {
        QCOMPARE(shown, display);
        return;
    }
    QVERIFY(!shown.isEmpty());
    if (shows == "marks") {
        // Only marks, filling the width without running over it: no digit is shown.
        QCOMPARE(shown, QString(shown.size(), QLatin1Char('#')));
        QVERIFY(fm.horizontalAdvance(shown) <= std::max(width, fm.horizontalAdvance(QLatin1Char('#'))));
        QVERIFY(fm.horizontalAdvance(shown + QLatin1Char('#')) > width);
        return;
    }
    // Whole characters of the text, then the ellipsis, within the width.
    QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
    QVERIFY2(display.startsWith(shown.chopped(1)), qPrintable(shown));
    QVERIFY(shown.size() < display.size() + 1);
    QVERIFY(fm.horizontalAdvance(shown) <= width);
}

#include "tst_spreadgrid.moc"

// The widths the grid keeps for painting and fitting its texts are those of the font and text
// the cell shows now: after an edit, a bold or larger cell font, and a new font of the grid.
void TestSpreadGrid::keptTextWidthsFollowFontAndText() {
    SpreadGrid grid;
    grid.setMaxCols(1);
    grid.setMaxRows(1);
    auto check = [&grid](const char* step) {
        const grid::CellLook look = grid.Model()->Look(1, 1);
        const QFont font = grid.CellFont(look);
        QVERIFY2(grid.TextAdvance(font, look.display) == QFontMetrics(font).horizontalAdvance(look.display), step);
    };
    grid.SetText(1, 1, QStringLiteral("상품 12 한글이름"));
    check("first text");
    check("measured again");
    grid.SetText(1, 1, QStringLiteral("상품 12 한글이름이 더 길다"));
    check("edited");
    grid.setCol(1);
    grid.setRow(1);
    grid.setFontBold(true);
    check("bold");
    grid.setFontSize(14);
    check("larger");
    QFont f = grid.font();
    f.setPointSizeF(f.pointSizeF() + 4);
    grid.setFont(f);
    grid.setFontSize(0);
    check("grid font");
}

// The # marks of a number too wide for its cell stay within the cell at every width, also in a font
// whose run of marks is wider than its marks one by one.
void TestSpreadGrid::marksNeverRunOver() {
    for (const QString& family : {QStringLiteral("굴림체"), QStringLiteral("굴림"), QStringLiteral("NanumGothic")}) {
        for (qreal size : {8.0, 9.0, 9.75, 11.0}) {
            QFont font(family);
            font.setPointSizeF(size);
            const QFontMetrics fm(font);
            for (int width = fm.horizontalAdvance(QLatin1Char('#')); width < 200; ++width) {
                const QString shown = grid::ShownCellText(QStringLiteral("1,099,999,999,998,900"), true, fm, width);
                if (shown.startsWith(QLatin1Char('1'))) continue;
                QVERIFY2(fm.horizontalAdvance(shown) <= width,
                         qPrintable(QStringLiteral("%1 %2pt, %3 px: %4").arg(family).arg(size).arg(width).arg(shown)));
            }
        }
    }
}

// A number cell never takes a character that would make its entry something other than a number
// it takes. A typed key it cannot take is refused on its own, with a beep: the number typed so far
// stays and so do the keys after it (Enter included). A paste it cannot take refuses the whole
// entry with the message and keeps the cell's number.
void TestSpreadGrid::numberEntryNeverBecomesAnotherNumber_data() {
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<QString>("old");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("want");
    QTest::addColumn<int>("beeps");
    const double neg = -999999999999.0;
    // The point key of a cell without decimals is refused, and so are the decimals typed right
    // after it: 1.5 leaves 1, never 15.
    QTest::newRow("3. without decimals") << 0 << neg << "7" << "3." << false << "3" << 1;
    QTest::newRow("1.5 without decimals") << 0 << neg << "7" << "1.5" << false << "1" << 2;
    QTest::newRow("1.5 without decimals, empty cell") << 0 << neg << "" << "1.5" << false << "1" << 2;
    QTest::newRow("12.75 without decimals") << 0 << neg << "7" << "12.75" << false << "12" << 3;
    QTest::newRow("a point first, without decimals") << 0 << neg << "7" << ".5" << false << "7" << 2;
    QTest::newRow("1.5, Backspace, 3, without decimals") << 0 << neg << "7" << "1.5\b3" << false << "3" << 2;
    QTest::newRow("1,5 typed") << 0 << neg << "7" << "1,5" << false << "15" << 1;
    QTest::newRow("1,5 pasted") << 0 << neg << "7" << "1,5" << true << "7" << 0;
    QTest::newRow("1.5 pasted without decimals") << 0 << neg << "7" << "1.5" << true << "7" << 0;
    QTest::newRow("-3 where negatives are refused") << 0 << 0.0 << "7" << "-3" << false << "3" << 1;
    QTest::newRow("12a") << 0 << neg << "7" << "12a" << false << "12" << 1;
    QTest::newRow("12a pasted") << 0 << neg << "7" << "12a" << true << "7" << 0;
    QTest::newRow("1.255 with two decimals") << 2 << neg << "7" << "1.255" << false << "1.25" << 1;
    QTest::newRow("a second point") << 2 << neg << "7" << "1..5" << false << "1.5" << 1;
    QTest::newRow("a digit beyond the limit") << 0 << neg << "7" << "1234567890123" << false << "123456789012" << 1;
    QTest::newRow("1.5 with one decimal") << 1 << neg << "7" << "1.5" << false << "1.5" << 0;
    QTest::newRow("-3 where negatives are taken") << 0 << neg << "7" << "-3" << false << "-3" << 0;
    QTest::newRow("15 typed") << 0 << 0.0 << "7" << "15" << false << "15" << 0;
    QTest::newRow("1.25 pasted with two decimals") << 2 << neg << "7" << "1.25" << true << "1.25" << 0;
}

void TestSpreadGrid::numberEntryNeverBecomesAnotherNumber() {
    QFETCH(int, decimals);
    QFETCH(double, minimum);
    QFETCH(QString, old);
    QFETCH(QString, entry);
    QFETCH(bool, pasted);
    QFETCH(QString, want);
    QFETCH(int, beeps);
    testing::Env().beeps = 0;
    SpreadGrid grid;
    grid.setMaxCols(2);
    grid.setMaxRows(2);
    grid.setCol(1);
    grid.setRow(-1);
    grid.setCellType(grid::kCellTypeNumber);
    grid.setTypeNumberDecPlaces(decimals);
    grid.setTypeNumberMax(999999999999.0);
    grid.setTypeNumberMin(minimum);
    grid.SetText(1, 1, old);
    grid.setEditModeReplace(true);
    OpenEditor(grid, 1, 1);
    if (QTest::currentTestFailed()) return;
    if (pasted) {
        QApplication::clipboard()->setText(entry);
        QTest::keyClick(Focused(), Qt::Key_V, Qt::ControlModifier);
    } else {
        TypeText(Focused(), entry);
    }
    QTest::keyClick(Focused(), Qt::Key_Return);  // swallowed while a refusal is still to be said
    QCoreApplication::processEvents();
    if (grid.IsEditing()) QTest::keyClick(Focused(), Qt::Key_Return);
    grid.FlushEvents();
    QCOMPARE(grid.Model()->Text(1, 1), want);
    QCOMPARE(testing::Env().beeps, beeps);
    const auto& boxes = testing::Env().messages->boxes;
    if (pasted && want == old) {
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().text, QStringLiteral("입력값이 숫자가 아닙니다. 다시 입력해 주십시요."));
    } else {
        QCOMPARE(boxes.size(), 0);
    }
}

// Each cell shows a grey line along the whole of its right and bottom edges (the corner
// included); equal cells merged down a column show no line between them, but their right edge.
void TestSpreadGrid::gridLinesRunAlongEachCellsEdges() {
    SpreadGrid grid;
    grid.setMaxCols(3);
    grid.setMaxRows(4);
    for (int r = 1; r <= 4; ++r) {
        grid.SetText(1, r, r <= 2 ? QStringLiteral("2026-12-01") : QStringLiteral("2026-12-0%1").arg(r));
        grid.SetText(2, r, QStringLiteral("고객 %1").arg(r));
    }
    grid.setCol(1);
    grid.setColMerge(grid::kMergeAlways);
    grid.resize(400, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    const QImage shot = grid.viewport()->grab().toImage();
    const QColor grey(192, 192, 192);
    for (int c = 1; c <= 3; ++c)
        for (int r = 1; r <= 4; ++r) {
            const int left = grid.columnViewportPosition(c - 1), top = grid.rowViewportPosition(r - 1);
            const int right = left + grid.columnWidth(c - 1) - 1, bottom = top + grid.rowHeight(r - 1) - 1;
            const QString at = QStringLiteral("col %1 row %2").arg(c).arg(r);
            for (int y : {top, (top + bottom) / 2, bottom})
                QVERIFY2(shot.pixelColor(right, y) == grey, qPrintable(at + QStringLiteral(" right edge")));
            const bool joined = c == 1 && r == 1;
            for (int x : {left, (left + right) / 2, right - 1})
                QVERIFY2((shot.pixelColor(x, bottom) == grey) != joined, qPrintable(at + QStringLiteral(" bottom edge")));
        }
}
