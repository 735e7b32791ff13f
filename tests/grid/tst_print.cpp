// The grid's print engine: the header and footer code language, the header and footer the print
// service builds, the stored print set-up it applies, and printed PDF files read back.
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QtTest>

#include "PrintTestKit.h"
#include "grid/GridPrinter.h"
#include "grid/PrintCodes.h"
#include "grid/SheetModel.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "grid/modSpreadPrint.h"
#include "support/TestSupport.h"

using namespace grid;

namespace {

// Lines of a parsed text as "left|centre|right", joined by new lines, for page 3 of 7.
QString Render(const QString& codes) {
    QStringList out;
    for (const PrintLine& l : ParsePrintCodes(codes, DefaultPrintFont()))
        out << PlaceText(l, 0, 3, 7) + QLatin1Char('|') + PlaceText(l, 1, 3, 7) + QLatin1Char('|') + PlaceText(l, 2, 3, 7);
    return out.join(QLatin1Char('\n'));
}

// A list: branch, product, quantity, amount; the branch runs "서울지점" for the first half and
// "부산지점" for the rest.
void FillList(SpreadGrid& sp, int rows) {
    sp.setMaxCols(4);
    sp.setMaxRows(rows);
    sp.SetText(1, 0, QStringLiteral("지점"));
    sp.SetText(2, 0, QStringLiteral("품명"));
    sp.SetText(3, 0, QStringLiteral("수량"));
    sp.SetText(4, 0, QStringLiteral("금액"));
    SetNumberCell(&sp, 3, 0);
    SetNumberCell(&sp, 4, 0);
    for (int r = 1; r <= rows; ++r) {
        sp.SetText(1, r, r <= rows / 2 ? QStringLiteral("서울지점") : QStringLiteral("부산지점"));
        sp.SetText(2, r, QStringLiteral("상품%1").arg(r));
        sp.SetText(3, r, r);
        sp.SetText(4, r, r * 1000);
    }
}

QString PrintToPdf(SpreadGrid& sp, const QString& path, int* pages = nullptr) {
    GridPrinter gp(&sp);
    QPdfWriter w(path);
    w.setResolution(300);
    if (!gp.Print(&w, 1, gp.PageCount())) return QString();
    if (pages) *pages = gp.PageCount();
    return path;
}

}  // namespace

class TestPrint : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        testing::ResetEnvironment();
        gsPrintAppName = QStringLiteral("주문");
        gsPrintSection = QStringLiteral("FrmTest");
        giPrintScaling = 1;
    }
    void codes_data();
    void codes();
    void codeFonts();
    void footer_data();
    void footer();
    void storedSetup_data();
    void storedSetup();
    void options();
    void pdfPagesAndFooters();
    void pdfOrientationAndKorean();
    void pdfTextKeepsBlanks();
    void headingBackgrounds_data();
    void headingBackgrounds();
    void pdfMergedRunOncePerPage();
    void pdfHeadingRowsHiddenAndBands();
    void fitToPage();
    void fitAcrossPrintsTextsWhole();
    void nothingPastTheMargins_data();
    void nothingPastTheMargins();
    void headerPlacesShareTheLine_data();
    void headerPlacesShareTheLine();
    void trailingBlankRowsNotPrinted();
    void cellTextsAsTheGridShows();
    void narrowColumnsGiveWay_data();
    void narrowColumnsGiveWay();
    void narrowColumnsTakeTheRoomLeft_data();
    void narrowColumnsTakeTheRoomLeft();
};

void TestPrint::codes_data() {
    QTest::addColumn<QString>("codes");
    QTest::addColumn<QString>("printed");
    QTest::newRow("plain text, left") << "abc" << "abc||";
    QTest::newRow("three places") << "/lA/cB/rC" << "A|B|C";
    QTest::newRow("page of pages") << "/lPage: /p///pc" << "Page: 3/7||";
    QTest::newRow("double slash") << "a//b" << "a/b||";
    QTest::newRow("new lines") << "A/nB" << "A||\nB||";
    QTest::newRow("empty lines keep their place") << "/n/nA" << "||\n||\nA||";
    QTest::newRow("closing new line adds no line") << "A/n" << "A||";
    QTest::newRow("page count before text") << "/pcx" << "7x||";
    QTest::newRow("font codes print nothing") << "/fn\"굴림\"/fz\"12\"/fb1/fi1/fu1/fk1/fs3/f3ok" << "ok||";
    QTest::newRow("unknown code prints as written") << "a/xb" << "a/xb||";
    QTest::newRow("unknown font code prints as written") << "/fq1" << "/fq1||";
    QTest::newRow("flag without 0 or 1 prints as written") << "/fb2x" << "/fb2x||";
    QTest::newRow("font name without closing quote") << "/fn\"Arial" << "/fn\"Arial||";
    QTest::newRow("font size that is no number") << "/fz\"big\"x" << "/fz\"big\"x||";
    QTest::newRow("stored font without digit") << "/fsx" << "/fsx||";
    QTest::newRow("slash at the end") << "50%/" << "50%/||";
    QTest::newRow("empty") << "" << "";
    // Slashes in the title print as typed: "/n", "/c" and "/p" there are no codes.
    QTest::newRow("service header, slash in title")
        << BuildPrintHeader(QStringLiteral("주문서/n발주/c/p"), QStringLiteral("거래처: 한빛"), QStringLiteral("2026-12"), 16)
        << "|주문서/n발주/c/p|\n||\n거래처: 한빛|2026-12|";
    QTest::newRow("sub-headings take codes") << BuildPrintHeader(QStringLiteral("T"), QStringLiteral("L/rR"), QString(), 16)
                                             << "|T|\n||\nL||R";
}

void TestPrint::codes() {
    QFETCH(QString, codes);
    QFETCH(QString, printed);
    QCOMPARE(Render(codes), printed);
}

void TestPrint::codeFonts() {
    // The service's header: the title in font 1 (bold, the title size), the left sub-heading in
    // font 2 and the centre one in font 4; every font "굴림체".
    const auto header = ParsePrintCodes(BuildPrintHeader(QStringLiteral("제목"), QStringLiteral("왼"), QStringLiteral("가"), 18),
                                        DefaultPrintFont());
    QCOMPARE(int(header.size()), 3);
    const PrintFont& title = header[0].place[1].at(0).font;
    QCOMPARE(title.name, QStringLiteral("굴림체"));
    QCOMPARE(title.size, 18.0);
    QVERIFY(title.bold);
    QCOMPARE(header[0].size, 18.0);
    QCOMPARE(header[1].size, 18.0);  // the empty line in the font then in force
    const PrintFont& left = header[2].place[0].at(0).font;
    QCOMPARE(left.size, 10.0);
    QVERIFY(left.bold);
    QVERIFY(header[2].place[1].at(0).font.bold);

    // The footer: "Page:" in font 3 (10, regular), the date in font 5 (9, regular).
    testing::Env().clock->now = QDateTime(QDate(2026, 12, 14), QTime(9, 30, 5));
    const auto footer = ParsePrintCodes(BuildPrintFooter(true, QString(), 16, true, true), DefaultPrintFont());
    QCOMPARE(int(footer.size()), 2);
    QCOMPARE(footer[1].place[0].at(0).font.size, 10.0);
    QVERIFY(!footer[1].place[0].at(0).font.bold);
    QCOMPARE(footer[1].place[1].at(0).font.size, 9.0);
    QCOMPARE(footer[1].place[1].at(0).text, QStringLiteral("출력일:2026-12-14 09:30:05"));

    // A stored font comes back whole; italic and strikethrough are kept as set.
    const auto l = ParsePrintCodes(QStringLiteral("/fn\"A\"/fz\"20\"/fi1/fs7/fn\"B\"/fz\"8\"/fi0x/f7y"), DefaultPrintFont());
    QCOMPARE(l[0].place[0].at(0).font.name, QStringLiteral("B"));
    QCOMPARE(l[0].place[0].at(1).font.name, QStringLiteral("A"));
    QCOMPARE(l[0].place[0].at(1).font.size, 20.0);
    QVERIFY(l[0].place[0].at(1).font.italic);
}

void TestPrint::footer_data() {
    QTest::addColumn<bool>("printFoot");
    QTest::addColumn<QString>("footText");
    QTest::addColumn<bool>("pageView");
    QTest::addColumn<bool>("dateView");
    QTest::addColumn<QString>("printed");
    const QString date = QStringLiteral("출력일:2026-12-14 09:30:00");
    QTest::newRow("defaults") << true << QString() << true << true << "||\nPage: 3/7|" + date + "|";
    QTest::newRow("no page numbers") << true << QString() << false << true << "||\n|" + date + "|";
    QTest::newRow("no date") << true << QString() << true << false << "||\nPage: 3/7||";
    QTest::newRow("foot text with line break")
        << true << QStringLiteral("인수자:\r\n확인자:") << true << true
        << "||\n||\n인수자:||\n확인자:||\nPage: 3/7|" + date + "|";
    QTest::newRow("no page line, foot text alone") << false << QStringLiteral("비고") << true << true << "||\n||\n비고||";
    QTest::newRow("no page line, no foot text") << false << QString() << true << true << "";
}

void TestPrint::footer() {
    QFETCH(bool, printFoot);
    QFETCH(QString, footText);
    QFETCH(bool, pageView);
    QFETCH(bool, dateView);
    QFETCH(QString, printed);
    QCOMPARE(Render(BuildPrintFooter(printFoot, footText, 16, pageView, dateView)), printed);
}

void TestPrint::storedSetup_data() {
    QTest::addColumn<QStringList>("stored");  // key=value pairs in section gsPrintSection
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("left");
    QTest::addColumn<int>("orientation");
    QTest::newRow("first print: the caller's values") << QStringList() << 0.75 * 1440 << 0.3 * 1440 << 2;
    QTest::newRow("stored values win") << QStringList{"PrintMarginTop=1", "PrintMarginLeft=0.5", "PrintOrientation=1"}
                                       << 1440.0 << 720.0 << 1;
    QTest::newRow("values that are no number") << QStringList{"PrintMarginTop=abc", "PrintMarginLeft=", "PrintOrientation=x"}
                                               << 0.75 * 1440 << 0.3 * 1440 << 2;
}

void TestPrint::storedSetup() {
    QFETCH(QStringList, stored);
    QFETCH(double, top);
    QFETCH(double, left);
    QFETCH(int, orientation);
    for (const QString& kv : stored) SavePrintSetting(kv.section(QLatin1Char('='), 0, 0), kv.section(QLatin1Char('='), 1));
    SpreadGrid sp;
    ApplyPrintSettings(&sp, QStringLiteral("T"), QString(), QString(), 2, 0.3, 0.25, 0.75, 0.5, true, QString(), 16, true,
                       true);
    const GridPrintSettings& s = PrintSettings(&sp);
    QCOMPARE(s.marginTop, top);
    QCOMPARE(s.marginLeft, left);
    QCOMPARE(s.marginRight, 0.25 * 1440);
    QCOMPARE(s.marginBottom, 0.5 * 1440);
    QCOMPARE(s.orientation, orientation);
    // The store is under the program's title with "_PritSetUp".
    QCOMPARE(PrintSetupApp(), QStringLiteral("주문_PritSetUp"));
}

void TestPrint::options() {
    SpreadGrid sp;
    auto apply = [&] {
        ApplyPrintSettings(&sp, QStringLiteral("T"), QString(), QString(), 1, 0.25, 0.25, 0.5, 0.5, true, QString(), 16,
                           true, true);
    };
    // Nothing stored: every option on except fitting to the page.
    apply();
    GridPrintSettings& s = PrintSettings(&sp);
    QVERIFY(s.colHeaders && s.rowHeaders && s.gridLines && s.border && s.colour && s.shadows);
    QCOMPARE(s.scalingMethod, 0);
    QVERIFY(!s.footer.isEmpty());
    QCOMPARE(s.printType, int(kPrintAll));

    // Stored choices; option 8 off empties the footer but keeps the built one for the dialog.
    for (int i : {0, 2, 5, 8}) SavePrintSetting(kKeyCheckBox + QString::number(i), QStringLiteral("0"));
    SavePrintSetting(QStringLiteral("CheckBox_7"), QStringLiteral("1"));
    SavePrintSetting(QStringLiteral("CheckBox_1"), QStringLiteral("junk"));  // no number: the default
    apply();
    QVERIFY(!s.colHeaders && s.rowHeaders && !s.gridLines && s.border && !s.colour && s.shadows);
    QCOMPARE(s.scalingMethod, 1);
    QVERIFY(s.footer.isEmpty());
    QVERIFY(gsPrintFooter.contains(QStringLiteral("Page: /p///pc/")));
    SetPrintOption(&sp, 8, true);
    QCOMPARE(s.footer, gsPrintFooter);

    // A caller without fitting: option 7 is not read and nothing is scaled.
    giPrintScaling = 0;
    s.scalingMethod = 0;
    apply();
    QCOMPARE(s.scalingMethod, 0);
}

void TestPrint::pdfPagesAndFooters() {
    QTemporaryDir dir;
    SpreadGrid sp;
    FillList(sp, 150);
    PrintSettings(&sp).header = BuildPrintHeader(QStringLiteral("거래처 목록"), QStringLiteral("기간: 12월"), QString(), 16);
    PrintSettings(&sp).footer = BuildPrintFooter(true, QString(), 16, true, true);
    int pages = 0;
    const QString pdf = PrintToPdf(sp, dir.filePath(QStringLiteral("list.pdf")), &pages);
    QVERIFY(!pdf.isEmpty());
    QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
    QCOMPARE(printkit::PdfPages(pdf), pages);
    for (int p = 1; p <= pages; ++p) {
        const QString text = printkit::PdfWords(pdf, p);
        QVERIFY2(text.contains(QStringLiteral("거래처목록")), qPrintable(text.left(300)));
        QVERIFY(text.contains(QStringLiteral("기간:12월")));
        QVERIFY2(text.contains(QStringLiteral("Page:%1/%2").arg(p).arg(pages)), qPrintable(text.right(300)));
        QVERIFY(text.contains(QStringLiteral("출력일:2026-12-1409:30:00")));
        QVERIFY(text.contains(QStringLiteral("품명")));  // the headings on every page
    }
    // Every row once, in order across the pages.
    const QString all = printkit::PdfText(pdf);
    for (int r : {1, 75, 150}) QCOMPARE(all.count(QRegularExpression(QStringLiteral("상품%1(?!\\d)").arg(r))), 1);
    QVERIFY(all.indexOf(QStringLiteral("상품1 ")) < all.indexOf(QStringLiteral("상품150")));
    // The page breaks the preview merges by.
    GridPrinter gp(&sp);
    const std::vector<int> breaks = gp.PageBreakRows();
    QCOMPARE(int(breaks.size()), pages - 1);
    QVERIFY(printkit::PdfText(pdf, 2).contains(QStringLiteral("상품%1 ").arg(breaks[0])));
    QVERIFY(!printkit::PdfText(pdf, 1).contains(QStringLiteral("상품%1 ").arg(breaks[0])));
}

// Margins that leave a page too little room (stored before the page set-up refused them): what
// does not fit is cut off at the margins, nothing is drawn over them. Each page as printed,
// rendered; the margins blank.
void TestPrint::nothingPastTheMargins_data() {
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QList<double>>("margins");  // left, right, top, bottom (inches)
    QTest::newRow("the usual margins") << int(kPrintPortrait) << QList<double>{0.25, 0.25, 0.5, 0.5};
    QTest::newRow("landscape, 5.80 + 5.80 across") << int(kPrintLandscape) << QList<double>{5.8, 5.8, 0.5, 0.5};
    QTest::newRow("an inch down") << int(kPrintPortrait) << QList<double>{0.25, 0.25, 5.3, 5.39};
}

void TestPrint::nothingPastTheMargins() {
    QFETCH(int, orientation);
    QFETCH(QList<double>, margins);
    QTemporaryDir dir;
    SpreadGrid sp;
    FillList(sp, 30);
    sp.SetColWidth(2, 40);
    GridPrintSettings& s = PrintSettings(&sp);
    s.header = BuildPrintHeader(QStringLiteral("거래처 목록"), QStringLiteral("기간: 12월"), QStringLiteral("가운데"), 16);
    s.footer = BuildPrintFooter(true, QString(), 16, true, true);
    s.orientation = orientation;
    s.marginLeft = margins[0] * 1440;
    s.marginRight = margins[1] * 1440;
    s.marginTop = margins[2] * 1440;
    s.marginBottom = margins[3] * 1440;
    int pages = 0;
    const QString pdf = PrintToPdf(sp, dir.filePath(QStringLiteral("m.pdf")), &pages);
    QVERIFY(!pdf.isEmpty());
    constexpr int kDpi = 50;
    for (int page = 1; page <= std::min(pages, 3); ++page) {
        const QString png = dir.filePath(QStringLiteral("p%1").arg(page));
        printkit::Run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-gray"),
                                                   QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-f"),
                                                   QString::number(page), QStringLiteral("-l"), QString::number(page),
                                                   QStringLiteral("-singlefile"), pdf, png});
        const QImage img(png + QStringLiteral(".png"));
        QVERIFY(!img.isNull());
        // The printable area in pixels, a pixel wider each way for the edges' anti-aliasing.
        const QRect inside(int(margins[0] * kDpi) - 1, int(margins[2] * kDpi) - 1,
                           img.width() - int(margins[0] * kDpi) - int(margins[1] * kDpi) + 2,
                           img.height() - int(margins[2] * kDpi) - int(margins[3] * kDpi) + 2);
        int drawn = 0, outside = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                if (qGray(img.pixel(x, y)) > 200) continue;
                if (inside.contains(x, y)) ++drawn;
                else ++outside;
            }
        QVERIFY2(outside == 0, qPrintable(QStringLiteral("page %1: %2 pixels on the margins").arg(page).arg(outside)));
        QVERIFY(drawn > 0);
    }
}

void TestPrint::pdfOrientationAndKorean() {
    QTemporaryDir dir;
    SpreadGrid sp;
    FillList(sp, 20);
    sp.SetText(2, 5, QStringLiteral("갂뷁 똠방각하"));  // syllables outside the common set too
    sp.SetColWidth(2, 16);
    for (int o : {kPrintPortrait, kPrintLandscape}) {
        PrintSettings(&sp).orientation = o;
        const QString pdf = PrintToPdf(sp, dir.filePath(QStringLiteral("o%1.pdf").arg(o)));
        const QString size = printkit::PdfInfo(pdf).value(QStringLiteral("Page size"));
        const QStringList parts = size.split(QLatin1Char(' '));
        QVERIFY2(parts.size() >= 3, qPrintable(size));
        const double w = parts[0].toDouble(), h = parts[2].toDouble();
        QVERIFY2(o == kPrintLandscape ? w > h : w < h, qPrintable(size));
        QVERIFY(printkit::PdfWords(pdf).contains(QStringLiteral("갂뷁똠방각하")));
    }
}

// The text layer of the printed pages keeps the blanks between words, in the cells and in the
// header, underlined or not, so that the words can be found and copied as written.
// The backgrounds of the headings: the grid's shadow behind the corner, the column headings and
// the row headings, a heading's own colour where it has one and the shadow again after it, grey
// printed without colour, none without shadows. Page 1 painted at 72 dpi (a pixel a point), each
// heading's colour read inside its top left corner, clear of its text.
void TestPrint::headingBackgrounds_data() {
    QTest::addColumn<bool>("colour");
    QTest::addColumn<bool>("shadows");
    QTest::newRow("in colour") << true << true;
    QTest::newRow("without colour") << false << true;
    QTest::newRow("without shadows") << true << false;
}

void TestPrint::headingBackgrounds() {
    QFETCH(bool, colour);
    QFETCH(bool, shadows);
    SpreadGrid sp;
    FillList(sp, 6);
    const int shadow = RGB(200, 220, 240), own = RGB(250, 200, 100);
    sp.setShadowColor(shadow);
    for (const auto [col, row] : {std::pair{3, 0}, std::pair{0, 3}}) {
        sp.setCol(col);
        sp.setRow(row);
        sp.setBackColor(own);
    }
    GridPrintSettings& s = PrintSettings(&sp);
    s.colour = colour;
    s.shadows = shadows;
    s.gridLines = s.border = false;
    s.header.clear();
    s.footer.clear();
    const GridPrinter gp(&sp);
    QImage img(600, 800, QImage::Format_RGB32);
    img.setDotsPerMeterX(int(std::lround(72 / 0.0254)));
    img.setDotsPerMeterY(int(std::lround(72 / 0.0254)));
    img.fill(Qt::white);
    {
        QPainter p(&img);
        gp.PaintPage(&p, 1);
    }
    const SheetModel* m = sp.Model();
    auto expected = [&](int c) {
        if (!shadows) return QColor(Qt::white).rgb();
        const QColor bg = ToQColor(c);
        return colour ? bg.rgb() : QColor(qGray(bg.rgb()), qGray(bg.rgb()), qGray(bg.rgb())).rgb();
    };
    auto at = [&](double x, double y) { return img.pixel(int(x) + 1, int(y) + 1); };
    // The column headings, the corner first.
    double x = 0;
    for (int c = 0; c <= 4; ++c) {
        QCOMPARE(at(x, 0), expected(c == 3 ? own : shadow));
        x += PrintedWidth(&sp, m->ColWidth(c));
    }
    // The row headings down the page.
    double y = m->RowHeight(0);
    for (int r = 1; r <= 6; ++r) {
        QCOMPARE(at(0, y), expected(r == 3 ? own : shadow));
        y += m->DefaultRowHeight();
    }
}

void TestPrint::pdfTextKeepsBlanks() {
    QTemporaryDir dir;
    SpreadGrid sp;
    FillList(sp, 3);
    sp.SetColWidth(2, 30);
    sp.SetText(2, 1, QStringLiteral("START memo for delivery"));
    sp.SetText(2, 2, QStringLiteral("(주)가나 다라  상사"));
    PrintSettings(&sp).header = BuildPrintHeader(QStringLiteral("거래처 목록"), QString(), QString(), 16) +
                                QStringLiteral("/n/fu1/lunder lined words");
    const QString pdf = PrintToPdf(sp, dir.filePath(QStringLiteral("blanks.pdf")));
    const QString text = printkit::PdfText(pdf);
    for (const char* words : {"START memo for delivery", "(주)가나 다라", "상사", "거래처 목록", "under lined words"})
        QVERIFY2(text.contains(QString::fromUtf8(words)), qPrintable(QString::fromUtf8(words) + QStringLiteral(" in:\n") + text.left(600)));
    // The text layer gives any gap as one blank: the blanks as typed show in the gaps' widths, one
    // blank's width each, so the double blank leaves twice the gap of the single one.
    const printkit::PdfDoc doc = printkit::PdfBoxes(pdf);
    const QList<printkit::PdfWord> found = doc.Find(QStringLiteral("다라"));
    QCOMPARE(found.size(), 1);
    const QList<printkit::PdfWord> line = doc.LineOf(found[0]);
    QStringList texts;
    for (const printkit::PdfWord& w : line) texts << w.text;
    const qsizetype at = texts.indexOf(QStringLiteral("다라"));
    QVERIFY2(at > 0 && at + 1 < texts.size() && texts[at - 1] == QStringLiteral("(주)가나") &&
                 texts[at + 1] == QStringLiteral("상사"),
             qPrintable(texts.join(QLatin1Char('|'))));
    const double single = line[at].box.left() - line[at - 1].box.right();
    const double twice = line[at + 1].box.left() - line[at].box.right();
    QVERIFY2(single > 1 && qAbs(twice - 2 * single) < 0.2,
             qPrintable(QStringLiteral("gaps %1 and %2 pt").arg(single).arg(twice)));
}

void TestPrint::pdfMergedRunOncePerPage() {
    // The branch column merges equal cells; its runs cross page breaks.
    QTemporaryDir dir;
    SpreadGrid sp;
    FillList(sp, 140);
    sp.setCol(1);
    sp.setColMerge(kMergeAlways);
    int pages = 0;
    const QString pdf = PrintToPdf(sp, dir.filePath(QStringLiteral("merge.pdf")), &pages);
    QVERIFY(pages >= 3);
    GridPrinter gp(&sp);
    const std::vector<int> breaks = gp.PageBreakRows();
    int firstRowOf = 1;
    for (int p = 1; p <= pages; ++p) {
        const int lastRow = p < pages ? breaks[size_t(p - 1)] - 1 : 140;
        const QString text = printkit::PdfText(pdf, p);
        const bool seoul = firstRowOf <= 70, busan = lastRow > 70;
        QCOMPARE(text.count(QStringLiteral("서울지점")), seoul ? 1 : 0);
        QCOMPARE(text.count(QStringLiteral("부산지점")), busan ? 1 : 0);
        firstRowOf = lastRow + 1;
    }
    // Without merging every row prints its branch.
    sp.setColMerge(kMergeNone);
    const QString plain = PrintToPdf(sp, dir.filePath(QStringLiteral("plain.pdf")));
    QCOMPARE(printkit::PdfText(plain).count(QStringLiteral("서울지점")), 70);
    QCOMPARE(sp.MaxCols(), 4);
}

void TestPrint::pdfHeadingRowsHiddenAndBands() {
    QTemporaryDir dir;
    SpreadGrid sp;
    FillList(sp, 10);
    // Two heading rows, the upper spanning quantity and amount; the product column hidden.
    sp.setColHeaderRows(2);
    sp.SetText(3, 0, QStringLiteral("실적"));
    sp.AddCellSpan(3, 0, 2, 1);
    sp.SetText(3, kHeaderRow + 1, QStringLiteral("수량계"));
    sp.SetText(4, kHeaderRow + 1, QStringLiteral("금액계"));
    sp.setCol(2);
    sp.setColHidden(true);
    const QString pdf = PrintToPdf(sp, dir.filePath(QStringLiteral("heads.pdf")));
    const QString text = printkit::PdfText(pdf);
    QCOMPARE(text.count(QStringLiteral("실적")), 1);
    QVERIFY(text.contains(QStringLiteral("수량계")) && text.contains(QStringLiteral("금액계")));
    QVERIFY(!text.contains(QStringLiteral("상품")));
    QVERIFY(text.contains(QStringLiteral("10,000")));  // number cells as the grid shows them

    // Columns wider than a page go to further pages, down the rows first.
    SpreadGrid wide;
    FillList(wide, 100);
    wide.setMaxCols(8);
    for (int c = 5; c <= 8; ++c) {
        wide.SetColWidth(c, 40);
        wide.SetText(c, 0, QStringLiteral("추가%1").arg(c));
    }
    int pages = 0;
    const QString widePdf = PrintToPdf(wide, dir.filePath(QStringLiteral("wide.pdf")), &pages);
    GridPrinter gp(&wide);
    const int rowPages = int(gp.PageBreakRows().size()) + 1;
    QVERIFY(pages > rowPages);
    QCOMPARE(pages % rowPages, 0);
    QVERIFY(printkit::PdfWords(widePdf, 1).contains(QStringLiteral("품명")));
    QVERIFY(printkit::PdfWords(widePdf, 1).contains(QStringLiteral("추가5")));
    QVERIFY(!printkit::PdfWords(widePdf, 1).contains(QStringLiteral("추가6")));
    const QString across = printkit::PdfWords(widePdf, rowPages + 1);
    QVERIFY(!across.contains(QStringLiteral("품명")));
    QVERIFY(across.contains(QStringLiteral("추가6")));
}

void TestPrint::fitToPage() {
    SpreadGrid wide;
    FillList(wide, 30);
    wide.setMaxCols(10);
    for (int c = 5; c <= 10; ++c) wide.SetColWidth(c, 30);
    PrintSettings(&wide).orientation = kPrintPortrait;
    GridPrinter plain(&wide);
    QVERIFY(plain.PageCount() > 1);
    QCOMPARE(plain.Scale(), 1.0);
    PrintSettings(&wide).scalingMethod = 1;
    GridPrinter fitted(&wide);
    QCOMPARE(fitted.PageCount(), 1);
    QVERIFY(fitted.Scale() < 1);
    // The wide list shrinks less across the long side of the paper.
    QCOMPARE(fitted.Orientation(), int(kPrintLandscape));
}

// A list kept on one page across that is wider than the page prints smaller, in the orientation
// of its settings: one page across, every text whole as the grid shows it, rows running on down
// the pages as before; a list that fits prints at its own size.
void TestPrint::fitAcrossPrintsTextsWhole() {
    QTemporaryDir dir;
    SpreadGrid sp;
    FillList(sp, 60);
    sp.setMaxCols(9);
    sp.SetColWidth(1, 12);
    sp.SetColWidth(2, 12);
    for (int c = 5; c <= 9; ++c) {
        sp.SetColWidth(c, 24);
        sp.SetText(c, 0, QStringLiteral("비고%1").arg(c));
        for (int r = 1; r <= 60; ++r) sp.SetText(c, r, QStringLiteral("정문 경비실 %1-%2").arg(c).arg(r));
    }
    GridPrintSettings& s = PrintSettings(&sp);
    s.orientation = kPrintLandscape;
    s.fitAcross = true;
    const int rowPages = int(GridPrinter(&sp).PageBreakRows().size()) + 1;
    int pages = 0;
    const QString pdf = PrintToPdf(sp, dir.filePath(QStringLiteral("across.pdf")), &pages);
    QCOMPARE(pages, rowPages);
    QCOMPARE(GridPrinter(&sp).Orientation(), int(kPrintLandscape));
    QVERIFY(GridPrinter(&sp).Scale() < 1);
    const QString words = printkit::PdfWords(pdf);
    QVERIFY2(!words.contains(QStringLiteral("…")), qPrintable(words));
    for (int r = 1; r <= 60; ++r)
        for (int c = 1; c <= 9; ++c) {
            const QString whole = printkit::Squeezed(sp.Model()->DisplayText(c, r));
            QVERIFY2(words.contains(whole), qPrintable(whole));
        }
    const printkit::PdfDoc doc = printkit::PdfBoxes(pdf);
    for (const printkit::PdfWord& w : doc.words) QVERIFY2(doc.InsideMargins(w, 18, 18), qPrintable(w.text));
    // Without the wide columns it fits, and prints at its own size.
    sp.setMaxCols(4);
    QCOMPARE(GridPrinter(&sp).Scale(), 1.0);
}

// A list narrower than its page, with a text cut short in every column: the columns that give way
// and cut a text (a name, a size, an amount shown as # marks) take the room the page leaves, up to
// what their texts need; one that gives way whose
// texts fit keeps its width, and so does a column that does not give way (its amount stays # marks).
// Where the room is less than they lack, they share it: their texts still end in an ellipsis, more
// of them prints than at the grid's widths, and nothing runs past the margins.
void TestPrint::narrowColumnsTakeTheRoomLeft_data() {
    QTest::addColumn<int>("repeat");  // how often the long texts say their words
    QTest::addColumn<bool>("whole");
    QTest::newRow("room enough") << 1 << true;
    QTest::newRow("too little room") << 5 << false;
}

void TestPrint::narrowColumnsTakeTheRoomLeft() {
    QFETCH(int, repeat);
    QFETCH(bool, whole);
    QTemporaryDir dir;
    SpreadGrid sp;
    sp.setMaxCols(5);
    sp.setMaxRows(3);
    const QStringList heads{QStringLiteral("코드"), QStringLiteral("품명"), QStringLiteral("금액"),
                            QStringLiteral("규격"), QStringLiteral("수")};
    const double widths[] = {8, 10, 5, 8, 3};
    for (int c = 1; c <= 5; ++c) {
        sp.SetText(c, 0, heads[c - 1]);
        sp.SetColWidth(c, widths[c - 1]);
    }
    SetNumberCell(&sp, 3, 0);
    SetNumberCell(&sp, 5, 0);
    for (int r = 1; r <= 3; ++r) {
        sp.SetText(1, r, QStringLiteral("A000%1").arg(r));
        sp.SetText(2, r, QStringLiteral("사무용품 '추가' 세트 %1 ").arg(r).repeated(repeat).trimmed());
        sp.SetText(3, r, 123456789 + r);
        sp.SetText(4, r, QStringLiteral("가나다라마바사아 %1 ").arg(r).repeated(repeat).trimmed());
        sp.SetText(5, r, 1234567 + r);
    }
    const QString plain = PrintToPdf(sp, dir.filePath(QStringLiteral("plain.pdf")));
    QVERIFY(!plain.isEmpty());
    PrintSettings(&sp).narrowCols = {1, 2, 3, 4};
    const GridPrinter gp(&sp);
    QCOMPARE(gp.PageCount(), 1);
    const QString printed = PrintToPdf(sp, dir.filePath(QStringLiteral("print.pdf")));
    const printkit::PdfDoc plainDoc = printkit::PdfBoxes(plain);
    const QList<printkit::PdfWord> plainName = plainDoc.Find(QStringLiteral("사무용품"));
    QVERIFY(!plainName.isEmpty());
    for (const QString& pdf : {printed}) {
        QCOMPARE(printkit::PdfPages(pdf), 1);
        const QString words = printkit::PdfWords(pdf, 1);
        QVERIFY2(words.contains(QStringLiteral("##")), qPrintable(words));
        QVERIFY2(!words.contains(QStringLiteral("1,234,56")), qPrintable(words));
        const printkit::PdfDoc doc = printkit::PdfBoxes(pdf);
        for (const printkit::PdfWord& w : doc.words) QVERIFY2(doc.InsideMargins(w, 18, 18), qPrintable(w.text));
        // The code column's texts fit: the name column starts where it did.
        const QList<printkit::PdfWord> name = doc.Find(QStringLiteral("사무용품"));
        QVERIFY(!name.isEmpty());
        QVERIFY2(std::abs(name[0].box.left() - plainName[0].box.left()) < 0.5,
                 qPrintable(QStringLiteral("%1 against %2").arg(name[0].box.left()).arg(plainName[0].box.left())));
        if (whole) {
            QVERIFY2(!words.contains(QStringLiteral("…")), qPrintable(words));
            for (int r = 1; r <= 3; ++r)
                for (int c = 2; c <= 4; ++c) {
                    const QString text = printkit::Squeezed(sp.Model()->DisplayText(c, r));
                    QVERIFY2(words.contains(text), qPrintable(text + QStringLiteral(" in ") + words));
                }
        } else {
            QVERIFY2(words.contains(QStringLiteral("…")), qPrintable(words));
            QVERIFY2(words.size() > printkit::PdfWords(plain, 1).size(), qPrintable(words));
        }
    }
}

ORDAVO_TEST_MAIN(TestPrint)
#include "tst_print.moc"

// Header lines whose texts are too long for the line: every word stays on the paper within the
// margins, left of the next place's words; the start of a shortened place is kept.
void TestPrint::headerPlacesShareTheLine_data() {
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("centre");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("starts");  // the squeezed line starts so
    const QString longText = QStringLiteral("(주문일:2026-12-14,납품일:2026-12-16,") + QStringLiteral("긴 메모 ").repeated(20) + QLatin1Char(')');
    QTest::newRow("long centre") << "한빛상사 본점" << longText << "" << "한빛상사본점(주문일:2026-12-14,납품일:2026-12-16,긴메모";
    QTest::newRow("long centre, right text") << "본점" << longText << "Page 1" << "본점(주문일:2026-12-14,납품일:2026-12-16,긴메모";
    QTest::newRow("long left, centre") << QStringLiteral("가나다라 ").repeated(20) << "(주문일:2026-12-14)" << ""
                                       << "가나다라가나다라";
    QTest::newRow("centre fits beside a long left")
        << QStringLiteral("가나다라 ").repeated(5) << "(주문일:2026-12-14)" << "" << "가나다라가나다라가나다라가나다라가나다라(주문일:2026-12-14)";
}

void TestPrint::headerPlacesShareTheLine() {
    QFETCH(QString, left);
    QFETCH(QString, centre);
    QFETCH(QString, right);
    QFETCH(QString, starts);
    QTemporaryDir dir;
    SpreadGrid sp;
    FillList(sp, 3);
    GridPrintSettings& s = PrintSettings(&sp);
    s.marginLeft = s.marginRight = 0.8 * 1440;
    s.header = QStringLiteral("/fb1/l") + left + QStringLiteral("/c") + centre + QStringLiteral("/r") + right;
    const QString pdf = PrintToPdf(sp, dir.filePath(QStringLiteral("head.pdf")));
    const printkit::PdfDoc doc = printkit::PdfBoxes(pdf);
    QVERIFY(!doc.words.isEmpty());
    const QList<printkit::PdfWord> line = doc.LineOf(doc.words.first());
    QString text;
    for (int i = 0; i < line.size(); ++i) {
        text += line[i].text;
        QVERIFY2(doc.InsideMargins(line[i], 57.6, 57.6), qPrintable(line[i].text));
        if (i > 0) QVERIFY2(line[i - 1].box.right() <= line[i].box.left() + 0.5, qPrintable(line[i].text));
    }
    QVERIFY2(text.startsWith(starts), qPrintable(text));
    if (!right.isEmpty()) QVERIFY2(text.endsWith(printkit::Squeezed(right)), qPrintable(text));
}

// The empty entry row under a list (and any blank rows after the last one that shows something)
// is not printed; a blank row between rows is. A chosen cell block prints as chosen.
void TestPrint::trailingBlankRowsNotPrinted() {
    QTemporaryDir dir;
    SpreadGrid sp;
    FillList(sp, 6);
    for (int r = 1; r <= 6; ++r)
        for (int c = r == 4 ? 3 : r <= 2 ? 3 : 1; c <= 4; ++c) sp.SetText(c, r, QString());
    const QString pdf = PrintToPdf(sp, dir.filePath(QStringLiteral("rows.pdf")));
    QStringList numbers;
    for (const printkit::PdfWord& w : printkit::PdfBoxes(pdf).words)
        if (w.text.size() == 1 && w.text[0].isDigit()) numbers << w.text;
    QCOMPARE(numbers.join(QLatin1Char(' ')), QStringLiteral("1 2 3 4"));
    PrintSettings(&sp).printType = kPrintCellRange;
    PrintSettings(&sp).blockCol = 1;
    PrintSettings(&sp).blockCol2 = 4;
    PrintSettings(&sp).blockRow = 1;
    PrintSettings(&sp).blockRow2 = 6;
    numbers.clear();
    for (const printkit::PdfWord& w : printkit::PdfBoxes(PrintToPdf(sp, dir.filePath(QStringLiteral("block.pdf")))).words)
        if (w.text.size() == 1 && w.text[0].isDigit()) numbers << w.text;
    QCOMPARE(numbers.join(QLatin1Char(' ')), QStringLiteral("1 2 3 4 5 6"));
}

// Cells print what the grid shows: a text wider than its cell ends in an ellipsis after whole
// characters, a number that does not fit whole prints as # marks, one that fits prints whole; a
// button prints no caption. The entry row under the list, whose only content is what a column
// formula makes of nothing (0) and a button's caption, is not printed.
void TestPrint::cellTextsAsTheGridShows() {
    QTemporaryDir dir;
    SpreadGrid sp;
    sp.setMaxCols(4);
    sp.setMaxRows(3);
    const QStringList heads{QStringLiteral("품명"), QStringLiteral("수량"), QStringLiteral("금액"), QStringLiteral("주문")};
    for (int c = 1; c <= 4; ++c) sp.SetText(c, 0, heads[c - 1]);
    sp.SetColWidth(1, 12);
    sp.SetColWidth(2, 6);
    sp.SetColWidth(3, 12);
    SetNumberCell(&sp, 2, 0);
    SetNumberCell(&sp, 3, 0);
    sp.SetRefStyle(kRefStyleR1C1);
    sp.setCol(3);
    sp.setRow(-1);
    sp.setFormula(QStringLiteral("RC2*1000"));
    sp.setCol(4);
    sp.setRow(-1);
    sp.setCellType(kCellTypeButton);
    sp.setTypeButtonText(QStringLiteral("눌러보기"));
    sp.SetText(1, 1, QStringLiteral("사무용품 '추가' 세트 대용량 묶음"));
    sp.SetText(2, 1, 12);
    sp.SetText(1, 2, QStringLiteral("욕실 매트"));
    sp.SetText(2, 2, 123456789);
    const QString pdf = PrintToPdf(sp, dir.filePath(QStringLiteral("cells.pdf")));
    QVERIFY(!pdf.isEmpty());
    const QString words = printkit::PdfWords(pdf);
    QVERIFY2(words.contains(QStringLiteral("사무용품'추")) && words.contains(QStringLiteral("…")), qPrintable(words));
    QVERIFY2(!words.contains(QStringLiteral("대용량")), qPrintable(words));
    QVERIFY2(words.contains(QStringLiteral("욕실매트")), qPrintable(words));
    QVERIFY2(words.contains(QStringLiteral("12,000")), qPrintable(words));
    QVERIFY2(words.contains(QStringLiteral("###")), qPrintable(words));
    QVERIFY2(!words.contains(QStringLiteral("456")), qPrintable(words));
    QVERIFY2(!words.contains(QStringLiteral("눌러")), qPrintable(words));
    // Each printed text stays left of the next column's heading.
    const printkit::PdfDoc doc = printkit::PdfBoxes(pdf);
    const QList<printkit::PdfWord> qtyHead = doc.Find(QStringLiteral("수량"));
    QCOMPARE(qtyHead.size(), 1);
    for (const printkit::PdfWord& w : doc.Find(QStringLiteral("…")))
        QVERIFY2(w.box.right() <= qtyHead[0].box.left(), qPrintable(w.text));
    QStringList numbers;
    for (const printkit::PdfWord& w : doc.words)
        if (w.text.size() == 1 && w.text[0].isDigit()) numbers << w.text;
    QCOMPARE(numbers.join(QLatin1Char(' ')), QStringLiteral("1 2"));
}

// A list wider than its page: the columns the settings let give way narrow so that every column
// prints on one page (codes and numbers whole, the narrowed texts cut with an ellipsis); without
// them, or where they cannot give enough, the columns run on to further pages.
void TestPrint::narrowColumnsGiveWay_data() {
    QTest::addColumn<QList<int>>("narrow");
    QTest::addColumn<int>("pages");
    QTest::newRow("none give way") << QList<int>() << 2;
    QTest::newRow("the texts give way") << QList<int>{2, 5} << 1;
    QTest::newRow("too little to give") << QList<int>{6} << 2;
}

void TestPrint::narrowColumnsGiveWay() {
    QFETCH(QList<int>, narrow);
    QFETCH(int, pages);
    QTemporaryDir dir;
    SpreadGrid sp;
    FillList(sp, 5);
    sp.setMaxCols(6);
    sp.SetText(5, 0, QStringLiteral("비고"));
    sp.SetText(6, 0, QStringLiteral("코드"));
    sp.SetColWidth(2, 40);
    sp.SetColWidth(5, 40);
    sp.SetColWidth(6, 8);
    for (int r = 1; r <= 5; ++r) {
        sp.SetText(2, r, QStringLiteral("아주 긴 상품 이름 %1 ").arg(r).repeated(3));
        sp.SetText(5, r, QStringLiteral("오전 중 정문 경비실에 맡겨 주세요 %1").arg(r));
        sp.SetText(6, r, QStringLiteral("A0000%1").arg(r));
    }
    PrintSettings(&sp).narrowCols = std::vector<int>(narrow.begin(), narrow.end());
    int printed = 0;
    const QString pdf = PrintToPdf(sp, dir.filePath(QStringLiteral("narrow.pdf")), &printed);
    QCOMPARE(printed, pages);
    const printkit::PdfDoc doc = printkit::PdfBoxes(pdf);
    for (const printkit::PdfWord& w : doc.words) QVERIFY2(doc.InsideMargins(w, 0, 0), qPrintable(w.text));
    const QString first = printkit::PdfWords(pdf, 1);
    if (pages == 1) {
        for (const QString& whole : {QStringLiteral("A00005"), QStringLiteral("5,000"), QStringLiteral("비고")})
            QVERIFY2(first.contains(whole), qPrintable(first));
        QVERIFY2(first.contains(QStringLiteral("…")), qPrintable(first));
    }
}
