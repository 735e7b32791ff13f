#include "order/LineEntry.h"

#include "db/Prices.h"
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "order/OrderLines.h"
#include "platform/NumberFormat.h"

namespace order {

namespace {

const QString kFreeItem = QStringLiteral("000000");

QString Num(double v) { return QString::number(v, 'g', 15); }
QString Q(const QString& s) { return db::SQLQuote(s); }

// Sends a statement on the main connection; false when it failed (it has shown its box).
bool Exec(const QString& sql, long* rows = nullptr) {
    const long n = db::ExecSQL(sql);
    if (rows) *rows = n;
    return db::gConn[0] && db::gConn[0]->affected_rows() >= 0;
}

void Rollback() { db::ExecSQL(QStringLiteral("ROLLBACK"), true); }

}  // namespace

double LineUnitPrice(const QString& code, int ordPart, const QString& custCode, double pickerPrice) {
    if (code == kFreeItem) return pickerPrice;
    const double p = db::GetUnitPrice(code, ordPart, custCode, -1, -1);
    const double d = db::DiscountedUnitPrice(p, [&] { return db::GetClassDcRate(custCode, code, QString()); });
    if (db::gbSkipZeroSpecial && d == 0) return pickerPrice;
    return d;
}

double LineVat(const QString& code, double price, int custTaxMode) {
    if (code == kFreeItem || custTaxMode != 2) return 0;
    const int prodTax = int(platform::Val(db::GetScalar(
        QStringLiteral("SELECT taxmode FROM product_m WHERE code = ") + Q(code))));
    return VatPerUnit(price, custTaxMode, prodTax);
}

QString HeaderInsertSql(const HeaderInsert& h) {
    QString cols = QStringLiteral(" ( part, route, ordstate, orddate, deldate, ordtime, ocode, ccode, bigo");
    QStringList v{QString::number(h.part), QStringLiteral("1"), QString::number(h.ordState), Q(h.ordDate),
                  Q(h.delDate), Q(h.ordTime), QString::number(h.oCode), Q(h.custCode), Q(h.memo)};
    if (h.receiverGroup) {
        cols += QStringLiteral(", shop_receiver_uname, shop_receiver_phone01, shop_receiver_phone02, "
                               "shop_receiver_zipcode,shop_receiver_address,shop_memo, shop_phone02");
        v << Q(h.receiverName) << Q(h.receiverPhone1) << Q(h.receiverPhone2) << Q(h.receiverZip)
          << Q(h.receiverAddress) << Q(h.shopMemo) << Q(h.shopPhone2);
    }
    cols += QStringLiteral(" , ucode ");
    v << Q(h.custCharge);
    if (h.staff) {
        cols += QStringLiteral(" , regucode ");
        v << Q(h.regUCode);
    }
    if (h.askTypes) {
        cols += QStringLiteral(", ask_delivery_type, ask_shipping_type");
        v << QString::number(h.askDeliveryType) << QString::number(h.askShippingType);
    }
    return QStringLiteral("INSERT INTO ordbook_m") + cols + QStringLiteral(") VALUES (") + v.join(QStringLiteral(", ")) +
           QStringLiteral(" )");
}

QString LineInsertSql(const LineInsert& l) {
    QStringList cols{QStringLiteral("ordno")};
    QStringList v{QString::number(l.ordNo)};
    if (!l.autoSeq) {
        cols << QStringLiteral("seq") << QStringLiteral("parentseq");
        v << QString::number(l.seq) << QString::number(l.seq);
    }
    cols << QStringLiteral("ordqnt") << QStringLiteral("price") << QStringLiteral("bigo") << QStringLiteral("pcode")
         << QStringLiteral("pname") << QStringLiteral("pnorm");
    v << Num(l.qty) << Num(l.price) << Q(l.remark) << Q(l.pcode) << Q(l.pname) << Q(l.pnorm);
    if (l.dovra) {
        cols << QStringLiteral("dovratype");
        v << Q(QString::number(l.dovraType));
    }
    if (l.lastModify) {
        cols << QStringLiteral("lastmodify");
        v << QStringLiteral("NOW()");
    }
    if (l.daycare) {
        cols << QStringLiteral("shipping_gubun") << QStringLiteral("nursery_code");
        v << QString::number(l.shipKind) << QString::number(l.nurseryCode);
    }
    return QStringLiteral("INSERT INTO ordbook_d (") + cols.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
           v.join(QStringLiteral(", ")) + QStringLiteral(")");
}

QString OrderLockSql(long ordNo) {
    return QStringLiteral("SELECT ordno FROM ordbook_m WHERE ordno = ") + QString::number(ordNo) +
           QStringLiteral(" FOR UPDATE");
}

QString NextSeqLockSql(long ordNo) {
    return QStringLiteral("SELECT IFNULL(MAX(seq), 0) + 1 FROM ordbook_d WHERE ordno = ") + QString::number(ordNo) +
           QStringLiteral(" FOR UPDATE");
}

LineSaveOutcome SaveNewLine(const std::optional<HeaderInsert>& header, LineInsert line) {
    LineSaveOutcome out;
    out.ordNo = line.ordNo;
    if (!db::gConn[0]) return out;
    if (!Exec(QStringLiteral("START TRANSACTION"))) return out;
    if (header) {
        long rows = 0;
        if (!Exec(HeaderInsertSql(*header), &rows) || rows < 1) {
            Rollback();
            out.result = LineSaveResult::HeaderFailed;
            out.ordNo = 0;
            return out;
        }
        line.ordNo = db::GetInsertID();
    }
    if (!line.autoSeq) {
        // Read on the main connection, inside the transaction: the locks hold until the commit. A
        // header written just now is locked already.
        if (!header) {
            db::RecordsetPtr lock = db::gConn[0]->query(OrderLockSql(line.ordNo));
            const bool ok = db::gConn[0]->affected_rows() >= 0;
            if (lock) lock->Close();
            if (!ok) {
                Rollback();
                return out;
            }
        }
        db::RecordsetPtr rs = db::gConn[0]->query(NextSeqLockSql(line.ordNo));
        if (!rs || db::gConn[0]->affected_rows() < 0) {
            Rollback();
            out.ordNo = header ? 0 : line.ordNo;
            return out;
        }
        line.seq = long(platform::Val((*rs)[0]));
        rs->Close();
    }
    long rows = 0;
    if (!Exec(LineInsertSql(line), &rows) || rows < 1) {
        Rollback();
        out.ordNo = header ? 0 : line.ordNo;
        return out;
    }
    if (line.autoSeq) line.seq = db::GetInsertID();
    const bool committed = Exec(QStringLiteral("COMMIT"));
    out.ordNo = line.ordNo;
    out.seq = line.seq;
    if (committed) {
        out.result = LineSaveResult::Saved;
        return out;
    }
    // The commit's answer was lost: the transaction either ended with it or was rolled back with
    // the connection. The reconnected session tells which.
    const QString found = db::GetScalar(QStringLiteral("SELECT COUNT(*) FROM ordbook_d WHERE ordno = ") +
                                        QString::number(line.ordNo) + QStringLiteral(" AND seq = ") +
                                        QString::number(line.seq));
    if (found.isEmpty()) out.result = LineSaveResult::Unknown;
    else if (platform::Val(found) >= 1) out.result = LineSaveResult::Saved;
    else {
        out.result = LineSaveResult::LineFailed;
        if (header) out.ordNo = 0;
    }
    return out;
}

}  // namespace order
