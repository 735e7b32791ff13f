#pragma once
// The text rules of the typed text box: the live re-format of a number box while the user types,
// what its Text gives and takes, its normalisation on leaving, telephone hyphens, times of day
// and the ten-digit format. Apart from the boxes of FormatTelNo and FormatTime they are pure.
//
// A text "reads as a number" when it is blanks around an optional sign ("-" in front or at the
// end, "+" in front), at least one digit, "," only between digits and at most one ".". Numbers
// are handled as decimal text, so no digit is lost to binary rounding; rounding is half away
// from zero, and a value that shows only zeros carries no minus sign.
#include <QString>

namespace controls {

// A number split into its parts (digits without separators).
struct NumberParts {
    bool negative = false;
    QString intDigits;   // at least one digit
    QString fracDigits;  // may be empty
};
bool ReadsAsNumber(const QString& text, NumberParts* out = nullptr);

// Formats a text that reads as a number with exactly `decimals` decimals, with a "," before every
// group of three integer digits when separators is set ("#,##0.00", "0", ...), and with at least
// minIntDigits integer digits. Any other text comes back unchanged.
QString FormatNumberText(const QString& text, bool separators, int decimals, int minIntDigits = 1);

// "#,##0" for 0 decimals, else "#,##0." with that many zeros, applied to text.
inline QString FormatPattern(const QString& text, int decimals) {
    return FormatNumberText(text, true, decimals);
}

// The number read from the start of a text: blanks, an optional sign, digits, an optional "."
// with more digits; reading stops at any other character ("," included). 0 when nothing reads.
double ValueAtStart(const QString& text);

// Live re-format of a number box with separators: the text T just changed with the caret at c
// (0-based) and d decimals. Returns false when nothing changes; otherwise newText and newCaret.
bool ReformatNumber(const QString& T, int c, int d, QString* newText, int* newCaret);

// Text of a number box with separators: the plain number with exactly d decimals.
QString NumberRead(const QString& text, int d);
// A text written to a number box with separators: formatted with separators and d decimals.
inline QString NumberWrite(const QString& text, int d) {
    return FormatPattern(text, d);
}
// A whole number, with or without separators (decimals rounded away).
inline QString WholeNumberFormat(const QString& text, bool separators) {
    return FormatNumberText(text, separators, 0);
}
// Leave rule of a number box: a text whose value at the start is 0 becomes "0".
QString LeaveNumber(const QString& text);

// Telephone hyphens after the area code ("02", "0505", "0303", three digits for other numbers
// starting with "0" and longer than 8, none else) and before the last four digits. A number too
// short for its area code shows the error box and comes back as digits without hyphens.
QString FormatTelNo(const QString& text);

// A time of day "HH:MM" from "9", "14", "1425", "14:25" or "14.25". A text of another length
// gives "" at once; a text that is no time shows the hint box and gives "".
QString FormatTime(const QString& sTime);

// The ten-digit format "000-000-0000" of a text with its hyphens removed; a text that does not
// then read as a number comes back without its hyphens.
QString FormatTenDigit(const QString& text);

// Number entries the user makes. A number cell or box refuses a typed or pasted entry that would
// leave it holding something other than what was typed (a point where no decimals are taken, a
// separator out of place, a letter, a minus where negatives are not taken): the cell or box shows
// what it held before the entry and says so with NotNumberNotice, rather than dropping the
// character and going on, which would turn 1.5 into 15.
QString NotNumberNotice();
// Text pasted or dropped into a number box: blanks around, an optional "-" in front, at least one
// digit, "," only between groups of three digits, and at most one "." followed by at most
// `decimals` digits (no point at all when decimals is 0).
bool PastedNumberFits(const QString& text, int decimals);
// What has been typed or pasted so far into the editor of a number cell with `decimals` decimals:
// the start of a plain number ("", "-", "12", "12.", ".5"): a "-" in front only where negatives
// are taken, digits, and one "." followed by at most `decimals` digits where there are decimals.
// No separators, blanks or other characters.
bool NumberCellEntryFits(const QString& text, int decimals, bool negatives);
// The characters an edit put into a text: what lies between the part that before and after share
// at the start and the part they share at the end ("" when the edit only took characters away).
QString InsertedText(const QString& before, const QString& after);

// A text that an edit made longer than limit characters (limit > 0), the edit having left the
// caret at *caret: the characters beyond the limit are taken out just before the caret, where the
// edit put them, or from the end when the text before the edit was too long already; a surrogate
// pair is never split. *caret follows. A text within the limit comes back unchanged. Characters
// count as the text's UTF-16 units, so the text never holds more characters than the limit.
QString CutToChars(const QString& text, int limit, int* caret);
// The notice shown when a text was cut to limit characters.
QString CutNotice(int limit);
// The notice shown when a text was cut to limit CP949 bytes.
QString CutBytesNotice(int limit);
// The notice shown when a box's text (as stored) is already longer than the box takes and the
// user's edit would make it longer still: current and limit in characters, or in bytes.
QString OverLimitNotice(int current, int limit, bool bytes);

// A user's edit of a box that takes at most `chars` characters and `bytes` CP949 bytes (0: no such
// limit), from before to after. The part the edit put in (between what both share at the start
// and at the end) keeps its longest start with which the text fits the limits; what the edit did
// not touch is kept whole, also where it is longer than a limit by itself (a stored text the box
// shows whole): the edit then keeps nothing of what it put in, while shortening the text is
// always taken. A surrogate pair is never split.
struct HeldEdit {
    enum class Cut { None, Chars, Bytes };
    QString text;        // what the box keeps
    int caret = 0;       // behind what was kept of the edit
    Cut cut = Cut::None; // the limit that cut the edit
    bool wasOver = false;  // the text before the edit was longer than that limit already
};
HeldEdit HoldEdit(const QString& before, const QString& after, int chars, int bytes);

}  // namespace controls
