#pragma once
// One look and one set of small operations for every grid of the program: the common sheet
// design, the colours of locked, editable and even rows, number cells, locking and hiding,
// moving a range of columns, deleting a row, colouring a block, reading a cell's text, and the
// grand-total row with its column sums.
#include <QString>
#include <QVariant>

namespace grid {

class SpreadGrid;

// The per-user setting of the even-row colour of every grid: application, section and key of
// the settings store. The value is the colour number as decimal text.
inline const QString kEvenRowColorApp = QStringLiteral("Pelmora공통");
inline const QString kEvenRowColorSection = QStringLiteral("Config");
inline const QString kEvenRowColorKey = QStringLiteral("그리드짝수줄배경색");
// Writes the even-row colour setting (an empty text brings the default back).
void SaveEvenRowBackColor(const QString& value);

int GetLockBackColor();    // RGB(225, 225, 225)
int GetNormalBackColor();  // RGB(255, 255, 255)
// The even-row colour setting, read anew each time: its leading number rounded half to even;
// RGB(243, 249, 251) when that is 0.
int GetEvenRowBackColor();

// Row tags carried by the row-header cell.
inline const QString kTagGrandTotal = QStringLiteral("gndtot");
inline const QString kTagSubTotal = QStringLiteral("subtot");

void CommonSpreadDesign(SpreadGrid* sp, bool bLock, bool bClearRows, bool bHeaderSort, bool bSingleSelect,
                        bool bOddEven);
void SpreadDesignEditCol(SpreadGrid* sp, long editCol, bool bHeaderSort, bool bOddEven);
// The range of a number cell made by SetNumberCell: the largest size of a number the grids show.
inline constexpr double kNumberCellMax = 999999999999.0;
void SetNumberCell(SpreadGrid* sp, long col, int decPlaces, bool vCenter = true, long row = -1, bool negRed = true,
                   bool hCenter = false);
void SetColLock(SpreadGrid* sp, long col, bool setColor, bool lock);
void SetRowLock(SpreadGrid* sp, long row, bool setColor, bool lock);
void SetColHidden(SpreadGrid* sp, long col, bool hidden);
void SpreadMyMoveCols(SpreadGrid* sp, long first, long last, long target);
// Row -2 deletes the active row and hands its number back through row.
void DeleteSpreadRow(SpreadGrid* sp, long& row, bool notify = false, bool shrink = false);
void SetBlockBackColor(SpreadGrid* sp, long col, long row, long col2, long row2, int colour);
// The cell's text; -2 for the active column or row; "" when the cell cannot be read.
QString GetCellText(SpreadGrid* sp, long col, long row);
// Val of the cell's text, read without making the text of a number cell; -2 and the cells that
// cannot be read as above (0 for those).
double GetCellVal(SpreadGrid* sp, long col, long row);
// The place for system-wide default font size and row height; the system keeps none.
void ApplyGridDefaults(SpreadGrid* sp);

// ---- totals ----
void InitTotalSpread(SpreadGrid* spTot, SpreadGrid* spList, long labelCol);
// Appends (row -1) or inserts the grand-total row.
void InsertTotalRow(SpreadGrid* sp, long labelCol, bool bold, const QVariant& label, int backColor, long row = -1);
void SetColSumFormula(SpreadGrid* sp, long col, bool byValue = true, long row = -1);
void SetColSumFormula2(SpreadGrid* sp, long col, long row = -1);
void SetColSumToCell(SpreadGrid* sp, long sourceCol, long targetCol);

}  // namespace grid
