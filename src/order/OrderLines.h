#pragma once
// Filling the line grid from the line query (OrderSql.h): one row per line of a purchase order;
// in the supplier view ordered rows and negative remainder rows; then the input row (purchase
// orders) and the column sums over every row, the input row included.
#include <QString>
#include <functional>

namespace db {
class Recordset;
}
namespace grid {
class SpreadGrid;
}

namespace order {

struct LineQueryParams;

struct LineLoadContext {
    int ordPart = 1;            // 0 supplier view, 1 purchase orders
    int custTaxMode = -1;       // 2: VAT is added to prices
    bool lensOrder = false;     // the remark is lens data behind a button
    bool dovra = false;         // lines carry a quantity mode
    bool flagA = false;         // weight and volume
    int specialIndustry = 0;    // 29: daycare-centre columns of purchase orders
    bool boxOnlyOrdCol = false;
    bool columnLock = false;    // the column-lock list
    int onBoxMode = 0;
};

// VAT of one unit: a tenth of the unit price when the customer's prices carry VAT and the product
// is taxable; else 0. Not rounded.
double VatPerUnit(double price, int custTaxMode, int prodTaxMode);
// Column 13 of the supplier view: a line with a delivery state is "완납"; otherwise the ordered row
// "주문" and the remainder row "미납".
QString SupplierStateText(int deltype, int ordtype);
// The fore colour of the state cell of an ordered row.
int OrderedStateColor();

// Rows 1..n from the record set in its order (the grid already has n rows); perRow runs after
// each row is filled (the box split). The record set is read once, forward.
void FillLineRows(grid::SpreadGrid* sp, db::Recordset& rs, const LineLoadContext& ctx,
                  const std::function<void(int row)>& perRow);
// The line load of an order into the grid: the grid is emptied; the view's query runs once; its
// rows are filled; and the option that locks orders of earlier dates is read when there are lines.
// Returns the number of rows the query gave (0 also after a failed query, which has shown its
// box). The input row and the sums are AddBlankRow's; drawing is the caller's.
struct LineLoadResult {
    long rows = 0;
    bool lockPastOrders = false;
};
LineLoadResult LoadLines(grid::SpreadGrid* sp, const LineQueryParams& q, const LineLoadContext& ctx,
                         const std::function<void(int row)>& perRow);

// After the last row: the column-lock list's whole quantity column.
void LockQuantityColumn(grid::SpreadGrid* sp, const LineLoadContext& ctx);
// One cell locked in the grey of locked cells, or unlocked on the normal (white) background.
void LockLineCell(grid::SpreadGrid* sp, int col, int row, bool lock);
// The column-lock list's line: its pieces (box handling with pieces per box of 1 or more) or else
// its boxes locked, so that the line is changed in the other unit only.
void LockBoxOrPieces(grid::SpreadGrid* sp, int row, int onBoxMode);
// The quantity mode of a line from its product's pdovratype: 1 boxes only, 2 pieces only, any
// other value all three quantity columns open. Column 23 keeps the mode.
void ApplyQuantityMode(grid::SpreadGrid* sp, int row, int pdovratype);
// The input row (purchase orders) and the sums of columns 7, 8, 9, 30, 15 (and 11) into row 1 of
// 24, 25, 26, 31, 21 (and 27).
void AddBlankRow(grid::SpreadGrid* sp, const LineLoadContext& ctx);
// The lens button of a row: "렌즈주문" in blue without lens data, with "(O)" in black with it.
void SetLensButton(grid::SpreadGrid* sp, int row);

}  // namespace order
