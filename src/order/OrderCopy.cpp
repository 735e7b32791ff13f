#include "order/OrderCopy.h"

#include "db/Recordset.h"
#include "db/modMySQL_Func.h"
#include "order/LineEntry.h"

namespace order {

namespace {

const QString kFreeItem = QStringLiteral("000000");
const QStringList kDeliveryCols = {
    QStringLiteral("shop_receiver_uname"),   QStringLiteral("shop_receiver_zipcode"),
    QStringLiteral("shop_receiver_address"), QStringLiteral("shop_receiver_phone01"),
    QStringLiteral("shop_receiver_phone02"), QStringLiteral("shop_memo"),
    QStringLiteral("shop_phone02")};

// A statement on the main connection; false when it failed (its box shown) or, with minRows,
// changed fewer rows.
bool Exec(const QString& sql, long minRows = 0) {
    const long n = db::ExecSQL(sql);
    return db::gConn[0] && db::gConn[0]->affected_rows() >= 0 && n >= minRows;
}
void Rollback() { db::ExecSQL(QStringLiteral("ROLLBACK"), true); }

}  // namespace

QString CopyDeliverySql(long ordNo) {
    return QStringLiteral("SELECT shop_receiver_uname, shop_receiver_zipcode, shop_receiver_address") +
           QStringLiteral(", shop_receiver_phone01, shop_receiver_phone02") + QStringLiteral(", shop_memo, shop_phone02") +
           QStringLiteral(" FROM ordbook_m WHERE ordno = ") + QString::number(ordNo);
}

QString CopyHeaderSql(const CopyRequest& r, const QStringList& delivery) {
    const QString today = r.now.date().toString(QStringLiteral("yyyy-MM-dd"));
    QStringList v{QString::number(r.ordPart),
                  QStringLiteral("1"),
                  QStringLiteral("0"),
                  db::SQLQuote(today),
                  db::SQLQuote(today),
                  db::SQLQuote(r.now.toString(QStringLiteral("yyMMddHHmm"))),
                  db::SQLQuote(QString()),
                  QString::number(r.oCode),
                  db::SQLQuote(r.custCode)};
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
    if (!db::gConn[0] || !Exec(QStringLiteral("START TRANSACTION"))) return out;
    QStringList delivery;
    {
        db::RecordsetPtr rs;
        if (db::OpenRS(rs, CopyDeliverySql(r.srcOrdNo)) > 0 && rs && !rs->EOF_())
            for (const QString& c : kDeliveryCols) delivery << (*rs)[c];
        db::CloseRS(rs);
    }
    if (!Exec(CopyHeaderSql(r, delivery), 1)) {
        Rollback();
        out.result = CopyOutcome::HeaderFailed;
        return out;
    }
    const long ordNo = db::GetInsertID();
    for (const CopySourceLine& src : r.lines) {
        if (src.seq <= 0) continue;
        LineInsert l;
        l.ordNo = ordNo;
        l.seq = src.seq;
        l.autoSeq = r.autoSeq;
        l.pcode = src.pcode;
        l.pname = src.pname;
        l.pnorm = src.pnorm;
        l.qty = src.qty;
        l.price = CopyLinePrice(src, r.ordPart, r.custCode);
        l.remark = src.remark;
        l.dovra = r.dovra;
        l.dovraType = src.dovraType;
        l.lastModify = r.lastModify;
        if (!Exec(LineInsertSql(l), 1)) {
            Rollback();
            out.result = CopyOutcome::LineFailed;
            out.failedSeq = src.seq;
            return out;
        }
    }
    if (!Exec(QStringLiteral("COMMIT"))) {
        Rollback();
        return out;
    }
    out.result = CopyOutcome::Copied;
    out.newOrdNo = ordNo;
    return out;
}

QString DeleteLineSql(long ordNo, long seq, bool autoSeq) {
    if (autoSeq) return QStringLiteral("DELETE FROM ordbook_d where seq = ") + QString::number(seq);
    return QStringLiteral("DELETE FROM ordbook_d where ordno = ") + QString::number(ordNo) +
           QStringLiteral(" and seq = ") + QString::number(seq);
}

bool DeleteOrder(long ordNo) {
    if (!db::gConn[0] || !Exec(QStringLiteral("START TRANSACTION"))) return false;
    if (!Exec(QStringLiteral("DELETE FROM ordbook_d where ordno = ") + QString::number(ordNo)) ||
        !Exec(QStringLiteral("DELETE FROM ordbook_m WHERE ordno = ") + QString::number(ordNo), 1)) {
        Rollback();
        return false;
    }
    if (!Exec(QStringLiteral("COMMIT"))) {
        Rollback();
        return false;
    }
    return true;
}

}  // namespace order
