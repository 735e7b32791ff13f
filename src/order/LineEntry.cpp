#include "order/LineEntry.h"

#include "db/Prices.h"
#include "db/SessionState.h"
#include "db/Transaction.h"
#include "db/cMySQL.h"
#include "db/modMySQL_Func.h"
#include "order/FrmMainSupport.h"
#include "order/OrderLines.h"
#include "platform/NumberFormat.h"

namespace order {

namespace {

const QString kFreeItem = QStringLiteral("000000");

QString Num(double v) { return detail::NumText(v); }
QString Q(const QString& s) { return db::SQLQuote(s); }

}  // namespace

double LineUnitPrice(const QString& code, int ordPart, const QString& custCode, double pickerPrice) {
    if (code == kFreeItem) return pickerPrice;
    // Within a line edit the product's price inputs and tax mode come in one read.
    db::ReadLinePriceInputs(code, ordPart, custCode, -1);
    const double p = db::GetUnitPrice(code, ordPart, custCode, -1, -1);
    const double d = db::DiscountedUnitPrice(p, [&] { return db::GetClassDcRate(custCode, code, QString()); });
    if (db::gbSkipZeroSpecial && d == 0) return pickerPrice;
    return d;
}

double LineVat(const QString& code, double price, int custTaxMode) {
    if (code == kFreeItem || custTaxMode != 2) return 0;
    const std::optional<QString> known = db::KnownTaxMode(code);
    const int prodTax = int(platform::Val(
        known ? *known : db::GetScalar(QStringLiteral("SELECT taxmode FROM product_m WHERE code = ") + Q(code))));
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
    // Written into one buffer, the column names first and then their values in the same order:
    // a line is written for every product of a multi-pick.
    QString sql;
    sql.reserve(200 + 2 * (l.remark.size() + l.pcode.size() + l.pname.size() + l.pnorm.size()));
    sql += u"INSERT INTO ordbook_d (ordno";
    if (!l.autoSeq) sql += u", seq, parentseq";
    sql += u", ordqnt, price, bigo, pcode, pname, pnorm";
    if (l.dovra) sql += u", dovratype";
    if (l.lastModify) sql += u", lastmodify";
    if (l.daycare) sql += u", shipping_gubun, nursery_code";
    sql += u") VALUES (";
    sql += QString::number(l.ordNo);
    const auto value = [&sql](const QString& v) {
        sql += u", ";
        sql += v;
    };
    if (!l.autoSeq) {
        value(QString::number(l.seq));
        value(QString::number(l.seq));
    }
    value(Num(l.qty));
    value(Num(l.price));
    value(Q(l.remark));
    value(Q(l.pcode));
    value(Q(l.pname));
    value(Q(l.pnorm));
    if (l.dovra) value(Q(QString::number(l.dovraType)));
    if (l.lastModify) value(QStringLiteral("NOW()"));
    if (l.daycare) {
        value(QString::number(l.shipKind));
        value(QString::number(l.nurseryCode));
    }
    sql += u')';
    return sql;
}

QString NextSeqLockSql(long ordNo) {
    // The header is the left table of the join, so its row is read and locked before the lines'.
    // Grouped by the header, the read gives no row without one (an aggregate alone gives 1).
    return QStringLiteral("SELECT IFNULL(MAX(d.seq), 0) + 1 FROM ordbook_m AS m LEFT JOIN ordbook_d AS d ON d.ordno = "
                          "m.ordno WHERE m.ordno = ") +
           QString::number(ordNo) + QStringLiteral(" GROUP BY m.ordno FOR UPDATE");
}

LineSaveOutcome SaveNewLine(const std::optional<HeaderInsert>& header, LineInsert line) {
    const LinesSaveOutcome all = SaveNewLines(header, {std::move(line)});
    LineSaveOutcome out;
    out.result = all.result;
    out.ordNo = all.ordNo;
    if (!all.seqs.empty()) out.seq = all.seqs.front();
    return out;
}

LinesSaveOutcome SaveNewLines(const std::optional<HeaderInsert>& header, std::vector<LineInsert> lines) {
    LinesSaveOutcome out;
    if (lines.empty()) return out;
    const long shownOrdNo = lines.front().ordNo;
    out.ordNo = shownOrdNo;
    if (!db::gConn[0]) return out;
    db::Transaction t;
    long ordNo = shownOrdNo;
    bool headerWritten = false;
    const auto failed = [&](LineSaveResult r) {
        out.result = r;
        // Tables that cannot roll back keep the header and the lines written before the failure.
        if (t.Kept()) {
            out.kept = true;
            if (headerWritten) out.ordNo = ordNo;
        }
        return out;
    };
    if (!t.ok()) return failed(header ? LineSaveResult::HeaderFailed : LineSaveResult::LineFailed);
    db::StatementOutcome o;
    if (header) {
        if (!t.Exec(HeaderInsertSql(*header), 1, nullptr, &o)) {
            out.ordNo = 0;
            return failed(LineSaveResult::HeaderFailed);
        }
        ordNo = o.insertId;
        headerWritten = true;
    }
    const long keptOrdNo = header ? 0 : shownOrdNo;
    out.ordNo = keptOrdNo;
    // A new order's header was written a moment ago by this transaction, which holds its lock and
    // alone can see it: its lines start at 1. An order shown before has its next line number read
    // inside the transaction, where the locks hold until the commit; an auto-numbered database
    // reads it for the header's lock and row only.
    long nextSeq = 1;
    if (!header) {
        const std::optional<QString> next = t.Scalar(NextSeqLockSql(ordNo));
        if (!next) return failed(LineSaveResult::LineFailed);
        if (next->isEmpty()) {
            out.result = LineSaveResult::OrderGone;
            return out;
        }
        nextSeq = long(platform::Val(*next));
    }
    QStringList seqList;
    for (LineInsert& line : lines) {
        line.ordNo = ordNo;
        if (!line.autoSeq) line.seq = nextSeq++;
        if (!t.Exec(LineInsertSql(line), 1, nullptr, &o)) return failed(LineSaveResult::LineFailed);
        if (line.autoSeq) line.seq = o.insertId;
        out.seqs.push_back(line.seq);
        seqList << QString::number(line.seq);
    }
    // A commit whose answer was lost is looked up on the new session: the lines went together.
    const auto stored = [&] {
        return db::Transaction::CountAtLeastOne(QStringLiteral("SELECT COUNT(*) FROM ordbook_d WHERE ordno = ") +
                                                QString::number(ordNo) + QStringLiteral(" AND seq IN (") +
                                                seqList.join(QLatin1Char(',')) + QLatin1Char(')'));
    };
    switch (t.Commit(stored)) {
    case db::Transaction::Outcome::Stored:
        out.result = LineSaveResult::Saved;
        out.ordNo = ordNo;
        break;
    case db::Transaction::Outcome::Unknown:
        out.result = LineSaveResult::Unknown;
        out.ordNo = ordNo;
        break;
    case db::Transaction::Outcome::NotStored:
        out.result = LineSaveResult::LineFailed;
        out.ordNo = keptOrdNo;
        out.seqs.clear();
        break;
    }
    return out;
}

}  // namespace order
