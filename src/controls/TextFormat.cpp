/*
 * Parses, rounds and formats numbers as strings of decimal digits, and shapes telephone numbers,
 * times of day and length-limited edits. ReadsAsNumber splits a text into sign, integer and
 * fraction digits; FormatNumberText rounds those parts and joins them again, and the live
 * re-format and the ten-digit format are built on it. The entry checks and the cutting functions
 * compare characters directly instead. No state is kept between calls.
 */
#include "controls/TextFormat.h"

#include <QStringList>
#include <algorithm>

#include "platform/AppError.h"
#include "platform/KoreanString.h"
#include "platform/Messages.h"

namespace controls {

namespace {

// Takes ASCII digits only, unlike QChar::isDigit, which accepts the digits of other scripts; the
// carry in RoundParts relies on that range.
bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Rounds the parts to d decimals, half away from zero.
void RoundParts(NumberParts& p, int d) {
    if (p.fracDigits.size() <= d) {
        // With too few decimals there is nothing to round: 1.5 with d = 2 is padded to 1.50.
        p.fracDigits = p.fracDigits.leftJustified(d, u'0');
        return;
    }
    // The first dropped digit decides alone, since the dropped part is at least a half exactly
    // when that digit is 5 or more.
    const bool up = p.fracDigits.at(d) >= u'5';
    // Integer and kept decimal digits are joined so that a carry can cross the point: 9.996 with d
    // = 2 gives 999, which rounds up to 1000 and is split again into 10 and 00.
    QString digits = p.intDigits + p.fracDigits.left(d);
    if (up) {
        int i = int(digits.size()) - 1;
        while (i >= 0) {
            if (digits[i] == u'9') {
                digits[i] = u'0';
                --i;
            } else {
                digits[i] = QChar(digits[i].unicode() + 1);
                break;
            }
        }
        // An index below 0 means that all digits were 9 and have become 0, so the carry needs a
        // new leading 1.
        if (i < 0) digits.prepend(u'1');
    }
    // The split is counted from the right because the carry may have added an integer digit.
    p.intDigits = digits.left(digits.size() - d);
    p.fracDigits = digits.right(d);
}

// Sets a comma where the count of digits still to come is a multiple of three: 1234567 has n = 7,
// so commas fall before i = 1 and i = 4. It expects bare digits; a sign would be counted as a
// digit.
QString Group(const QString& intDigits) {
    QString out;
    const int n = int(intDigits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += u',';
        out += intDigits[i];
    }
    return out;
}

}  // namespace

// Narrows the trimmed text to the range b to e without its sign, then sorts the characters into
// the two digit strings. *out is written only on success, so the caller's parts stay untouched
// after a false.
bool ReadsAsNumber(const QString& text, NumberParts* out) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    int b = 0, e = int(t.size());
    bool negative = false;
    if (t[b] == u'-' || t[b] == u'+') {
        negative = t[b] == u'-';
        ++b;
    } else if (t[e - 1] == u'-') {
        // A minus at the end is looked at only when there is no sign in front, so "-5-" keeps its
        // second minus in the range and fails in the loop.
        negative = true;
        --e;
    }
    NumberParts p;
    bool point = false;
    for (int i = b; i < e; ++i) {
        const QChar c = t[i];
        if (IsDigit(c)) {
            (point ? p.fracDigits : p.intDigits) += c;
        } else if (c == u',') {
            // Group sizes are not checked, so "1,2345" reads as 12345; ReformatNumber needs this
            // while digits are typed into a text that is already grouped. The position tests come
            // first and keep both neighbour reads in range.
            if (point || i == b || i + 1 >= e || !IsDigit(t[i - 1]) || !IsDigit(t[i + 1]))
                return false;
        } else if (c == u'.') {
            if (point) return false;
            point = true;
        } else {
            return false;
        }
    }
    // Refuses a lone sign or point, while "5." and ".5" pass.
    if (p.intDigits.isEmpty() && p.fracDigits.isEmpty()) return false;
    // Leading zeros carry nothing.
    int z = 0;
    while (z < p.intDigits.size() - 1 && p.intDigits[z] == u'0') ++z;
    p.intDigits = p.intDigits.mid(z);
    // A text like ".5" has no integer digits; this keeps the promise of at least one.
    if (p.intDigits.isEmpty()) p.intDigits = QStringLiteral("0");
    p.negative = negative;
    if (out) *out = p;
    return true;
}

QString FormatNumberText(const QString& text, bool separators, int decimals, int minIntDigits) {
    NumberParts p;
    if (!ReadsAsNumber(text, &p)) return text;
    if (decimals < 0) decimals = 0;
    // Rounding comes before padding and grouping because a carry can lengthen the integer part, as
    // when 999.5 becomes 1000.
    RoundParts(p, decimals);
    int z = 0;
    while (z < p.intDigits.size() - 1 && p.intDigits[z] == u'0') ++z;
    p.intDigits = p.intDigits.mid(z);
    if (p.intDigits.size() < minIntDigits)
        p.intDigits = p.intDigits.rightJustified(minIntDigits, u'0');
    // Tested on the rounded digits, so -0.004 with two decimals shows 0.00 without a minus.
    const bool zero =
        (p.intDigits + p.fracDigits).count(u'0') == p.intDigits.size() + p.fracDigits.size();
    QString out = separators ? Group(p.intDigits) : p.intDigits;
    if (decimals > 0) out += u'.' + p.fracDigits;
    if (p.negative && !zero) out.prepend(u'-');
    return out;
}

double ValueAtStart(const QString& text) {
    int i = 0;
    const int n = int(text.size());
    while (i < n && text[i] == u' ') ++i;
    QString s;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) s += text[i++];
    bool any = false;
    while (i < n && IsDigit(text[i])) {
        s += text[i++];
        any = true;
    }
    if (i < n && text[i] == u'.') {
        s += text[i++];
        while (i < n && IsDigit(text[i])) {
            s += text[i++];
            any = true;
        }
    }
    return any ? s.toDouble() : 0.0;
}

bool ReformatNumber(const QString& T, int c, int d, QString* newText, int* newCaret) {
    const int len = int(T.size());
    int e = 0;
    const int point = int(T.indexOf(u'.'));
    // e counts the decimals beyond d. They are cut off before formatting, not rounded: 1.239 with
    // d = 2 has e = 1 and becomes 1.23, so a surplus digit never changes the ones before it.
    if (d > 0 && point >= 0) e = len - (point + 1) - d;

    // FormatNumberText drops the minus of a zero, so "-0" is handled apart; otherwise the sign
    // would vanish while a negative number such as -0.5 is being typed.
    QString N;
    if (e > 0)
        N = FormatPattern(T.left(len - e), d);
    else if (T == u"-")
        N = QStringLiteral("-");
    else if (T == u"-0")
        N = u'-' + FormatPattern(QStringLiteral("0"), d);
    else
        N = FormatPattern(T, d);

    // Matters for a text that did not read as a number and came back as typed: "1-2" becomes
    // "-12", and several minus signs become one in front.
    if (N.contains(u'-')) {
        N.remove(u'-');
        N.prepend(u'-');
    }
    if (N == T) return false;

    // A longer text usually means a new separator before the caret: 1234 with the caret at 4
    // becomes 1,234 with it at 5. If there was no point and d > 0, decimals were appended behind,
    // so the caret stays. A shorter text moves it back by one, unless surplus decimals were cut.
    int caret;
    if (N.size() > T.size())
        caret = (point < 0 && d > 0) ? c : c + 1;
    else if (N.size() == T.size())
        caret = c;
    else
        caret = e > 0 ? c : std::max(0, c - 1);
    *newText = N;
    *newCaret = caret;
    return true;
}

QString NumberRead(const QString& text, int d) {
    return FormatNumberText(text, false, d);
}

// An empty text or one that does not start with a number also counts as 0 here; any other text
// comes back as it is, without formatting.
QString LeaveNumber(const QString& text) {
    return ValueAtStart(text) == 0.0 ? QStringLiteral("0") : text;
}

// A text of more than five characters that does not read as a number is first reduced to its
// digits. So 02-123-4567 becomes 021234567, and with k = 2 and n = 9 the hyphens return in the
// same places.
QString FormatTelNo(const QString& text) {
    QString result = text;
    if (text.size() <= 5) return result;
    if (!ReadsAsNumber(text)) {
        result.clear();
        for (QChar ch : text)
            if (IsDigit(ch)) result += ch;
    }
    // Also catches a text that had no digits at all and is now empty.
    if (!ReadsAsNumber(result) || result.size() <= 4) return result;

    int k = 0;
    // The order counts: "02", "0505" and "0303" also start with "0" and must be tested before the
    // general rule. Eight digits starting with 0 outside these codes keep k = 0 and are split only
    // before the last four.
    if (result.startsWith(u"02"))
        k = 2;
    else if (result.startsWith(u"0505") || result.startsWith(u"0303"))
        k = 4;
    else if (result.startsWith(u'0') && result.size() > 8)
        k = 3;

    const int n = int(result.size());
    // For example, 050512 has k = 4 and n = 6, which is below 8.
    if (n < k + 4) {
        // The middle part would have a negative length.
        platform::ErrBox(platform::AppError(5, QStringLiteral("YQText"),
                                            QStringLiteral("Invalid procedure call or argument")),
                         QStringLiteral("FormatTelNo of User Control YQText"));
        return result;
    }
    if (k > 0) return result.left(k) + u'-' + result.mid(k, n - k - 4) + u'-' + result.right(4);
    return result.left(n - 4) + u'-' + result.right(4);
}

QString FormatTime(const QString& sTime) {
    QString candidate;
    switch (sTime.size()) {
        case 1:
        case 2:
            // Hours alone are padded to two digits, so "9" becomes "09:00". Letters come back
            // unchanged from FormatNumberText and fail the test below.
            candidate = FormatNumberText(sTime, false, 0, 2) + QStringLiteral(":00");
            break;
        case 4:
            candidate = sTime.left(2) + u':' + sTime.right(2);
            break;
        case 5:
            // Whatever stands in the third place is replaced by a colon, so "14.25" becomes
            // "14:25".
            candidate = sTime.at(2) == u':' ? sTime : sTime.left(2) + u':' + sTime.right(2);
            break;
        default:
            return QString();
    }

    // A time of day: one or two digits of hour 0 to 23, ":", one or two digits of minute 0 to 59.
    const int colon = int(candidate.indexOf(u':'));
    const QString h = candidate.left(colon).trimmed();
    const QString m = candidate.mid(colon + 1).trimmed();
    auto digits = [](const QString& s) {
        if (s.isEmpty() || s.size() > 2) return false;
        for (QChar ch : s)
            if (!IsDigit(ch)) return false;
        return true;
    };
    // The digit test comes first, so toInt sees only one or two ASCII digits and cannot fail.
    if (colon > 0 && digits(h) && digits(m) && h.toInt() <= 23 && m.toInt() <= 59)
        return QStringLiteral("%1:%2")
            .arg(h.toInt(), 2, 10, QChar(u'0'))
            .arg(m.toInt(), 2, 10, QChar(u'0'));

    platform::MsgBox(
        QStringLiteral("[") + candidate +
            QStringLiteral("]는 시간형식이 아닙니다.(00:00~23:59)\n시:분 방식으로 입력하세요.\n"
                           "예) 14:25 또는 1425\n     01:05 또는 0105"),
        platform::vbInformation);
    return QString();
}

QString FormatTenDigit(const QString& text) {
    QString t = text;
    t.remove(u'-');
    if (!ReadsAsNumber(t)) return t;
    // With the hyphens gone there is no minus, and padding gives at least ten digits, so the
    // positions below are in range. 1234567 becomes 000-123-4567; surplus digits widen the first
    // group, as in 1234-567-8901.
    const QString digits = FormatNumberText(t, false, 0, 10);
    const int n = int(digits.size());
    return digits.left(n - 7) + u'-' + digits.mid(n - 7, 3) + u'-' + digits.right(4);
}

// Takes the excess out just before the caret: "abcXYdef" with limit 6 and the caret at 5 has an
// excess of 2, so from is 3, and "abcdef" remains with the caret at 3.
QString CutToChars(const QString& text, int limit, int* caret) {
    const int size = int(text.size());
    if (limit <= 0 || size <= limit) return text;
    const int excess = size - limit;
    const int at = std::clamp(*caret, 0, size);
    if (at < excess) {
        // The text was too long before the edit: its first characters stay.
        int keep = limit;
        if (text.at(keep - 1).isHighSurrogate()) --keep;
        *caret = std::min(at, keep);
        return text.left(keep);
    }
    int from = at - excess;
    // A cut starting inside a surrogate pair takes its first half too, so the result may be one
    // unit below the limit.
    if (from > 0 && text.at(from - 1).isHighSurrogate() && text.at(from).isLowSurrogate()) --from;
    *caret = from;
    return text.left(from) + text.mid(at);
}

QString NotNumberNotice() {
    return QStringLiteral("입력값이 숫자가 아닙니다. 다시 입력해 주십시요.");
}

// Stricter than ReadsAsNumber: no plus, no minus at the end, and "12,34" is refused because its
// last group is not three digits long.
bool PastedNumberFits(const QString& text, int decimals) {
    const QString t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && t.at(i) == u'-') ++i;
    const qsizetype intStart = i;
    while (i < t.size() && (IsDigit(t.at(i)) || t.at(i) == u',')) ++i;
    const QString intPart = t.mid(intStart, i - intStart);
    qsizetype digits = 0;
    if (intPart.contains(u',')) {
        // Separators only between whole groups: 1 to 3 digits, then groups of exactly 3.
        const QStringList groups = intPart.split(u',');
        // The empty test refuses a leading comma; a trailing one leaves an empty last group, which
        // the size test refuses.
        if (groups.first().isEmpty() || groups.first().size() > 3) return false;
        for (qsizetype g = 1; g < groups.size(); ++g)
            if (groups.at(g).size() != 3) return false;
    }
    for (QChar c : intPart) digits += IsDigit(c) ? 1 : 0;
    if (i < t.size() && t.at(i) == u'.') {
        if (decimals <= 0) return false;
        ++i;
        const qsizetype fracStart = i;
        while (i < t.size() && IsDigit(t.at(i))) ++i;
        if (i - fracStart > decimals) return false;
        digits += i - fracStart;
    }
    // Stopping short of the end means a character that does not belong; the digit count refuses
    // "-" and an empty text.
    return i == t.size() && digits > 0;
}

// Judges a text that may still be unfinished, so unlike PastedNumberFits it does not ask for a
// digit.
bool NumberCellEntryFits(const QString& text, int decimals, bool negatives) {
    qsizetype i = 0;
    if (i < text.size() && text.at(i) == u'-') {
        if (!negatives) return false;
        ++i;
    }
    while (i < text.size() && IsDigit(text.at(i))) ++i;
    if (i < text.size() && text.at(i) == u'.') {
        if (decimals <= 0) return false;
        ++i;
        const qsizetype fracStart = i;
        while (i < text.size() && IsDigit(text.at(i))) ++i;
        if (i - fracStart > decimals) return false;
    }
    return i == text.size();
}

QString InsertedText(const QString& before, const QString& after) {
    qsizetype start = 0;
    const qsizetype shorter = std::min(before.size(), after.size());
    while (start < shorter && before.at(start) == after.at(start)) ++start;
    // The shared end may not overlap the shared start. From "11" to "111" start is 2 and leaves no
    // room for an end, so one "1" is returned.
    qsizetype end = 0;
    while (end < shorter - start && before.at(before.size() - 1 - end) == after.at(after.size() - 1 - end)) ++end;
    return after.mid(start, after.size() - start - end);
}

QString CutNotice(int limit) {
    // One arg call fills both places, as it replaces each occurrence of the lowest-numbered
    // marker.
    return QStringLiteral("입력할 수 있는 글자 수(%1자)를 넘어 %1자까지만 입력되었습니다.").arg(limit);
}

QString CutBytesNotice(int limit) {
    return QStringLiteral("입력할 수 있는 길이(%1)를 넘어 길이 %1까지만 입력되었습니다.\n"
                          "(한글은 한 글자당 길이가 2입니다.)")
        .arg(limit);
}

QString OverLimitNotice(int current, int limit, bool bytes) {
    if (bytes)
        return QStringLiteral("저장된 내용의 길이(%1)가 이 칸에 입력할 수 있는 길이(%2)보다 길어 더 입력할 수 "
                              "없습니다.\n먼저 내용을 줄여 주십시오. (한글은 한 글자당 길이가 2입니다.)")
            .arg(current)
            .arg(limit);
    return QStringLiteral("저장된 내용(%1자)이 이 칸에 입력할 수 있는 글자 수(%2자)보다 길어 더 입력할 수 "
                          "없습니다.\n먼저 내용을 줄여 주십시오.")
        .arg(current)
        .arg(limit);
}

// Splits after into head, put and tail and shortens only put. From "abcd" to "abXYZcd" with chars
// = 6, head and tail take 4, so 2 of the 3 new characters stay: "abXYcd", with the caret at 4.
HeldEdit HoldEdit(const QString& before, const QString& after, int chars, int bytes) {
    HeldEdit h;
    h.text = after;
    qsizetype start = 0;
    const qsizetype shorter = std::min(before.size(), after.size());
    while (start < shorter && before.at(start) == after.at(start)) ++start;
    qsizetype end = 0;
    while (end < shorter - start && before.at(before.size() - 1 - end) == after.at(after.size() - 1 - end)) ++end;
    const QString head = after.left(start), tail = after.right(end);
    const QString put = after.mid(start, after.size() - start - end);
    h.caret = int(start + put.size());
    if (put.isEmpty()) return h;

    // What the edit put in takes the room the limit leaves beside what it did not touch; the
    // untouched part is kept whole, also where it is longer than the limit by itself.
    qsizetype keepChars = put.size();
    if (chars > 0) {
        const qsizetype room = chars - head.size() - tail.size();
        // The room is negative when the untouched part exceeds the limit by itself; the clamp then
        // keeps nothing of the edit.
        keepChars = std::clamp<qsizetype>(room, 0, put.size());
    }
    qsizetype keepBytes = put.size();
    if (bytes > 0) {
        int used = platform::KLenB(head) + platform::KLenB(tail);
        keepBytes = 0;
        while (keepBytes < put.size()) {
            // A surrogate pair is measured and taken as one step, so the byte limit cannot split
            // it.
            const qsizetype n = put.at(keepBytes).isHighSurrogate() && keepBytes + 1 < put.size() ? 2 : 1;
            const int add = platform::KLenB(put.mid(keepBytes, n));
            if (used + add > bytes) break;
            used += add;
            keepBytes += n;
        }
    }
    // Both values are lengths from the start of put, so the shorter one meets both limits.
    qsizetype keep = std::min(keepChars, keepBytes);
    if (keep == put.size()) return h;
    // The character limit counts UTF-16 units and may end between the halves of a pair.
    if (keep > 0 && put.at(keep - 1).isHighSurrogate()) --keep;
    // On a tie the character limit is the one reported.
    if (keepBytes < keepChars) {
        h.cut = HeldEdit::Cut::Bytes;
        h.wasOver = platform::KLenB(before) > bytes;
    } else {
        h.cut = HeldEdit::Cut::Chars;
        h.wasOver = before.size() > chars;
    }
    h.text = head + put.left(keep) + tail;
    h.caret = int(start + keep);
    return h;
}

}  // namespace controls
