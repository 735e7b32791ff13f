#pragma once
// What a purchase price typed into a box or a list cell may be before it is written to the
// product's office data (buyprice and saleprice of product_d both take it): not below 0, and no
// more integer digits or decimals than those columns hold, so that the server never stores a
// clipped, rounded or negative price while the window shows the typed one. An accepted price goes
// to the statement as its own decimal digits, never through a binary number.
#include <QString>
#include <optional>

namespace controls {

// What the price columns hold: integer digits and decimals of the smaller of buyprice and
// saleprice.
struct PriceRoom {
    int intDigits = 16;
    int scale = 2;
};
// From the server's definition of the columns of product_d; DECIMAL(18,2), the columns as this
// system knows them, where the server does not tell. A failed read (told by its box, or by the
// box of the save's action it is read in) gives nullopt: a price is then neither checked nor
// written.
std::optional<PriceRoom> ReadPriceRoom();
// The message a typed price (a plain number text) is refused with: below 0, more integer digits or
// more decimals than the columns hold. "" when it can be stored as typed.
QString PriceRefusal(const QString& price, const PriceRoom& room);
// The typed price as the statement carries it: its own decimal digits without separators, leading
// zeros or trailing decimal zeros ("1,234.50" gives "1234.5").
QString PriceForStatement(const QString& price);

}  // namespace controls
