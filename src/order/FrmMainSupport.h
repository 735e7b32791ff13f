#pragma once
// Small helpers shared by the source files of the order entry window.
#include <QAbstractButton>
#include <QList>
#include <QPushButton>
#include <QString>
#include <array>
#include <cmath>

#include "db/cMySQL.h"
#include "db/modMySQL_Func.h"
#include "platform/AppError.h"
#include "platform/Application.h"
#include "platform/NumberFormat.h"

namespace order::detail {

// A number written as QString::number(v, 'g', 15) writes it. Whole numbers below 10^15 (the
// quantities and won amounts of a line) are written as integers, which is the same text: the
// general conversion takes a slow arbitrary-precision path for them, several times per line.
inline QString NumText(double v) {
    if (v == std::trunc(v) && std::fabs(v) < 1e15) return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
}

// The numeric value of a text, as a whole number.
inline long WholeVal(const QString& text) {
    const double v = platform::Val(text);
    if (!std::isfinite(v) || std::fabs(v) > 2147483647.0) return 0;
    return long(std::trunc(v));
}

// The state chosen: the index of the first state button checked, -1 when none is.
inline int CheckedState(const std::array<QPushButton*, 5>& a) {
    for (int i = 0; i < int(a.size()); ++i)
        if (a[size_t(i)] && a[size_t(i)]->isChecked()) return i;
    return -1;
}

// The "yymmddhhmm" registration time as the header shows it.
inline QString OrdTimeCaption(const QString& ordtime) {
    const QString t = ordtime.trimmed();
    if (t.isEmpty()) return QStringLiteral("20");
    bool digits = !t.isEmpty();
    for (QChar c : t) digits = digits && c.isDigit();
    if (!digits) return QStringLiteral("20") + t;
    const QString d = t.rightJustified(10, QLatin1Char('0'));
    const qsizetype extra = d.size() - 10;
    return QStringLiteral("20") + d.left(2 + extra) + QLatin1Char('-') + d.mid(2 + extra, 2) + QLatin1Char('-') +
           d.mid(4 + extra, 2) + QLatin1Char(' ') + d.mid(6 + extra, 2) + QLatin1Char(':') + d.mid(8 + extra, 2);
}

// True when the last failure was the server out of reach (a connection lost and not had again,
// or none at all) on the write or the read connection: the connection's own box reports those.
inline bool LastFailureLostConnection() {
    for (int i : {0, db::giReadConn}) {
        if (i < 0 || i > 1 || !db::gConn[i] || !db::gConn[i]->connected()) return true;
        const long n = db::gConn[i]->err_no();
        if (n == 2002 || n == 2003 || n == 2006 || n == 2013) return true;
    }
    return false;
}

// How many statements have failed so far on the session's connections: a step whose count grew
// had a read or write fail, also where the routine that ran it went on as if it had no row.
inline long FailedStatements() { return db::FailedStatements(); }

// Runs a step of reads. An error it raises after one of its statements failed has been told by
// that statement's box and is not told again; any other error is shown as the event loop would.
// False when the step raised or one of its statements failed.
template <class F>
bool RunReads(F&& step) {
    const long failedBefore = FailedStatements();
    try {
        step();
    } catch (const platform::AppError& e) {
        if (FailedStatements() == failedBefore) platform::ReportUncaughtError(e);
        return false;
    }
    return FailedStatements() == failedBefore;
}

}  // namespace order::detail
