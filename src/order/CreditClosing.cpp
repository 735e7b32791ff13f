/*
 * Builds the statements and arithmetic behind a customer's remaining credit, and decides whether
 * online ordering is closed at the server's time. The credit queries are returned as text, while
 * ReadLineGuards also runs its own statement. CheckClosing parses the option's period, compares it
 * with the clock in minutes of the day, and keeps its only memory in the caller's inClosing flag,
 * which must survive from one check to the next.
 */
#include "order/CreditClosing.h"

#include <QStringBuilder>
#include <QStringList>

#include "db/modMySQL_Func.h"
#include "platform/AppError.h"

namespace order {

// Narrow text, so it has to be decoded with QString::fromUtf8, as CheckClosing does, for the
// Korean to show.
const char* const kClosingBegun = "온라인주문서 주문이 마감되었습니다.";
const char* const kClosingEnded = "온라인주문서 마감시간 완료\r\n\r\n주문서 주문등록이 가능합니다.";

bool CreditLimitApplies(double limit, int saleStop, int prepayMode) {
    return limit != 0 || saleStop != 0 || prepayMode != 0;
}

// Only mode 1 counts prepaid money: a receivable of -50000 gives 50000. With any other mode, a
// limit of 100000 and a receivable of 30000 give 70000.
double CreditBase(double limit, double balnSale, int prepayMode) {
    return prepayMode == 1 ? -balnSale : limit - balnSale;
}

QString CreditBalanceQuery(const QString& custCode) {
    return QStringLiteral("SELECT curn_baln_buy, curn_baln_sale, limitbaln, salestop") +
           QStringLiteral(" FROM customer") + QStringLiteral(" WHERE code = ") + db::SQLQuote(custCode);
}

// The factor 1.1 applies per line, only when the customer's taxmode is 2 and the product's is 1: 2
// pieces at 1000 count 2200, otherwise 2000. With no matching line SUM yields NULL, not 0.
QString OpenOrdersQuery(const QString& custCode, int ordPart, long ordNo, const QDate& today) {
    QString s = QStringLiteral(
                    "SELECT SUM(IF(c.taxmode = 2 AND pm.taxmode = 1, d.ordqnt*d.price*1.1, d.ordqnt*d.price)) AS "
                    "sumtot") +
                QStringLiteral(" FROM ordbook_m AS m") +
                QStringLiteral(" INNER JOIN ordbook_d AS d ON (m.ordno = d.ordno)") +
                QStringLiteral(" INNER JOIN product_m AS pm ON (d.pcode = pm.code)") +
                QStringLiteral(" INNER JOIN product_d AS pd ON (pm.code = pd.pcode)") +
                QStringLiteral(" INNER JOIN customer AS c ON (c.code = m.ccode)") +
                QStringLiteral(" WHERE m.ccode = ") + db::SQLQuote(custCode) + QStringLiteral(" AND m.part = ") +
                QString::number(ordPart) + QStringLiteral(" AND d.delqnt = 0");
    // RemainingCredit subtracts the order on screen separately, so counting its stored lines here
    // would take it off twice.
    if (ordNo != 0) s += QStringLiteral(" AND m.ordno <> ") + QString::number(ordNo);
    s += QStringLiteral(" AND m.orddate BETWEEN '1900-01-01' and ") +
         db::SQLQuote(today.toString(QStringLiteral("yyyy-MM-dd"))) + QStringLiteral(" AND pd.ocode = 1");
    return s;
}

// ReadLineGuards picks the six values by position, so the select list and its indexes must change
// together. A part not asked for is selected as NULL to keep the later positions fixed.
QString LineGuardReadsQuery(long ordNo, const QString& custCode, const QString& closingOptionName) {
    // Asked at the start of every edit of the lines: made in one piece of text.
    const QString option = db::SQLQuote(closingOptionName);
    const QString ordState = ordNo != 0 ? QStringLiteral("(SELECT ordstate FROM ordbook_m WHERE ordno = ") +
                                              QString::number(ordNo) + QLatin1Char(')')
                                        : QStringLiteral("NULL");
    const QString login = custCode.isEmpty() ? QStringLiteral("NULL")
                                             : QStringLiteral("(SELECT COUNT(*) FROM customer WHERE code = ") +
                                                   db::SQLQuote(custCode) + QStringLiteral(" AND TRIM(loginid) <> '')");
    return QString(QLatin1StringView("SELECT ") % ordState % QLatin1StringView(", DATE_FORMAT(NOW(), '%H:%i'), ") %
                   QLatin1StringView("(SELECT optvalue FROM options WHERE optname = ") % option %
                   QLatin1StringView(" LIMIT 1), (SELECT COUNT(*) FROM options WHERE optname = ") % option %
                   QLatin1StringView("), CURDATE(), ") % login);
}

std::optional<LineGuardReads> ReadLineGuards(long ordNo, const QString& custCode, const QString& closingOptionName) {
    db::RecordsetPtr rs;
    try {
        if (db::OpenRSQuiet(rs, LineGuardReadsQuery(ordNo, custCode, closingOptionName)) < 0 || !rs || rs->EOF_()) {
            db::CloseRS(rs);
            return std::nullopt;
        }
    } catch (const platform::AppError&) {
        // No connection: the reads one by one tell it.
        return std::nullopt;
    }
    LineGuardReads r;
    r.ordState = (*rs)[0];
    r.serverTime = (*rs)[1];
    // The count in column 3 separates a missing option row from one whose value is empty; column 2
    // alone could not tell them apart.
    if ((*rs)[3].toLong() > 0) r.closingOption = (*rs)[2];
    r.serverDate = (*rs)[4];
    r.loginCount = (*rs)[5];
    db::CloseRS(rs);
    return r;
}

// "08:30" gives 510 and "9:5" gives 545, while "24:00" or a text with seconds gives -1.
int MinutesOf(const QString& hhmm) {
    const QStringList parts = hhmm.trimmed().split(QLatin1Char(':'));
    if (parts.size() != 2) return -1;
    bool okH = false, okM = false;
    const int h = parts[0].trimmed().toInt(&okH);
    const int m = parts[1].trimmed().toInt(&okM);
    if (!okH || !okM || h < 0 || h > 23 || m < 0 || m > 59) return -1;
    return h * 60 + m;
}

ClosingPeriod ParseClosingPeriod(const QString& option) {
    ClosingPeriod p;
    p.configured = !option.isEmpty();
    // The first "~" splits the text; a second one stays in the end time, which then fails to parse
    // and leaves the period invalid.
    const qsizetype tilde = option.indexOf(QLatin1Char('~'));
    if (!p.configured || tilde < 0) return p;
    p.start = option.left(tilde).trimmed();
    p.end = option.mid(tilde + 1).trimmed();
    p.startMin = MinutesOf(p.start);
    p.endMin = MinutesOf(p.end);
    p.valid = p.startMin >= 0 && p.endMin >= 0;
    return p;
}

QString ClosingNoticeQuestion(const QString& option) {
    return QStringLiteral("온라인주문서 주문이 아래 표시된 시간에 마감될 예정입니다.") + QStringLiteral("\r\n\r\n") +
           QStringLiteral("※예정시간: ") + option + QStringLiteral("\r\n\r\n") +
           QStringLiteral("다음부터 이 메세지를 생략할까요?");
}

ClosingCheck CheckClosing(const QString& option, const QString& serverTime, bool wantNotice, bool& inClosing) {
    ClosingCheck c;
    const ClosingPeriod p = ParseClosingPeriod(option);
    if (!p.configured) return c;
    c.showPeriod = true;
    c.caption = p.valid ? p.Caption() : option;
    const int now = MinutesOf(serverTime);
    // inClosing is left untouched, so an unreadable time neither opens nor closes the gate.
    if (!p.valid || now < 0) {
        // Nothing to compare: the gate answers as it did last time.
        c.closed = inClosing;
        return c;
    }
    if (inClosing) {
        c.closed = true;
        // For "18:00~20:00" the end is minute 1200: 19:59 stays closed, 20:00 reopens. Clearing
        // the flag keeps the ended message from repeating at the next check.
        if (now >= p.endMin) {
            c.closed = false;
            inClosing = false;
            c.message = QString::fromUtf8(kClosingEnded);
        }
        return c;
    }
    // Set before the start is compared, so a check inside the period can return both the notice
    // and the begun message.
    c.askNotice = wantNotice && now < p.endMin;
    if (now >= p.startMin && now < p.endMin) {
        c.closed = true;
        inClosing = true;
        c.message = QString::fromUtf8(kClosingBegun);
    }
    return c;
}

}  // namespace order
