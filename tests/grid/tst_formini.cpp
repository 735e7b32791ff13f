// Layout files: the read rules of a file another program wrote in CP949, restoring windows and
// grids by column number and by column id, and the writers.
#include <QDir>
#include <QFile>
#include <QtTest>

#include "grid/SheetModel.h"
#include "grid/SpreadGrid.h"
#include "grid/modFormIni.h"
#include "platform/Cp949.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Twips.h"
#include "support/TestSupport.h"

using namespace grid;

namespace {

// Writes the layout file of FrmTest as CP949 bytes with CR LF line ends, as the other program did.
void WriteRaw(const QStringList& lines, const QString& name = QStringLiteral("FrmTest")) {
    // The folder has to exist before the open, because QFile creates a file but not the folders
    // above it.
    QDir().mkpath(platform::DataPath(QStringLiteral("FormIni")));
    QFile f(FormIniPath(name));
    // A failed check returns from this helper only, so the calling test records the failure and
    // still runs on.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The file is opened without text mode, so the CR LF written here reaches the disk unchanged
    // on every platform.
    for (const QString& l : lines) f.write(platform::ToAnsi(l) + "\r\n");
}

// A window as its design leaves it, before a layout file is applied. The object name FrmTest picks
// the file that WriteRaw writes. The design values (width 5, position 50/60, size 400 x 300)
// differ from those in the files, so a test can tell an applied value from a kept one. The form is
// the parent of both grids and deletes them.
struct Window {
    QWidget form;
    SpreadGrid* sp;
    SpreadGrid* sub;
    Window() {
        form.setObjectName(QStringLiteral("FrmTest"));
        sp = new SpreadGrid(&form);
        sp->setObjectName(QStringLiteral("spList"));
        sp->setMaxCols(6);
        sp->setMaxRows(3);
        for (int c = 1; c <= 6; ++c) {
            sp->SetColWidth(c, 5);
            // SetColWidth takes the column as an argument, but setColId works on the current
            // column, so setCol has to come first.
            sp->setCol(c);
            sp->setColId(QStringLiteral("c%1").arg(c));
            // Row 1 holds the column's own number, which lets byColumnId see that the contents
            // travel with a moved column.
            sp->SetText(c, 1, c);
        }
        sub = new SpreadGrid(&form);
        sub->setObjectName(QStringLiteral("spSub"));
        // With this property the grid's sections carry the index, as in spSub_1_ColsWidth and
        // spSub_1_General.
        sub->setProperty("Index", 1);
        sub->setMaxCols(2);
        form.resize(400, 300);
        form.move(50, 60);
    }
};

}  // namespace

class TestFormIni : public QObject {
    Q_OBJECT
  private slots:
    // Qt runs init before each test function and again before each data row, so no row sees the
    // layout file or message boxes of the one before.
    void init() { testing::ResetEnvironment(); }
    void readRules_data();
    void readRules();
    void outOfRangeSkipped_data();
    void outOfRangeSkipped();
    void noFileKeepsDesign();
    void windowPosition();
    void byColumnId();
    void writers();
};

// The section, key and raw text go into the file, "what" names the property that readRules reads
// back, and expected is its value. Where a value must be skipped, expected is the design value: 5
// for a column width, 15 for a row height.
void TestFormIni::readRules_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("what");
    QTest::addColumn<double>("expected");
    const QString w = QStringLiteral("spList_ColsWidth"), g = QStringLiteral("spList_General");
    QTest::newRow("width") << w << "1" << "12.5" << "width1" << 12.5;
    QTest::newRow("blanks trimmed") << w << "1" << "  7  " << "width1" << 7.0;
    // The first nine characters of 10.123456789 are 10.123456, with the point counted as one of
    // them.
    QTest::newRow("first nine characters") << w << "1" << "10.123456789" << "width1" << 10.123456;
    // Cut to nine characters this is 123456789, far above the widest column allowed (255), so the
    // design width 5 stays.
    QTest::newRow("nine digits of ten, too wide: skipped") << w << "1" << "1234567890" << "width1" << 5.0;
    QTest::newRow("not numeric: skipped") << w << "1" << "12abc" << "width1" << 5.0;
    QTest::newRow("empty: skipped") << w << "1" << "" << "width1" << 5.0;
    QTest::newRow("numeric 0 applies") << w << "1" << "0" << "width1" << 0.0;
    // The comma passes the numeric test, but the conversion stops at it, so "1,5" gives 1 and not
    // 1.5 or 15.
    QTest::newRow("group comma is numeric, number stops at it") << w << "1" << "1,5" << "width1" << 1.0;
    QTest::newRow("exponent") << w << "1" << "1e1" << "width1" << 10.0;
    QTest::newRow("key beyond the columns never read") << w << "7" << "30" << "width6" << 5.0;
    QTest::newRow("an indexed grid's own section") << "spSub_1_ColsWidth" << "2" << "4.25" << "sub2" << 4.25;
    QTest::newRow("row height and heading height") << g << "RowHeight" << "20" << "rowheight" << 20.0;
    QTest::newRow("heading row gets two more") << g << "RowHeight" << "20" << "headerheight" << 22.0;
    QTest::newRow("row height 0 keeps the design") << g << "RowHeight" << "0" << "rowheight" << 15.0;
    // Row heights are read more loosely than widths: "12ab" gives 12 here, while "12abc" as a
    // width is skipped.
    QTest::newRow("row height by its leading number") << g << "RowHeight" << "12ab" << "rowheight" << 12.0;
    QTest::newRow("font size") << g << "FontSize" << " 11 " << "fontsize" << 11.0;
    QTest::newRow("font size of the heading row") << g << "FontSize" << "11" << "headerfont" << 11.0;
    // The design font size is not known here, so -1 stands for it and readRules puts in the
    // measured size.
    QTest::newRow("font size 0 keeps the design") << g << "FontSize" << "0" << "fontsize" << -1.0;
}

void TestFormIni::readRules() {
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, raw);
    QFETCH(QString, what);
    QFETCH(double, expected);
    // Korean comment, section and value lines surround the tested section, so its key must be
    // found among double-byte text on both sides.
    WriteRaw({QStringLiteral("; 주문 화면 배치 (다른 프로그램이 저장)"), QStringLiteral("[메모]"),
              QStringLiteral("설명=한글 값"), QStringLiteral("[") + section + QStringLiteral("]"),
              key + QStringLiteral("=") + raw, QStringLiteral("[끝]"), QStringLiteral("가=나")});
    Window win;
    // Taken before LoadFormIni, since afterwards the grid may already have the size from the file.
    const double designFont = win.sp->FontSize();
    LoadFormIni(&win.form);
    // No data row expects -99, so a misspelt "what" fails instead of passing by chance.
    double got = -99;
    if (what == "width1") got = win.sp->ColWidth(1);
    if (what == "width6") got = win.sp->ColWidth(6);
    if (what == "sub2") got = win.sub->ColWidth(2);
    if (what == "rowheight") got = win.sp->RowHeight(2);
    if (what == "headerheight") got = win.sp->RowHeight(0);
    if (what == "fontsize" || what == "headerfont") {
        // FontSize reads the current cell, so column and row are set first; row 0 is the heading
        // row.
        win.sp->setCol(3);
        win.sp->setRow(what == "fontsize" ? 2 : 0);
        got = win.sp->FontSize();
        if (expected < 0) expected = designFont;
    }
    QCOMPARE(got, expected);
    QVERIFY(testing::Env().messages->boxes.isEmpty());
}

// A value out of its range is skipped silently like a missing one; the rest of the file applies.
void TestFormIni::outOfRangeSkipped_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("raw");
    const QString w = QStringLiteral("spList_ColsWidth"), g = QStringLiteral("spList_General"),
                  f = QStringLiteral("FormPosition");
    // One million pixels in twips at the current scale, which lies beyond the screens whatever the
    // resolution.
    const QString tw = QString::number(platform::PixelsToTwipsX(1) * 1000000);
    QTest::newRow("font size 999999") << g << "FontSize" << "999999";
    QTest::newRow("font size below 8") << g << "FontSize" << "3";
    QTest::newRow("font size above 60") << g << "FontSize" << "61";
    QTest::newRow("row height above 300") << g << "RowHeight" << "5000";
    QTest::newRow("row height below 8") << g << "RowHeight" << "2";
    // The width rows use column 3, so column 1 with its good 12.5 shows that the rest of the
    // section still applies.
    QTest::newRow("column width above 255") << w << "3" << "999999";
    QTest::newRow("negative column width") << w << "3" << "-4";
    QTest::newRow("window wider than any screen") << f << "Width" << tw;
    QTest::newRow("window taller than any screen") << f << "Height" << tw;
    QTest::newRow("left edge beyond the screens") << f << "Left" << tw;
    QTest::newRow("top edge beyond the screens") << f << "Top" << tw;
    // 1e300 is a valid double but far outside the range of an int, so the range has to be checked
    // before a conversion to pixels.
    QTest::newRow("exponent far beyond") << f << "Left" << "1e300";
}

// Builds a file of good values, swaps one for the bad value of the data row, and checks that only
// that property falls back to the design while the others take the file's values.
void TestFormIni::outOfRangeSkipped() {
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, raw);
    // Good values of every kind around the bad one; the bad one's key wins where it repeats.
    QStringList lines{"[FormPosition]", "Left=" + QString::number(platform::PixelsToTwipsX(70)),
                      "Top=" + QString::number(platform::PixelsToTwipsY(90)),
                      "Width=" + QString::number(platform::PixelsToTwipsX(420)),
                      "Height=" + QString::number(platform::PixelsToTwipsY(310)),
                      "[spList_ColsWidth]", "1=12.5", "3=6", "[spList_General]", "FontSize=11", "RowHeight=20"};
    const qsizetype at = lines.indexOf(QStringLiteral("[") + section + QStringLiteral("]"));
    QVERIFY(at >= 0);
    // The search stops at the next section header, so a key of the same name elsewhere is left
    // alone. The "=" in the comparison makes the key match as a whole.
    for (qsizetype i = at + 1; i < lines.size() && !lines[i].startsWith(u'['); ++i)
        if (lines[i].startsWith(key + QStringLiteral("="))) lines.removeAt(i);
    lines.insert(at + 1, key + QStringLiteral("=") + raw);
    WriteRaw(lines);
    // This window is never loaded and supplies the design values to compare with.
    Window design;
    design.sp->setCol(2);
    design.sp->setRow(2);
    const double designFont = design.sp->FontSize();
    const QRect designRect = design.form.geometry();
    Window win;
    LoadFormIni(&win.form);
    // Gives the design value for the property whose key is under test and the file's value
    // otherwise. With key "Left" the x check expects 50, while the y check still expects 90.
    auto expect = [&](const char* k, double good, double designValue) { return key == k ? designValue : good; };
    QCOMPARE(win.form.x(), int(expect("Left", 70, designRect.x())));
    QCOMPARE(win.form.y(), int(expect("Top", 90, designRect.y())));
    QCOMPARE(win.form.width(), int(expect("Width", 420, designRect.width())));
    QCOMPARE(win.form.height(), int(expect("Height", 310, designRect.height())));
    QCOMPARE(win.sp->ColWidth(1), 12.5);
    // The bad width rows share key 3, so the section name is enough to tell whether column 3 keeps
    // its 5 or takes the 6.
    QCOMPARE(win.sp->ColWidth(3), section.endsWith("ColsWidth") ? 5.0 : 6.0);
    win.sp->setCol(2);
    win.sp->setRow(2);
    QCOMPARE(win.sp->FontSize(), expect("FontSize", 11, designFont));
    QCOMPARE(win.sp->RowHeight(2), expect("RowHeight", 20, SheetModel::kDefaultRowHeight));
    QVERIFY(testing::Env().messages->boxes.isEmpty());
}

void TestFormIni::noFileKeepsDesign() {
    Window win;
    const QRect before = win.form.geometry();
    LoadFormIni(&win.form);
    QCOMPARE(win.form.geometry(), before);
    QCOMPARE(win.sp->ColWidth(2), 5.0);
    // Loading must not leave an empty layout file behind.
    QVERIFY(!QFile::exists(FormIniPath(QStringLiteral("FrmTest"))));
}

void TestFormIni::windowPosition() {
    const auto twX = [](int px) { return QString::number(platform::PixelsToTwipsX(px)); };
    const auto twY = [](int py) { return QString::number(platform::PixelsToTwipsY(py)); };
    // The minus sign is joined on as text, so Left is minus 30 pixels in twips.
    WriteRaw({"[FormPosition]", "Left=-" + twX(30), "Top=" + twY(80), "Width=" + twX(500), "Height=" + twY(320),
              "WindowState=0"});
    Window win;
    LoadFormIni(&win.form);
    QCOMPARE(win.form.x(), 50);  // a negative left is refused unless asked for
    QCOMPARE(win.form.y(), 80);
    QCOMPARE(win.form.width(), 500);
    QCOMPARE(win.form.height(), 320);
    QVERIFY(!(win.form.windowState() & Qt::WindowMaximized));
    // Only the state changes; 2 means maximised. A fresh window is loaded next, because the first
    // already carries the applied values.
    platform::WriteIniString(FormIniPath("FrmTest"), "FormPosition", "WindowState", "2");
    Window max;
    LoadFormIni(&max.form);
    QVERIFY(max.form.windowState() & Qt::WindowMaximized);

    Window pos;
    LoadFormIni(&pos.form, true, QString(), true);  // position only, any left
    QCOMPARE(pos.form.x(), -30);
    // The file says 500 wide and maximised, but with position only the design width 400 and the
    // normal state stay.
    QCOMPARE(pos.form.width(), 400);
    QVERIFY(!(pos.form.windowState() & Qt::WindowMaximized));
}

// The last argument of LoadFormIni makes the keys column ids instead of numbers. As numbers "10"
// and "01" are both non-zero, yet c2 is hidden and c4 shown, so the flag goes by its leading
// character. c6 has an empty flag and is hidden through the FILEDHIDE_INIT section.
void TestFormIni::byColumnId() {
    WriteRaw({"[spList_ColsWidth]", "c3=8.5", "[spList_FILEDHIDE]", "c2=10", "c4=01", "c6=",
              "[spList_FILEDHIDE_INIT]", "c6=1", "[spList_ColsLocation]", "c5=2.5", "c1=3.5"});
    Window win;
    win.sp->setCol(4);
    win.sp->setColHidden(true);  // the hidden flag is always set: "0" shows it again
    LoadFormIni(&win.form, false, QString(), false, true);
    QStringList order, hidden;
    for (int c = 1; c <= 6; ++c) {
        win.sp->setCol(c);
        order << win.sp->ColId();
        if (win.sp->ColHidden()) hidden << win.sp->ColId();
    }
    // In column order: c1 (3.5 rounds to 4, to its right: ends just before column 5), then c5
    // (2.5 rounds to 2), each seeing the columns where the earlier move put them.
    QCOMPARE(order.join(' '), QStringLiteral("c2 c5 c3 c4 c1 c6"));
    QCOMPARE(hidden.join(' '), QStringLiteral("c2 c6"));
    QCOMPARE(win.sp->ColWidth(win.sp->GetColFromID("c3")), 8.5);
    QCOMPARE(win.sp->Model()->Text(2, 1), QStringLiteral("5"));  // contents moved with the columns
}

// The steps share one layout file and build on each other, so their order matters: widths, row
// height, window position, reading back, deletion.
void TestFormIni::writers() {
    Window win;
    const QString path = FormIniPath(QStringLiteral("FrmTest"));
    // A hidden grid writes nothing; a visible one its width, mirrored under the second grid.
    SaveColWidthIni(&win.form, win.sp, 2);
    QVERIFY(!QFile::exists(path));
    win.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&win.form));
    win.sp->SetColWidth(2, 13.58);
    SaveColWidthIni(&win.form, win.sp, 2, QString(), -1, true, win.sub);
    QCOMPARE(platform::GetIniString(path, "spList_ColsWidth", "2"), QStringLiteral("13.58"));
    // The mirrored width goes under the plain object name, without the index that spSub_1_General
    // below carries.
    QCOMPARE(platform::GetIniString(path, "spSub_ColsWidth", "2"), QStringLiteral("13.58"));
    QVERIFY(!(QFile(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther)));
    // The text is stored as given; its leading number 18 is what the read-back further down finds.
    SaveSpreadIni_Gn(&win.form, win.sub, "RowHeight", "18x", QString(), true);
    QCOMPARE(platform::GetIniString(path, "spSub_1_General", "RowHeight"), QStringLiteral("18x"));

    // Position and size in twips; a maximised window keeps its last normal rectangle.
    SaveFormIni(&win.form);
    QCOMPARE(platform::GetIniString(path, "FormPosition", "WindowState"), QStringLiteral("0"));
    const QString width = platform::GetIniString(path, "FormPosition", "Width");
    QCOMPARE(width.toDouble(), platform::PixelsToTwipsX(win.form.width()));
    win.form.showMaximized();
    // The window system may maximise with a delay, so the state is polled before saving.
    QTRY_VERIFY(win.form.isMaximized());
    SaveFormIni(&win.form);
    QCOMPARE(platform::GetIniString(path, "FormPosition", "WindowState"), QStringLiteral("2"));
    QCOMPARE(platform::GetIniString(path, "FormPosition", "Width"), width);
    win.form.showMinimized();
    // The "x" is a marker that a save would replace with a number, so its survival proves that
    // nothing was written.
    platform::WriteIniString(path, "FormPosition", "WindowState", "x");
    SaveFormIni(&win.form);  // minimised: the file stays as it is
    QCOMPARE(platform::GetIniString(path, "FormPosition", "WindowState"), QStringLiteral("x"));

    // Read back: what the writers wrote comes back.
    Window again;
    LoadFormIni(&again.form);
    QCOMPARE(again.sp->ColWidth(2), 13.58);
    QCOMPARE(again.sub->RowHeight(1), 18.0);

    DelFormIni(QStringLiteral("FrmTest"));
    QVERIFY(!QFile::exists(path));
    Window after;
    LoadFormIni(&after.form);
    // With the file gone the width is the design's 5 again, not the saved 13.58.
    QCOMPARE(after.sp->ColWidth(2), 5.0);
}

ORDAVO_TEST_MAIN(TestFormIni)
#include "tst_formini.moc"
