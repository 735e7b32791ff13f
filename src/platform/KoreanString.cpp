#include "platform/KoreanString.h"

#include <vector>

#include "platform/AppError.h"
#include "platform/Cp949.h"

namespace platform {
namespace {

// One character of the text as CP949 sees it: where it starts in the wide text, how many UTF-16
// units it takes and how many bytes it becomes. A surrogate pair turns into two '?' bytes and is
// kept whole, like a double-byte character.
struct Unit {
    qsizetype pos;
    qsizetype len;
    int bytes;
};

std::vector<Unit> Units(const QString& text) {
    std::vector<Unit> units;
    units.reserve(size_t(text.size()));
    const QByteArray ansi = ToAnsi(text);
    qsizetype b = 0;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            units.push_back({i, 2, 2});
            i += 2;
            b += 2;
            continue;
        }
        const unsigned char lead = static_cast<unsigned char>(ansi.at(b));
        const int width = (c.unicode() >= 0x80 && lead >= 0x81 && lead <= 0xFE) ? 2 : 1;
        units.push_back({i, 1, width});
        ++i;
        b += width;
    }
    return units;
}

bool AllSingle(const QString& text) {
    for (QChar c : text)
        if (c.unicode() >= 0x80) return false;
    return true;
}

QString Join(const QString& text, const std::vector<Unit>& units, size_t from, size_t to) {
    if (from >= to) return QString();
    const qsizetype start = units[from].pos;
    const qsizetype end = units[to - 1].pos + units[to - 1].len;
    return text.mid(start, end - start);
}

}  // namespace

int KLenB(const QString& text) {
    return int(AnsiLength(text));
}

QString KLeft(const QString& text, int bytes, bool noPad) {
    if (bytes <= 0) return QString();
    if (AllSingle(text)) return text.left(bytes);
    const auto units = Units(text);
    int taken = 0;
    size_t n = 0;
    while (n < units.size() && taken + units[n].bytes <= bytes) taken += units[n++].bytes;
    QString out = Join(text, units, 0, n);
    // Bytes were left but the next character needs more of them: it is split, so it is dropped.
    if (n < units.size() && taken < bytes && !noPad) out += QLatin1Char(' ');
    return out;
}

QString KRight(const QString& text, int bytes) {
    if (bytes <= 0) return QString();
    if (AllSingle(text)) return text.right(bytes);
    const auto units = Units(text);
    int taken = 0;
    size_t n = units.size();
    while (n > 0 && taken + units[n - 1].bytes <= bytes) taken += units[--n].bytes;
    return Join(text, units, n, units.size());
}

QString KMid(const QString& text, int start, int length) {
    if (start < 1) start = 1;
    if (length < 0) length = 0;
    const auto units = Units(text);
    // Find the character holding byte `start`; starting on its second byte moves back to its
    // first byte.
    int pos = 1;
    size_t i = 0;
    while (i < units.size() && pos + units[i].bytes <= start) pos += units[i++].bytes;
    if (i >= units.size()) return QString();
    if (length == 0) return Join(text, units, i, units.size());
    int taken = 0;
    size_t n = i;
    while (n < units.size() && taken + units[n].bytes <= length) taken += units[n++].bytes;
    return Join(text, units, i, n);
}

QString LPad(const QString& text, int width, const QString& fill) {
    try {
        if (width < 0)
            throw AppError(5, QStringLiteral("LPad"),
                           QStringLiteral("Invalid procedure call or argument"));
        const int have = KLenB(text);
        if (have > width) return KLeft(text, width, false);
        const int missing = width - have;
        if (missing == 0) return text;
        if (fill.isEmpty())
            throw AppError(5, QStringLiteral("LPad"),
                           QStringLiteral("Invalid procedure call or argument"));
        return QString(missing, fill.at(0)) + text;
    } catch (const AppError& e) {
        ErrBox(e, QStringLiteral("LPad of Class Module CKoreanString"));
        return QString();
    }
}

}  // namespace platform
