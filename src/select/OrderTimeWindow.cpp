/*
 * Decides whether a product falls into its class's daily closing time. CheckOrderTimeLimit leads
 * the way: ReadOrderTimeWindow fetches the start and end texts, Valid checks their form, and a
 * second statement lets the server compare them with its own clock. A failed read ends in NotRead
 * at either step, apart from the answers Open and Closed, so callers can tell "allowed" from
 * "unknown".
 */
#include "select/OrderTimeWindow.h"

#include "db/Recordset.h"
#include "db/modMySQL_Func.h"
#include "platform/Messages.h"
#include "platform/WaitCursor.h"

namespace selection {

namespace {
// The digits are checked one by one before toInt. "9:00" fails on its length and "24:00" on the
// hour.
bool IsClockTime(const QString& t) {
    if (t.size() != 5 || t[2] != QLatin1Char(':')) return false;
    for (int i : {0, 1, 3, 4})
        if (t[i] < QLatin1Char('0') || t[i] > QLatin1Char('9')) return false;
    return t.left(2).toInt() < 24 && t.mid(3).toInt() < 60;
}
}  // namespace

bool OrderTimeWindow::Valid() const {
    return IsClockTime(start) && IsClockTime(end);
}

// Comparing texts works as comparing times because valid ones have four digits: "2200" > "0600"
// runs overnight, while equal times do not.
bool OrderTimeWindow::NextDay() const {
    QString s = start, e = end;
    s.remove(QLatin1Char(':'));
    e.remove(QLatin1Char(':'));
    return s > e;
}

// With basis 0 the first two characters of the class path are padded with zeros to reach the top
// class: 01020300 becomes 01000000. Otherwise the product's own class path must equal that of a
// level 2 class. The WHERE on the times also removes classes without a window, despite the LEFT
// JOIN.
QString OrderTimeWindowSql(const QString& code, int basis) {
    const QString q = db::SQLQuote(code);
    if (basis == 0)
        return QStringLiteral(
                   "SELECT a.code, a.name, b.ordstime, b.ordetime"
                   " From"
                   " (SELECT a.code, a.name FROM"
                   " (SELECT a.code, a.name, a.fullpath"
                   " FROM pclass AS a"
                   " WHERE a.plevel = 0) AS a"
                   " INNER JOIN ("
                   " SELECT CONCAT("
                   " LEFT(b.fullpath,2),'000000') AS fullpath"
                   " FROM product_m AS a"
                   " INNER JOIN pclass AS b ON a.classcode = b.code"
                   " WHERE a.code = ") +
               q +
               QStringLiteral(
                   " GROUP BY CONCAT("
                   " LEFT(b.fullpath,2),'000000')) AS b ON a.fullpath = b.fullpath) AS a"
                   " LEFT JOIN ordertime AS b ON a.code = b.clscode"
                   " WHERE b.ordstime <> '' AND b.ordetime <> ''"
                   " GROUP BY a.code, a.name, b.ordstime, b.ordetime");
    return QStringLiteral(
               "SELECT a.code, a.name, b.ordstime, b.ordetime"
               " From"
               " (SELECT a.code, a.name FROM"
               " (SELECT a.code, a.name, a.fullpath"
               " FROM pclass AS a"
               " WHERE a.plevel = 2) AS a"
               " INNER JOIN ("
               " SELECT"
               " b.fullpath"
               " FROM product_m AS a"
               " INNER JOIN pclass AS b ON a.classcode = b.code"
               " WHERE a.code = ") +
           q +
           QStringLiteral(
               " ) AS b ON a.fullpath = b.fullpath) AS a"
               " LEFT JOIN ordertime_l3 AS b ON a.code = b.clscode"
               " WHERE b.ordstime <> '' AND b.ordetime <> ''"
               " GROUP BY a.code, a.name, b.ordstime, b.ordetime");
}

QString OrderTimeInsideSql(const OrderTimeWindow& w) {
    const QString s = QLatin1Char('\'') + db::SQLStr(w.start + QStringLiteral(":00")) + QLatin1Char('\'');
    const QString e = QLatin1Char('\'') + db::SQLStr(w.end + QStringLiteral(":00")) + QLatin1Char('\'');
    // A window from 22:00 to 06:00 needs both ranges: at 23:00 the one from today to tomorrow
    // holds, at 02:00 the one from yesterday to today.
    const auto between = [&](const QString& startDay, const QString& endDay) {
        return QStringLiteral(" NOW() BETWEEN CONCAT(") + startDay + QStringLiteral(", ' ', ") + s +
               QStringLiteral(") AND CONCAT(") + endDay + QStringLiteral(", ' ', ") + e + QLatin1Char(')');
    };
    const QString today = QStringLiteral("CURDATE()");
    QString cond;
    if (w.NextDay())
        cond = between(today, QStringLiteral("DATE_ADD(CURDATE(), INTERVAL 1 DAY)")) + QStringLiteral(" OR") +
               between(QStringLiteral("DATE_SUB(CURDATE(), INTERVAL 1 DAY)"), today);
    else
        cond = between(today, today);
    return QStringLiteral("SELECT CASE WHEN") + cond + QStringLiteral(" THEN '1' ELSE '0' END AS result FROM DUAL");
}

QString OrderTimeRefusal(const OrderTimeWindow& w) {
    return QStringLiteral("해당 상품은 수/발주 제한시간에 포함되어 등록 할 수 없습니다.\r\n\r\n제한시간 : ") + w.start +
           (w.NextDay() ? QStringLiteral(" ~ [명일]") : QStringLiteral(" ~ ")) + w.end;
}

std::optional<OrderTimeWindow> ReadOrderTimeWindow(const QString& code, int basis) {
    OrderTimeWindow w;
    db::RecordsetPtr rs;
    if (db::OpenRS(rs, OrderTimeWindowSql(code, basis)) < 0 || !rs) return std::nullopt;
    // Only the first row counts; without a row both texts stay empty, which means no window.
    if (!rs->EOF_()) {
        w.start = rs->Fields(QStringLiteral("ordstime")).Value();
        w.end = rs->Fields(QStringLiteral("ordetime")).Value();
    }
    db::CloseRS(rs);
    return w;
}

OrderTime CheckOrderTimeLimit(const QString& code, bool showMsg, int basis, bool noTimeCheck) {
    if (noTimeCheck) return OrderTime::Open;
    platform::WaitCursor wait;
    const std::optional<OrderTimeWindow> w = ReadOrderTimeWindow(code, basis);
    if (!w) return OrderTime::NotRead;
    // Must come before the second statement, which is built from both times.
    if (w->Empty() || !w->Valid()) return OrderTime::Open;
    db::RecordsetPtr rs;
    if (db::OpenRS(rs, OrderTimeInsideSql(*w)) < 0 || !rs) return OrderTime::NotRead;
    // Anything but "1", a missing row included, counts as outside.
    const bool inside = !rs->EOF_() && rs->Fields(0).Value() == QLatin1String("1");
    db::CloseRS(rs);
    if (!inside) return OrderTime::Open;
    if (showMsg) platform::MsgInfo(OrderTimeRefusal(*w));
    return OrderTime::Closed;
}

}  // namespace selection
