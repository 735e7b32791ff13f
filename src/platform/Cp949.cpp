#include "platform/Cp949.h"

#include <iconv.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

namespace platform {
namespace {

// Both directions come from tables that are built once from glibc's own CP949 converter, so the
// mapping is exactly glibc's, while a conversion costs one table look-up per character.
struct Tables {
    std::array<char16_t, 256> single{};                        // 0 = not a character on its own
    std::unique_ptr<char16_t[]> dbl{new char16_t[0x8000]()};   // index (lead-0x80)*256+trail
    std::unique_ptr<uint16_t[]> enc{new uint16_t[0x10000]()};  // UTF-16 unit -> CP949 (0 = none)

    Tables() {
        iconv_t cd = iconv_open("UTF-16LE", "CP949");
        auto decode = [&](const char* in, size_t len) -> char16_t {
            char buf[8];
            char* inp = const_cast<char*>(in);
            size_t inLeft = len;
            char* outp = buf;
            size_t outLeft = sizeof buf;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == size_t(-1) || inLeft != 0 ||
                outp - buf != 2)
                return 0;
            char16_t c;
            std::memcpy(&c, buf, 2);
            return c;
        };
        for (int b = 1; b < 256; ++b) {
            char in = char(b);
            single[b] = decode(&in, 1);
            if (single[b]) enc[single[b]] = uint16_t(b);
        }
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x41; trail <= 0xFE; ++trail) {
                char in[2] = {char(lead), char(trail)};
                char16_t c = decode(in, 2);
                dbl[(lead - 0x80) * 256 + trail] = c;
                if (c && !enc[c]) enc[c] = uint16_t(lead << 8 | trail);
            }
        }
        iconv_close(cd);
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

}  // namespace

QByteArray ToAnsi(const QString& text) {
    // Written through a pointer into room for two bytes a character (every statement sent goes
    // through here), then cut to what was written.
    QByteArray out(text.size() * 2, Qt::Uninitialized);
    char* o = out.data();
    const Tables* t = nullptr;
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    const char16_t* const end = p + text.size();
    while (p < end) {
        const char16_t c = *p++;
        if (c < 0x80) {
            *o++ = char(c);
            // The rest of an ASCII run (the words and numbers of a statement) four units at a
            // time, once it has begun, so that Hangul text pays nothing for it.
            while (end - p >= 4 && (p[0] | p[1] | p[2] | p[3]) < 0x80) {
                o[0] = char(p[0]);
                o[1] = char(p[1]);
                o[2] = char(p[2]);
                o[3] = char(p[3]);
                o += 4;
                p += 4;
            }
            continue;
        }
        if (!t) t = &tables();
        uint16_t code = t->enc[c];
        if (code == 0) {
            *o++ = '?';  // unmappable, or half of a surrogate pair
        } else if (code < 0x100) {
            *o++ = char(code);
        } else {
            *o++ = char(code >> 8);
            *o++ = char(code & 0xFF);
        }
    }
    out.truncate(o - out.constData());
    return out;
}

QStringList UnmappableCharacters(const QString& text) {
    QStringList found;
    const Tables* t = nullptr;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x80) continue;
        if (!t) t = &tables();
        QString ch(text.at(i));
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ch += text.at(++i);
        } else if (t->enc[c] != 0) {
            continue;
        }
        if (!found.contains(ch)) found << ch;
    }
    return found;
}

qsizetype DecodeAnsiInto(const char* bytes, qsizetype length, char16_t* o) {
    if (!bytes || length <= 0) return 0;
    if (const void* nul = std::memchr(bytes, 0, size_t(length)))
        length = static_cast<const char*>(nul) - bytes;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
    qsizetype i = 0;
    qsizetype n = 0;
    const Tables* t = nullptr;
    while (i < length) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            o[n++] = b;
            ++i;
            // The rest of an ASCII run (codes, numbers, dates) eight bytes at a time.
            while (i + 8 <= length) {
                uint64_t word;
                std::memcpy(&word, p + i, 8);
                if (word & 0x8080808080808080ull) break;
                for (int k = 0; k < 8; ++k) o[n + k] = p[i + k];
                i += 8;
                n += 8;
            }
            continue;
        }
        if (!t) t = &tables();
        if (b >= 0x81 && b <= 0xFE && i + 1 < length) {
            const char16_t c = t->dbl[(b - 0x80) * 256 + p[i + 1]];
            if (c) {
                o[n++] = c;
                i += 2;
                continue;
            }
        }
        const char16_t c = t->single[b];
        o[n++] = c ? c : u'\uFFFD';
        ++i;
    }
    return n;
}

QString FromAnsi(const char* bytes, qsizetype length) {
    if (!bytes || length <= 0) return {};
    QString out(length, Qt::Uninitialized);
    out.truncate(DecodeAnsiInto(bytes, length, reinterpret_cast<char16_t*>(out.data())));
    return out;
}

qsizetype AnsiLength(const QString& text) {
    qsizetype n = 0;
    const Tables* t = nullptr;
    for (QChar qc : text) {
        char16_t c = qc.unicode();
        if (c < 0x80) {
            ++n;
            continue;
        }
        if (!t) t = &tables();
        uint16_t code = t->enc[c];
        n += (code >= 0x100) ? 2 : 1;
    }
    return n;
}

}  // namespace platform
