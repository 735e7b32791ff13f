// The date-entry rules as tables: the date test, reading and setting a box's text, the check on
// leaving, the day shift, and the quick period presets and shifts.
#include "controls/DateRules.h"
#include "support/TestSupport.h"

using namespace controls;

namespace {
// Parses the ISO literals of the tables. A literal that is not a real date yields a null QDate
// instead of an error, so a mistyped row shows up only as a mismatch, and two mistyped dates would
// compare equal.
QDate D(const char* s) {
    return QDate::fromString(QString::fromLatin1(s), Qt::ISODate);
}
}  // namespace

// Qt Test runs each slot once for each row that the slot of the same name plus _data adds, and a
// slot without such a partner once. Column names in addColumn must match the QFETCH variables in
// name and type, and the values of a row must follow the order of the columns.
class TestDateRules : public QObject {
    Q_OBJECT
  private slots:
    // Each row pairs a raw value with the text the box shows after it is set. The blank mask
    // "____-__-__" as the result means the value was refused, and setText relies on that to derive
    // the answer expected from IsDateText.
    void setText_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("iso") << "2024-03-15"
                             << "2024-03-15";
        // Month and day may have one digit on input and are padded to two, so "2024-1-5" and
        // "2024-01-05" end up as the same text.
        QTest::newRow("short fields") << "2024-1-5"
                                      << "2024-01-05";
        QTest::newRow("slashes") << "2024/3/5"
                                 << "2024-03-05";
        QTest::newRow("with time") << "2024-01-05 13:45:10"
                                   << "2024-01-05";
        // The hour may have a single digit, but the minute may not: "9:05" passes here while "9:5"
        // is refused further down.
        QTest::newRow("with short time") << "2024-01-05 9:05"
                                         << "2024-01-05";
        // A time is dropped from the result but still has to be valid. An hour of 25 makes the
        // whole value fail, even though its date part alone would pass.
        QTest::newRow("impossible time") << "2024-01-05 25:00"
                                         << "____-__-__";
        // The last minute and second of a day still count; hour 24 (the next day's midnight
        // written as the end of this one), minute 60 and second 60 do not.
        QTest::newRow("last second of the day") << "2024-01-05 23:59:59"
                                                << "2024-01-05";
        QTest::newRow("hour 24") << "2024-01-05 24:00"
                                 << "____-__-__";
        QTest::newRow("hour 24 with seconds") << "2024-01-05 24:00:00"
                                              << "____-__-__";
        QTest::newRow("minute 60") << "2024-01-05 23:60"
                                   << "____-__-__";
        QTest::newRow("second 60") << "2024-01-05 23:59:60"
                                   << "____-__-__";
        QTest::newRow("leap 2024") << "2024-02-29"
                                   << "2024-02-29";
        // The two century rows pin the full leap-year rule: 2000 divides by 400 and has a 29
        // February, while 1900 divides by 100 but not by 400 and has none. A plain test for
        // division by 4 would accept both.
        QTest::newRow("leap 2000") << "2000-02-29"
                                   << "2000-02-29";
        QTest::newRow("no leap 2023") << "2023-02-29"
                                      << "____-__-__";
        QTest::newRow("no leap 1900") << "1900-02-29"
                                      << "____-__-__";
        QTest::newRow("30 February") << "2024-02-30"
                                     << "____-__-__";
        QTest::newRow("31 April") << "2024-04-31"
                                  << "____-__-__";
        QTest::newRow("month 13") << "2024-13-01"
                                  << "____-__-__";
        QTest::newRow("day 0") << "2024-01-00"
                               << "____-__-__";
        QTest::newRow("zero date") << "0000-00-00"
                                   << "____-__-__";
        QTest::newRow("empty") << ""
                               << "____-__-__";
        QTest::newRow("empty box") << "____-__-__"
                                   << "____-__-__";
        // Setting a half-typed date blanks the box instead of keeping the digits. Reading and mask
        // fitting do keep them, as readText and fitToMask show.
        QTest::newRow("partly filled") << "2024-0_-__"
                                       << "____-__-__";
        // Years start at 100: the last day of 0099 is refused and the first day of 0100 is
        // accepted. The shift tests meet the same lower limit.
        QTest::newRow("year 0099") << "0099-12-31"
                                   << "____-__-__";
        QTest::newRow("year 0100") << "0100-01-01"
                                   << "0100-01-01";
        QTest::newRow("year 9999") << "9999-12-31"
                                   << "9999-12-31";
        QTest::newRow("two-digit year") << "24-03-15"
                                        << "____-__-__";
        QTest::newRow("trailing text") << "2024-03-15x"
                                       << "____-__-__";
        // Hyphens and slashes are each fine on their own, but both separators of one date must be
        // the same character.
        QTest::newRow("mixed separators") << "2024-03/15"
                                          << "____-__-__";
        QTest::newRow("words") << "today"
                               << "____-__-__";
        // The edges of the written form: one line break at the very end passes, any other extra
        // character, a field too long or too short, or a digit other than 0-9 does not.
        QTest::newRow("line break at the end") << "2024-03-15\n"
                                               << "2024-03-15";
        QTest::newRow("time, line break at the end") << "2024-03-15 9:05:07\n"
                                                     << "2024-03-15";
        QTest::newRow("two line breaks") << "2024-03-15\n\n"
                                         << "____-__-__";
        QTest::newRow("carriage return") << "2024-03-15\r"
                                         << "____-__-__";
        QTest::newRow("blank before") << " 2024-03-15"
                                      << "____-__-__";
        QTest::newRow("blank after") << "2024-03-15 "
                                     << "____-__-__";
        QTest::newRow("five-digit year") << "20240-03-15"
                                         << "____-__-__";
        QTest::newRow("three-digit month") << "2024-003-15"
                                           << "____-__-__";
        QTest::newRow("three-digit day") << "2024-03-015"
                                         << "____-__-__";
        QTest::newRow("no day") << "2024-03-"
                                << "____-__-__";
        QTest::newRow("one-digit minute") << "2024-03-15 9:5"
                                          << "____-__-__";
        QTest::newRow("three-digit hour") << "2024-03-15 009:05"
                                          << "____-__-__";
        QTest::newRow("seconds cut short") << "2024-03-15 9:05:"
                                           << "____-__-__";
        QTest::newRow("two blanks before the time") << "2024-03-15  9:05"
                                                    << "____-__-__";
        QTest::newRow("tab before the time") << "2024-03-15\t9:05"
                                             << "____-__-__";
        // These two rows hold characters that Unicode also classes as decimal digits. A pattern or
        // digit test that is Unicode-aware would let them through, so the rule has to be limited
        // to ASCII 0-9. The literals need this source to be read as UTF-8.
        QTest::newRow("full-width digits") << "２０２４-03-15"
                                           << "____-__-__";
        QTest::newRow("Arabic-Indic digits in the time") << "2024-03-15 ١٢:٣٠"
                                                         << "____-__-__";
    }
    void setText() {
        QFETCH(QString, value);
        QFETCH(QString, shown);
        QCOMPARE(DateTextForSet(value), shown);
        // The date test must agree with the setter on each row: it is true exactly when the setter
        // shows something other than the blank mask. For "2024-02-30" the shown text is blank, so
        // false is expected; for "2024/3/5" it is "2024-03-05", so true is expected.
        QCOMPARE(IsDateText(value), shown != EmptyDateText());
    }

    // Only the wholly blank mask reads as an empty string. Partial and impossible dates come back
    // unchanged, so a caller cannot take a non-empty result for a valid date. QCOMPARE treats null
    // and empty QStrings as equal, so the first check does not tell them apart.
    void readText() {
        QCOMPARE(DateTextForRead(QStringLiteral("____-__-__")), QString());
        QCOMPARE(DateTextForRead(QStringLiteral("2024-0_-__")), QStringLiteral("2024-0_-__"));
        QCOMPARE(DateTextForRead(QStringLiteral("2024-02-30")), QStringLiteral("2024-02-30"));
    }

    // Fitting places characters into the ten positions of the mask without asking whether the
    // result is a date. That separates it from setting, which would blank a partial text such as
    // "2024-1_-__".
    void fitToMask_data() {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("shown");
        QTest::newRow("date") << "2024-03-15"
                              << "2024-03-15";
        QTest::newRow("empty marker") << "____-__-__"
                                      << "____-__-__";
        QTest::newRow("nothing") << ""
                                 << "____-__-__";
        QTest::newRow("partly") << "2024-1_-__"
                                << "2024-1_-__";
        // The hyphens are supplied when the input has none: eight digits fill the slots 4-2-2, so
        // "20240315" becomes "2024-03-15".
        QTest::newRow("digits only") << "20240315"
                                     << "2024-03-15";
        QTest::newRow("too long") << "2024-03-15 10:00"
                                  << "2024-03-15";
        // A letter leaves its own slot blank and the later digits keep their places. Were it
        // skipped, the 4 would move left and the year would read "204_".
        QTest::newRow("letters") << "20x4-03-15"
                                 << "20_4-03-15";
    }
    void fitToMask() {
        QFETCH(QString, raw);
        QFETCH(QString, shown);
        QCOMPARE(FitToDateMask(raw), shown);
    }

    // The result depends on the shown text and on whether a blank box is acceptable.
    void leaveCheck_data() {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("allowEmpty");
        QTest::addColumn<bool>("passes");
        QTest::newRow("date") << "2024-02-29" << false << true;
        QTest::newRow("empty, not allowed") << "____-__-__" << false << false;
        QTest::newRow("empty, allowed") << "____-__-__" << true << true;
        // allowEmpty excuses only the completely blank mask. Once something has been typed, the
        // text must be a full, existing date, so partial and impossible entries fail even with the
        // flag set.
        QTest::newRow("partly, allowed") << "2024-__-__" << true << false;
        QTest::newRow("impossible, allowed") << "2024-13-01" << true << false;
    }
    void leaveCheck() {
        QFETCH(QString, shown);
        QFETCH(bool, allowEmpty);
        QFETCH(bool, passes);
        QCOMPARE(PassesLeaveCheck(shown, allowEmpty), passes);
    }

    // The expected results hold for the fixed day 2024-03-15 that shiftDay passes in as today.
    void shiftDay_data() {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("result");
        QTest::newRow("into 29 February") << "2024-02-28" << 1 << "2024-02-29";
        QTest::newRow("out of February") << "2024-02-29" << 1 << "2024-03-01";
        QTest::newRow("back into February") << "2024-03-01" << -1 << "2024-02-29";
        QTest::newRow("new year") << "2023-12-31" << 1 << "2024-01-01";
        QTest::newRow("old year") << "2024-01-01" << -1 << "2023-12-31";
        // From a blank box either direction gives today itself, with the step not applied: +1 and
        // -1 both end at 2024-03-15, not at the 16th or the 14th.
        QTest::newRow("empty up") << "____-__-__" << 1 << "2024-03-15";
        QTest::newRow("empty down") << "____-__-__" << -1 << "2024-03-15";
        // Text that is neither blank nor a real date has no day to count from, so it is returned
        // untouched and the user's typing is kept.
        QTest::newRow("partly") << "2024-1_-__" << 1 << "2024-1_-__";
        QTest::newRow("impossible") << "2024-02-30" << -1 << "2024-02-30";
        // At either end of the supported range the text stays as it is. One more day would need
        // the year 10000, which does not fit the four-digit mask, and one less would fall in 0099,
        // which the setter refuses.
        QTest::newRow("past the last day") << "9999-12-31" << 1 << "9999-12-31";
        QTest::newRow("before the first day") << "0100-01-01" << -1 << "0100-01-01";
    }
    void shiftDay() {
        QFETCH(QString, shown);
        QFETCH(int, step);
        QFETCH(QString, result);
        QCOMPARE(ShiftDayText(shown, step, D("2024-03-15")), result);
    }

    // Months outside 1 to 12 carry into neighbouring years, with 1 as January of the given year
    // and 0 as the December before it. This allows plain month arithmetic without a separate year
    // correction.
    void monthRollover_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::newRow("plain") << 2024 << 2 << D("2024-02-01") << D("2024-02-29");
        QTest::newRow("month 0") << 2024 << 0 << D("2023-12-01") << D("2023-12-31");
        QTest::newRow("month -1") << 2024 << -1 << D("2023-11-01") << D("2023-11-30");
        // Month -12 lies 13 months before month 1, so January 2024 goes back to December 2022. It
        // guards the border where a division rounding toward zero would pick the wrong year.
        QTest::newRow("month -12") << 2024 << -12 << D("2022-12-01") << D("2022-12-31");
        QTest::newRow("month 13") << 2024 << 13 << D("2025-01-01") << D("2025-01-31");
        // 26 is two full years plus 2, giving February 2026. The last day must come from the
        // resulting year, so it is 28 and not the 29 of 2024.
        QTest::newRow("month 26") << 2024 << 26 << D("2026-02-01") << D("2026-02-28");
    }
    void monthRollover() {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QCOMPARE(FirstOfMonth(year, month), first);
        QCOMPARE(LastOfMonth(year, month), last);
    }

    // The index picks the preset: 0-3 are days, 4-7 weeks, 8-11 months, 12-15 years, 16-19
    // quarters, 20-21 halves and 22-26 recent spans. Renumbering presets means changing these rows
    // and the results in boldButtons too.
    void presets_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("index");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        const QDate wed = D("2024-03-20"), sun = D("2024-03-17");
        // Weeks run from Sunday to Saturday, so the Wednesday and the Sunday that opens its week
        // must give identical periods. Sunday is the risky case because QDate::dayOfWeek returns 7
        // for it: subtracting that number unreduced would land a week too early.
        for (const QDate& t : {wed, sun}) {
            // The date goes into the row name so that both passes of the loop have distinct names
            // and a failure tells which day it was.
            const QByteArray tag = t.toString(Qt::ISODate).toLatin1();
            QTest::newRow(tag + " week before last")
                << t << 4 << D("2024-03-03") << D("2024-03-09");
            QTest::newRow(tag + " last week") << t << 5 << D("2024-03-10") << D("2024-03-16");
            QTest::newRow(tag + " this week") << t << 6 << D("2024-03-17") << D("2024-03-23");
            QTest::newRow(tag + " next week") << t << 7 << D("2024-03-24") << D("2024-03-30");
        }
        QTest::newRow("saturday this week")
            << D("2024-03-23") << 6 << D("2024-03-17") << D("2024-03-23");
        QTest::newRow("day before yesterday")
            << D("2024-03-01") << 0 << D("2024-02-28") << D("2024-02-28");
        QTest::newRow("yesterday") << D("2024-01-01") << 1 << D("2023-12-31") << D("2023-12-31");
        QTest::newRow("today") << D("2024-03-15") << 2 << D("2024-03-15") << D("2024-03-15");
        QTest::newRow("tomorrow") << D("2024-02-28") << 3 << D("2024-02-29") << D("2024-02-29");
        // Taken from the 31st on purpose: November has no such day, so the result must come from
        // the month number alone. January minus two is month -1 of 2024, the same rollover that
        // monthRollover checks.
        QTest::newRow("month before last")
            << D("2024-01-31") << 8 << D("2023-11-01") << D("2023-11-30");
        QTest::newRow("last month") << D("2024-03-31") << 9 << D("2024-02-01") << D("2024-02-29");
        QTest::newRow("this month") << D("2024-03-15") << 10 << D("2024-03-01") << D("2024-03-31");
        QTest::newRow("next month") << D("2024-12-05") << 11 << D("2025-01-01") << D("2025-01-31");
        QTest::newRow("year before last")
            << D("2024-03-15") << 12 << D("2022-01-01") << D("2022-12-31");
        QTest::newRow("last year") << D("2024-03-15") << 13 << D("2023-01-01") << D("2023-12-31");
        QTest::newRow("this year") << D("2024-03-15") << 14 << D("2024-01-01") << D("2024-12-31");
        QTest::newRow("next year") << D("2024-03-15") << 15 << D("2025-01-01") << D("2025-12-31");
        QTest::newRow("Q1") << D("2024-03-15") << 16 << D("2024-01-01") << D("2024-03-31");
        // A quarter that has not begun yet means last year's. On 15 March 2024 the second quarter
        // is still ahead, so index 17 gives April to June 2023; from 1 April on it gives 2024, as
        // the next row shows.
        QTest::newRow("Q2 not begun")
            << D("2024-03-15") << 17 << D("2023-04-01") << D("2023-06-30");
        QTest::newRow("Q2 begun") << D("2024-04-01") << 17 << D("2024-04-01") << D("2024-06-30");
        QTest::newRow("Q3 not begun")
            << D("2024-06-30") << 18 << D("2023-07-01") << D("2023-09-30");
        QTest::newRow("Q3 begun") << D("2024-07-01") << 18 << D("2024-07-01") << D("2024-09-30");
        QTest::newRow("Q4 not begun")
            << D("2024-09-30") << 19 << D("2023-10-01") << D("2023-12-31");
        QTest::newRow("Q4 begun") << D("2024-10-01") << 19 << D("2024-10-01") << D("2024-12-31");
        // A half that is already over stays in the current year. Only one that lies ahead falls
        // back a year, as the next row does for the second half.
        QTest::newRow("first half") << D("2024-11-15") << 20 << D("2024-01-01") << D("2024-06-30");
        QTest::newRow("second half not begun")
            << D("2024-03-15") << 21 << D("2023-07-01") << D("2023-12-31");
        QTest::newRow("second half begun")
            << D("2024-07-01") << 21 << D("2024-07-01") << D("2024-12-31");
        // Recent spans go back a fixed number of days, not calendar months: 30, 60, 90, 180 and
        // 365, with today as the last day. From 2024-03-31, 60 days back is 2024-01-31, whereas
        // stepping two months and adding a day would give 1 February.
        QTest::newRow("recent 1 month")
            << D("2024-03-31") << 22 << D("2024-03-01") << D("2024-03-31");
        QTest::newRow("recent 2 months")
            << D("2024-03-31") << 23 << D("2024-01-31") << D("2024-03-31");
        QTest::newRow("recent 3 months")
            << D("2024-03-31") << 24 << D("2024-01-01") << D("2024-03-31");
        QTest::newRow("recent 6 months")
            << D("2024-03-31") << 25 << D("2023-10-03") << D("2024-03-31");
        // 365 days back from 2024-03-01 crosses 29 February 2024, so the start is 2 March 2023 and
        // not 1 March.
        QTest::newRow("recent year") << D("2024-03-01") << 26 << D("2023-03-02") << D("2024-03-01");
    }
    void presets() {
        QFETCH(QDate, today);
        QFETCH(int, index);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        const auto [s, e] = PresetPeriod(index, today);
        QCOMPARE(s, start);
        QCOMPARE(e, end);
    }

    // The expected values are preset indexes in the numbering of PresetPeriod, 16-19 for quarters
    // and 20-21 for halves. The dates sit on period borders: June gives 17 and 20, and one day
    // later July gives 18 and 21.
    void boldButtons_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("quarter");
        QTest::addColumn<int>("half");
        QTest::newRow("1 January") << D("2024-01-01") << 16 << 20;
        QTest::newRow("31 March") << D("2024-03-31") << 16 << 20;
        QTest::newRow("30 June") << D("2024-06-30") << 17 << 20;
        QTest::newRow("1 July") << D("2024-07-01") << 18 << 21;
        QTest::newRow("31 December") << D("2024-12-31") << 19 << 21;
    }
    void boldButtons() {
        QFETCH(QDate, today);
        QFETCH(int, quarter);
        QFETCH(int, half);
        QCOMPARE(CurrentQuarterButton(today), quarter);
        QCOMPARE(CurrentHalfButton(today), half);
    }

    // Even indexes move back and odd ones forward, in pairs: 0/1 day, 2/3 week, 4/5 month, 6/7
    // year, 8/9 quarter, 10/11 half year.
    void shifts_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QDate>("newStart");
        QTest::addColumn<QDate>("newEnd");
        QTest::newRow("day back across February")
            << 0 << D("2024-03-01") << D("2024-03-01") << D("2024-02-29") << D("2024-02-29");
        QTest::newRow("day forward across the year")
            << 1 << D("2024-12-31") << D("2024-12-31") << D("2025-01-01") << D("2025-01-01");
        // A week shift moves both ends by seven days and keeps the length, without aligning to
        // Sunday: the period here starts on a Tuesday before and after.
        QTest::newRow("week back")
            << 2 << D("2024-03-05") << D("2024-03-11") << D("2024-02-27") << D("2024-03-04");
        QTest::newRow("week forward")
            << 3 << D("2024-12-29") << D("2025-01-04") << D("2025-01-05") << D("2025-01-11");
        // A month shift widens the period to the whole neighbouring month. 15 to 20 March becomes
        // 1 to 29 February, not 15 to 20 February.
        QTest::newRow("month back")
            << 4 << D("2024-03-15") << D("2024-03-20") << D("2024-02-01") << D("2024-02-29");
        QTest::newRow("month back across the year")
            << 4 << D("2024-01-10") << D("2024-01-20") << D("2023-12-01") << D("2023-12-31");
        QTest::newRow("month forward")
            << 5 << D("2024-01-31") << D("2024-01-31") << D("2024-02-01") << D("2024-02-29");
        // A year shift keeps month and day of each end and does not widen to the full year, so a
        // period from March to December stays one.
        QTest::newRow("year back")
            << 6 << D("2024-03-01") << D("2024-12-31") << D("2023-03-01") << D("2023-12-31");
        QTest::newRow("year forward")
            << 7 << D("2023-03-01") << D("2023-12-31") << D("2024-03-01") << D("2024-12-31");
        // 29 February has no counterpart in 2025 and is pulled back to the 28th, not pushed on to
        // 1 March.
        QTest::newRow("year from 29 February")
            << 7 << D("2024-02-29") << D("2024-02-29") << D("2025-02-28") << D("2025-02-28");
        QTest::newRow("year back from 29 February")
            << 6 << D("2024-02-29") << D("2024-03-31") << D("2023-02-28") << D("2023-03-31");
        // Both ends move three months, then the start goes to the first and the end to the last
        // day of its month. 10 February thus becomes 1 November, and the period stays two months
        // long instead of growing to a full quarter.
        QTest::newRow("quarter back")
            << 8 << D("2024-02-10") << D("2024-03-31") << D("2023-11-01") << D("2023-12-31");
        QTest::newRow("quarter forward")
            << 9 << D("2024-11-10") << D("2024-12-31") << D("2025-02-01") << D("2025-03-31");
        // The same rule with six months: 15 March goes to September and starts on the 1st, 2 May
        // goes to November and ends on the 30th.
        QTest::newRow("half back")
            << 10 << D("2024-03-15") << D("2024-05-02") << D("2023-09-01") << D("2023-11-30");
        QTest::newRow("half forward")
            << 11 << D("2024-07-01") << D("2024-12-31") << D("2025-01-01") << D("2025-06-30");
    }
    void shifts() {
        QFETCH(int, index);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(QDate, newStart);
        QFETCH(QDate, newEnd);
        const auto r = ShiftPeriod(index, start, end);
        // Must come before the comparisons: QVERIFY leaves the slot on failure, so an empty
        // optional is never dereferenced below.
        QVERIFY(r.has_value());
        QCOMPARE(r->first, newStart);
        QCOMPARE(r->second, newEnd);
    }

    // A shift that would leave the years 100 to 9999 returns no value instead of a clamped period,
    // so callers must test the result before using it. ShiftDayText handles the same limits
    // differently, by returning the old text.
    void shiftOutOfRange() {
        QVERIFY(!ShiftPeriod(1, D("9999-12-31"), D("9999-12-31")).has_value());
        QVERIFY(!ShiftPeriod(6, D("0100-06-01"), D("0100-06-30")).has_value());
    }

    void dateMessage() {
        // Clears what earlier tests may have left behind, so that the count of exactly one box
        // below refers to this call alone.
        testing::ResetEnvironment();
        ShowDateMessage();
        auto& boxes = testing::Env().messages->boxes;
        // Checked before the indexing below, because QCOMPARE returns on a mismatch and boxes[0]
        // would not exist in an empty list.
        QCOMPARE(boxes.size(), 1);
        // Title and text are compared character for character, including the run of blanks before
        // the line break and the break being CR LF, so tidying the message's spacing fails the
        // test.
        QCOMPARE(boxes[0].title, QStringLiteral("날짜입력 확인"));
        QCOMPARE(boxes[0].text,
                 QStringLiteral(
                     "날짜의 입력형식이 잘못 되었거나,          \r\n존재하지 않는 날짜입니다."));
        QCOMPARE(boxes[0].icon(), int(platform::vbInformation));
        QCOMPARE(boxes[0].buttons(), int(platform::vbOKOnly));
    }
};

ORDAVO_TEST_MAIN(TestDateRules)
#include "tst_daterules.moc"
