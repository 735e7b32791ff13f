#pragma once
// What the user changes through the remaining-orders list: the confirmation mark of a row, which
// stands for the confirm flag of every top-level, not cancelled order line of that product on that
// order date (of every customer and office, for the list's order type), and in supplier mode the
// purchase price of a product, written to its office data (or every office's, when prices are
// shared) as purchase and sale price.
#include <QString>

namespace grid {
class SpreadGrid;
}

namespace reports {

QString ConfirmSql(const QString& pcode, const QString& orddate, int busiMode, int mark);
// Writes the mark; false when the statement failed (the database layer has shown its box, which
// begins with "자료확인이 실패하였습니다.").
bool RecSave(const QString& pcode, const QString& orddate, int busiMode, int mark);

// sharedPrices is the option PriceOShare being other than "0": then every office's row changes.
// price is a plain decimal text (controls::PriceForStatement), written as it stands.
QString BuyPriceSql(const QString& pcode, const QString& price, bool sharedPrices, int officeCode);
// Writes the price; true when a row changed (false also when both prices already were the value).
bool UpdateBuyPrice(const QString& pcode, const QString& price);
// The same for a price the program holds as a number (a whole number is written exactly).
bool UpdateBuyPrice(const QString& pcode, double price);

// Puts the price into column 22 of every list row other than row that shows the product.
void SyncBuyPriceRows(grid::SpreadGrid* sp, const QString& pcode, const QString& price, int row);

}  // namespace reports
