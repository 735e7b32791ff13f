#pragma once
// Saving new order lines and pricing them: the plain rules behind the line grid's product entry.
// A typed product and every product of a multi-pick are priced by the same function; a new line
// is written in one transaction that, for a new order, also writes the order header, and that
// reads the next line number under a lock so that two clients never write the same line.
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace order {

// The unit price of a product on a line of the session customer's order of kind ordPart, after
// the customer's discounts. pickerPrice is the sale price the product window handed back: it
// stays when zero special prices are skipped and no price was found. The free-text item
// "000000" is not priced: pickerPrice is returned unchanged.
double LineUnitPrice(const QString& code, int ordPart, const QString& custCode, double pickerPrice);
// VAT of one unit of a line: a tenth of the line's unit price when the customer pays VAT on top
// (tax mode 2) and the product is taxable; else 0. The free-text item carries none.
double LineVat(const QString& code, double price, int custTaxMode);

// The values of a new order header (ordbook_m), in the window's terms.
struct HeaderInsert {
    int part = 1;
    int ordState = 0;
    QString ordDate, delDate, ordTime;
    int oCode = 0;
    QString custCode, memo, custCharge;
    bool receiverGroup = false;  // purchase order with the delivery panel on
    QString receiverName, receiverPhone1, receiverPhone2, receiverZip, receiverAddress, shopMemo,
        shopPhone2;
    bool staff = false;
    QString regUCode;
    bool askTypes = false;  // subscriber flag B
    int askDeliveryType = 0, askShippingType = 0;
};
QString HeaderInsertSql(const HeaderInsert& h);

// The values of a new line (ordbook_d).
struct LineInsert {
    long ordNo = 0;
    long seq = 0;          // ignored in auto-numbered databases
    bool autoSeq = false;  // the line number is the table's auto increment
    double qty = 0, price = 0;
    QString remark, pcode, pname, pnorm;
    bool dovra = false;
    int dovraType = 0;
    bool lastModify = false;
    bool daycare = false;  // a later line of a daycare order
    int shipKind = 0, nurseryCode = 0;
};
QString LineInsertSql(const LineInsert& l);
// The next line number of an order, read under locks that hold until the transaction ends: first
// the order's header row, so that sessions adding lines to one order take their turns there
// (locking only the lines' range lets two of them deadlock at the insert), then its lines. A
// header written in the same transaction is found (and held) already. No row when the order has
// no header (another user deleted it).
QString NextSeqLockSql(long ordNo);

// What a line insert did.
enum class LineSaveResult {
    Saved,
    HeaderFailed,   // nothing written
    LineFailed,     // nothing written (a new header was rolled back with it)
    Unknown,        // the connection dropped at the commit and the line could not be found again
    OrderGone,      // nothing written: the shown order has no header any more
};
struct LineSaveOutcome {
    LineSaveResult result = LineSaveResult::LineFailed;
    long ordNo = 0;
    long seq = -1;
};
struct LinesSaveOutcome {
    LineSaveResult result = LineSaveResult::LineFailed;
    long ordNo = 0;
    std::vector<long> seqs;  // the line numbers, in the order of the lines (when stored)
    // Not stored whole, but tables that cannot roll back (MyISAM) kept what was written before the
    // failure: the header (ordNo then names it) and the lines written before.
    bool kept = false;
};
// Writes a new line, and first the header when header is given (the shown order has no number
// yet). One transaction on the session's main connection; the next line number is read in it with
// NextSeqLockSql; a shown order whose header is gone takes no line. After a lost connection at the
// commit the line is looked for again, so that the caller can say whether it was saved.
LineSaveOutcome SaveNewLine(const std::optional<HeaderInsert>& header, LineInsert line);
// The same for several new lines of one order (the products of a multi-pick): one transaction
// writes the header when given and every line, numbered one after another, so that all of them
// are stored or none. The lines' ordNo is taken from the header when one is written.
LinesSaveOutcome SaveNewLines(const std::optional<HeaderInsert>& header, std::vector<LineInsert> lines);

}  // namespace order
