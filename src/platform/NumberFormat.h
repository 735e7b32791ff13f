#pragma once
// Numbers read from text, the number formats of quantities, prices and amounts, and the three
// decimal roundings used by pricing, order lines and reports.
#include <QString>

class QFontMetrics;

namespace platform {

// The leading number of a text: blanks are skipped, then an optional sign, digits with at most
// one decimal point and an optional exponent are read up to the first character that cannot
// continue the number. A text without a leading number gives 0. ("12abc" gives 12, "-3.5 kg"
// -3.5, "abc" and "" 0.)
double Val(const QString& text);
// Val of CP949 bytes (up to the first NUL), as Val of their decoded text; a plain number is read
// from the bytes without decoding them.
double ValAnsi(const char* bytes, qsizetype length);

// A text that must be a number as a whole (blanks around it allowed, "." as the decimal point).
// Anything else raises error 13 "Type mismatch" with the given source.
double CDbl(const QString& text, const QString& source = QStringLiteral("CDbl"));

// The number format mask of the order entry window: "#,##0.##" for 2 decimals with commas,
// "#,###" for none, "0" for none without commas but showing zero, "0.###" for 3 without commas.
QString GetDecFormat(int decimals, bool useComma, bool showZero);

// A value formatted with the mask of GetDecFormat. A whole number gets no decimals, 0 without
// showZero gives "", and a trailing "." is removed (1234.5 with 2 decimals gives "1,234.5").
QString FormatNum(double value, int decimals, bool useComma, bool showZero);

// Formats a value with a number mask made of "#", "0", "," and "." and literal characters between
// the digit places ("#,##0.##", "0000-00"): integer digits grouped by three when the mask holds a
// ",", at least as many integer digits as the mask has "0"s (an integer part of 0 shows nothing
// when there are none), the fraction rounded half away from zero to the places after ".", with
// unneeded "#" places dropped. A value that shows only zeros carries no minus sign.
QString FormatMask(double value, const QString& mask);

// Decimal roundings at `digits` decimals (negative digits round to tens, hundreds, ...). Each
// works on the decimal digits of the value (15 significant digits, and every digit of a whole
// number beyond that): 2.675 rounds to 2.68 although its binary value lies just below, 0.58 * 100
// (computed as 57.99999999999999) counts as 58, and every value of that text rounds exactly at
// any magnitude (484622849481 stays 484622849481 at 3 decimals).
// Half away from zero.
double RoundOff(double value, double digits);
// Away from zero, dropping a remainder below 0.1 of the last kept unit (1.01 -> 1.1, 1.001 -> 1).
double RoundUp(double value, double digits);
// Toward zero.
double RoundDown(double value, double digits);

// What shows in place of a number that does not fit `width` pixels: a run of # marks as wide as
// fits (at least one), never a part of the number.
QString NumberMarks(const QFontMetrics& fm, int width);

}  // namespace platform
