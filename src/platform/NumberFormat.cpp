#include "platform/NumberFormat.h"

#include <QFontMetrics>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/AppError.h"
#include "platform/Cp949.h"

namespace platform {
namespace {

bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// A non-negative finite value as decimal digits: value = digits x 10^exp. The text has 15
// significant digits, the precision the roundings work at (it drops the representation error
// of a computed value: 0.58 * 100, stored as 57.99999999999999, reads 58), and never fewer than
// the digits of the whole part (up to 41, more than a double tells apart), so a whole number
// keeps every digit.
struct DecimalDigits {
    std::string digits;
    int exp = 0;
};

DecimalDigits ToDecimal(double a) {
    char buf[64];
    auto scientific = [&](int precision) {
        const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific,
                                     precision);
        return std::string(buf, r.ptr);  // d.ddd...e+XX
    };
    std::string t = scientific(14);
    int e10 = std::stoi(t.substr(t.find('e') + 1));
    if (e10 >= 15) {
        t = scientific(std::min(e10, 40));
        e10 = std::stoi(t.substr(t.find('e') + 1));
    }
    const std::string::size_type ePos = t.find('e');
    DecimalDigits d;
    d.digits = t.substr(0, 1) + t.substr(2, ePos - 2);
    d.exp = e10 - int(d.digits.size()) + 1;
    return d;
}

// value rounded at `digits` decimals by truncating |value| x 10^digits + offsetTenths / 10 toward
// zero, worked out on the decimal digits, so no step loses a digit to binary arithmetic.
double RoundDecimal(double value, int digits, int offsetTenths) {
    if (value == 0 || !std::isfinite(value)) return value + 0.0;
    DecimalDigits d = ToDecimal(std::fabs(value));
    // |value| x 10^digits = d.digits x 10^scaledExp
    const int scaledExp = d.exp + digits;
    std::string whole;  // digits of the truncated, offset, scaled value
    if (scaledExp >= 0) {
        // A whole number already; the offset (below 1) adds nothing after truncation.
        whole = d.digits + std::string(std::size_t(scaledExp), '0');
    } else {
        const std::size_t fraction = std::size_t(-scaledExp);
        if (d.digits.size() < fraction + 1)
            d.digits.insert(0, fraction + 1 - d.digits.size(), '0');
        whole = d.digits.substr(0, d.digits.size() - fraction);
        // Fraction + offset/10 reaches 1 exactly when the first fraction digit reaches
        // 10 - offset (the further digits are below one tenth).
        const int first = d.digits[whole.size()] - '0';
        if (offsetTenths > 0 && first >= 10 - offsetTenths) {
            int i = int(whole.size()) - 1;
            while (i >= 0 && whole[std::size_t(i)] == '9') whole[std::size_t(i--)] = '0';
            if (i >= 0)
                ++whole[std::size_t(i)];
            else
                whole.insert(0, 1, '1');
        }
    }
    if (whole.find_first_not_of('0') == std::string::npos) return 0.0;
    const std::string text =
        (value < 0 ? "-" : "") + whole + "e" + std::to_string(-digits);
    return std::strtod(text.c_str(), nullptr);
}

double Round(double value, double digits, double offset, int offsetTenths) {
    // Beyond 400 decimals either way the result no longer changes (a double has fewer).
    if (std::trunc(digits) == digits)
        return RoundDecimal(value, int(std::clamp(digits, -400.0, 400.0)), offsetTenths);
    // A fractional number of decimals scales by a power of ten that is no decimal shift.
    const double scale = std::pow(10.0, digits);
    double x = value * scale;
    x += value >= 0 ? offset : -offset;
    const double t = std::trunc(QByteArray::number(x, 'g', 15).toDouble());
    return t / scale + 0.0;  // -0 reads and prints as 0
}

// The decimal digits of |value| rounded half away from zero to `places` decimals, starting from
// its text of 15 significant digits: integer digits without leading zeros ("" for 0) and exactly
// `places` fraction digits.
void Digits(double value, int places, QString& intPart, QString& fracPart) {
    // A whole number below 10^15 is exact in that text: its digits are written straight (the
    // numbers of a list are mostly whole, and a printed list formats every one of them).
    if (const double a = std::fabs(value); a < 1e15 && std::trunc(a) == a) {
        const qint64 whole = qint64(a);
        intPart = whole ? QString::number(whole) : QString();
        fracPart = QString(places, u'0');
        return;
    }
    const QByteArray e = QByteArray::number(std::fabs(value), 'e', 14);  // d.dddddddddddddde+XX
    const int ePos = int(e.indexOf('e'));
    QByteArray mant = e.left(ePos);
    mant.remove(1, 1);
    const int exp = e.mid(ePos + 1).toInt();
    // digits[i] has the weight 10^(exp - i); keep the ones down to 10^-places.
    const int pointAt = exp + 1;  // digits before the decimal point
    QByteArray digits;
    if (pointAt < 0) {
        digits = QByteArray(-pointAt, '0') + mant;
    } else {
        digits = mant;
    }
    const int intLen = qMax(pointAt, 0);
    const int keep = intLen + places;
    if (digits.size() < keep + 1) digits.append(QByteArray(keep + 1 - digits.size(), '0'));
    const bool up = keep >= 0 && digits.at(keep) >= '5';
    QByteArray kept = keep > 0 ? digits.left(keep) : QByteArray();
    if (up) {
        int i = int(kept.size()) - 1;
        while (i >= 0 && kept[i] == '9') kept[i--] = '0';
        if (i >= 0) {
            kept[i] = char(kept[i] + 1);
        } else {
            kept.prepend('1');
        }
    }
    const int ints = int(kept.size()) - places;
    QByteArray ip = kept.left(ints);
    while (!ip.isEmpty() && ip.at(0) == '0') ip.remove(0, 1);
    intPart = QString::fromLatin1(ip);
    fracPart = QString::fromLatin1(kept.mid(ints));
    if (fracPart.size() < places) fracPart = QString(places - fracPart.size(), u'0') + fracPart;
}

bool IsPlace(QChar c) {
    return c == u'#' || c == u'0';
}

}  // namespace

// The common case of Val: the whole text a plain decimal number of at most 15 digits ("-1234",
// "1000.50"). Its digits as a whole number are exact in a double, and so is the power of ten,
// so their quotient is the correctly rounded value, as reading the text would give. False for
// any other text. Read from UTF-16 units or from single bytes alike (the characters it takes
// are ASCII, which is the same in both).
template <typename Unit>
static bool PlainDecimal(const Unit* p, const Unit* const end, double* out) {
    bool negative = false;
    if (p < end && (*p == Unit('-') || *p == Unit('+'))) negative = *p++ == Unit('-');
    static constexpr double kTens[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    qint64 digits = 0;
    int count = 0, decimals = 0;
    bool point = false;
    for (; p < end; ++p) {
        if (*p >= Unit('0') && *p <= Unit('9')) {
            if (++count > 15) return false;
            digits = digits * 10 + (*p - Unit('0'));
            if (point) ++decimals;
        } else if (*p == Unit('.') && !point && count > 0) {
            point = true;
        } else {
            return false;
        }
    }
    if (count == 0 || (point && decimals == 0)) return false;
    const double v = double(digits) / kTens[decimals];
    *out = (negative ? -v : v) + 0.0;
    return true;
}

static bool PlainDecimal(const QString& text, double* out) {
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    return PlainDecimal(p, p + text.size(), out);
}

double ValAnsi(const char* bytes, qsizetype length) {
    if (!bytes || length <= 0) return 0;
    double v;
    // A NUL is not part of a plain number: such bytes go the long way, which stops at the NUL.
    if (PlainDecimal(bytes, bytes + length, &v)) return v;
    return Val(FromAnsi(bytes, length));
}

double Val(const QString& text) {
    if (double v; PlainDecimal(text, &v)) return v;
    QByteArray num;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skip = [&] {
        while (i < n && IsBlank(text.at(i))) ++i;
    };
    skip();
    if (i < n && (text.at(i) == u'-' || text.at(i) == u'+'))
        num.append(char(text.at(i++).unicode()));
    bool digits = false, point = false;
    for (;; ++i) {
        skip();
        if (i >= n) break;
        const QChar c = text.at(i);
        if (c >= u'0' && c <= u'9') {
            num.append(char(c.unicode()));
            digits = true;
        } else if (c == u'.' && !point) {
            num.append('.');
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return 0;
    // An exponent counts only when digits follow it.
    if (i < n && (text.at(i) == u'e' || text.at(i) == u'E')) {
        qsizetype j = i + 1;
        QByteArray exp("e");
        if (j < n && (text.at(j) == u'-' || text.at(j) == u'+'))
            exp.append(char(text.at(j++).unicode()));
        const qsizetype first = j;
        while (j < n && text.at(j) >= u'0' && text.at(j) <= u'9')
            exp.append(char(text.at(j++).unicode()));
        if (j > first) num += exp;
    }
    bool ok = false;
    const double v = num.toDouble(&ok);
    return ok ? v + 0.0 : 0.0;
}

double CDbl(const QString& text, const QString& source) {
    // A plain decimal number (the prices and quantities a read gives) is read without the
    // locale's conversion, with the value that conversion gives; a sign written as "+" and a
    // zero (whose sign the conversion keeps) go the long way.
    const QString t = text.trimmed();
    if (double v; !t.startsWith(QLatin1Char('+')) && PlainDecimal(t, &v) && v != 0) return v;
    bool ok = false;
    const double v = t.toDouble(&ok);  // QString::toDouble reads the C locale form
    if (!ok) throw AppError(13, source, QStringLiteral("Type mismatch"));
    return v;
}

QString GetDecFormat(int decimals, bool useComma, bool showZero) {
    const QString digit = (showZero || decimals > 0) ? QStringLiteral("0") : QStringLiteral("#");
    QString mask = useComma ? QStringLiteral("#,##") + digit : digit;
    if (decimals > 0) mask += QLatin1Char('.') + QString(decimals, u'#');
    return mask;
}

QString FormatNum(double value, int decimals, bool useComma, bool showZero) {
    if (value == 0 && !showZero) return QString();
    if (std::trunc(value) == value && std::fabs(value) < 1e15) {
        // A whole number below 10^15 (every digit exact): its digits, grouped by threes with
        // the comma, as the mask "#,##0" (or "0") gives them; the order window's totals are
        // formatted with every change of a line.
        const qint64 whole = qint64(std::fabs(value));
        char digits[20];
        int n = 0;
        qint64 rest = whole;
        do {
            digits[n++] = char('0' + rest % 10);
            rest /= 10;
        } while (rest);
        QString out;
        out.reserve(n + n / 3 + 1);
        if (value < 0) out += QLatin1Char('-');
        for (int i = n - 1; i >= 0; --i) {
            out += QLatin1Char(digits[i]);
            if (useComma && i > 0 && i % 3 == 0) out += QLatin1Char(',');
        }
        return out;
    }
    if (std::trunc(value) == value) decimals = 0;
    QString s = FormatMask(value, GetDecFormat(decimals, useComma, showZero));
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    return s;
}

QString FormatMask(double value, const QString& mask) {
    const qsizetype dot = mask.indexOf(QLatin1Char('.'));
    const QString intMask = dot < 0 ? mask : mask.left(dot);
    const QString fracMask = dot < 0 ? QString() : mask.mid(dot + 1);

    int places = 0, minFrac = 0;
    for (QChar c : fracMask) {
        if (!IsPlace(c)) continue;
        ++places;
        if (c == u'0') minFrac = places;
    }
    const bool group = intMask.contains(QLatin1Char(','));
    int intPlaces = 0, minInt = 0;
    for (QChar c : intMask) {
        if (c == u'0') ++minInt;
        if (IsPlace(c)) ++intPlaces;
    }

    QString ip, fp;
    Digits(value, places, ip, fp);
    bool shownNonZero = !ip.isEmpty();
    for (QChar c : fp) shownNonZero = shownNonZero || c != u'0';
    const bool negative = value < 0 && shownNonZero;
    while (fp.size() > minFrac && fp.endsWith(QLatin1Char('0'))) fp.chop(1);
    if (ip.size() < minInt) ip = QString(minInt - ip.size(), u'0') + ip;

    QString intText;
    if (group || intPlaces == 0) {
        for (qsizetype i = 0; i < ip.size(); ++i) {
            if (group && i > 0 && (ip.size() - i) % 3 == 0) intText += QLatin1Char(',');
            intText += ip.at(i);
        }
    } else {
        // Digits fill the places from the right; literal characters stay where the mask has them,
        // and digits beyond the places go with the leftmost place.
        qsizetype next = ip.size();
        int placesLeft = intPlaces;
        for (qsizetype m = intMask.size() - 1; m >= 0; --m) {
            const QChar c = intMask.at(m);
            if (!IsPlace(c)) {
                if (next > 0) intText.prepend(c);
                continue;
            }
            --placesLeft;
            if (placesLeft == 0) {
                intText.prepend(ip.left(next));
                next = 0;
            } else if (next > 0) {
                intText.prepend(ip.at(--next));
            }
        }
    }
    QString out = negative ? QStringLiteral("-") : QString();
    out += intText;
    if (dot >= 0) out += QLatin1Char('.') + fp;
    return out;
}

double RoundOff(double value, double digits) {
    return Round(value, digits, 0.5, 5);
}
double RoundUp(double value, double digits) {
    return Round(value, digits, 0.9, 9);
}
double RoundDown(double value, double digits) {
    return Round(value, digits, 0, 0);
}

QString NumberMarks(const QFontMetrics& fm, int width) {
    const int hash = std::max(1, fm.horizontalAdvance(QLatin1Char('#')));
    QString marks(std::max(1, width / hash), QLatin1Char('#'));
    // A run of marks can be a little wider than its marks one by one.
    while (marks.size() > 1 && fm.horizontalAdvance(marks) > width) marks.chop(1);
    return marks;
}

}  // namespace platform
