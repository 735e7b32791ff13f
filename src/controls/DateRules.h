#pragma once
// The date-entry rules every date box shares: the shown text "####-##-##" with "_" in unfilled
// places, the date test, reading and setting the text, the check on leaving, the day shift, and
// the month arithmetic of the period boxes and the quick period picker. Pure functions, so the
// rules can be checked without a screen.
#include <QDate>
#include <QString>
#include <optional>
#include <utility>

namespace controls {

// What an empty date box shows.
inline constexpr char16_t kEmptyDateChars[] = u"____-__-__";
inline QString EmptyDateText() {
    return QString::fromUtf16(kEmptyDateChars);
}

// The date a text stands for: "YYYY-M-D" (month and day of one or two digits, "-" or "/" between
// them), optionally followed by a blank and a time of day. The date must exist and its year lie in
// 0100..9999; anything else (a prompt character left, the zero date) gives nothing.
std::optional<QDate> ParseDateText(const QString& text);
inline bool IsDateText(const QString& text) {
    return ParseDateText(text).has_value();
}

// A date as "YYYY-MM-DD" with a four-digit year.
QString FormatDate(const QDate& d);

// The box shows exactly the empty marker.
inline bool IsEmptyDateText(const QString& shown) {
    return shown == EmptyDateText();
}

// Reading a box's text: "" for the empty box, otherwise the shown text as it stands.
QString DateTextForRead(const QString& shown);

// Setting a box's text: a date that passes the test is shown as "YYYY-MM-DD" (a time of day is
// dropped); anything else empties the box.
QString DateTextForSet(const QString& value);

// Puts any text into the mask's shape without testing it (stored designs are loaded this way):
// digits fill the eight digit places in order, other characters leave a place unfilled, and the
// dashes stay where the mask has them.
QString FitToDateMask(const QString& raw);

// The check made when the focus leaves a box: the empty box passes when empty is allowed, any
// other text must be a date.
bool PassesLeaveCheck(const QString& shown, bool allowEmpty);

// A day step applied to a box: a date moves by step days, the empty box takes today's date, a
// partly filled or impossible text stays. A step that would leave 0100-01-01..9999-12-31 changes
// nothing.
QString ShiftDayText(const QString& shown, int step, const QDate& today);

// First and last day of a month counted from a year; month numbers below 1 or above 12 roll into
// the neighbouring years (month 0 is December of the year before).
QDate FirstOfMonth(int year, int month);
QDate LastOfMonth(int year, int month);

// The quick period picker's preset buttons 0..26, counted from today.
inline constexpr int kPresetCount = 27;
std::pair<QDate, QDate> PresetPeriod(int index, const QDate& today);

// The quick period picker's shift arrows 0..11 (even: back, odd: forward; in pairs day, week,
// month, year, quarter, half year). Nothing when a result would leave the years 0100..9999.
inline constexpr int kShiftCount = 12;
std::optional<std::pair<QDate, QDate>> ShiftPeriod(int index, const QDate& start, const QDate& end);

// The preset buttons shown bold for today's quarter (16..19) and half year (20 or 21).
int CurrentQuarterButton(const QDate& today);
int CurrentHalfButton(const QDate& today);

// The message of a failed date check, as an information box. The focus goes back to the control
// that had it when the box opened.
QString DateMessageTitle();
QString DateMessageText();
void ShowDateMessage();

}  // namespace controls
