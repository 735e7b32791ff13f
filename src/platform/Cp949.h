#pragma once
// Conversion between the program's wide text and the Korean ANSI code page (CP949), the form in
// which text reaches the database client, INI files, hashes and byte-length checks.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <string_view>

namespace platform {

// Wide text to CP949 bytes. A character that CP949 cannot hold becomes '?', never a look-alike,
// so that escaping done on the wide text cannot be undone by the conversion.
QByteArray ToAnsi(const QString& text);

// The characters of the text that CP949 cannot hold (each once, in the order they first occur;
// a character outside the Basic Multilingual Plane, such as an emoji, is one entry), so that a
// caller can say which characters would be stored as '?' before it writes.
QStringList UnmappableCharacters(const QString& text);

// CP949 bytes to wide text, up to the first NUL byte. Bytes that are not valid CP949 decode to
// U+FFFD.
QString FromAnsi(const char* bytes, qsizetype length);
inline QString FromAnsi(const QByteArray& bytes) {
    return FromAnsi(bytes.constData(), bytes.size());
}
inline QString FromAnsi(std::string_view bytes) {
    return FromAnsi(bytes.data(), qsizetype(bytes.size()));
}

// Decodes into out, which has room for at least length units (one unit per byte at most); stops
// at the first NUL byte. Returns the number of units written.
qsizetype DecodeAnsiInto(const char* bytes, qsizetype length, char16_t* out);

// Number of bytes the text takes in CP949 (a Hangul syllable counts 2).
qsizetype AnsiLength(const QString& text);

}  // namespace platform
