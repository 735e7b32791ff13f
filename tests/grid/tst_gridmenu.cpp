// The grid settings menu and the column chooser: the menu's entries, each command with the input
// boxes answered by the scripted stand-in, the settings kept in the layout file surviving a
// restart of the window, the subtotal views, and the chooser's ticks written and read back.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QColorDialog>
#include <QFile>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "grid/FrmSprRPTCol.h"
#include "grid/GridSettingsMenu.h"
#include "grid/SpreadGrid.h"
#include "grid/modFormIni.h"
#include "grid/modSpread60.h"
#include "platform/IniFile.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "support/TestSupport.h"

using namespace grid;
using testing::Env;

namespace {

// A list window with its grid and a mirror grid, 4 columns and 12 rows.
struct Window {
    QWidget form;
    SpreadGrid* sp;
    SpreadGrid* mirror;
    Window() {
        // The layout file is named after the form, while its sections are named after the grids.
        // The mirror therefore has sections of its own, such as spList_Charge_General.
        form.setObjectName(QStringLiteral("FrmList"));
        sp = new SpreadGrid(&form);
        sp->setObjectName(QStringLiteral("spList"));
        mirror = new SpreadGrid(&form);
        mirror->setObjectName(QStringLiteral("spList_Charge"));
        // Both grids get the same shape and contents, so a mirrored command can be checked with
        // the same expectation on each.
        for (SpreadGrid* g : {sp, mirror}) {
            g->setMaxCols(4);
            g->setMaxRows(12);
            for (int c = 1; c <= 4; ++c) {
                // Row 0 is the heading row; the column chooser lists its columns by these texts.
                g->SetText(c, 0, QStringLiteral("열%1").arg(c));
                g->setCol(c);
                g->setColId(QStringLiteral("id%1").arg(c));
                for (int r = 1; r <= 12; ++r) g->SetText(c, r, QStringLiteral("%1-%2").arg(c).arg(r));
            }
        }
    }
    // Arguments for a command on this window. The grids stay owned by the window, so the result
    // must not outlive it. Tests set further fields, such as bRptCol or suffix, on the returned
    // copy.
    SpreadMenuArgs Args(bool mirrored = true, bool toggle = false) const {
        SpreadMenuArgs a;
        a.frm = const_cast<QWidget*>(&form);
        a.sp = sp;
        a.bMirror = mirrored;
        a.spMirror = mirror;
        a.bToggleTag = toggle;
        return a;
    }
};

// Cuts each menu item down to its two-digit command number and keeps separators as "-", so a whole
// menu compares as one short string: "08 09 - 01 02".
QString Ids(const QStringList& items) {
    QStringList ids;
    for (const QString& i : items) ids << (i == QLatin1String("-") ? i : i.left(2));
    return ids.join(QLatin1Char(' '));
}

// Moves the grid's current cell to column 1 of the row, because FontSize reads the current cell.
// Row 0 gives the heading row.
double FontOf(SpreadGrid* g, int row) {
    g->setCol(1);
    g->setRow(row);
    return g->FontSize();
}

// The mark for a subtotal or grand total row sits in column 0, the row heading, not in a data
// cell.
void Tag(SpreadGrid* g, int row, const QString& tag) {
    g->setCol(0);
    g->setRow(row);
    g->setCellTag(tag);
}

QString HiddenRows(SpreadGrid* g) {
    QStringList rows;
    for (int r = 1; r <= g->MaxRows(); ++r)
        if (g->Model()->RowHidden(r)) rows << QString::number(r);
    return rows.join(QLatin1Char(' '));
}

// Judges a row by its cell in column 2 only and lists the rows that have the separator colour.
QString GreenRows(SpreadGrid* g) {
    QStringList rows;
    for (int r = 1; r <= g->MaxRows(); ++r)
        if (g->Model()->Look(2, r).backColor == kSeparatorBackColor) rows << QString::number(r);
    return rows.join(QLatin1Char(' '));
}

// Runs f as soon as a modal dialog of type T shows.
template <class T>
void WhenShown(std::function<void(T*)> f) {
    // A modal dialog blocks the test until it closes, but timers still fire in the dialog's own
    // event loop. So this has to be called before the command that opens the dialog. The function
    // is captured by value because the timer outlives this call.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, f] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<T*>(w); d && d->isVisible()) {
                // Stopped before f runs, since f may start another event loop, for example by a
                // click that shows a message, and the timer would then call f a second time.
                timer->stop();
                // The timer is still inside its own signal here, so it is deleted later and not at
                // once.
                timer->deleteLater();
                f(d);
                return;
            }
    });
    timer->start();
}

}  // namespace

class TestGridMenu : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        testing::ResetEnvironment();
        // Some tests point this global at a dialog on their stack. A failed check leaves the test
        // before its last line resets the pointer, so it is cleared here for the next one.
        gCMDialog = nullptr;
    }
    void items_data();
    void items();
    void sizeCommands_data();
    void sizeCommands();
    void fontSizeRowsHoldText_data();
    void fontSizeRowsHoldText();
    void reset_data();
    void reset();
    void separators();
    void subTotalViews();
    void rowNumberWidth();
    void evenRowColour();
    void shortcutList();
    void popupRunsTheChosenCommand();
    void reportColumns();
    void hiddenColumns();
    void closeAsksWhenChanged();
};

// Each flag brings its own entries: row headers 09, report columns 04, subtotals 06 and 07, the
// colour dialog 10 and 11. The shortcut entry 05 needs the report columns as well, which the third
// row shows. Entry 00 closes every menu.
void TestGridMenu::items_data() {
    QTest::addColumn<bool>("rowHeaders");
    QTest::addColumn<bool>("rptCol");
    QTest::addColumn<bool>("shortcut");
    QTest::addColumn<bool>("subTot");
    QTest::addColumn<bool>("colourDialog");
    QTest::addColumn<QString>("ids");
    QTest::newRow("the lists' menu") << true << false << false << true << false << "08 09 - 01 02 - 03 - 06 07 - 00";
    QTest::newRow("no row headers, no subtotals") << false << false << false << false << false << "08 - 01 02 - 03 - 00";
    QTest::newRow("shortcuts only with report columns") << true << false << true << false << false
                                                        << "08 09 - 01 02 - 03 - 00";
    QTest::newRow("everything") << true << true << true << true << true
                                << "08 09 - 01 02 - 03 - 04 - 05 - 06 07 - 10 11 - 00";
}

void TestGridMenu::items() {
    QFETCH(bool, rowHeaders);
    QFETCH(bool, rptCol);
    QFETCH(bool, shortcut);
    QFETCH(bool, subTot);
    QFETCH(bool, colourDialog);
    QFETCH(QString, ids);
    Window w;
    w.sp->setRowHeadersShow(rowHeaders);
    QColorDialog dlg;
    // The colour entries depend on the global dialog and not on a field of the arguments.
    if (colourDialog) gCMDialog = &dlg;
    SpreadMenuArgs a = w.Args();
    a.bRptCol = rptCol;
    a.bShortcut = shortcut;
    a.bSubTot = subTot;
    const QStringList items = SpreadMenuItems(a);
    QCOMPARE(Ids(items), ids);
    QCOMPARE(items.last(), QStringLiteral("00메    뉴      닫    기"));
    QVERIFY(items.contains(QStringLiteral("02【글자크기】       변경")));
    gCMDialog = nullptr;
}

// Row height (01) and font size (02): the answers asked for, the open grids and the layout file,
// and what the window shows when it is opened again.
void TestGridMenu::sizeCommands_data() {
    // The answers are given to the input box one after the other, and prompts is how often it must
    // ask. Value is the size in the open grids, stored the raw text in the file, and reopened the
    // size after a new window has loaded that file.
    QTest::addColumn<int>("id");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<int>("prompts");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("stored");  // null: nothing written
    QTest::addColumn<double>("reopened");
    const QStringList none;
    QTest::newRow("height 20") << 1 << QStringList{"20"} << 1 << 20.0 << "20" << 20.0;
    // With no answer queued the input box counts as cancelled: it is shown once and nothing is
    // written.
    QTest::newRow("height cancelled") << 1 << none << 1 << 15.0 << QString() << 15.0;
    QTest::newRow("height as it is") << 1 << QStringList{"15"} << 1 << 15.0 << QString() << 15.0;
    // 7 is below the lowest height 8 and 301 above the highest 300, so the box comes three times.
    // "12abc" counts as 12, but the file keeps the text as typed.
    QTest::newRow("height out of range asked again, 12 and letters")
        << 1 << QStringList{"7", "301", "12abc"} << 3 << 12.0 << "12abc" << 12.0;
    // The 0 that "abc" gives is not refused like 7 is: there is one prompt, the text is stored,
    // and both the open and the reopened window stay at 15.
    QTest::newRow("height in letters counts 0: stored, ignored when reopened")
        << 1 << QStringList{"abc"} << 1 << 15.0 << "abc" << 15.0;
    QTest::newRow("height 0 keeps the design") << 1 << QStringList{"0"} << 1 << 15.0 << "0" << 15.0;
    QTest::newRow("font 12") << 2 << QStringList{"12"} << 1 << 12.0 << "12" << 12.0;
    // 61 is above the limit of 60 and 7 below the limit of 8, while 8 itself is accepted.
    QTest::newRow("font out of range asked again") << 2 << QStringList{"61", "7", "8"} << 3 << 8.0 << "8" << 8.0;
    QTest::newRow("font as it is") << 2 << QStringList{"9"} << 1 << 9.0 << QString() << 9.0;
}

void TestGridMenu::sizeCommands() {
    QFETCH(int, id);
    QFETCH(QStringList, answers);
    QFETCH(int, prompts);
    QFETCH(double, value);
    QFETCH(QString, stored);
    QFETCH(double, reopened);
    // The answers have to be queued first, because the command asks for them while it runs.
    for (const QString& a : answers) Env().messages->inputs.push_back(a);
    {
        // The inner block destroys this window before the second one is built, as if the user had
        // closed it.
        Window w;
        DoSpreadMenuCommand(id, w.Args());
        QCOMPARE(Env().messages->prompts.size(), prompts);
        const testing::Prompt& p = Env().messages->prompts.first();
        if (id == 1) {
            QCOMPARE(p.title, QStringLiteral("그리드의 줄높이 변경"));
            QCOMPARE(p.defaultText, QStringLiteral("15"));
            for (SpreadGrid* g : {w.sp, w.mirror}) {
                QCOMPARE(g->RowHeight(5), value);
                // The heading row is two higher than the data rows, so 20 gives 22 and 12 gives
                // 14. Where the height stays 15 the heading keeps its default and gets no
                // addition.
                QCOMPARE(g->RowHeight(0), value == 15.0 ? SheetModel::kDefaultRowHeight : value + 2);
            }
        } else {
            QCOMPARE(p.title, QStringLiteral("그리드내 글자크기 변경"));
            QCOMPARE(p.defaultText, QStringLiteral("9"));
            for (SpreadGrid* g : {w.sp, w.mirror}) {
                QCOMPARE(FontOf(g, 7), value);
                QCOMPARE(FontOf(g, 0), value);
            }
        }
    }
    const QString key = id == 1 ? QStringLiteral("RowHeight") : QStringLiteral("FontSize");
    const QString path = FormIniPath(QStringLiteral("FrmList"));
    for (const QString& section : {QStringLiteral("spList_General"), QStringLiteral("spList_Charge_General")})
        QCOMPARE(platform::GetIniString(path, section, key, QStringLiteral("<none>")),
                 stored.isNull() ? QStringLiteral("<none>") : stored);
    // The window opened again: its design first, then its layout file.
    Window again;
    LoadFormIni(&again.form);
    QCOMPARE(id == 1 ? again.sp->RowHeight(3) : FontOf(again.sp, 3), reopened);
    // A size out of range is simply asked for again, without a message; the separator command does
    // show one.
    QVERIFY(Env().messages->boxes.isEmpty());
}

// The rows follow the font size chosen, also when the window is opened again: the data rows hold
// the text and a button cell's caption (with the button's frame above and below it), the heading
// row its text; a size that fits the design height leaves the rows as designed.
void TestGridMenu::fontSizeRowsHoldText_data() {
    QTest::addColumn<QString>("answer");
    QTest::newRow("8") << "8";
    QTest::newRow("12") << "12";
    QTest::newRow("20") << "20";
}

void TestGridMenu::fontSizeRowsHoldText() {
    QFETCH(QString, answer);
    // Makes column 2 a button column in all rows, which row -1 stands for. The reopened window
    // needs it too, because the cell type belongs to the design and not to the layout file.
    auto build = [](Window& w) {
        w.sp->setCol(2);
        w.sp->setRow(-1);
        w.sp->setCellType(kCellTypeButton);
        w.sp->setTypeButtonText(QStringLiteral("렌즈"));
    };
    Window w;
    build(w);
    // Measured before the command runs. Unlike RowHeight, rowHeight gives pixels and counts data
    // rows from 0, so row r is index r - 1 below.
    const int design = w.sp->rowHeight(0), designHeading = w.sp->horizontalHeader()->sizeHint().height();
    Env().messages->inputs.push_back(answer);
    DoSpreadMenuCommand(kMenuFontSize, w.Args());
    QFont f = w.sp->font();
    f.setPointSizeF(answer.toDouble());
    // The height of a text line at the chosen size, measured with the grid's own font, so the test
    // holds for whatever font the machine has.
    const int text = QFontMetrics(f).height();
    Window again;
    build(again);
    LoadFormIni(&again.form);
    // The grid, its mirror and the reopened grid must meet the same limits, whether the size came
    // from the command or from the file.
    for (SpreadGrid* g : {w.sp, w.mirror, again.sp}) {
        for (int r : {1, 12}) {
            QVERIFY2(g->rowHeight(r - 1) >= text + 4, qPrintable(QString::number(g->rowHeight(r - 1))));
            // Where the text and the four pixels for the button frame fit the design height, the
            // row must keep exactly that height and not shrink to the text.
            if (text + 4 <= design) QCOMPARE(g->rowHeight(r - 1), design);
        }
        // The heading needs two pixels beyond its text and never gets lower than its design
        // height.
        QVERIFY(g->horizontalHeader()->sizeHint().height() >= std::max(designHeading, text + 2));
    }
}

void TestGridMenu::reset_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("fileLeft");
    QTest::newRow("yes") << int(platform::vbYes) << false;
    QTest::newRow("no") << int(platform::vbNo) << true;
}

void TestGridMenu::reset() {
    QFETCH(int, answer);
    QFETCH(bool, fileLeft);
    Window w;
    QVERIFY(platform::DataSubfolder(QStringLiteral("FormIni")) != QString());
    // The file is written for both answers, so its absence after Yes can only come from the
    // command. The suffix "3" is part of the file name and must match the suffix in the arguments
    // below.
    QVERIFY(platform::WriteIniString(FormIniPath(QStringLiteral("FrmList"), QStringLiteral("3")),
                                     QStringLiteral("spList_General"), QStringLiteral("FontSize"), QStringLiteral("14")));
    // Queued before the command, which asks its question while it runs.
    Env().messages->answers.push_back(answer);
    SpreadMenuArgs a = w.Args();
    a.suffix = QStringLiteral("3");
    DoSpreadMenuCommand(kMenuReset, a);
    QCOMPARE(QFile::exists(FormIniPath(QStringLiteral("FrmList"), QStringLiteral("3"))), fileLeft);
    const QList<testing::Box>& boxes = Env().messages->boxes;
    QCOMPARE(boxes.first().text, QStringLiteral("해당폼의 폼의 위치 및 크기, 그리드의 각 칸의 넓이\r\n\r\n, 줄높이, "
                                                "글자크기등이 모두 초기화 됩니다.\r\n\r\n초기화 하시겠습니까?"));
    QCOMPARE(boxes.first().defaultButton(), 0);  // Yes
    // No ends after the question; Yes adds the message that the reset is done.
    QCOMPARE(boxes.size(), fileLeft ? 1 : 2);
    if (!fileLeft)
        QCOMPARE(boxes.last().text, QStringLiteral("초기화를 완료하였습니다.\r\n\r\n현재창을 닫고 다시 열어 주셔야 "
                                                   "초기화된 형태가 제대로 보여집니다."));
}

void TestGridMenu::separators() {
    Window w;
    // Odd rows white, even rows RGB(1, 2, 3), so the checks below can see which colour a former
    // separator row falls back to.
    w.sp->SetOddEvenRowColor(RGB(255, 255, 255), 0, RGB(1, 2, 3), 0);
    auto& m = *Env().messages;
    m.inputs = {"5"};
    DoSpreadMenuCommand(kMenuSeparator, w.Args());
    // Of 12 rows every fifth is 5 and 10, and the mirror is coloured the same way.
    QCOMPARE(GreenRows(w.sp), QStringLiteral("5 10"));
    QCOMPARE(GreenRows(w.mirror), QStringLiteral("5 10"));
    QCOMPARE(m.prompts.first().prompt, QStringLiteral("몇줄마다 구분선을 표시하시겠습니까?\r\n\r\n가능범위: 2 ~ 10000"));
    QCOMPARE(m.prompts.first().title, platform::gsAppTitle);
    QCOMPARE(m.prompts.first().defaultText, QStringLiteral("5"));
    m.inputs = {"4"};
    DoSpreadMenuCommand(kMenuSeparator, w.Args());
    // The separators from the first run are gone: 5 and 10 are no longer listed.
    QCOMPARE(GreenRows(w.sp), QStringLiteral("4 8 12"));
    // Row 10 was a separator with 5 and is none with 4, so it was cleared to white. Row 6 was a
    // separator in neither run and still has the even-row colour.
    QCOMPARE(w.sp->Model()->Look(2, 10).backColor, RGB(255, 255, 255));  // an even row stays white
    QCOMPARE(w.sp->Model()->Look(2, 6).backColor, RGB(1, 2, 3));
    // Emptied so that the count and the indexes below refer to the next command only.
    m.prompts.clear();
    // "abc" is not a number, 1 is below 2 and 10001 above 10000; these three are refused with a
    // message each. 1.5 is accepted and works as 2, so every second row is coloured.
    m.inputs = {"abc", "1", "10001", "1.5"};
    DoSpreadMenuCommand(kMenuSeparator, w.Args());
    QCOMPARE(GreenRows(w.sp), QStringLiteral("2 4 6 8 10 12"));
    QCOMPARE(m.prompts.size(), 4);
    QCOMPARE(m.prompts[1].defaultText, QStringLiteral("abc"));  // a refused answer comes back
    QCOMPARE(m.prompts[3].defaultText, QStringLiteral("10001"));
    QCOMPARE(m.boxes.size(), 3);
    QCOMPARE(m.boxes[0].text, QStringLiteral("입력값이 숫자가 아닙니다. 다시 입력해 주십시요."));
    QCOMPARE(m.boxes[1].text, QStringLiteral("입력값이 범위를 벗어났습니다. 다시 입력해 주십시요."));
    QCOMPARE(m.boxes[2].text, m.boxes[1].text);
    m.inputs.clear();
    DoSpreadMenuCommand(kMenuSeparator, w.Args());  // cancelled: nothing changes
    QCOMPARE(GreenRows(w.sp), QStringLiteral("2 4 6 8 10 12"));
}

void TestGridMenu::subTotalViews() {
    Window w;
    Tag(w.sp, 3, kTagSubTotal);
    Tag(w.sp, 7, kTagSubTotal);
    Tag(w.sp, 12, kTagGrandTotal);
    Tag(w.mirror, 4, kTagSubTotal);
    // Moves the active cell away from the first one, so the jump back to column 1, row 1 is
    // visible after the command.
    w.sp->SetActiveCell(3, 9);

    // Without toggling the grid's subtotal rows are hidden every time; the mirror's switch over.
    DoSpreadMenuCommand(kMenuSubTotalHide, w.Args());
    // Row 12 carries the grand total tag and stays visible; only the subtotal rows go.
    QCOMPARE(HiddenRows(w.sp), QStringLiteral("3 7"));
    QCOMPARE(HiddenRows(w.mirror), QStringLiteral("4"));
    QCOMPARE(w.sp->ActiveCol(), 1);
    QCOMPARE(w.sp->ActiveRow(), 1);
    // Drawing has to be on again when the command returns, or the grid would stay frozen on the
    // screen.
    QVERIFY(w.sp->ReDraw());
    DoSpreadMenuCommand(kMenuSubTotalHide, w.Args());
    QCOMPARE(HiddenRows(w.sp), QStringLiteral("3 7"));
    // The second run shows the mirror's row 4 again, while rows 3 and 7 of the grid stay hidden.
    QCOMPARE(HiddenRows(w.mirror), QString());
    // Without toggling the grid's Tag is not used, so the toggling steps below start from an empty
    // one.
    QVERIFY(w.sp->Tag().isEmpty());

    // Toggling by the grid's Tag: hidden, then shown again; the mirror takes the Tag.
    DoSpreadMenuCommand(kMenuSubTotalHide, w.Args(true, true));
    QCOMPARE(w.sp->Tag(), kSubTotalHiddenTag);
    QCOMPARE(w.mirror->Tag(), kSubTotalHiddenTag);
    // The Tag left by the first run tells the command to show the rows this time and to empty the
    // Tag in both grids.
    DoSpreadMenuCommand(kMenuSubTotalHide, w.Args(true, true));
    QCOMPARE(HiddenRows(w.sp), QString());
    QVERIFY(w.sp->Tag().isEmpty());
    QVERIFY(w.mirror->Tag().isEmpty());

    // Subtotals only, then every row again.
    DoSpreadMenuCommand(kMenuSubTotalOnly, w.Args(false));
    // The subtotal rows 3 and 7 and the grand total row 12 are the ones left; the second run
    // brings the others back.
    QCOMPARE(HiddenRows(w.sp), QStringLiteral("1 2 4 5 6 8 9 10 11"));
    DoSpreadMenuCommand(kMenuSubTotalOnly, w.Args(false));
    QCOMPARE(HiddenRows(w.sp), QString());
}

void TestGridMenu::rowNumberWidth() {
    Window w;
    // 0 and 10 are refused and asked again, 6 is taken, which makes three prompts.
    Env().messages->inputs = {"0", "10", "6"};
    DoSpreadMenuCommand(kMenuRowNumberWidth, w.Args());
    QCOMPARE(Env().messages->prompts.size(), 3);
    QCOMPARE(Env().messages->prompts.first().defaultText, QStringLiteral("4"));
    QCOMPARE(Env().messages->prompts.first().title, QStringLiteral("그리드 줄번호 넓이 변경"));
    // Column 0 is the row number column; its width is changed in the mirror as well.
    QCOMPARE(w.sp->ColWidth(0), 6.0);
    QCOMPARE(w.mirror->ColWidth(0), 6.0);
    QVERIFY(!QFile::exists(FormIniPath(QStringLiteral("FrmList"))));  // not kept
}

void TestGridMenu::evenRowColour() {
    Window w;
    QColorDialog dlg;
    // The dialog has to be Qt's own widget, so that the colour set and the accept called from code
    // take effect.
    dlg.setOption(QColorDialog::DontUseNativeDialog);
    gCMDialog = &dlg;
    // Queued before the command; it fires once the dialog runs its event loop, picks the colour
    // and closes it.
    QTimer::singleShot(0, &dlg, [&dlg] {
        dlg.setCurrentColor(QColor(1, 2, 3));
        dlg.accept();
    });
    DoSpreadMenuCommand(kMenuEvenColor, w.Args());
    QCOMPARE(dlg.windowTitle(), QStringLiteral("짝수줄 배경색 선택"));
    // The colour is stored as a decimal number with red in the lowest byte: 1 + 2 x 256 + 3 x
    // 65536 = 197121.
    QCOMPARE(platform::GetSetting(kEvenRowColorApp, kEvenRowColorSection, kEvenRowColorKey), QStringLiteral("197121"));
    QCOMPARE(GetEvenRowBackColor(), RGB(1, 2, 3));
    QCOMPARE(Env().messages->boxes.last().text,
             QStringLiteral("짝수줄 배경색이 변경되었습니다.\r\n\r\n현재 열려진 창을 닫고 다시 열어야 적용된 색상을 "
                            "확인하실 수 있습니다."));

    Env().messages->answers = {platform::vbNo};
    DoSpreadMenuCommand(kMenuEvenColorDefault, w.Args());
    // After No the chosen colour must still be there; only Yes brings back the default.
    QCOMPARE(GetEvenRowBackColor(), RGB(1, 2, 3));
    Env().messages->answers = {platform::vbYes};
    DoSpreadMenuCommand(kMenuEvenColorDefault, w.Args());
    QCOMPARE(GetEvenRowBackColor(), RGB(243, 249, 251));
    const QList<testing::Box>& boxes = Env().messages->boxes;
    // Yes is followed by one more message, so the question is the last box but one.
    QCOMPARE(boxes[boxes.size() - 2].title, QStringLiteral("짝수줄 기본 색상"));
    QCOMPARE(boxes[boxes.size() - 2].defaultButton(), 1);  // No
    gCMDialog = nullptr;
}

void TestGridMenu::shortcutList() {
    Window w;
    DoSpreadMenuCommand(kMenuShortcuts, w.Args());
    const testing::Box& b = Env().messages->boxes.first();
    QCOMPARE(b.title, QStringLiteral("시트내 단축키 목록"));
    QCOMPARE(b.icon(), int(platform::vbInformation));
    QCOMPARE(b.text, QStringLiteral(" - Ctrl + H : 단축키 목록보기\r\n\r\n - Ctrl + F : 찾기\r\n\r\n - Ctrl + E : 행숨김"
                                    "\r\n\r\n - Ctrl + W : 행숨김 취소(아래/위행)"));
}

void TestGridMenu::popupRunsTheChosenCommand() {
    Window w;
    // Gives the chosen command something to hide, so the effect on row 2 proves that it ran.
    Tag(w.sp, 2, kTagSubTotal);
    QStringList shown;
    WhenShown<QMenu>([&shown](QMenu* menu) {
        for (QAction* a : menu->actions()) {
            shown << (a->isSeparator() ? QStringLiteral("-") : a->text());
            // The entry is found by the command number in its data, not by its text. Making it
            // active lets the Return key below choose it.
            if (a->data().toInt() == kMenuSubTotalHide && !a->isSeparator()) menu->setActiveAction(a);
        }
        QTest::keyClick(menu, Qt::Key_Return);
    });
    ShowSpreadMenu(&w.form, w.sp, false, QString(), false, true);
    // The menu shows the entry without its two-digit number, which serves only to pick the
    // command.
    QCOMPARE(shown.first(), QStringLiteral("구분선 표시"));
    // One action per item, separators included, so the popup and the item list cannot drift apart
    // in number.
    QCOMPARE(shown.size(), SpreadMenuItems(w.Args()).size());
    QCOMPARE(HiddenRows(w.sp), QStringLiteral("2"));
}

// Report mode: every visible column listed, all ticked without a layout file; the ticks written
// by column number and read back; a column hidden at the moment keeps its key as it was.
void TestGridMenu::reportColumns() {
    Window w;
    // The hidden column leaves gaps between list and grid: the entries 0, 1 and 2 stand for
    // columns 1, 2 and 4.
    SetColHidden(w.sp, 3, true);
    // Set up before the command, which does not return until the dialog is closed.
    WhenShown<FrmSprRPTCol>([](FrmSprRPTCol* d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("보고서용 컬럼설정"));
        QCOMPARE(d->Label1()->text(), QStringLiteral("- 체크한 컬럼만 보고서에 나타납니다."));
        QCOMPARE(d->List1()->count(), 3);
        QCOMPARE(d->List1()->item(2)->text(), QStringLiteral("열4"));
        for (int i = 0; i < 3; ++i) QCOMPARE(d->List1()->item(i)->checkState(), Qt::Checked);
        // Entry 1 is column 2, so key "2" must be stored as "0".
        d->List1()->item(1)->setCheckState(Qt::Unchecked);
        d->cmdSave()->click();
    });
    SpreadMenuArgs a = w.Args();
    a.bRptCol = true;
    DoSpreadMenuCommand(kMenuReportCols, a);
    const QString path = FormIniPath(QStringLiteral("FrmList"));
    // Column 3 was not listed, so no key is written for it.
    QCOMPARE(platform::GetIniKeys(path, QStringLiteral("spList_RPTCOL")), (QStringList{"1", "2", "4"}));
    QCOMPARE(platform::GetIniString(path, QStringLiteral("spList_RPTCOL"), QStringLiteral("2")), QStringLiteral("0"));
    QCOMPARE(Env().messages->boxes.size(), 1);
    QCOMPARE(Env().messages->boxes.first().text, QStringLiteral("저장을 완료하였습니다."));
    QCOMPARE(Env().messages->boxes.first().style, int(platform::vbOKOnly));

    // Read back; a key of the hidden column stays as it was.
    QVERIFY(platform::WriteIniString(path, QStringLiteral("spList_RPTCOL"), QStringLiteral("3"), QStringLiteral("0")));
    // "1x" counts as ticked by its leading 1, and the save below turns it into a plain "1".
    QVERIFY(platform::WriteIniString(path, QStringLiteral("spList_RPTCOL"), QStringLiteral("4"), QStringLiteral("1x")));
    FrmSprRPTCol again;
    again.SetParam(&w.form, w.sp);
    QCOMPARE(again.List1()->item(0)->checkState(), Qt::Checked);
    QCOMPARE(again.List1()->item(1)->checkState(), Qt::Unchecked);
    QCOMPARE(again.List1()->item(2)->checkState(), Qt::Checked);
    again.show();
    again.cmdSave_Click();
    QCOMPARE(platform::GetIniString(path, QStringLiteral("spList_RPTCOL"), QStringLiteral("3")), QStringLiteral("0"));
    QCOMPARE(platform::GetIniString(path, QStringLiteral("spList_RPTCOL"), QStringLiteral("4")), QStringLiteral("1"));
    // Saving in report mode does not set m_bOK; in hidden-column mode it does.
    QVERIFY(!again.m_bOK);
}

// Hidden-column mode: columns always hidden are not listed, the ticks go by column id, no message,
// m_bOK; the window opened again hides the ticked columns.
void TestGridMenu::hiddenColumns() {
    Window w;
    const QString path = FormIniPath(QStringLiteral("FrmList"));
    QVERIFY(platform::DataSubfolder(QStringLiteral("FormIni")) != QString());
    // The FILEDHIDE_INIT section marks id1 as always hidden, so the chooser must leave it out. The
    // FILEDHIDE entry for id4 only ticks it in the list.
    QVERIFY(platform::WriteIniString(path, QStringLiteral("spList_FILEDHIDE_INIT"), QStringLiteral("id1"), QStringLiteral("1")));
    QVERIFY(platform::WriteIniString(path, QStringLiteral("spList_FILEDHIDE"), QStringLiteral("id4"), QStringLiteral("1")));
    FrmSprRPTCol d;
    // The third argument switches the chooser to hidden-column mode, where a tick means hidden and
    // not shown.
    d.SetParam(&w.form, w.sp, true);
    QCOMPARE(d.windowTitle(), QStringLiteral("컬럼 [보기/숨김] 설정"));
    QCOMPARE(d.Label1()->text(), QStringLiteral("- 체크된 컬럼은 그리드에서 숨겨집니다."));
    QStringList listed;
    for (int i = 0; i < d.List1()->count(); ++i)
        listed << d.List1()->item(i)->text() + (d.List1()->item(i)->checkState() == Qt::Checked ? "+" : "-");
    // id1 is left out, and the sign after each title gives its tick: only column 4 starts ticked.
    QCOMPARE(listed, (QStringList{"열2-", "열3-", "열4+"}));
    d.show();
    // Entry 0 is column 2, because column 1 is not listed, so the save writes the key id2.
    d.List1()->item(0)->setCheckState(Qt::Checked);
    d.cmdSave_Click();
    QVERIFY(d.m_bOK);
    QVERIFY(!d.isVisible());
    QVERIFY(Env().messages->boxes.isEmpty());
    QCOMPARE(platform::GetIniString(path, QStringLiteral("spList_FILEDHIDE"), QStringLiteral("id2")), QStringLiteral("1"));

    Window again;
    // The last argument makes the load go by column id; the hidden flags are stored under ids.
    LoadFormIni(&again.form, false, QString(), false, true);
    QString hidden;
    for (int c = 1; c <= 4; ++c) hidden += again.sp->Model()->ColHidden(c) ? QLatin1Char('h') : QLatin1Char('.');
    // Column 1 is hidden through the FILEDHIDE_INIT section, 2 by the tick just saved and 4 by its
    // earlier entry; 3 stays visible.
    QCOMPARE(hidden, QStringLiteral("hh.h"));
}

void TestGridMenu::closeAsksWhenChanged() {
    Window w;
    FrmSprRPTCol d;
    d.SetParam(&w.form, w.sp);
    d.show();
    d.cmdClose_Click();  // nothing ticked: closes without asking
    QVERIFY(!d.isVisible());
    QVERIFY(Env().messages->boxes.isEmpty());

    // The same dialog is filled again, so it starts without changes.
    d.SetParam(&w.form, w.sp);
    d.show();
    // Without a layout file all entries are already ticked, so one click changes none of them; the
    // second click unticks them and makes the difference.
    d.chkAll()->click();  // ticks all
    d.chkAll()->click();  // unticks all
    QVERIFY(d.Changed());
    QCOMPARE(d.List1()->item(0)->checkState(), Qt::Unchecked);
    // No answer is queued, so the message box returns its default button.
    d.cmdClose_Click();  // the default answer No keeps it open with its ticks
    QVERIFY(d.isVisible());
    QCOMPARE(Env().messages->boxes.first().text, QStringLiteral("수정된 내용이 저장되지 않았습니다. 그래도, 닫으시겠습니까?"));
    QCOMPARE(Env().messages->boxes.first().defaultButton(), 1);
    Env().messages->answers = {platform::vbYes};
    // Closing the window directly must go through the same question as the close button, or
    // unsaved ticks would be lost without a word.
    d.close();  // the close box asks too
    QVERIFY(!d.isVisible());
    QCOMPARE(Env().messages->boxes.size(), 2);
    // Neither way of closing saves, so there is still no layout file.
    QVERIFY(!QFile::exists(FormIniPath(QStringLiteral("FrmList"))));
}

ORDAVO_TEST_MAIN(TestGridMenu)
#include "tst_gridmenu.moc"
