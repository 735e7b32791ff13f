#pragma once
// The safe-stock shortage report: the stock-managed products with their stock of storehouse 1,
// their safe quantities (minimum, maximum, expected), their purchases and sales in a period, the
// daily sales and the days until the stock runs out, and a proposed order quantity, in box mode
// also split into boxes and pieces. Order quantities and unit prices stay editable in the list
// and feed the purchase order. The report only reads.
//
// Five aggregate statements (period purchases, period sales, period set-production consumption,
// and the all-time sales and consumption of expected-exhaustion products) are read once into one
// table keyed by product code, so filling the list is linear in its rows.
#include <QHash>
#include <QString>

namespace grid {
class SpreadGrid;
}

namespace reports {

// Columns of the shortage list.
namespace sic {
enum : int {
    PCode = 1,
    PCode2,
    Barcode,
    ClassName,
    Name,  // 5
    Norm,
    PeriodBuy,
    PeriodSale,
    LoadPlace,
    Pack,  // 10
    SafeMin,
    SafeMax,
    Expected,
    DailySale,
    StockBox,  // 15
    StockPiece,
    StockBoxMode,
    Stock,
    UseupDays,
    OrdBox,  // 20
    OrdPiece,
    OrdQtyBox,
    OrdQty,
    StockPlusOrd,
    UseupDays2,  // 25
    Price,
    Amount,
    Supplier,
    Remark,
    Count = Remark
};
}

inline const QString kBasisMinMax = QStringLiteral("적정량 최소/최대");
inline const QString kBasisExpected = QStringLiteral("적정량 예상");

struct SafeInvnFilter {
    int mode = 2;               // 0 all, 1 safe-stock managed, 2 below safe stock, 3 expected exhaustion
    int officeCode = 0;         // 0: no office chosen
    int storeCode = 0;          // 0: no storehouse chosen (narrows the aggregates only)
    QString classPath;          // leading part of the class path; "" all classes
    QString supplierCode;       // main supplier; "" all
    QString from, to;           // the period, "yyyy-mm-dd"
    QString basis = kBasisMinMax;  // the order basis
    int boxOption = 0;          // the session's box option: 1 box values, not 0 box columns shown
    bool setConsumption = false;  // set management on with set-production consumption counted
    bool hidePrices = false;      // buy prices hidden altogether
    bool hideOtherOfficePrices = false;  // buy prices of other offices hidden
    int sessionOffice = 0;
};

// The number of days of the period (end minus start plus one); 0 when a date is not valid.
int PeriodDays(const QString& from, const QString& to);

// The statements of one query.
QString SafeInvnCommonFilter(const SafeInvnFilter& f);
QString PeriodBuySql(const SafeInvnFilter& f);
QString PeriodSaleSql(const SafeInvnFilter& f);
QString PeriodMakeSql(const SafeInvnFilter& f);
QString UseupSaleSql(const SafeInvnFilter& f);
QString UseupMakeSql(const SafeInvnFilter& f);
QString SafeStockSql(const SafeInvnFilter& f);

// Whole boxes and leftover pieces of a quantity: both rounded to whole numbers (half to even), the
// quotient truncated toward zero, the remainder with the sign of the quantity. pack must be >= 1.
struct BoxPieces {
    long long boxes = 0, pieces = 0;
};
BoxPieces DivideBoxes(double qnt, double pack);

class SafeInvnReport {
  public:
    // Headings (two rows), number cells, locks and colours of the editable columns, merging, the
    // amount formula and the shown columns. showCodes is the code-column setting (bit 1 code, bit 2
    // management code).
    // Returns the columns hidden from the user by hidePrices.
    static QList<int> InitSheet(grid::SpreadGrid* sp, int boxOption, bool hidePrices, int showCodes);
    // Sets the day-based formulas for a period of days (the daily sales divide by it).
    static void SetFormulas(grid::SpreadGrid* sp, int days);

    // Runs the query into sp and appends the total row. Returns the number of product rows, -1
    // when a statement failed: the reads stop at the first that fails (the database layer has
    // shown its one box) and sp keeps what it showed. A statement refused for a column the
    // database does not have is told once and reads as empty: sums of it count 0 and the query
    // goes on; a list of it is emptied (and -1 returned).
    long Refresh(grid::SpreadGrid* sp, const SafeInvnFilter& f);

    // The proposed order quantity of a filled row from its cells.
    static void CalcOrderQty(grid::SpreadGrid* sp, int row, const QString& basis, int boxOption);
    // Splits an edited order quantity (column 22) into boxes and pieces.
    static void SplitOrderBoxes(grid::SpreadGrid* sp, int row, int boxOption);
};

}  // namespace reports
