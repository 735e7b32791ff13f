/*
 * Reads a customer's balance at one office with that day's purchases and payments, and words them
 * as a one-line footer. ReadDayBalance runs the statement from DayBalanceSql and fills a
 * DayBalance, which DayBalanceFooter formats without touching the database.
 */
#include "reports/OrdRemainPrint.h"

#include "db/Recordset.h"
#include "db/modMySQL_Func.h"
#include "platform/NumberFormat.h"

namespace reports {

// Each branch of the union fills one column and puts 0 in the others, so the outer sums fold them
// into one row: (500,0,0), (0,300,0) and (0,0,200) give 500, 300, 200. A day without purchases or
// payments counts as 0.
QString DayBalanceSql(const QString& custCode, int officeCode, const QString& today) {
    const QString cust = db::SQLStr(custCode), office = QString::number(officeCode), day = db::SQLStr(today);
    return QStringLiteral(
               "SELECT SUM(a.curn_baln_buy) AS curn_baln_buy, SUM(a.b_total) AS b_total, SUM(a.p_total) AS p_total") +
           QStringLiteral(" FROM (") +
           QStringLiteral(" SELECT a.curn_baln_buy, 0 AS b_total, 0 AS p_total FROM customer AS a") +
           QStringLiteral(" Where") + QStringLiteral(" a.code = '") + cust + QStringLiteral("'") +
           QStringLiteral(" AND a.ocode = ") + office + QStringLiteral(" Union All") +
           QStringLiteral(" SELECT 0 AS curn_baln_buy, IFNULL(SUM(a.total),0) AS b_total, 0 AS p_total FROM buy AS a") +
           QStringLiteral(" Where") + QStringLiteral(" a.ccode = '") + cust + QStringLiteral("'") +
           QStringLiteral(" AND a.ocode = ") + office + QStringLiteral(" AND a.dealdate = '") + day +
           QStringLiteral("'") + QStringLiteral(" Union All") +
           QStringLiteral(
               " SELECT 0 AS curn_baln_buy, 0 as b_total, IFNULL(SUM(a.amount + a.dc + a.usepoint),0) AS p_total "
               "FROM payment AS a") +
           QStringLiteral(" Where") + QStringLiteral(" a.ccode = '") + cust + QStringLiteral("'") +
           QStringLiteral(" AND a.ocode = ") + office + QStringLiteral(" AND a.dealdate = '") + day +
           QStringLiteral("'") + QStringLiteral(" ) AS a");
}

// nullopt means the read failed, which keeps a failure apart from a balance of zero.
std::optional<DayBalance> ReadDayBalance(const QString& custCode, int officeCode, const QString& today) {
    db::RecordsetPtr rs;
    if (db::OpenRS(rs, DayBalanceSql(custCode, officeCode, today)) < 0 || !rs) return std::nullopt;
    DayBalance b;
    if (!rs->EOF_()) {
        // Read by position, so the order must match the outer select list of DayBalanceSql.
        b.current = platform::Val((*rs)[0]);
        b.bought = platform::Val((*rs)[1]);
        b.paid = platform::Val((*rs)[2]);
    }
    db::CloseRS(rs);
    return b;
}

// The mask groups thousands and keeps a lone zero: 1234567 shows as 1,234,567 and 0 as 0.
QString DayBalanceFooter(const DayBalance& b) {
    const QString mask = QStringLiteral("#,##0");
    return QStringLiteral("전일금액 : ") + platform::FormatMask(b.previous(), mask) + QStringLiteral(", 당일매출 : ") +
           platform::FormatMask(b.bought, mask) + QStringLiteral(", 입금 : ") + platform::FormatMask(b.paid, mask) +
           QStringLiteral(", 금일금액 : ") + platform::FormatMask(b.current, mask);
}

}  // namespace reports
