#pragma once
// The remaining-orders report: for the products whose main supplier is the session customer, one
// row per product and order date with the quantity the orders still expect, the current stock and
// what is left of it after the open orders, the average unit price and the open amount, an
// optional split into boxes and pieces, and a mark telling whether every order line behind the
// row is confirmed; in supplier mode also the latest earlier purchase price and the product's
// purchase price, which the user may change. A "[소 계]" row follows each product and a
// "[합 계]" row closes the list.
//
// Besides the list statement, each row needs its confirmation state and its stock, and each
// product its previous purchase price. Looked up row by row these cost two statements a row and one
// a product; batched, they cost one statement each for the whole list (the results are the same;
// tests compare the two).
#include <QHash>
#include <QString>
#include <optional>

#include "reports/OrdReportFilter.h"

namespace grid {
class SpreadGrid;
}

namespace reports {

// Columns of the remaining-orders list.
namespace orc {
enum : int {
    Confirm = 1,
    ClassL,
    ClassM,
    ClassS,
    PCode,  // 5
    PCode2,
    Barcode,
    Name,  // 8
    Norm,
    LoadPlace,
    OrdDate,  // 11
    Box,
    Piece,
    Remain,  // 14
    Stock,
    StockLeft,
    Price,  // 17
    PrevPrice,
    Amount,
    SupplierCode,
    CustCode,
    BuyPrice,  // 22
    Count = BuyPrice
};
}

struct OrdRemainFilter : OrdReportFilter {
    bool supplierMode = false;  // purchase prices selected, shown and editable
    bool boxMode = false;     // remaining quantities also in boxes and pieces
    QString today;            // "yyyy-mm-dd": previous purchase prices are those before this day
};

// How the confirmation marks, the stock and the previous purchase prices are read.
enum class RemainLookup { PerRow, Batched };

QString OrdRemainSql(const OrdRemainFilter& f);
QString IsAllConfirmedSql(const QString& pcode, const QString& orddate, int busiMode);
QString StockSql(int officeCode, const QString& pcode);
QString PrevPriceSql(const QString& pcode, const QString& today);

// Whole boxes and leftover pieces of a remaining quantity. Without box mode, or for a pack
// quantity under 1, the pieces are the whole quantity and there are no boxes.
struct BoxSplit {
    std::optional<double> boxes;
    double pieces = 0;
};
BoxSplit SplitBoxes(const QString& sumqnt, const QString& packqnt, bool boxMode);

// The class code of the major (level 0) and middle (level 1) class of a product class.
QString MajorClassPath(const QString& fullpath);
QString MiddleClassPath(const QString& fullpath);

class OrdRemainReport {
  public:
    // Headings, number cells, formulas, merging and the shown columns; the companion grid gets the
    // common design, the same formulas and number formats and is never filled.
    // Returns the columns a right hides from the user (purchase prices).
    static QList<int> InitSheet(grid::SpreadGrid* sp, grid::SpreadGrid* companion, bool supplierMode, bool boxMode);

    // Runs the query into sp. Returns the number of rows listed, -1 when one of its reads failed:
    // its box has told it, and sp keeps what it showed (nothing of the new list is written).
    long Refresh(grid::SpreadGrid* sp, const OrdRemainFilter& f, RemainLookup lookup = RemainLookup::Batched);

    // 1 when order lines of the product on that order date exist for the order type and all of
    // them are confirmed, else 0; nullopt when the statement failed. One statement.
    static std::optional<int> IsAllConfirmed(const QString& pcode, const QString& orddate, int busiMode);
    // The name of a class path from the class-name cache; "" when it is not there.
    QString GetPClassName(const QString& fullpath) const;
    // Forgets the class-name cache (the window closes it when it unloads).
    void CloseClassCache();

    // Set while Refresh writes the rows and the subtotal rows: marks written then are not saved.
    bool Filling() const { return filling_; }

  private:
    // False when the class names could not be read: the cache stays closed.
    bool OpenClassCache();

    QHash<QString, QString> classNames_;
    bool cacheOpen_ = false;
    bool filling_ = false;
};

}  // namespace reports
