#pragma once
// The customer ledger's data: for the session customer and a period, the goods slips and money
// movements that the business system booked, in date order, with the balance carried into the
// period and a running balance. Sales ledger (kind 1): sale and receive; purchase ledger (kind 0):
// buy and payment.
//
// Grouping modes: 0 every slip line and movement, 1 one goods row per day, product, specification
// and unit price, 2 one goods row per day and one money row per day and payment type, 3 the same
// per month (dates "yyyy-mm"). A mode outside 0 to 3 reads as 0.
#include <QString>
#include <vector>

namespace db {
class Recordset;
}
namespace grid {
class SpreadGrid;
}

namespace reports {

// The tables, labels and captions of a ledger kind; valid is false for a kind other than 0 or 1.
struct LedgerKind {
    bool valid = false;
    QString goodsTable, moneyTable, moneyLabel, caption, moneyHeading;
};
LedgerKind LedgerKindOf(int busiMode);

struct LedgerParams {
    int busiMode = 1;
    int mode = 0;
    QString from, to;  // "yyyy-mm-dd"
    QString custCode;
    bool receiptRemarks = false;  // the money rows' bigo
    bool slipRemarks = false;     // the goods rows' prnbigo
};

QString LedgerGoodsSql(const LedgerParams& p);
QString LedgerMoneySql(const LedgerParams& p);

// "[입금]" for type "0", else "[입금] - " and the payment type's name (1 현금 ... 7 상계, "" for
// any other number).
QString MoneyRowLabel(const QString& moneyLabel, const QString& type);

// Grid columns of the ledger.
enum LedgerCol : int {
    kLgDate = 1,
    kLgCode = 2,
    kLgCode2 = 3,
    kLgBarcode = 4,
    kLgName = 5,
    kLgNorm = 6,
    kLgQnt = 7,
    kLgPrice = 8,
    kLgAmount = 9,
    kLgTax = 10,
    kLgDc = 11,
    kLgTotal = 12,
    kLgPaid = 13,
    kLgBalance = 14,
    kLgRemark = 15,
    kLgTaxMark = 16,
    kLgCols = 16,
};

struct LedgerRow {
    enum Kind { CarriedForward, Goods, Money };
    Kind kind = Goods;
    QString date, pcode, pcode2, barcode, name, norm, remark, taxMark;
    double qnt = 0, price = 0, amount = 0, tax = 0, dc = 0, total = 0, paid = 0;
    double balance = 0;  // after this row
};

// The rows of one statement's result, read once forward. The goods rows' vector has room for
// `room` more rows (the money rows and the first row that the merge adds).
std::vector<LedgerRow> ReadGoodsRows(db::Recordset& rs, const LedgerParams& p, size_t room = 0);
std::vector<LedgerRow> ReadMoneyRows(db::Recordset& rs, const LedgerParams& p);

// The ledger's rows: the carried-forward row, then goods and money rows merged in one pass, each
// money row after every row of its date (or month) and before the rows of a later one, and the
// running balance (goods add their total, money subtracts the amount and its discount). Both
// inputs are in ascending date order, as their statements return them. A goods row without a
// date ends the goods rows that money rows may follow, as an empty row would.
std::vector<LedgerRow> MergeLedgerRows(double carried, std::vector<LedgerRow> goods, std::vector<LedgerRow> money);

// The carried-forward balance, then both statements. The first of them that fails (its box
// shown) ends the read: nothing after it is sent, and there are no rows at all, since balances and
// totals over the part that was read would be wrong.
struct LedgerResult {
    std::vector<LedgerRow> rows;
    bool carriedFailed = false, goodsFailed = false, moneyFailed = false;
    bool Failed() const { return carriedFailed || goodsFailed || moneyFailed; }
};
LedgerResult QueryLedger(const LedgerParams& p);

// Fills the grid (emptied first) with the rows; with more rows than the carried-forward one,
// appends the grand-total row "[합 계]" (sums of columns 7 to 13, the final balance in 14) and the
// subtotal row of each day (or month) with the balance of its last row. The grid keeps its
// column set-up.
void FillLedgerGrid(grid::SpreadGrid* sp, const std::vector<LedgerRow>& rows);

}  // namespace reports
