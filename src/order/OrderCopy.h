#pragma once
// Copying an order as a new order of today and deleting orders and lines: the statements and the
// transactions behind the order window's copy and delete buttons. A copy writes its header and
// every line in one transaction, and an order is deleted with its lines in one, so that a failure
// in the middle leaves nothing half-written.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace order {

// One line of the source order as the line grid shows it.
struct CopySourceLine {
    long seq = 0;  // 0 or less: not saved, not copied
    QString pcode, pname, pnorm, remark;
    double qty = 0;
    double shownPrice = 0;  // kept for the free-text item
    int dovraType = 0;
};

struct CopyRequest {
    long srcOrdNo = 0;
    int ordPart = 1;
    QDateTime now;  // the computer's date and time: the new order's dates and time
    int oCode = 0;
    QString custCode;
    bool autoSeq = false;     // the database numbers the lines
    bool dovra = false;       // lines carry their quantity mode
    bool lastModify = false;  // lines are stamped with the time of the write
    std::vector<CopySourceLine> lines;
};

// The source order's delivery data (seven columns).
QString CopyDeliverySql(long ordNo);
// The new header: state 0, route 1, dated today (order and delivery date), time yymmddhhmm, no
// memo, the session office and customer, and the seven delivery values.
QString CopyHeaderSql(const CopyRequest& r, const QStringList& delivery);
// The price of a copied line: the free-text item keeps its shown price; a product is priced anew
// by today's price rules and the customer's discounts.
double CopyLinePrice(const CopySourceLine& line, int ordPart, const QString& custCode);

struct CopyOutcome {
    // Unknown: the connection was lost as the copy was committed and it could not be told
    // whether the copy is stored.
    enum Result { Copied, HeaderFailed, LineFailed, Failed, Unknown };
    Result result = Failed;
    // The copy's number when copied or Unknown; after a failure, the number of the header that
    // tables which cannot roll back (MyISAM) kept, with the lines written before it; else 0.
    long newOrdNo = 0;
    long failedSeq = 0;  // the source line whose insert (or price read) failed
};
// Writes the copy in one transaction on the session's main connection; anything but Copied and
// Unknown has written nothing, unless the order tables cannot roll back (newOrdNo then names the
// half copy they kept). A read that fails inside it (the source's delivery data, a line's
// price) fails the copy: a price is never taken as 0 because it could not be read.
CopyOutcome CopyOrder(const CopyRequest& r);

// One line of an order.
QString DeleteLineSql(long ordNo, long seq, bool autoSeq);
// The lines and the header of an order, in one transaction. Unknown: the connection was lost as
// the delete was committed and it could not be told whether the order is gone. PartlyDeleted: not
// deleted whole, but order tables that cannot roll back (MyISAM) kept what was deleted before the
// failure (the lines), or may have.
enum class DeleteOutcome { Deleted, NotDeleted, Unknown, PartlyDeleted };
DeleteOutcome DeleteOrder(long ordNo);

}  // namespace order
