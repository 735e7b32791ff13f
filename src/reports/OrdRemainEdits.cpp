#include "reports/OrdRemainEdits.h"

#include "db/Options.h"
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "grid/SheetModel.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "platform/BoxNote.h"
#include "reports/OrdRemainQuery.h"

namespace reports {

QString ConfirmSql(const QString& pcode, const QString& orddate, int busiMode, int mark) {
    return QStringLiteral("UPDATE ordbook_d AS a") + QStringLiteral(" INNER JOIN ordbook_m AS b ON a.ordno = b.ordno SET") +
           QStringLiteral(" a.confirm = ") + QString::number(mark) + QStringLiteral(" Where") +
           QStringLiteral(" b.orddate = '") + db::SQLStr(orddate) + QStringLiteral("'") +
           QStringLiteral(" AND a.pcode = '") + db::SQLStr(pcode) + QStringLiteral("'") +
           QStringLiteral(" AND b.part = ") + QString::number(busiMode) + QStringLiteral(" AND a.deltype <> 2") +
           QStringLiteral(" AND (a.seq = a.parentseq OR a.parentseq = 0)");
}

bool RecSave(const QString& pcode, const QString& orddate, int busiMode, int mark) {
    // A refused write is reported in the database layer's one box, headed by what failed.
    const platform::BoxNote note(QStringLiteral("자료확인이 실패하였습니다."));
    db::ExecSQL(ConfirmSql(pcode, orddate, busiMode, mark));
    // The number of changed lines does not matter (they may hold the mark already); a statement
    // the server refused does.
    return db::gConn[0] && db::gConn[0]->affected_rows() >= 0;
}

QString BuyPriceSql(const QString& pcode, const QString& p, bool sharedPrices, int officeCode) {
    QString s = QStringLiteral("UPDATE product_d AS a SET") + QStringLiteral(" a.buyprice = ") + p +
                QStringLiteral(" , a.saleprice = ") + p + QStringLiteral(" Where") + QStringLiteral(" a.pcode = '") +
                db::SQLStr(pcode) + QStringLiteral("'");
    if (!sharedPrices) s += QStringLiteral(" AND a.ocode = ") + QString::number(officeCode);
    return s;
}

bool UpdateBuyPrice(const QString& pcode, const QString& price) {
    const bool shared = db::GetOption(QStringLiteral("PriceOShare"), QStringLiteral("0")) != QStringLiteral("0");
    return db::ExecSQL(BuyPriceSql(pcode, price, shared, db::giOCode)) != 0;
}

bool UpdateBuyPrice(const QString& pcode, double price) {
    return UpdateBuyPrice(pcode, grid::PlainNumber(price));
}

void SyncBuyPriceRows(grid::SpreadGrid* sp, const QString& pcode, const QString& price, int row) {
    const int rows = sp->MaxRows();
    for (int r = 1; r <= rows; ++r)
        if (r != row && grid::GetCellText(sp, orc::PCode, r) == pcode) sp->SetText(orc::BuyPrice, r, price);
}

}  // namespace reports
