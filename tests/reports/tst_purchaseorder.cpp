// The purchase order of the shortage list: which list rows it takes (an edited quantity, a
// negative one, never an empty or zero one, never the total row), the order-quantity column of
// box mode, the code option's column, the automatic and the manual layout, and the header texts.
#include <QApplication>
#include <QPdfWriter>
#include <functional>

#include "grid/GridPrinter.h"
#include "grid/PrintTestKit.h"
#include "grid/SheetModel.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "grid/modSpreadPrint.h"
#include "platform/Settings.h"
#include "reports/PurchaseOrderPrint.h"
#include "reports/SafeInvnQuery.h"
#include "support/TestSupport.h"

using namespace reports;

namespace {

QString Cell(grid::SpreadGrid* sp, int col, int row) { return grid::GetCellText(sp, col, row); }

bool Hidden(grid::SpreadGrid* sp, int col) {
    sp->setCol(col);
    return sp->ColHidden();
}

// "col:width" of the shown columns of the sheet.
QString Shown(grid::SpreadGrid* sp) {
    QStringList out;
    for (int c = 1; c <= sp->MaxCols(); ++c)
        if (!Hidden(sp, c)) out << QStringLiteral("%1:%2").arg(c).arg(grid::PlainNumber(sp->ColWidth(c)));
    return out.join(QLatin1Char(' '));
}

// A list of four product rows and a total row; the quantities go to column 23 and, for box mode,
// different ones to column 22.
std::unique_ptr<grid::SpreadGrid> List(const QStringList& qty23, const QStringList& qty22) {
    auto sp = std::make_unique<grid::SpreadGrid>();
    SafeInvnReport::InitSheet(sp.get(), 1, false, 3);
    sp->setMaxRows(qty23.size());
    for (int r = 1; r <= int(qty23.size()); ++r) {
        sp->SetText(sic::PCode, r, QStringLiteral("P%1").arg(r));
        sp->SetText(sic::Name, r, QStringLiteral("상품 %1").arg(r));
        sp->SetText(sic::Pack, r, QStringLiteral("12"));
        sp->SetText(sic::OrdQty, r, qty23[r - 1]);
        sp->SetText(sic::OrdQtyBox, r, qty22[r - 1]);
        sp->SetText(sic::Supplier, r, QStringLiteral("공급"));
    }
    grid::InsertTotalRow(sp.get(), sic::PCode, true, QStringLiteral("[합 계]"), grid::RGB(224, 240, 224));
    grid::SetColSumFormula(sp.get(), sic::OrdQty, true);
    grid::SetColSumFormula(sp.get(), sic::OrdQtyBox, true);
    return sp;
}

QString Copied(grid::SpreadGrid* spOrd, int col) {
    QStringList out;
    for (int r = 1; r <= spOrd->MaxRows(); ++r) out << Cell(spOrd, sic::PCode, r) + QLatin1Char('=') + Cell(spOrd, col, r);
    return out.join(QLatin1Char(' '));
}

// The products of a printed purchase order: code, management code, barcode, name, load place.
struct Product {
    QString code, code2, barcode, name, place;
};
const QList<Product> kProducts{{"P1", "M-1", "8809000100011", "볼펜세트1", "A-01"},
                               {"P2", "M-2", "8809000100028", "볼펜세트2", "A-02"},
                               {"P3", "M-3", "8809000100035", "볼펜세트3", "B-11"},
                               {"P4", "M-4", "8809000100042", "볼펜세트4", "B-12"}};

void FillProducts(grid::SpreadGrid* list) {
    for (int r = 1; r <= int(kProducts.size()); ++r) {
        const Product& p = kProducts[r - 1];
        list->SetText(sic::PCode, r, p.code);
        list->SetText(sic::PCode2, r, p.code2);
        list->SetText(sic::Barcode, r, p.barcode);
        list->SetText(sic::Name, r, p.name);
        list->SetText(sic::Norm, r, QStringLiteral("500ml"));
        list->SetText(sic::LoadPlace, r, p.place);
    }
}

// The font the program's grids have on a desktop that names none (the tests' own is narrower):
// grids made while it lives measure their widths in it.
struct DesktopFont {
    QFont before = QApplication::font();
    DesktopFont() { QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 9)); }
    ~DesktopFont() { QApplication::setFont(before); }
};

// Prints the purchase order as the shortage window does (its print set-up section, title,
// margins and header, every stored option at its default) into a PDF file.
bool PrintOrder(grid::SpreadGrid* spOrd, const QString& pdf) {
    grid::gsPrintAppName = QStringLiteral("주문");
    grid::gsPrintSection = kShortagePrintSection;
    grid::giPrintScaling = 1;
    grid::PrintSettings(spOrd).scalingMethod = 1;
    grid::ApplyPrintSettings(spOrd, QStringLiteral("발주서"), QStringLiteral("본사"),
                             PurchaseOrderHeader(QStringLiteral("2026-12-14"), QString(), QString()), 1, 0.5, 0.5, 0.5,
                             0.5, true, QString(), 16, true, true);
    QPdfWriter writer(pdf);
    writer.setResolution(300);
    const grid::GridPrinter gp(spOrd);
    return gp.Print(&writer, 1, gp.PageCount());
}

// Every product's row is drawn on the first page within the margins, the words of its cells side
// by side with each cell's padding between them (a text cut at its cell's edge runs on towards
// the next cell's text), and ends with its quantity; so do the headings. codeOf gives the code
// the row shows ("" for none), qty the quantity of each of kProducts.
void CheckWholeRows(const QString& pdf, const std::function<QString(const Product&)>& codeOf, const QStringList& qty) {
    const printkit::PdfDoc doc = printkit::PdfBoxes(pdf);
    QCOMPARE(doc.pages.size(), 1);
    constexpr double kMargin = 36, kCellGap = 3;
    for (const QString& heading : {QStringLiteral("상품명"), QStringLiteral("발주량")}) {
        const QList<printkit::PdfWord> found = doc.Find(heading);
        QVERIFY2(!found.isEmpty() && doc.InsideMargins(found[0], kMargin, kMargin), qPrintable(heading));
    }
    for (int i = 0; i < int(kProducts.size()); ++i) {
        const Product& p = kProducts[i];
        const QList<printkit::PdfWord> name = doc.Find(p.name);
        QCOMPARE(name.size(), 1);
        const QList<printkit::PdfWord> line = doc.LineOf(name[0]);
        QStringList texts;
        for (const printkit::PdfWord& w : line) texts << w.text;
        const QString what = p.name + QStringLiteral(": ") + texts.join(QLatin1Char(' '));
        QVERIFY2(texts.contains(codeOf(p)) || codeOf(p).isEmpty(), qPrintable(what));
        QVERIFY2(!line.isEmpty() && line.last().text == qty[i], qPrintable(what));
        for (int k = 0; k < line.size(); ++k) {
            QVERIFY2(doc.InsideMargins(line[k], kMargin, kMargin), qPrintable(what + QStringLiteral(" / ") + line[k].text));
            if (k > 0)
                QVERIFY2(line[k - 1].box.right() + kCellGap <= line[k].box.left(),
                         qPrintable(what + QStringLiteral(" / cut: ") + line[k - 1].text));
        }
    }
}

}  // namespace

class TestPurchaseOrder : public QObject {
    Q_OBJECT
  private slots:
    void init() { testing::ResetEnvironment(); }

    // Rows with a quantity other than 0 in the order-quantity column of the box option.
    void fill_data() {
        QTest::addColumn<int>("boxOption");
        QTest::addColumn<QString>("rows");
        QTest::newRow("pieces: column 23") << 0 << "P1=25 P3=-3";
        QTest::newRow("box mode: column 22") << 1 << "P2=7 P3=4";
        QTest::newRow("box columns without box values: column 22") << 2 << "P2=7 P3=4";
    }
    void fill() {
        QFETCH(int, boxOption);
        QFETCH(QString, rows);
        auto list = List({"25", "", "-3", "0"}, {"0", "7", "4", ""});
        grid::SpreadGrid spOrd;
        InitOrderSheet(&spOrd, boxOption, kCodeProduct);
        const int n = FillOrderSheet(list.get(), &spOrd, boxOption);
        const int col = boxOption != 0 ? sic::OrdQtyBox : sic::OrdQty;
        QCOMPARE(Copied(&spOrd, col), rows);
        QCOMPARE(n, int(rows.count(QLatin1Char('=')))); 
        QCOMPARE(spOrd.MaxRows(), n);
        QCOMPARE(spOrd.MaxCols(), kOrderSheetCols);
        QCOMPARE(Cell(&spOrd, sic::Pack, 1), QStringLiteral("12"));
        QCOMPARE(Cell(&spOrd, sic::Name, 1).left(3), QStringLiteral("상품 "));
        // A refill starts from an empty sheet.
        list->SetText(sic::OrdQty, 1, QString());
        list->SetText(sic::OrdQtyBox, 2, QString());
        FillOrderSheet(list.get(), &spOrd, boxOption);
        QCOMPARE(spOrd.MaxRows(), n - 1);
    }

    // The total row is never copied, even with a quantity in it.
    void totalRowNotCopied() {
        auto list = List({"5"}, {"5"});
        QCOMPARE(Cell(list.get(), sic::OrdQty, 2), QStringLiteral("5"));
        grid::SpreadGrid spOrd;
        InitOrderSheet(&spOrd, 0, kCodeNone);
        QCOMPARE(FillOrderSheet(list.get(), &spOrd, 0), 1);
        // An empty list gives an empty purchase order.
        grid::SpreadGrid empty;
        SafeInvnReport::InitSheet(&empty, 0, false, 0);
        QCOMPARE(FillOrderSheet(&empty, &spOrd, 0), 0);
    }

    // A list sorted by a heading, so the total row stands first: every product with a quantity
    // reaches the purchase order and the total row does not; the barcodes print whole.
    void sortedListPrintsEveryProduct() {
        const DesktopFont font;
        auto list = List({"25", "3", "-3", "4"}, {"", "", "", ""});
        FillProducts(list.get());
        list->Model()->SortRows(sic::PCode, false);
        QCOMPARE(Cell(list.get(), sic::PCode, 1), QStringLiteral("[합 계]"));
        grid::SpreadGrid spOrd;
        InitOrderSheet(&spOrd, 0, kCodeBarcode);
        ApplyAutoLayout(&spOrd, false, kCodeBarcode);
        QCOMPARE(FillOrderSheet(list.get(), &spOrd, 0), 4);
        QCOMPARE(Copied(&spOrd, sic::OrdQty), QStringLiteral("P4=4 P3=-3 P2=3 P1=25"));

        // The defaults of the window: the barcode and no load place, printed on one portrait page.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("order.pdf"));
        QVERIFY(PrintOrder(&spOrd, pdf));
        const QString words = printkit::PdfWords(pdf);
        QVERIFY2(!words.contains(QStringLiteral("합계")), qPrintable(words));
        CheckWholeRows(pdf, [](const Product& p) { return p.barcode; }, {"25", "3", "-3", "4"});

        // A barcode in the manual layout is never narrower than a whole one.
        ApplyManualLayout(&spOrd, {0, 0, 5, 30, 15, 0, 5, 10}, 0);
        QCOMPARE(spOrd.ColWidth(sic::Barcode), 14.0);
    }

    // Every layout prints each product's row whole on one portrait page with its quantity: the
    // automatic one for each code option with and without the load place, and a manual one that
    // shows every column; in the desktop's font, as the user sees the window.
    void rowsPrintWhole_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("loadPlace");
        QTest::addColumn<bool>("manual");
        QTest::newRow("barcode (the defaults)") << int(kCodeBarcode) << false << false;
        QTest::newRow("barcode, load place") << int(kCodeBarcode) << true << false;
        QTest::newRow("code") << int(kCodeProduct) << false << false;
        QTest::newRow("code, load place") << int(kCodeProduct) << true << false;
        QTest::newRow("management code, load place") << int(kCodeManagement) << true << false;
        QTest::newRow("none") << int(kCodeNone) << false << false;
        QTest::newRow("none, load place") << int(kCodeNone) << true << false;
        QTest::newRow("manual, every column") << int(kCodeBarcode) << true << true;
    }
    void rowsPrintWhole() {
        QFETCH(int, code);
        QFETCH(bool, loadPlace);
        QFETCH(bool, manual);
        const DesktopFont font;
        auto list = List({"25", "3", "-3", "4"}, {"", "", "", ""});  // the quantities of kProducts
        FillProducts(list.get());
        grid::SpreadGrid spOrd;
        InitOrderSheet(&spOrd, 0, code);
        if (manual) {
            ApplyManualLayout(&spOrd, {8, 8, 14, 30, 15, 10, 5, 10}, 0);
        } else {
            ApplyAutoLayout(&spOrd, loadPlace, code);
        }
        QCOMPARE(FillOrderSheet(list.get(), &spOrd, 0), 4);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("order.pdf"));
        QVERIFY(PrintOrder(&spOrd, pdf));
        CheckWholeRows(
            pdf,
            [&](const Product& p) {
                if (manual) return p.barcode;
                return code == kCodeBarcode ? p.barcode : code == kCodeProduct ? p.code : code == kCodeManagement ? p.code2 : QString();
            },
            {"25", "3", "-3", "4"});
        if (loadPlace) QCOMPARE(printkit::PdfBoxes(pdf).Find(QStringLiteral("A-01")).size(), 1);
    }

    void codeOption_data() {
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("shown");  // code, management code, barcode
        QTest::newRow("code") << int(kCodeProduct) << "100";
        QTest::newRow("management code") << int(kCodeManagement) << "010";
        QTest::newRow("barcode") << int(kCodeBarcode) << "001";
        QTest::newRow("none") << int(kCodeNone) << "000";
    }
    void codeOption() {
        QFETCH(int, option);
        QFETCH(QString, shown);
        grid::SpreadGrid spOrd;
        InitOrderSheet(&spOrd, 0, kCodeBarcode);
        ApplyCodeOption(&spOrd, option);
        QString got;
        for (int c = sic::PCode; c <= sic::Barcode; ++c) got += Hidden(&spOrd, c) ? QLatin1Char('0') : QLatin1Char('1');
        QCOMPARE(got, shown);
    }

    // The design's columns, the quantity column of the box option, then the automatic layout.
    void autoLayout_data() {
        QTest::addColumn<int>("boxOption");
        QTest::addColumn<bool>("loadPlace");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("shown");
        QTest::newRow("management code, load place")
            << 0 << true << int(kCodeManagement) << "2:9 5:23.5 6:13.5 9:16 10:6.25 23:9.33";
        QTest::newRow("code, load place") << 0 << true << int(kCodeProduct) << "1:9 5:23.5 6:13.5 9:16 10:6.25 23:9.33";
        QTest::newRow("barcode, load place") << 0 << true << int(kCodeBarcode) << "3:14 5:22 6:12 9:16 10:6.25 23:9.33";
        QTest::newRow("no code, load place") << 0 << true << int(kCodeNone) << "5:29 6:20.12 9:16 10:6.25 23:9.33";
        QTest::newRow("no code, no load place") << 0 << false << int(kCodeNone) << "5:45 6:20.12 10:6.25 23:9.33";
        QTest::newRow("code, no load place, box mode") << 1 << false << int(kCodeProduct) << "1:9 5:30 6:20.12 10:6.25 22:9.33";
    }
    void autoLayout() {
        QFETCH(int, boxOption);
        QFETCH(bool, loadPlace);
        QFETCH(int, code);
        QFETCH(QString, shown);
        // A landscape page has room for every width as the layout gives it (rowsPrintWhole: a
        // portrait one may narrow the texts).
        grid::gsPrintAppName = QStringLiteral("주문");
        platform::SaveSetting(grid::PrintSetupApp(), kShortagePrintSection, grid::kKeyOrientation, QStringLiteral("2"));
        grid::SpreadGrid spOrd;
        InitOrderSheet(&spOrd, boxOption, code);
        ApplyAutoLayout(&spOrd, loadPlace, code);
        QCOMPARE(Shown(&spOrd), shown);
    }

    // Each layout column with a width shows its column at its share of 75; the others get 0.
    void manualLayout() {
        grid::SpreadGrid spOrd;
        InitOrderSheet(&spOrd, 0, kCodeNone);
        ApplyManualLayout(&spOrd, {10, 0, 0, 30, 15, 0, 5, 10}, 0);
        QCOMPARE(Shown(&spOrd), QStringLiteral("1:10 5:32 6:16 9:0 10:5 23:10"));
        QVERIFY(Hidden(&spOrd, sic::PCode2));
        QCOMPARE(spOrd.ColWidth(sic::PCode2), 0.0);
        QCOMPARE(spOrd.ColWidth(sic::Barcode), 0.0);
        // In box mode the eighth layout column governs the printed quantity, column 22.
        grid::SpreadGrid box;
        InitOrderSheet(&box, 1, kCodeNone);
        ApplyManualLayout(&box, {0, 0, 20, 30, 0, 0, 0, 25}, 1);
        QCOMPARE(Shown(&box), QStringLiteral("3:20 5:30 6:0 9:0 10:0 22:25"));
        // A layout without widths leaves every governed column at 0.
        ApplyManualLayout(&box, {0, 0, 0, 0, 0, 0, 0, 0}, 1);
        QCOMPARE(box.ColWidth(sic::Name), 0.0);
    }

    void layoutSheet() {
        grid::SpreadGrid spPrint;
        InitLayoutSheet(&spPrint);
        QCOMPARE(spPrint.MaxCols(), kLayoutCols);
        QCOMPARE(spPrint.MaxRows(), 0);
        QStringList headings;
        for (int c = 1; c <= kLayoutCols; ++c) headings << Cell(&spPrint, c, 0);
        QCOMPARE(headings.join(QLatin1Char(',')), QStringLiteral("코드,관리코드,바코드,상품명,규격,적재위치,내품수,적정량"));
        spPrint.SetColWidth(4, 22);
        QCOMPARE(LayoutWidths(&spPrint)[3], 22.0);
    }

    void headers() {
        QCOMPARE(ShortageListHeader("[전체창고]", "", "공급", "Seoul"), QStringLiteral("( [전체창고], 사업장: Seoul )"));
        QCOMPARE(ShortageListHeader("가 본창고", "SV1", "공급", "본사"),
                 QStringLiteral("( 가 본창고, 구매처: 공급, 사업장: 본사 )"));
        QCOMPARE(PurchaseOrderHeader("2024-05-02", "A", "Supplier A"), QStringLiteral("( 발주일자: 2024-05-02, Supplier A )"));
        QCOMPARE(PurchaseOrderHeader("2024-05-02", "", "typed"), QStringLiteral("( 발주일자: 2024-05-02 )"));
    }
};

ORDAVO_TEST_MAIN(TestPurchaseOrder)
#include "tst_purchaseorder.moc"
