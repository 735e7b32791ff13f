/*
 * Adds up three figures read one after another from the database: a month's balance for the
 * customer, the goods recorded since that month began, and the money recorded over the same days,
 * taken off. With a balance of 1000, goods of 300 and money of 200 the result is 1100. The sum is
 * declared outside the try block, so an error on the way returns whatever had been added by then.
 */
#include "db/CustBalance.h"

#include <QDate>

#include "db/modMySQL_Func.h"
#include "platform/AppError.h"
#include "platform/Messages.h"
#include "platform/NumberFormat.h"

namespace db {

using platform::AppError;

namespace {

// The first form that fits wins: 2023.4.5 fails the first three and is read by the fourth. Text
// that fits none, an impossible day such as 2023-02-30 included, raises error 13, which
// GetCustPrev catches.
QDate ParseDate(const QString& text) {
    const QString t = text.trimmed();
    for (const char* format : {"yyyy-MM-dd", "yyyy-M-d", "yyyy/M/d", "yyyy.M.d", "yyyyMMdd"}) {
        const QDate d = QDate::fromString(t, QLatin1String(format));
        if (d.isValid()) return d;
    }
    throw AppError(13, QStringLiteral("GetCustPrev"), QStringLiteral("Type mismatch"));
}

}  // namespace

double GetCustPrev(const QString& date, const QString& ccode, long kind, bool* failed) {
    if (failed) *failed = false;
    if (kind != 0 && kind != 1) {
        // The statements would name no column and no table.
        platform::MsgBox(QStringLiteral("fixme"), platform::vbOKOnly);
        if (failed) *failed = true;
        return 0;
    }
    // Taken before the first statement, so that the catch below can tell a statement that failed
    // during this call from any other error.
    const long failedBefore = FailedStatements();
    const QString balanceColumn =
        kind == 0 ? QStringLiteral("b.baln_buy") : QStringLiteral("b.baln_sale");
    const QString goodsTable = kind == 0 ? QStringLiteral("buy") : QStringLiteral("sale");
    const QString moneyTable = kind == 0 ? QStringLiteral("payment") : QStringLiteral("receive");

    double total = 0;
    try {
        const QDate day = ParseDate(date);
        const QString dayBefore = day.addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));

        // The latest month of any customer: every customer has a row for every closed month.
        const QString baseMonth =
            GetScalar(QStringLiteral("SELECT MAX(yyyymm) FROM cust_base WHERE yyyymm <= ") +
                      SQLQuote(day.toString(QStringLiteral("yyyyMM"))));
        // 202304 gives 2023-04-01, the opening month 000000 gives 0000-00-01 and no month at all
        // "-01"; the last two sort before every real date.
        const QString startDay =
            (baseMonth.isEmpty()
                 ? QString()
                 : platform::FormatMask(platform::Val(baseMonth), QStringLiteral("0000-00"))) +
            QStringLiteral("-01");
        // BETWEEN takes in both ends. For 2023-04-01 with base month 202304 the range runs from
        // 2023-04-01 to 2023-03-31, so no record meets it.
        const QString range = QStringLiteral(" WHERE dealdate BETWEEN ") + SQLQuote(startDay) +
                              QStringLiteral(" AND ") + SQLQuote(dayBefore) +
                              QStringLiteral(" AND ccode = ") + SQLQuote(ccode);

        total = platform::Val(GetScalar(QStringLiteral("SELECT") + QLatin1Char(' ') +
                                        balanceColumn + QStringLiteral(" FROM cust_base AS b") +
                                        QStringLiteral(" WHERE b.yyyymm = ") + SQLQuote(baseMonth) +
                                        QStringLiteral(" AND ccode = ") + SQLQuote(ccode)));
        total += platform::Val(GetScalar(QStringLiteral("SELECT SUM(total)") +
                                         QStringLiteral(" FROM ") + goodsTable + range));
        total += platform::Val(
            GetScalar(QStringLiteral("SELECT SUM(amount + dc)*-1 FROM ") + moneyTable + range));
        return total;
    } catch (const AppError& e) {
        // A date that cannot be read fails no statement, so the count stands still and the box
        // below is shown even with failed given.
        if (failed) {
            *failed = true;
            // The statement's own box has told the failure.
            if (FailedStatements() != failedBefore) return total;
        }
        platform::ErrBox(e, QStringLiteral("GetCustPrev of Module modMain"));
        return total;
    }
}

}  // namespace db
