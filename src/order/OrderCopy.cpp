/*
 * Builds the SQL for copying and deleting orders and runs it inside db::Transaction on the main
 * connection. A copy reads the source's delivery data, inserts the header, takes the new order
 * number from that insert and then prices and inserts the lines under it. Both the copy and the
 * delete hand Commit a query on ordbook_m that can settle whether the work was stored, and both
 * ask Kept() after a failure, because some tables keep partial work.
 */
#include "order/OrderCopy.h"

#include "db/Recordset.h"
#include "db/Transaction.h"
#include "db/modMySQL_Func.h"
#include "order/FrmMainSupport.h"
#include "order/LineEntry.h"
#include "platform/AppError.h"

namespace order {

namespace {

// CopyLinePrice passes the shown price to LineUnitPrice for this product code only; other codes
// pass 0.
const QString kFreeItem = QStringLiteral("000000");
// The order must match the delivery columns in CopyHeaderSql's INSERT: CopyOrder reads the source
// row by these names into a list, and the header takes the values by position. Reordering one side
// alone would put, say, a phone number into the memo.
const QStringList kDeliveryCols = {
    QStringLiteral("shop_receiver_uname"),   QStringLiteral("shop_receiver_zipcode"),
    QStringLiteral("shop_receiver_address"), QStringLiteral("shop_receiver_phone01"),
    QStringLiteral("shop_receiver_phone02"), QStringLiteral("shop_memo"),
    QStringLiteral("shop_phone02")};


}  // namespace

QString CopyDeliverySql(long ordNo) {
    return QStringLiteral("SELECT shop_receiver_uname, shop_receiver_zipcode, shop_receiver_address") +
           QStringLiteral(", shop_receiver_phone01, shop_receiver_phone02") + QStringLiteral(", shop_memo, shop_phone02") +
           QStringLiteral(" FROM ordbook_m WHERE ordno = ") + QString::number(ordNo);
}

QString CopyHeaderSql(const CopyRequest& r, const QStringList& delivery) {
    const QString today = r.now.date().toString(QStringLiteral("yyyy-MM-dd"));
    // The values follow the INSERT's column list one for one, from part to ccode. An order copied
    // on 5 March 2024 at 14:07 gets 2024-03-05 for both dates and 2403051407 as its time.
    QStringList v{QString::number(r.ordPart),
                  QStringLiteral("1"),
                  QStringLiteral("0"),
                  db::SQLQuote(today),
                  db::SQLQuote(today),
                  db::SQLQuote(r.now.toString(QStringLiteral("yyMMddHHmm"))),
                  db::SQLQuote(QString()),
                  QString::number(r.oCode),
                  db::SQLQuote(r.custCode)};
    // value(i) gives an empty string past the end of the list, so a source without a row still
    // fills all seven columns.
    for (int i = 0; i < kDeliveryCols.size(); ++i) v << db::SQLQuote(delivery.value(i));
    return QStringLiteral("INSERT INTO ordbook_m") +
           QStringLiteral(" ( part, route, ordstate, orddate, deldate, ordtime, bigo, ocode, ccode") +
           QStringLiteral(", shop_receiver_uname, shop_receiver_zipcode, shop_receiver_address") +
           QStringLiteral(", shop_receiver_phone01, shop_receiver_phone02") + QStringLiteral(", shop_memo, shop_phone02") +
           QStringLiteral(") VALUES (") + v.join(QStringLiteral(", ")) + QStringLiteral(" )");
}

double CopyLinePrice(const CopySourceLine& line, int ordPart, const QString& custCode) {
    return LineUnitPrice(line.pcode, ordPart, custCode, line.pcode == kFreeItem ? line.shownPrice : 0.0);
}

CopyOutcome CopyOrder(const CopyRequest& r) {
    CopyOutcome out;
    if (!db::gConn[0]) return out;
    db::Transaction t;
    long ordNo = 0;
    // Shared exit for failures after the transaction has begun. With the connection lost, the
    // result stays at the default Failed with no line number, whatever the caller passed. ordNo is
    // captured by reference, so it is still 0 if the header was never inserted.
    const auto failed = [&](CopyOutcome::Result result, long seq) {
        if (!t.lost()) {
            out.result = result;
            out.failedSeq = seq;
        }
        // Tables that cannot roll back keep the header and the lines written before the failure.
        if (t.Kept()) out.newOrdNo = ordNo;
        return out;
    };
    QStringList delivery;
    db::RecordsetPtr rs = t.Query(CopyDeliverySql(r.srcOrdNo));
    if (!rs) return failed(CopyOutcome::Failed, 0);
    // A source order that no longer has a row does not stop the copy; it goes on with empty
    // delivery data.
    if (!rs->EOF_())
        for (const QString& c : kDeliveryCols) delivery << (*rs)[c];
    rs->Close();
    db::StatementOutcome header;
    if (!t.Exec(CopyHeaderSql(r, delivery), 1, nullptr, &header)) return failed(CopyOutcome::HeaderFailed, 0);
    // Every line below is written under this number, so the header has to be inserted first.
    ordNo = header.insertId;
    for (const CopySourceLine& src : r.lines) {
        if (src.seq <= 0) continue;
        // A price read that failed (a box said so, or the routine took it as no price) fails the
        // copy; so does one that raised.
        const long failedBefore = detail::FailedStatements();
        double price = 0;
        // Cleared when pricing throws, so that the exception and a silently counted failed
        // statement end in the same LineFailed exit, before anything is inserted for the line.
        bool priced = true;
        try {
            price = CopyLinePrice(src, r.ordPart, r.custCode);
        } catch (const platform::AppError&) {
            priced = false;
        }
        if (!priced || detail::FailedStatements() != failedBefore) return failed(CopyOutcome::LineFailed, src.seq);
        LineInsert l;
        // Texts and quantity come from the request, as the grid showed them; only the price is
        // worked out anew.
        l.ordNo = ordNo;
        l.seq = src.seq;
        l.autoSeq = r.autoSeq;
        l.pcode = src.pcode;
        l.pname = src.pname;
        l.pnorm = src.pnorm;
        l.qty = src.qty;
        l.price = price;
        l.remark = src.remark;
        l.dovra = r.dovra;
        l.dovraType = src.dovraType;
        l.lastModify = r.lastModify;
        if (!t.Exec(LineInsertSql(l), 1)) return failed(CopyOutcome::LineFailed, src.seq);
    }
    // Looking for the header is enough, since header and lines are committed together.
    const auto stored = [&] {
        return db::Transaction::CountAtLeastOne(QStringLiteral("SELECT COUNT(*) FROM ordbook_m WHERE ordno = ") +
                                                QString::number(ordNo));
    };
    switch (t.Commit(stored)) {
    case db::Transaction::Outcome::Stored:
        out.result = CopyOutcome::Copied;
        out.newOrdNo = ordNo;
        break;
    case db::Transaction::Outcome::Unknown:
        out.result = CopyOutcome::Unknown;
        out.newOrdNo = ordNo;  // to be looked up once the server answers again
        break;
    case db::Transaction::Outcome::NotStored: break;  // COMMIT is sent quietly: no box has said it
    }
    return out;
}

QString DeleteLineSql(long ordNo, long seq, bool autoSeq) {
    // When the database numbers the lines, seq alone identifies one; otherwise the order number is
    // needed too, as seq is then only meaningful within its order.
    if (autoSeq) return QStringLiteral("DELETE FROM ordbook_d where seq = ") + QString::number(seq);
    return QStringLiteral("DELETE FROM ordbook_d where ordno = ") + QString::number(ordNo) +
           QStringLiteral(" and seq = ") + QString::number(seq);
}

DeleteOutcome DeleteOrder(long ordNo) {
    if (!db::gConn[0]) return DeleteOutcome::NotDeleted;
    db::Transaction t;
    // The lines go first, and the header is not touched if that fails. On tables that cannot roll
    // back, a failure of the second statement leaves a header without lines rather than lines
    // without a header.
    if (!t.Exec(QStringLiteral("DELETE FROM ordbook_d where ordno = ") + QString::number(ordNo)) ||
        !t.Exec(QStringLiteral("DELETE FROM ordbook_m WHERE ordno = ") + QString::number(ordNo), 1))
        return t.Kept() ? DeleteOutcome::PartlyDeleted : DeleteOutcome::NotDeleted;
    // Answers whether the delete was stored, so it is true once the header is gone. A count that
    // could not be read must stay nullopt; turning it into true or false would report an unknown
    // outcome as certain.
    const auto stillThere = [&]() -> std::optional<bool> {
        const std::optional<bool> found = db::Transaction::CountAtLeastOne(
            QStringLiteral("SELECT COUNT(*) FROM ordbook_m WHERE ordno = ") + QString::number(ordNo));
        if (!found) return std::nullopt;
        return !*found;
    };
    switch (t.Commit(stillThere)) {
    case db::Transaction::Outcome::Stored: return DeleteOutcome::Deleted;
    case db::Transaction::Outcome::Unknown: return DeleteOutcome::Unknown;
    case db::Transaction::Outcome::NotStored: break;
    }
    return t.Kept() ? DeleteOutcome::PartlyDeleted : DeleteOutcome::NotDeleted;
}

}  // namespace order
