/*
 * Reads typed text into dates, writes dates back in the box's shape, and works out the periods of
 * the quick picker. ParseDateText is the single date test: setting, the check on leaving and the
 * day step all go through it, so they agree on what a date is. The functions keep no state, and
 * where today matters the caller passes it in. The period functions roll months through
 * FirstOfMonth and LastOfMonth. Only ShowDateMessage touches the screen.
 */
#include "controls/DateRules.h"

#include "platform/Messages.h"

namespace controls {

namespace {

constexpr int kMinYear = 100;
constexpr int kMaxYear = 9999;

bool IsAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// QDate also holds years such as 10000, which would not fit the mask's four year places, so
// validity alone is not enough.
bool InRange(const QDate& d) {
    return d.isValid() && d.year() >= kMinYear && d.year() <= kMaxYear;
}

}  // namespace

std::optional<QDate> ParseDateText(const QString& text) {
    // "YYYY-M-D" or "YYYY/M/D", then optionally a blank and "H:MM" or "H:MM:SS"; a line break at
    // the very end is let through. Read by hand: the order window reads every date it shows this
    // way, and a pattern matcher for so little costs more memory than the window's own dates.
    qsizetype end = text.size();
    // Only one line feed is dropped. A text ending in "\r\n" still fails, because the "\r" remains
    // after the day.
    if (end > 0 && text.at(end - 1) == QLatin1Char('\n')) --end;
    qsizetype at = 0;
    // A run of min..max digits at `at`; its value, or -1 when the run is not there.
    const auto digits = [&](int min, int max) {
        qsizetype n = 0;
        while (at + n < end && n < max && IsAsciiDigit(text.at(at + n))) ++n;
        // A short run leaves `at` where it was; a good one moves it past the digits read.
        if (n < min) return -1;
        const int v = QStringView(text).mid(at, n).toInt();
        at += n;
        return v;
    };
    const int y = digits(4, 4);
    // The end test guards the read of the separator. With a fifth year digit, as in "20245-1-1",
    // that digit lands in the separator's place and is refused.
    if (y < 0 || at >= end) return std::nullopt;
    const QChar sep = text.at(at);
    if (sep != QLatin1Char('-') && sep != QLatin1Char('/')) return std::nullopt;
    ++at;
    const int m = digits(1, 2);
    // The second separator must equal the first, so "2024-5/1" is no date.
    if (m < 0 || at >= end || text.at(at) != sep) return std::nullopt;
    ++at;
    const int d = digits(1, 2);
    if (d < 0) return std::nullopt;
    // An impossible day such as 2023-02-29 gives an invalid QDate, which InRange refuses below.
    const QDate date(y, m, d);
    if (at == end) return InRange(date) ? std::optional<QDate>(date) : std::nullopt;
    if (text.at(at) != QLatin1Char(' ')) return std::nullopt;
    ++at;
    const int h = digits(1, 2);
    if (h < 0 || at >= end || text.at(at) != QLatin1Char(':')) return std::nullopt;
    ++at;
    const int mi = digits(2, 2);
    if (mi < 0) return std::nullopt;
    int sec = 0;
    if (at < end) {
        if (text.at(at) != QLatin1Char(':')) return std::nullopt;
        ++at;
        sec = digits(2, 2);
        if (sec < 0) return std::nullopt;
    }
    // Whatever follows the time refuses the whole text. The time must be a real one, though only
    // the date is returned.
    if (at != end || !InRange(date)) return std::nullopt;
    if (h > 23 || mi > 59 || sec > 59) return std::nullopt;
    return date;
}

QString FormatDate(const QDate& d) {
    return QStringLiteral("%1-%2-%3")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'));
}

// A partly filled text comes back with its "_" places, so a result that is not empty may still be
// no date.
QString DateTextForRead(const QString& shown) {
    return IsEmptyDateText(shown) ? QString() : shown;
}

QString DateTextForSet(const QString& value) {
    const auto d = ParseDateText(value);
    return d ? FormatDate(*d) : EmptyDateText();
}

// `place` counts positions in the mask, dashes included. "20240501" gives "2024-05-01", while
// "2024-5-1" gives "2024-5_-1_": the 5 takes the first month place and the dash after it uses up
// the second.
QString FitToDateMask(const QString& raw) {
    QString out = EmptyDateText();
    int place = 0;
    for (const QChar c : raw) {
        if (place == 4 || place == 7) ++place;  // the dashes
        if (place >= 10) break;
        // The mask's own dash has just been stepped over, so the dash in the text must not use up
        // a digit place as well.
        if (c == QLatin1Char('-') && (place == 5 || place == 8)) continue;
        if (c.isDigit() && c.unicode() < 128) out[place] = c;
        ++place;
    }
    return out;
}

bool PassesLeaveCheck(const QString& shown, bool allowEmpty) {
    if (allowEmpty && IsEmptyDateText(shown)) return true;
    return IsDateText(shown);
}

QString ShiftDayText(const QString& shown, int step, const QDate& today) {
    if (const auto d = ParseDateText(shown)) {
        const QDate moved = d->addDays(step);
        // At either end of the range the old text stays, so a step up from 9999-12-31 does
        // nothing.
        return InRange(moved) ? FormatDate(moved) : shown;
    }
    if (IsEmptyDateText(shown)) return FormatDate(today);
    return shown;
}

QDate FirstOfMonth(int year, int month) {
    const int m0 = month - 1;
    // C++ division rounds towards zero, so months below 1 need their own rounding down. Month 0 of
    // 2024 has m0 = -1, giving year 2023 and month 12; month 13 gives January 2025.
    const int y = year + (m0 >= 0 ? m0 / 12 : -((11 - m0) / 12));
    const int m = ((m0 % 12) + 12) % 12 + 1;
    return QDate(y, m, 1);
}

QDate LastOfMonth(int year, int month) {
    const QDate first = FirstOfMonth(year, month);
    return QDate(first.year(), first.month(), first.daysInMonth());
}

std::pair<QDate, QDate> PresetPeriod(int index, const QDate& today) {
    const QDate d = today;
    const int y = d.year(), m = d.month();
    // Qt numbers Monday 1 to Sunday 7, and the remainder turns Sunday into 0. Wednesday 2024-05-15
    // gives 3, so its week starts on 2024-05-12.
    const int w = d.dayOfWeek() % 7;  // days since Sunday
    const QDate sunday = d.addDays(-w);
    const auto day = [](const QDate& x) { return std::pair{x, x}; };
    const auto month = [&](int k) { return std::pair{FirstOfMonth(y, k), LastOfMonth(y, k)}; };
    const auto year = [](int yy) { return std::pair{QDate(yy, 1, 1), QDate(yy, 12, 31)}; };
    switch (index) {
        case 0:
            return day(d.addDays(-2));
        case 1:
            return day(d.addDays(-1));
        case 2:
            return day(d);
        case 3:
            return day(d.addDays(1));
        case 4:
            return {sunday.addDays(-14), sunday.addDays(-8)};
        case 5:
            return {sunday.addDays(-7), sunday.addDays(-1)};
        case 6:
            return {sunday, sunday.addDays(6)};
        case 7:
            return {sunday.addDays(7), sunday.addDays(13)};
        case 8:
            return month(m - 2);
        // In January or February this is month -1 or 0, which FirstOfMonth and LastOfMonth roll
        // into the year before.
        case 9:
            return month(m - 1);
        case 10:
            return month(m);
        case 11:
            return month(m + 1);
        case 12:
            return year(y - 2);
        case 13:
            return year(y - 1);
        case 14:
            return year(y);
        case 15:
            return year(y + 1);
        case 16:
            return {QDate(y, 1, 1), QDate(y, 3, 31)};
        case 17: {
            // A quarter that has not begun this year is taken from last year; in May 2024 button
            // 18 gives July to September 2023. The same holds for the second half year below.
            const int q = m < 4 ? y - 1 : y;
            return {QDate(q, 4, 1), QDate(q, 6, 30)};
        }
        case 18: {
            const int q = m < 7 ? y - 1 : y;
            return {QDate(q, 7, 1), QDate(q, 9, 30)};
        }
        case 19: {
            const int q = m < 10 ? y - 1 : y;
            return {QDate(q, 10, 1), QDate(q, 12, 31)};
        }
        case 20:
            return {QDate(y, 1, 1), QDate(y, 6, 30)};
        case 21: {
            const int h = m < 7 ? y - 1 : y;
            return {QDate(h, 7, 1), QDate(h, 12, 31)};
        }
        case 22:
            // Both ends count, so this period covers 31 days.
            return {d.addDays(-30), d};
        case 23:
            return {d.addDays(-60), d};
        case 24:
            return {d.addDays(-90), d};
        case 25:
            return {d.addDays(-180), d};
        case 26:
            return {d.addDays(-365), d};
        default:
            return {d, d};
    }
}

std::optional<std::pair<QDate, QDate>> ShiftPeriod(int index, const QDate& start,
                                                   const QDate& end) {
    // The index's parity gives the direction and its half the unit: 5 is forward by a month.
    const int dir = index % 2 == 0 ? -1 : 1;
    const QDate& s = start;
    const QDate& e = end;
    std::pair<QDate, QDate> r;
    // Month shifts widen to whole months whatever the days were: 2024-01-15 to 2024-01-20 moved
    // forward by one gives 2024-02-01 to 2024-02-29.
    const auto months = [&](int k) {
        return std::pair{FirstOfMonth(s.year(), s.month() + dir * k),
                         LastOfMonth(e.year(), e.month() + dir * k)};
    };
    switch (index / 2) {
        case 0:
            r = {s.addDays(dir), e.addDays(dir)};
            break;
        case 1:
            r = {s.addDays(7 * dir), e.addDays(7 * dir)};
            break;
        case 2:
            r = months(1);
            break;
        // QDate::addYears takes 29 February to the 28th in a year without it.
        case 3:
            r = {s.addYears(dir), e.addYears(dir)};
            break;
        case 4:
            r = months(3);
            break;
        case 5:
            r = months(6);
            break;
        default:
            return std::nullopt;
    }
    // One end out of range refuses the whole shift, so a caller never gets half a period.
    if (!InRange(r.first) || !InRange(r.second)) return std::nullopt;
    return r;
}

int CurrentQuarterButton(const QDate& today) {
    // The result must match the quarter cases of PresetPeriod: May gives 15 + 1 + 1 = 17, April to
    // June.
    return 15 + (today.month() - 1) / 3 + 1;
}

int CurrentHalfButton(const QDate& today) {
    return today.month() <= 6 ? 20 : 21;
}

QString DateMessageTitle() {
    return QStringLiteral("날짜입력 확인");
}

QString DateMessageText() {
    return QStringLiteral("날짜의 입력형식이 잘못 되었거나,") + QString(10, QLatin1Char(' ')) +
           QStringLiteral("\r\n존재하지 않는 날짜입니다.");
}

void ShowDateMessage() {
    platform::MsgBox(DateMessageText(), platform::vbInformation, DateMessageTitle());
}

}  // namespace controls
