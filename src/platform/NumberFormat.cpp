#include "platform/NumberFormat.h"

#include <cmath>

#include "platform/AppError.h"

namespace platform {
namespace {

bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// 10 to a whole power, exact for the powers a rounding uses.
double Pow10(int n) {
    double p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

// The value after a round trip through its decimal text of 15 significant digits: the binary
// representation error below that precision is gone.
double Decimal15(double x) {
    return QByteArray::number(x, 'g', 15).toDouble();
}

double Round(double value, double digits, double offset) {
    const bool whole = std::trunc(digits) == digits && std::fabs(digits) < 300;
    const int d = whole ? int(digits) : 0;
    double x;
    if (!whole) {
        x = value * std::pow(10.0, digits);
    } else if (d >= 0) {
        x = value * Pow10(d);
    } else {
        x = value / Pow10(-d);
    }
    x += value >= 0 ? offset : -offset;
    const double t = std::trunc(Decimal15(x));
    double r;
    if (!whole) {
        r = t / std::pow(10.0, digits);
    } else if (d >= 0) {
        r = t / Pow10(d);
    } else {
        r = t * Pow10(-d);
    }
    return r + 0.0;  // -0 reads and prints as 0
}

// The decimal digits of |value| rounded half away from zero to `places` decimals, starting from
// its text of 15 significant digits: integer digits without leading zeros ("" for 0) and exactly
// `places` fraction digits.
void Digits(double value, int places, QString& intPart, QString& fracPart) {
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

double Val(const QString& text) {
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
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);  // QString::toDouble reads the C locale form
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
    return Round(value, digits, 0.5);
}
double RoundUp(double value, double digits) {
    return Round(value, digits, 0.9);
}
double RoundDown(double value, double digits) {
    return Round(value, digits, 0);
}

}  // namespace platform
