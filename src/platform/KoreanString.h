#pragma once
// Text measured, cut and padded by its width in the Korean ANSI code page (CP949): ASCII takes
// one byte, a Hangul syllable or other double-byte character two. Byte positions are 1-based.
// A cut never splits a double-byte character.
#include <QString>

namespace platform {

// Byte width of the text in CP949.
int KLenB(const QString& text);

// The leftmost part of at most `bytes` bytes. When the cut would split a double-byte character,
// that character is dropped and, unless noPad, one space takes its place so that the result keeps
// the requested width. A text that fits comes back unchanged.
QString KLeft(const QString& text, int bytes, bool noPad = false);

// The rightmost part of at most `bytes` bytes; a split character is left out (no padding).
QString KRight(const QString& text, int bytes);

// `length` bytes from byte position `start` (0 = to the end). A start on the second byte of a
// character moves back to its first byte; a split character at the end is dropped. Empty when
// start lies beyond the text.
QString KMid(const QString& text, int start, int length = 0);

// The text padded on the left with the first character of `fill` up to `width` bytes, or cut to
// that width (with KLeft) when it is wider. An unusable fill or width shows the error box and
// gives "".
QString LPad(const QString& text, int width, const QString& fill);

}  // namespace platform
