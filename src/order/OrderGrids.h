#pragma once
// The four grids of the order entry window: the line grid spDetail (31 columns), the order list
// spMaster (9), the notice list spNotice (4) and the one-row totals grid spTotal under the lines.
// Which line columns show, which are locked, their cell types, decimals, widths and formulas
// follow the login kind, the order kind, the options and the subscriber lists; the plan of the
// line grid is computed first (DetailColumns) and then applied, so it can be checked as data.
#include <QString>
#include <vector>

namespace grid {
class SpreadGrid;
}

namespace order {

inline constexpr int kDetailCols = 31;
inline constexpr int kMasterCols = 9;
inline constexpr int kNoticeCols = 4;

// Columns of the line grid by name.
namespace dc {
enum : int {
    PCode = 1, PCode2 = 2, Barcode = 3, Name = 4, Norm = 5, PackQnt = 6, Box = 7, Piece = 8, Qty = 9,
    Weight = 10, Volume = 11, Unit = 12, State = 13, Price = 14, Amount = 15, ShipKind = 16,
    NurseryCode = 17, Nursery = 18, Remark = 19, Seq = 20, AmountSum = 21, LensData = 22, DovraType = 23,
    BoxSum = 24, PieceSum = 25, QtySum = 26, VolumeSum = 27, Vat = 28, BoxOnly = 29, VatLine = 30, VatSum = 31,
};
}

// What the line grid's design depends on.
struct GridDesignInputs {
    bool staffLogin = false;
    int custPart = 1;        // giCustPart
    int onBoxMode = 0;       // giOnBoxMode
    int qtyDec = 0, priceDec = 0, amtDec = 0;
    bool lensOrder = false;  // gbLensOrder
    int specialIndustry = 0;
    bool flagA = false;      // gbSubscriberFlagA
    bool columnLock = false; // the member is on the column-lock list
    int shownProdCode = 2;   // option 온주_표시상품코드: bits 1, 2, 4 show columns 1, 2, 3
    int remarkLength = 100;  // option 전표비고길이
    int remarkColumn = 0;    // characters the lines' remark column holds (0: not known)
};

enum class CellKind { Text, Number, Button };
// A column's lock beyond the common design, which locks every cell.
enum class LockRule { Design, LockedGrey, UnlockedWhite };

struct ColumnSpec {
    QString heading;
    double width = 0;        // 0: the grid's default
    bool hidden = false;
    CellKind kind = CellKind::Text;
    int decimals = 0;
    double numberMax = 0;    // what a typed number may reach (and minus it); 0: the number cells' range
    QString formula;         // R1C1, for every row
    LockRule lock = LockRule::Design;
    int maxEditLen = 0;
    QString buttonText;
    bool merge = false;      // equal consecutive cells merge
};

// The design of the line grid; index 0 is the row-number column (only its width counts).
std::vector<ColumnSpec> DetailColumns(const GridDesignInputs& in);

// The grid design of the window's start-up, in its order: the line grid, the order list (column 7
// only for staff), the notice list and the totals grid mirroring the line grid.
void DesignDetailGrid(grid::SpreadGrid* sp, const GridDesignInputs& in);
void DesignMasterGrid(grid::SpreadGrid* sp, bool staffLogin, int amtDec);
void DesignNoticeGrid(grid::SpreadGrid* sp);
void DesignTotalGrid(grid::SpreadGrid* spTotal, grid::SpreadGrid* spDetail, int amtDec);
// The totals grid with no order's totals: every cell of its row empty but the label.
void ClearTotalGrid(grid::SpreadGrid* spTotal);
// The width in pixels a list grid needs to show its row numbers and its columns up to lastCol
// whole (hidden columns take none), with its frame and a vertical scroll bar.
int ListWidthThrough(grid::SpreadGrid* sp, int lastCol);

// Prices and amounts hidden: unit price and amount of the lines, the list's amount, the totals
// grid's amount.
void HidePriceColumns(grid::SpreadGrid* detail, grid::SpreadGrid* master, grid::SpreadGrid* total);
// The daycare layout of purchase orders: shipping kind and daycare centre (locked) in the lines,
// the daycare centre in the list.
void ShowDaycareColumns(grid::SpreadGrid* detail, grid::SpreadGrid* master);

}  // namespace order
