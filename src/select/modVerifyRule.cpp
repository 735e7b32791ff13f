#include "select/modVerifyRule.h"

namespace selection {
namespace {

// Only ASCII digits, at least one. Signs, decimal points and exponents do not make a text a
// number here: the rules read it digit by digit.
bool AllDigits(const QString& s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

int Digit(const QString& s, int i) {
    const QChar c = s.at(i);
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ? c.unicode() - '0' : 0;
}

QString WithoutHyphens(const QString& s) {
    QString t = s;
    t.remove(QLatin1Char('-'));
    return t.trimmed();
}

}  // namespace

QString HyphenTelNo(const QString& text) {
    if (text.size() <= 5) return text;
    QString t;
    if (AllDigits(text)) {
        t = text;
    } else {
        for (QChar c : text)
            if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('*')) t += c;
    }
    const qsizetype len = t.size();
    if (len <= 4) return t;

    int area = 0;
    if (t.startsWith(QLatin1String("02")))
        area = 2;
    else if (t.startsWith(QLatin1Char('0')) && len > 8)
        area = 3;

    const QString last4 = t.right(4);
    if (area > 0) {
        if (len < area + 4) return t;
        // An area code followed by only four characters gets a single hyphen, not two in a row.
        if (len == area + 4) return t.left(area) + QLatin1Char('-') + last4;
        return t.left(area) + QLatin1Char('-') + t.mid(area, len - area - 4) + QLatin1Char('-') +
               last4;
    }
    return t.left(len - 4) + QLatin1Char('-') + last4;
}

bool IDNo_Check(const QString& number) {
    static const int kWeights[12] = {2, 3, 4, 5, 6, 7, 8, 9, 2, 3, 4, 5};
    const QString n = WithoutHyphens(number);
    if (n.size() != 13) return false;
    if (n == QLatin1String("9999999999999")) return true;
    if (!AllDigits(n)) return false;

    int s = 0;
    for (int i = 0; i < 12; ++i) s += Digit(n, i) * kWeights[i];
    const int seventh = Digit(n, 6);
    const int check = Digit(n, 12);
    if (seventh >= 5 && seventh <= 8) {
        // Foreigner registration number.
        if ((Digit(n, 7) * 10 + Digit(n, 8)) % 2 != 0) return false;
        const int twelfth = Digit(n, 11);
        if (twelfth < 6) return false;
        return check == (13 - s % 11) % 10;
    }
    if (n.left(4).toInt() >= 2010 && (seventh == 3 || seventh == 4)) return true;
    int c = 11 - s % 11;
    if (c == 10) c = 0;
    if (c == 11) c = 1;
    return check == c;
}

QStringList& BizNoExceptions() {
    static QStringList list;
    return list;
}

bool BizNo_Check(const QString& number) {
    const QString n = WithoutHyphens(number);
    if (n.size() != 10) return false;
    if (n.startsWith(QLatin1String("01"))) return false;
    int d[10];
    for (int i = 0; i < 10; ++i) d[i] = Digit(n, i);
    int s = d[0] + 3 * d[1] + 7 * d[2] + d[3] + 3 * d[4] + 7 * d[5] + d[6] + 3 * d[7];
    const int t = 5 * d[8];
    s += t / 10 + t % 10;
    if ((s + d[9]) % 10 == 0) return true;
    return BizNoExceptions().contains(n);
}

}  // namespace selection
