#pragma once
// The recent-trade marks of the product search list: the listed products that the search's
// customer bought (supplier view) or was sold (a customer's purchase order) within the last year
// by the server's clock are shown blue and bold with the date and quantity of their last trade
// line; a product whose last line was a return (negative quantity) grey; the most recently traded
// product red and active, unless its last line was a return.
//
// Two statements per refresh whatever the length of the list: the latest trade of every listed
// code in one IN list, then the quantities of all those last lines; both answers are kept in hash
// maps, so marking a row is one lookup.
#include <QString>

namespace grid {
class SpreadGrid;
}

namespace selection {

// Mark colours (text of the whole row).
inline constexpr int kTradedColour = 0xFF0000;    // RGB(0, 0, 255)
inline constexpr int kReturnedColour = 0xB2B2B2;  // RGB(178, 178, 178)
inline constexpr int kLatestColour = 0x0000FF;    // RGB(255, 0, 0)

// The trade table of an order type: 0 "buy", 1 "sale", any other "" (no marks).
QString TradeTable(long ordType);
// The latest trade per listed product (pcode, dealdate, code), newest first. Every value escaped;
// text, when not empty, narrows to trade lines whose product name contains it.
QString RecentTradeSql(const QString& table, const QString& custCode, const QString& text, const QStringList& codes);
// The product and quantity of the given trade lines.
QString LastTradeQtySql(const QString& table, const QStringList& lineCodes);

// Marks the filled product list sp. Returns the number of statements it ran. An error is shown
// in the standard error box naming MarkPreProduct and formName; the marks made so far stay.
int MarkPreProduct(grid::SpreadGrid* sp, long ordType, const QString& custCode, const QString& text,
                   const QString& formName = QStringLiteral("FrmProd_sel"));

}  // namespace selection
