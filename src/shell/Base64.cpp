/*
 * Converts text to Base64 and back, with one byte standing for each character. Both directions
 * take characters through ByteOf and work in groups: three bytes become four alphabet characters,
 * and four characters become three bytes. An AppError raised on the way abandons the whole
 * conversion; the function that was called catches it, shows it through ErrBox and returns an
 * empty string, so no partial result gets out.
 */
#include "shell/Base64.h"

#include <array>

#include "platform/AppError.h"
#include "platform/Cp949.h"

namespace shell {

using platform::AppError;

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr unsigned char kNotInAlphabet = 0xFF;
// One past the largest six-bit value, 63, so padding stays distinct from every alphabet character.
constexpr unsigned char kPad = 64;

// The byte a character stands for; a character that takes two bytes in the code page is an error.
unsigned char ByteOf(QChar c, const char* where) {
    if (c.unicode() < 0x80) return static_cast<unsigned char>(c.unicode());
    const QByteArray b = platform::ToAnsi(QString(c));
    // A Hangul syllable, for example, takes two bytes and ends the conversion here.
    if (b.size() != 1) throw AppError(6, where, "Overflow");
    return static_cast<unsigned char>(b[0]);
}

std::array<unsigned char, 256> DecodingTable() {
    std::array<unsigned char, 256> t;
    t.fill(kNotInAlphabet);
    for (int i = 0; i < 64; ++i)
        t[static_cast<unsigned char>(kAlphabet[i])] = static_cast<unsigned char>(i);
    t['='] = kPad;
    return t;
}

}  // namespace

QString EncodeStr(const QString& text) {
    try {
        QByteArray bytes;
        bytes.reserve(text.size());
        for (QChar c : text) bytes.append(static_cast<char>(ByteOf(c, "EncodeStr")));
        QString out;
        out.reserve((bytes.size() + 2) / 3 * 4);
        const qsizetype n = bytes.size();
        qsizetype i = 0;
        for (; i + 3 <= n; i += 3) {
            // "Man" packs to 0x4D616E, which splits into 19, 22, 5 and 46: "TWFu". The unsigned
            // casts keep a byte of 0x80 or more from sign-extending over its neighbours.
            const unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8 |
                               (unsigned char)bytes[i + 2];
            out.append(QLatin1Char(kAlphabet[v >> 18 & 63]));
            out.append(QLatin1Char(kAlphabet[v >> 12 & 63]));
            out.append(QLatin1Char(kAlphabet[v >> 6 & 63]));
            out.append(QLatin1Char(kAlphabet[v & 63]));
        }
        const qsizetype rest = n - i;
        // Missing bytes count as zero bits: "M" gives 19 and 16, then two pads, "TQ=="; "Ma" gives
        // "TWE=".
        if (rest > 0) {
            const unsigned v =
                (unsigned char)bytes[i] << 16 | (rest == 2 ? (unsigned char)bytes[i + 1] << 8 : 0);
            out.append(QLatin1Char(kAlphabet[v >> 18 & 63]));
            out.append(QLatin1Char(kAlphabet[v >> 12 & 63]));
            out.append(rest == 2 ? QLatin1Char(kAlphabet[v >> 6 & 63]) : QLatin1Char('='));
            out.append(QLatin1Char('='));
        }
        return out;
    } catch (const AppError& e) {
        platform::ErrBox(e, QStringLiteral("EncodeStr"));
        return QString("");
    }
}

QString DecodeStr(const QString& text) {
    try {
        const std::array<unsigned char, 256> table = DecodingTable();
        QString out;
        out.reserve(text.size() / 4 * 3);
        unsigned char v[4];
        int k = 0;
        for (QChar c : text) {
            const unsigned char value = table[ByteOf(c, "DecodeStr")];
            // Spaces and line breaks are refused too, and one bad character discards what was
            // already decoded.
            if (value == kNotInAlphabet)
                throw AppError(5, "DecodeStr", "Invalid procedure call or argument");
            v[k++] = value;
            if (k < 4) continue;
            k = 0;
            // "=" takes part as the value 64; its bits fall into bytes that the padding removes.
            const unsigned char b0 = static_cast<unsigned char>(v[0] << 2 | v[1] >> 4);
            const unsigned char b1 = static_cast<unsigned char>((v[1] & 15) << 4 | v[2] >> 2);
            const unsigned char b2 = static_cast<unsigned char>((v[2] & 3) << 6 | v[3]);
            out.append(QChar(b0));
            out.append(QChar(b1));
            out.append(QChar(b2));
            // "TQ==" first yields the bytes 77, 16 and 64; both chops then leave only "M".
            if (v[3] == kPad) {
                out.chop(1);
                if (v[2] == kPad) out.chop(1);
            }
        }
        return out;
    } catch (const AppError& e) {
        platform::ErrBox(e, QStringLiteral("DecodeStr"));
        return QString("");
    }
}

}  // namespace shell
