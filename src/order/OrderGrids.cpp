/*
 * Sets up the columns of the order window's grids: headings, widths, cell types, formulas, locks
 * and visibility. For the detail grid, DetailColumns first works out a plain table of column specs
 * from the options, without touching a grid, and DesignDetailGrid then applies it; the other grids
 * are set up directly. HidePriceColumns and ShowDaycareColumns adjust grids that are already
 * designed, so they must run after the design functions, which set the same hidden flags again.
 */
#include "order/OrderGrids.h"

#include <algorithm>

#include <QStyle>

#include "grid/SheetModel.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"

namespace order {
namespace {

// The index is the column number, with 0 for the row header. Widths, the dc constants and the
// column numbers inside the formulas all rely on these positions, so inserting a column means
// shifting all of them.
const char16_t* const kDetailHeadings[kDetailCols + 1] = {
    u"",         u"기본코드", u"관리코드",     u"바코드",   u"상품명",   u"규격",     u"내품수량",
    u"박스",     u"낱개",     u"수량",         u"무게",     u"부피",     u"단위",     u"상태",
    u"단가",     u"금액",     u"배송구분",     u"어린이집코드", u"어린이집", u"비고", u"순번",
    u"합계금액", u"렌즈주문정보", u"주문방식", u"박스합계", u"낱개합계", u"수량합계", u"부피합계",
    u"부가세",   u"is_box_only_ord", u"부가세합계", u"부가세총합",
};

// Design widths in the grid's character units (0: default).
const double kDetailWidths[kDetailCols + 1] = {
    3.37, 0, 0, 0, 13.58, 9.5, 0, 3.75, 3.75, 6.37, 5.12, 6.0, 4.25, 7.37, 0, 12.0,
    7.62, 0, 0, 9.5, 5.25, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

void SetHeadings(grid::SpreadGrid* sp, const QStringList& headings) {
    // Row 0 is the heading row; the first heading goes to column 1, so the row header keeps its
    // own text.
    for (int c = 1; c <= headings.size(); ++c) sp->SetText(c, 0, headings[c - 1]);
}

void Hide(grid::SpreadGrid* sp, int col, bool hidden) { grid::SetColHidden(sp, col, hidden); }

}  // namespace

std::vector<ColumnSpec> DetailColumns(const GridDesignInputs& in) {
    // One extra entry, so that cols[c] describes grid column c and cols[0] the row header.
    std::vector<ColumnSpec> cols(kDetailCols + 1);
    for (int c = 0; c <= kDetailCols; ++c) {
        cols[c].heading = QString::fromUtf16(kDetailHeadings[c]);
        cols[c].width = kDetailWidths[c];
    }
    using namespace dc;
    // Columns the window reads back but never shows (a layout file may show them).
    for (int c : {PackQnt, Weight, NurseryCode, Seq, AmountSum, LensData, DovraType, BoxSum, PieceSum, QtySum, Vat,
                  BoxOnly, VatLine, VatSum, ShipKind, Nursery})
        cols[c].hidden = true;

    // Sets only the cell type and decimals; a hidden flag set earlier stays as it is.
    auto number = [&](int c, int dec) {
        cols[c].kind = CellKind::Number;
        cols[c].decimals = dec;
    };
    number(Price, in.priceDec);
    // The cell lets a typed price through up to what ordbook_d.price (DECIMAL(18,4)) holds, so the
    // window sees the figure and refuses one beyond the shown range instead of the cell cutting it.
    cols[Price].numberMax = 99999999999999.0;
    number(Box, 0);
    number(Piece, 0);
    number(Qty, in.qtyDec);
    // The pieces per box: a number whatever way the line came (loaded, typed, picked).
    number(PackQnt, in.qtyDec);
    for (int c : {Amount, AmountSum, BoxSum, PieceSum, QtySum}) number(c, in.amtDec);
    // Boxes and pieces are shown only in box mode 1.
    cols[Box].hidden = cols[Piece].hidden = in.onBoxMode != 1;
    for (int c : {Vat, VatLine, VatSum}) number(c, in.amtDec);
    cols[PackQnt].hidden = true;
    // For lens orders the remark cell becomes a button, and this takes precedence over the special
    // heading for industry 17.
    if (in.lensOrder) {
        cols[Remark].kind = CellKind::Button;
        cols[Remark].buttonText = QStringLiteral("렌즈주문");
    } else if (in.specialIndustry == 17) {
        cols[Remark].heading = QStringLiteral("비고/판매처");
    }
    cols[Name].merge = true;
    // RC9 means column 9 of the same row: a quantity of 3 at a price of 1200 gives an amount of
    // 3600. The numbers are literal and do not follow the dc constants if columns move.
    cols[Amount].formula = QStringLiteral("RC9*RC14");
    cols[VatLine].formula = QStringLiteral("RC28*RC9");
    cols[State].hidden = in.custPart != 0;
    // Staff can type a price; a customer login sees it locked and grey.
    cols[Price].lock = in.staffLogin ? LockRule::UnlockedWhite : LockRule::LockedGrey;
    // With flagA, the volume is the quantity times column 10. That weight column stays hidden from
    // the list above even though the formula reads it.
    if (in.flagA) {
        number(VolumeSum, 2);
        number(Weight, 2);
        number(Volume, 2);
        cols[Volume].formula = QStringLiteral("RC9*RC10");
    } else {
        cols[Volume].hidden = cols[VolumeSum].hidden = true;
    }
    if (in.columnLock) cols[Qty].lock = LockRule::LockedGrey;
    // A bit mask: 1 shows PCode, 2 PCode2 and 4 Barcode. A value of 5 shows the first and the
    // last; anything outside 1 to 7 counts as 0 and hides all three.
    const int shown = in.shownProdCode >= 1 && in.shownProdCode <= 7 ? in.shownProdCode : 0;
    cols[PCode].hidden = !(shown & 1);
    cols[PCode2].hidden = !(shown & 2);
    cols[Barcode].hidden = !(shown & 4);
    cols[Barcode].lock = cols[PCode].lock = LockRule::LockedGrey;
    // Text cells take at most what their ordbook_d column holds (VARCHAR counts characters):
    // pname and pnorm 100, the remark bigo 255 (the option may ask for less).
    cols[Name].maxEditLen = cols[Norm].maxEditLen = 100;
    // A length of 0 or less means no wish, so 255 applies; 100 stays 100 and 300 becomes 255. A
    // column size of 50, if known, then brings any of these down to 50.
    cols[Remark].maxEditLen = in.remarkLength > 0 ? std::min(in.remarkLength, 255) : 255;
    // Never more than the column holds: the server would cut the rest without a word.
    if (in.remarkColumn > 0) cols[Remark].maxEditLen = std::min(cols[Remark].maxEditLen, in.remarkColumn);
    return cols;
}

void DesignDetailGrid(grid::SpreadGrid* sp, const GridDesignInputs& in) {
    const std::vector<ColumnSpec> cols = DetailColumns(in);
    sp->setMaxCols(kDetailCols);
    // A heading click widens the grid (the window's Click handler) and never sorts: the input row
    // stays last, the column sums stay in row 1, and row positions keep matching the lines.
    grid::CommonSpreadDesign(sp, true, true, false, true, true);
    sp->SetColWidth(0, cols[0].width);
    for (int c = 1; c <= kDetailCols; ++c) {
        const ColumnSpec& s = cols[c];
        sp->SetText(c, 0, s.heading);
        // A width of 0 leaves the column at the grid's default.
        if (s.width > 0) sp->SetColWidth(c, s.width);
        if (s.kind == CellKind::Number) grid::SetNumberCell(sp, c, s.decimals);
        if (s.numberMax > 0) {
            // The grid works on a current cell: setCol and setRow choose what the next property
            // applies to, and row -1 stands for the whole column. Both must be set before the
            // property.
            sp->setCol(c);
            sp->setRow(-1);
            sp->setTypeNumberMax(s.numberMax);
            // The lower bound mirrors the upper one, so negative figures pass as well.
            sp->setTypeNumberMin(-s.numberMax);
        }
        if (s.kind == CellKind::Button) {
            sp->setCol(c);
            sp->setRow(-1);
            sp->setCellType(grid::kCellTypeButton);
            sp->setTypeButtonText(s.buttonText);
        }
        if (s.merge) {
            sp->setCol(c);
            sp->setColMerge(grid::kMergeAlways);
        }
        if (!s.formula.isEmpty()) {
            sp->setCol(c);
            sp->setRow(-1);
            sp->setFormula(s.formula);
        }
        // LockRule::Design leaves the column as CommonSpreadDesign set it.
        if (s.lock != LockRule::Design) grid::SetColLock(sp, c, true, s.lock == LockRule::LockedGrey);
        if (s.maxEditLen > 0) {
            sp->setCol(c);
            sp->setRow(-1);
            sp->setTypeMaxEditLen(s.maxEditLen);
        }
        // Applied to shown columns too, so a second design run also undoes columns hidden or shown
        // in the meantime.
        Hide(sp, c, s.hidden);
    }
}

void DesignMasterGrid(grid::SpreadGrid* sp, bool staffLogin, int amtDec) {
    sp->setMaxCols(kMasterCols);
    grid::CommonSpreadDesign(sp, true, true, true, true, true);
    SetHeadings(sp, {QStringLiteral("주문일자"), QStringLiteral("주문번호"), QStringLiteral("상태"),
                     QStringLiteral("납품예정일"), QStringLiteral("건수"), QStringLiteral("금액"),
                     QStringLiteral("거래처명"), QStringLiteral("거래처코드"), QStringLiteral("어린이집")});
    // Indexed by column, with 0 for the row header. Column 7, the customer name, has 0 and keeps
    // the default width.
    const double widths[kMasterCols + 1] = {3.5, 9.0, 7.5, 4.0, 9.0, 4.5, 12.33, 0, 10.25, 10.83};
    for (int c = 0; c <= kMasterCols; ++c)
        if (widths[c] > 0) sp->SetColWidth(c, widths[c]);
    grid::SetNumberCell(sp, 5, 0);
    grid::SetNumberCell(sp, 6, amtDec);
    // Rows next to each other with the same order date share one merged cell.
    sp->setCol(1);
    sp->setColMerge(grid::kMergeAlways);
    // Only staff see the customer name; a customer login would find the same name on every row.
    Hide(sp, 7, !staffLogin);
    Hide(sp, 8, true);
    Hide(sp, 9, true);
}

void DesignNoticeGrid(grid::SpreadGrid* sp) {
    sp->setMaxCols(kNoticeCols);
    grid::CommonSpreadDesign(sp, true, true, true, true, true);
    SetHeadings(sp, {QStringLiteral("글번호"), QStringLiteral("공지일자"), QStringLiteral("Time"),
                     QStringLiteral("제목")});
    const double widths[kNoticeCols + 1] = {3.0, 6.25, 10.0, 5.0, 25.25};
    for (int c = 0; c <= kNoticeCols; ++c) sp->SetColWidth(c, widths[c]);
}

void DesignTotalGrid(grid::SpreadGrid* spTotal, grid::SpreadGrid* spDetail, int amtDec) {
    grid::InitTotalSpread(spTotal, spDetail, 1);
    Hide(spTotal, dc::State, true);
    // All four sums use the amount's decimals, unlike the detail grid, where boxes and pieces have
    // none and the quantity has its own setting.
    for (int c : {dc::Box, dc::Piece, dc::Qty, dc::Amount}) grid::SetNumberCell(spTotal, c, amtDec);
}

void ClearTotalGrid(grid::SpreadGrid* spTotal) {
    // Column 1 holds the label.
    for (int c = 2; c <= spTotal->MaxCols(); ++c)
        if (!grid::GetCellText(spTotal, c, 1).isEmpty()) spTotal->SetText(c, 1, QString());
}

// Adds up the pixels needed to show columns 1 to lastCol without scrolling sideways: both frame
// edges, room for a vertical scroll bar whether or not one is showing, the row header if shown,
// and the visible columns. The result depends on the current hidden flags and widths, so call it
// after those are settled. A lastCol beyond the grid is capped at its last column.
int ListWidthThrough(grid::SpreadGrid* sp, int lastCol) {
    int w = 2 * sp->frameWidth() + sp->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, sp);
    if (sp->RowHeadersShow()) w += sp->ColWidthToPixels(sp->Model()->ColWidth(0));
    for (int c = 1; c <= std::min(lastCol, sp->MaxCols()); ++c)
        if (!sp->Model()->ColHidden(c)) w += sp->ColWidthToPixels(sp->Model()->ColWidth(c));
    return w;
}

// Amounts are hidden along with the price in the order list and the totals as well, since an
// amount and a quantity together would reveal the price.
void HidePriceColumns(grid::SpreadGrid* detail, grid::SpreadGrid* master, grid::SpreadGrid* total) {
    Hide(detail, dc::Price, true);
    Hide(detail, dc::Amount, true);
    Hide(master, 6, true);
    Hide(total, dc::Amount, true);
}

void ShowDaycareColumns(grid::SpreadGrid* detail, grid::SpreadGrid* master) {
    Hide(detail, dc::ShipKind, false);
    Hide(detail, dc::Nursery, false);
    // The nursery column is shown for reading, so it is locked when it appears.
    grid::SetColLock(detail, dc::Nursery, true, true);
    Hide(master, 9, false);
}

}  // namespace order
