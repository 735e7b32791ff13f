#pragma once
// What the user changes through the remaining-orders list: the confirmation mark of a row, which
// stands for the confirm flag of every top-level, not cancelled order line of that product on that
// order date (of every customer and office, for the list's order type), and in supplier mode the
// purchase price of a product, written to its office data (or every office's, when prices are
// shared) as purchase and sale price.
//
// Each write belongs to the user's action under way (db::Action; one is opened when none is, and
// its one box then tells a failure). A write whose answer was lost is looked up once the server
// has ended the session that sent it: what the database holds then decides whether it is stored.
#include <QString>
#include <optional>

namespace grid {
class SpreadGrid;
}

namespace reports {

// What became of one write of the list.
enum class Written {
    Stored,      // the database holds the change
    NotStored,   // it does not: the list shows what it holds (or held before)
    CannotTell,  // the answer was lost and the database could not be asked
    Partly,      // refused part way on tables that cannot undo it: some of the lines took the change
};

QString ConfirmSql(const QString& pcode, const QString& orddate, int busiMode, int mark);
// The row's lines as stored: how many there are, how many are not confirmed, how many do not hold
// mark.
QString StoredMarkSql(const QString& pcode, const QString& orddate, int busiMode, int mark);
// Writes the mark. After a failure the row's lines are read again where the server can still be
// asked: storedMark then receives the mark the row shows for them (1 when every line is
// confirmed), and a lost answer is Stored when every line holds mark. On lines whose table cannot
// undo a statement refused part way (MyISAM) the lines holding mark are counted before the write,
// so that a refusal tells whether some took it (Partly).
Written WriteMark(const QString& pcode, const QString& orddate, int busiMode, int mark,
                  std::optional<int>* storedMark = nullptr);
// The mark the row shows for its lines as stored now (1 when every line is confirmed), read quietly;
// nullopt when the read failed. For a write whose answer came too late, once its box is read.
std::optional<int> StoredMark(const QString& pcode, const QString& orddate, int busiMode);
// True when the mark is stored.
bool RecSave(const QString& pcode, const QString& orddate, int busiMode, int mark);

// sharedPrices is the option PriceOShare being other than "0": then every office's row changes.
// price is a plain decimal text (controls::PriceForStatement), written as it stands.
QString BuyPriceSql(const QString& pcode, const QString& price, bool sharedPrices, int officeCode);
// The rows the price statement covers as stored: how many, how many hold price as purchase and
// sale price, and the purchase price of the session office.
QString StoredBuyPriceSql(const QString& pcode, const QString& price, bool sharedPrices, int officeCode);
// Writes the price. Stored when the rows were found (a price written again unchanged changes no
// row and is stored all the same); a product the office has no row of stores nothing and says so.
// After a failure the rows are read again where the server can still be asked: storedPrice then
// receives the session office's purchase price, and a lost answer is Stored when every row holds
// the price.
Written WriteBuyPrice(const QString& pcode, const QString& price, std::optional<QString>* storedPrice = nullptr);
// The session office's purchase price of the product as stored now, read quietly; nullopt when the
// read failed. For a write whose answer came too late, once its box is read.
std::optional<QString> StoredBuyPrice(const QString& pcode);
// True when the price is stored.
bool UpdateBuyPrice(const QString& pcode, const QString& price);

// Puts the price into column 22 of every list row other than row that shows the product.
void SyncBuyPriceRows(grid::SpreadGrid* sp, const QString& pcode, const QString& price, int row);

}  // namespace reports
