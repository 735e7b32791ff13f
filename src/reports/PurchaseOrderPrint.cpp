/*
 * Turns the shortage list into a printable purchase order by moving rows between two grids that
 * share column numbers. The sheet is first given its headings, number cells and default widths; a
 * layout, automatic or manual, then sets which columns show and how wide, and ends by shrinking
 * the text columns to the page. Filling copies the rows separately and touches no widths. The box
 * option must be the same in every call, since it picks the quantity column that is shown, sized
 * and tested.
 */
#include "reports/PurchaseOrderPrint.h"

#include <algorithm>
#include <cmath>

#include <vector>

#include "db/SessionState.h"
#include "grid/GridPrinter.h"
#include "grid/SheetModel.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "platform/NumberFormat.h"
#include "reports/SafeInvnQuery.h"

namespace reports {

namespace {

// Same order as the targets in LayoutTarget: entry n heads the layout column that governs target
// n, so the two tables must change together.
const char16_t* const kLayoutHeadings[kLayoutCols] = {u"코드", u"관리코드", u"바코드", u"상품명",
                                                      u"규격", u"적재위치", u"내품수", u"적정량"};

// The sheet's design widths of the product name and specification.
constexpr double kNameWidth = 31.12, kNormWidth = 20.12;
// The barcode column holds a whole 13-digit barcode with the cell's padding.
constexpr double kBarcodeWidth = 14;

// The tag is read from the cell that setCol and setRow select, so the test leaves the list's
// column and row on the tested cell.
bool TotalRow(grid::SpreadGrid* sp, int row) {
    sp->setCol(0);
    sp->setRow(row);
    const QString tag = sp->CellTag();
    return tag == grid::kTagGrandTotal || tag == grid::kTagSubTotal;
}

// Narrows the product name, specification and load place (texts that may be cut short) so that
// the shown columns and the row numbers fit across the page of the stored print set-up (without
// one, the purchase order's portrait page with half-inch margins): each product's row prints on one page
// with its quantity. Codes, barcodes and numbers keep their widths, so they print whole.
void FitToPage(grid::SpreadGrid* spOrd) {
    using namespace sic;
    const grid::SheetModel* m = spOrd->Model();
    const double room = grid::StoredPrintableWidth(kShortagePrintSection, 1, 0.5, 0.5) - 1;  // a point to spare for the rounding to pixels
    std::vector<int> texts;
    auto total = [&] {
        double w = grid::PrintedWidth(spOrd, spOrd->ColWidth(0));
        for (int c = 1; c <= kOrderSheetCols; ++c)
            if (!m->ColHidden(c)) w += grid::PrintedWidth(spOrd, spOrd->ColWidth(c));
        return w;
    };
    double textW = 0;
    for (int c : {Name, Norm, LoadPlace}) {
        if (m->ColHidden(c) || spOrd->ColWidth(c) <= 0) continue;
        texts.push_back(c);
        textW += grid::PrintedWidth(spOrd, spOrd->ColWidth(c));
    }
    const double all = total();
    if (all <= room || texts.empty()) return;
    // The whole excess is taken from the text columns in proportion. With 600 to print, room for
    // 540 and texts taking 300, keep is (300 - 60) / 300 = 0.8, and a name width of 31.12 becomes
    // 24.89. Where the excess is larger than the texts, keep stops at 0.
    const double keep = std::max(0.0, (textW - (all - room)) / textW);
    for (int c : texts) spOrd->SetColWidth(c, std::floor(spOrd->ColWidth(c) * keep * 100) / 100);
    // The widths print in whole pixels: narrow a little further where the rounding went over.
    while (total() > room) {
        // Columns under one unit are left alone; once none can give way the loop must end, or it
        // would spin for ever.
        bool narrowed = false;
        for (int c : texts) {
            if (spOrd->ColWidth(c) < 1) continue;
            spOrd->SetColWidth(c, spOrd->ColWidth(c) - 0.25);
            narrowed = true;
        }
        if (!narrowed) break;
    }
}

}  // namespace

// layoutCol counts from 1 to 8; other values would index outside the table. Column 8 gives OrdQty
// with box option 0 and OrdQtyBox otherwise.
int LayoutTarget(int layoutCol, int boxOption) {
    static const int targets[kLayoutCols] = {sic::PCode, sic::PCode2, sic::Barcode, sic::Name,
                                             sic::Norm,  sic::LoadPlace, sic::Pack, sic::OrdQty};
    if (layoutCol == kLayoutCols && boxOption != 0) return sic::OrdQtyBox;
    return targets[layoutCol - 1];
}

void InitOrderSheet(grid::SpreadGrid* spOrd, int boxOption, int codeOption) {
    using namespace sic;
    spOrd->setMaxCols(kOrderSheetCols);
    grid::CommonSpreadDesign(spOrd, true, true, false, true, true);
    const std::pair<int, const char16_t*> headings[] = {
        {PCode, u"코드"}, {PCode2, u"관리코드"}, {Barcode, u"바코드"},   {Name, u"상품명"}, {Norm, u"규격"},
        {LoadPlace, u"적재위치"}, {Pack, u"내품수"}, {OrdQtyBox, u"발주량"}, {OrdQty, u"발주량"},
    };
    for (const auto& [c, h] : headings) spOrd->SetText(c, 0, QString::fromUtf16(h));
    spOrd->SetColWidth(Name, kNameWidth);
    spOrd->SetColWidth(Norm, kNormWidth);
    spOrd->SetColWidth(Barcode, kBarcodeWidth);
    spOrd->SetColWidth(Pack, 6.25);
    spOrd->SetColWidth(OrdQty, 9.33);
    spOrd->SetColWidth(OrdQtyBox, 9.33);
    // Hides all but five columns as a base state. The code option and the quantity choice below
    // adjust it, so they have to come after this loop.
    for (int c = 1; c <= kOrderSheetCols; ++c)
        grid::SetColHidden(spOrd, c, !(c == Name || c == Norm || c == LoadPlace || c == Pack || c == OrdQty));
    spOrd->setCol(Name);
    // Applies to the column just selected with setCol: neighbouring rows with the same product
    // name show as one merged cell.
    spOrd->setColMerge(grid::kMergeAlways);
    grid::SetNumberCell(spOrd, Pack, 0);
    grid::SetNumberCell(spOrd, OrdQty, db::giQtyDec);
    grid::SetNumberCell(spOrd, OrdQtyBox, db::giQtyDec);
    ApplyCodeOption(spOrd, codeOption);
    grid::SetColHidden(spOrd, OrdQty, boxOption != 0);
    grid::SetColHidden(spOrd, OrdQtyBox, boxOption == 0);
}

// Sets all three columns on each call, so switching options needs no reset first.
void ApplyCodeOption(grid::SpreadGrid* spOrd, int codeOption) {
    using namespace sic;
    grid::SetColHidden(spOrd, PCode, codeOption != kCodeProduct);
    grid::SetColHidden(spOrd, PCode2, codeOption != kCodeManagement);
    grid::SetColHidden(spOrd, Barcode, codeOption != kCodeBarcode);
}

void InitLayoutSheet(grid::SpreadGrid* spPrint) {
    spPrint->setMaxCols(kLayoutCols);
    grid::CommonSpreadDesign(spPrint, false, true, false, false, false);
    spPrint->setMaxRows(0);
    for (int c = 1; c <= kLayoutCols; ++c) spPrint->SetText(c, 0, QString::fromUtf16(kLayoutHeadings[c - 1]));
}

std::array<double, kLayoutCols> LayoutWidths(grid::SpreadGrid* spPrint) {
    std::array<double, kLayoutCols> w{};
    for (int c = 1; c <= kLayoutCols; ++c) w[size_t(c - 1)] = spPrint->ColWidth(c);
    return w;
}

// Only the proportions of the layout widths count. With widths adding up to 80, a column of 20
// gets 20 / 80 * 75 = 18.75, cut to 18. A column with a width is shown even if the code option had
// hidden it.
void ApplyManualLayout(grid::SpreadGrid* spOrd, const std::array<double, kLayoutCols>& widths, int boxOption) {
    double total = 0;
    for (double w : widths) total += w;
    for (int j = 1; j <= kLayoutCols; ++j) {
        const int k = LayoutTarget(j, boxOption);
        const double w = widths[size_t(j - 1)];
        if (w != 0 && total > 0) {
            grid::SetColHidden(spOrd, k, false);
            double width = std::trunc(w / total * 75);
            // A barcode prints whole or not at all.
            if (k == sic::Barcode) width = std::max(width, kBarcodeWidth);
            spOrd->SetColWidth(k, width);
        } else {
            spOrd->SetColWidth(k, 0);
        }
    }
    FitToPage(spOrd);
}

// Norm keeps its present width in the branches that don't set it, and fitting only ever narrows,
// so this expects the widths InitOrderSheet gives. Without a code column, name and specification
// then take 45 + 20.12, the same 65.12 as 29 + 20.12 + 16 with the load place.
void ApplyAutoLayout(grid::SpreadGrid* spOrd, bool loadPlace, int codeOption) {
    using namespace sic;
    grid::SetColHidden(spOrd, LoadPlace, !loadPlace);
    if (loadPlace) {
        spOrd->SetColWidth(LoadPlace, 16);
        if (codeOption == kCodeNone) {
            spOrd->SetColWidth(Name, 29);
        } else if (codeOption == kCodeBarcode) {
            spOrd->SetColWidth(Name, 22);
            spOrd->SetColWidth(Norm, 12);
        } else {
            spOrd->SetColWidth(Name, 23.5);
            spOrd->SetColWidth(Norm, 13.5);
        }
    } else {
        spOrd->SetColWidth(Name, codeOption == kCodeNone ? 45 : 30);
    }
    FitToPage(spOrd);
}

int FillOrderSheet(grid::SpreadGrid* spList, grid::SpreadGrid* spOrd, int boxOption) {
    const int qtyCol = boxOption != 0 ? sic::OrdQtyBox : sic::OrdQty;
    spOrd->setMaxRows(0);
    // Room for the most rows that could be copied; the surplus is cut off after the loop.
    spOrd->setMaxRows(spList->MaxRows());
    int out = 0;
    // The total row is found by its tag: a sort by a heading moves it among the products.
    for (int r = 1; r <= spList->MaxRows(); ++r) {
        if (TotalRow(spList, r)) continue;
        double q = 0;
        // Empty or non-numeric quantities are skipped like zeros, but a negative one is copied.
        // Five list rows with one total and two blank quantities give two sheet rows.
        if (!grid::ParseNumber(grid::GetCellText(spList, qtyCol, r), &q) || q == 0) continue;
        ++out;
        for (int c = 1; c <= kOrderSheetCols; ++c) spOrd->SetText(c, out, grid::GetCellText(spList, c, r));
    }
    spOrd->setMaxRows(out);
    return out;
}

QString ShortageListHeader(const QString& storeText, const QString& supplierCode, const QString& supplierText,
                           const QString& officeText) {
    QString s = QStringLiteral("( ") + storeText;
    // The code decides, not the text: a supplier name without a code stays out of the header.
    if (!supplierCode.isEmpty()) s += QStringLiteral(", 구매처: ") + supplierText;
    return s + QStringLiteral(", 사업장: ") + officeText + QStringLiteral(" )");
}

QString PurchaseOrderHeader(const QString& orderDate, const QString& supplierCode, const QString& supplierText) {
    QString s = QStringLiteral("( 발주일자: ") + orderDate;
    // Without a supplier code only the date remains, as in "( 발주일자: 2024-05-02 )".
    if (!supplierCode.isEmpty()) s += QStringLiteral(", ") + supplierText;
    return s + QStringLiteral(" )");
}

}  // namespace reports
