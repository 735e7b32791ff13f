#include "reports/OrdRemainEdits.h"

#include "db/Action.h"
#include "db/Options.h"
#include "db/SessionState.h"
#include "db/cMySQL.h"
#include "db/modMySQL_Func.h"
#include "grid/SheetModel.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "platform/AppError.h"
#include "platform/NumberFormat.h"
#include "reports/OrdRemainQuery.h"

namespace reports {

namespace {

// The first row of a read, quietly (the action's box tells a failure); nullopt when the read
// failed or gave no row.
std::optional<QStringList> ReadRow(const QString& sql) {
    db::RecordsetPtr rs;
    const db::StatementOutcome o = db::Read(rs, sql, true);
    std::optional<QStringList> row;
    if (o.ok() && rs && !rs->EOF_()) {
        row.emplace();
        for (int i = 0; i < rs->FieldCount(); ++i) *row << (*rs)[i];
    }
    db::CloseRS(rs);
    return row;
}

// After a write whose answer was lost: the server may still be carrying it out in the session
// that sent it. Only once that session has ended has the write landed or gone for good, so that a
// read tells which. False when that could not be made sure of.
bool LostSessionEnded() { return db::gConn[0] && db::gConn[0]->EndLostSession(); }

// The mark a row shows for its lines as StoredMarkSql reads them: 1 when there are lines and every
// one is confirmed.
int ShownMark(const QStringList& row) { return row.value(0).toLong() > 0 && row.value(1).toLong() == 0 ? 1 : 0; }

}  // namespace

QString ConfirmSql(const QString& pcode, const QString& orddate, int busiMode, int mark) {
    return QStringLiteral("UPDATE ordbook_d AS a") + QStringLiteral(" INNER JOIN ordbook_m AS b ON a.ordno = b.ordno SET") +
           QStringLiteral(" a.confirm = ") + QString::number(mark) + QStringLiteral(" Where") +
           QStringLiteral(" b.orddate = '") + db::SQLStr(orddate) + QStringLiteral("'") +
           QStringLiteral(" AND a.pcode = '") + db::SQLStr(pcode) + QStringLiteral("'") +
           QStringLiteral(" AND b.part = ") + QString::number(busiMode) + QStringLiteral(" AND a.deltype <> 2") +
           QStringLiteral(" AND (a.seq = a.parentseq OR a.parentseq = 0)");
}

QString StoredMarkSql(const QString& pcode, const QString& orddate, int busiMode, int mark) {
    return QStringLiteral("SELECT COUNT(*), IFNULL(SUM(IFNULL(b.confirm, 0) = 0), 0), IFNULL(SUM(IFNULL(b.confirm, 0) <> ") +
           QString::number(mark) + QStringLiteral("), 0)") + QStringLiteral(" FROM ordbook_m AS a") +
           QStringLiteral(" INNER JOIN ordbook_d AS b ON a.ordno = b.ordno") + QStringLiteral(" WHERE") +
           QStringLiteral(" a.orddate = '") + db::SQLStr(orddate) + QStringLiteral("'") +
           QStringLiteral(" AND b.pcode = '") + db::SQLStr(pcode) + QStringLiteral("'") +
           QStringLiteral(" AND a.part = ") + QString::number(busiMode) + QStringLiteral(" AND b.deltype <> 2") +
           QStringLiteral(" AND (b.seq = b.parentseq OR b.parentseq = 0)");
}

Written WriteMark(const QString& pcode, const QString& orddate, int busiMode, int mark, std::optional<int>* storedMark) {
    db::Action action;
    // The lines that hold the mark already, where the table keeps what a refused statement
    // changed before its refusal; unknown when they could not be counted.
    const bool keeps = db::gConn[0] && db::gConn[0]->KeepsWrites(QStringLiteral("ordbook_d"));
    std::optional<long> heldBefore;
    if (keeps)
        if (const std::optional<QStringList> row = ReadRow(StoredMarkSql(pcode, orddate, busiMode, mark)))
            heldBefore = row->value(0).toLong() - row->value(2).toLong();
    if (action.Failed()) return Written::NotStored;
    const db::StatementOutcome o = db::Exec(ConfirmSql(pcode, orddate, busiMode, mark));
    // The number of changed lines does not matter (they may hold the mark already).
    if (o.ok()) {
        if (storedMark) *storedMark = mark;
        return Written::Stored;
    }
    // What the lines hold now, where the server can still be asked: the row shows it, and it
    // decides a write whose answer was lost.
    const bool lost = o.MayHaveRun();
    if (action.Broken() || (lost && !LostSessionEnded())) return lost ? Written::CannotTell : Written::NotStored;
    const std::optional<QStringList> row = ReadRow(StoredMarkSql(pcode, orddate, busiMode, mark));
    if (!row) return lost ? Written::CannotTell : Written::NotStored;
    if (storedMark) *storedMark = ShownMark(*row);
    const long other = row->value(2).toLong();
    if (!lost) {
        if (!keeps) return Written::NotStored;
        // Refused part way: the lines it changed before the refusal keep the mark. With no count
        // from before, lines holding the mark now may be the statement's: nobody can tell.
        const long held = row->value(0).toLong() - other;
        if (!heldBefore) {
            if (held == 0) return Written::NotStored;
            action.RefusedMayHaveWritten();
            return Written::CannotTell;
        }
        if (held <= *heldBefore) return Written::NotStored;
        action.KeptWrite(true);
        return Written::Partly;
    }
    if (other == 0) {
        action.MarkStored();
        return Written::Stored;
    }
    action.MarkNotStored();
    return Written::NotStored;
}

std::optional<int> StoredMark(const QString& pcode, const QString& orddate, int busiMode) {
    const std::optional<QStringList> row = ReadRow(StoredMarkSql(pcode, orddate, busiMode, 1));
    if (!row) return std::nullopt;
    return ShownMark(*row);
}

bool RecSave(const QString& pcode, const QString& orddate, int busiMode, int mark) {
    return WriteMark(pcode, orddate, busiMode, mark) == Written::Stored;
}

QString BuyPriceSql(const QString& pcode, const QString& p, bool sharedPrices, int officeCode) {
    QString s = QStringLiteral("UPDATE product_d AS a SET") + QStringLiteral(" a.buyprice = ") + p +
                QStringLiteral(" , a.saleprice = ") + p + QStringLiteral(" Where") + QStringLiteral(" a.pcode = '") +
                db::SQLStr(pcode) + QStringLiteral("'");
    if (!sharedPrices) s += QStringLiteral(" AND a.ocode = ") + QString::number(officeCode);
    return s;
}

QString StoredBuyPriceSql(const QString& pcode, const QString& p, bool sharedPrices, int officeCode) {
    const QString office = QString::number(officeCode);
    QString s = QStringLiteral("SELECT COUNT(*), IFNULL(SUM(a.buyprice = ") + p + QStringLiteral(" AND a.saleprice = ") + p +
                QStringLiteral("), 0), MAX(CASE WHEN a.ocode = ") + office + QStringLiteral(" THEN a.buyprice END)") +
                QStringLiteral(" FROM product_d AS a WHERE a.pcode = '") + db::SQLStr(pcode) + QStringLiteral("'");
    if (!sharedPrices) s += QStringLiteral(" AND a.ocode = ") + office;
    return s;
}

Written WriteBuyPrice(const QString& pcode, const QString& price, std::optional<QString>* storedPrice) {
    db::Action action;
    bool shared = false;
    try {
        shared = db::GetOption(QStringLiteral("PriceOShare"), QStringLiteral("0")) != QStringLiteral("0");
    } catch (const platform::AppError&) {
        // The option could not be read: which rows the price goes to is not known, and the
        // action's box tells the failed read.
        return Written::NotStored;
    }
    const db::StatementOutcome o = db::Exec(BuyPriceSql(pcode, price, shared, db::giOCode));
    if (o.FoundRow()) {
        action.MarkStored();
        return Written::Stored;
    }
    if (o.ok()) {
        // The office has no row of the product: nothing is stored.
        action.MarkNotStored(db::Action::NotStoredText());
        return Written::NotStored;
    }
    const bool lost = o.MayHaveRun();
    if (action.Broken() || (lost && !LostSessionEnded())) return lost ? Written::CannotTell : Written::NotStored;
    const std::optional<QStringList> row = ReadRow(StoredBuyPriceSql(pcode, price, shared, db::giOCode));
    if (!row) return lost ? Written::CannotTell : Written::NotStored;
    const long rows = row->value(0).toLong(), holding = row->value(1).toLong();
    if (storedPrice && !row->value(2).isEmpty()) *storedPrice = row->value(2);
    if (!lost) return Written::NotStored;
    if (rows > 0 && holding == rows) {
        action.MarkStored();
        return Written::Stored;
    }
    action.MarkNotStored();
    return Written::NotStored;
}

std::optional<QString> StoredBuyPrice(const QString& pcode) {
    const std::optional<QStringList> row = ReadRow(StoredBuyPriceSql(pcode, QStringLiteral("0"), false, db::giOCode));
    if (!row || row->value(2).isEmpty()) return std::nullopt;
    return row->value(2);
}

bool UpdateBuyPrice(const QString& pcode, const QString& price) {
    return WriteBuyPrice(pcode, price) == Written::Stored;
}

void SyncBuyPriceRows(grid::SpreadGrid* sp, const QString& pcode, const QString& price, int row) {
    const int rows = sp->MaxRows();
    for (int r = 1; r <= rows; ++r)
        if (r != row && grid::GetCellText(sp, orc::PCode, r) == pcode) sp->SetText(orc::BuyPrice, r, price);
}

}  // namespace reports
