#pragma once
// The purchase order (발주서) of the safe-stock shortage list: a sheet of its own, numbered like
// the list, that receives the list rows with an order quantity. Which of its columns print and how
// wide they are is decided automatically from the code option and the load-place choice, or
// manually from the widths of an eight-column layout grid. Also the header texts of the two
// printouts of the shortage window.
#include <QString>
#include <array>

namespace grid {
class SpreadGrid;
}

namespace reports {

// The purchase-order sheet has the list's first 27 columns (not the main supplier and remark).
constexpr int kOrderSheetCols = 27;
// The layout grid's eight columns and the sheet columns they govern (the eighth governs the
// printed order quantity: column 22 in box mode, else 23).
constexpr int kLayoutCols = 8;
int LayoutTarget(int layoutCol, int boxOption);

// The print set-up section of both printouts of the shortage window (the window's name).
inline const QString kShortagePrintSection = QStringLiteral("FrmRPT_safeInvn");

// Code options of the purchase order: which code column prints.
enum OrderCodeOption : int { kCodeProduct = 0, kCodeManagement = 1, kCodeBarcode = 2, kCodeNone = 3 };

// The settings keys (section Config of the program's settings).
inline const QString kOrderCodeKey = QStringLiteral("적정보유미달현황_발주서코드");
inline const QString kOrderLoadPlaceKey = QStringLiteral("적정보유미달현황_적재위치출력");
inline const QString kOrderManualKey = QStringLiteral("수동방식발주서출력");

// Headings, widths, number cells and shown columns of the sheet; the code option shows its code
// column.
void InitOrderSheet(grid::SpreadGrid* spOrd, int boxOption, int codeOption);
// Hides the code columns and shows the one of the option (none for "없음").
void ApplyCodeOption(grid::SpreadGrid* spOrd, int codeOption);
// The layout grid: eight headings, no rows, editable.
void InitLayoutSheet(grid::SpreadGrid* spPrint);
std::array<double, kLayoutCols> LayoutWidths(grid::SpreadGrid* spPrint);

// Both layouts end by fitting the row to the page of the stored print set-up: where the shown
// columns are wider than the page, the product name, specification and load place are narrowed
// so that a product's row never continues on another page, away from its quantity.
//
// Manual layout: a layout column with a width shows its sheet column at its share of 75 width
// units (truncated), the barcode never narrower than a whole barcode; one without gets width 0.
void ApplyManualLayout(grid::SpreadGrid* spOrd, const std::array<double, kLayoutCols>& widths, int boxOption);
// Automatic layout: the load place printed or not, and the product name and specification widths
// for the code option.
void ApplyAutoLayout(grid::SpreadGrid* spOrd, bool loadPlace, int codeOption);

// Empties the sheet and copies into it, as text, every list row but the total rows (known by
// their row tag, wherever a sort has put them) whose order quantity (column 22 when the box option is not 0, else 23) is a number other than
// 0. Returns the number of rows copied.
int FillOrderSheet(grid::SpreadGrid* spList, grid::SpreadGrid* spOrd, int boxOption);

// "( [전체창고], 구매처: 공급, 사업장: 본사 )" (the supplier part only with a supplier code).
QString ShortageListHeader(const QString& storeText, const QString& supplierCode, const QString& supplierText,
                           const QString& officeText);
// "( 발주일자: 2024-05-02, Supplier A )" (the supplier part only with a supplier code).
QString PurchaseOrderHeader(const QString& orderDate, const QString& supplierCode, const QString& supplierText);

}  // namespace reports
