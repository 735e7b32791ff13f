// The text rules of the typed text box as tables.
#include <QtTest>

#include "controls/TextFormat.h"
#include "support/TestSupport.h"

using namespace controls;

// The functions under test take plain values, so no window is needed. The telephone and time rules
// also report through message boxes, which their tests look up in the test environment.
class TestTextFormat : public QObject {
    Q_OBJECT
  private slots:
    // Clears the way for telNo and time, which expect an exact number of message boxes for each
    // row.
    void init() { testing::ResetEnvironment(); }

    // Each row is the text just after a key, with the caret where that key left it. Where changes
    // is false, the last two columns are fillers and are not compared.
    void reformat_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("changes");
        QTest::addColumn<QString>("newText");
        QTest::addColumn<int>("newCaret");
        // typing into a box with two decimals
        QTest::newRow("first digit gets its decimals") << "1" << 1 << 2 << true << "1.00" << 1;
        // A text already in its final form must report no change, so that the caller has no reason
        // to write it back.
        QTest::newRow("no change while it fits") << "12.00" << 2 << 2 << false << "" << 0;
        QTest::newRow("separator in front of caret")
            << "1234.00" << 4 << 2 << true << "1,234.00" << 5;
        // A 5 typed behind the point of 1,234.00 gives three decimals. The last one is dropped, so
        // the new digit takes the place of the old one and the caret stays behind it.
        QTest::newRow("decimal overwritten") << "1,234.500" << 7 << 2 << true << "1,234.50" << 7;
        QTest::newRow("last decimal") << "1,234.570" << 8 << 2 << true << "1,234.57" << 8;
        // Rounding would turn this into 1,234.60 and change digits the user has just typed.
        QTest::newRow("extra decimals cut, not rounded")
            << "1,234.599" << 8 << 2 << true << "1,234.59" << 8;
        QTest::newRow("-0 with decimals") << "-0" << 2 << 2 << true << "-0.00" << 2;
        // no decimals
        QTest::newRow("backspace at the end") << "1,23" << 4 << 0 << true << "123" << 3;
        // The minus moves to the front. The length stays at six, so the caret remains at the end.
        QTest::newRow("minus typed at the end") << "1,234-" << 6 << 0 << true << "-1,234" << 6;
        // A lone minus and -0 are the beginnings of a negative number such as -0.5 and must
        // survive while the user is still typing.
        QTest::newRow("lone minus") << "-" << 1 << 0 << false << "" << 0;
        QTest::newRow("-0") << "-0" << 2 << 0 << false << "" << 0;
        QTest::newRow("million") << "1,234567" << 8 << 0 << true << "1,234,567" << 9;
        // The leading zero goes and the text loses one character. Moving the caret back by one
        // would give -1, so it is held at 0.
        QTest::newRow("caret not below 0") << "01" << 0 << 0 << true << "1" << 0;
        QTest::newRow("letters stay") << "abc" << 3 << 0 << false << "" << 0;
        QTest::newRow("empty stays") << "" << 0 << 2 << false << "" << 0;
    }
    void reformat() {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(int, decimals);
        QFETCH(bool, changes);
        QString n;
        // Starts at a value no row expects, so a caret that was not written would be noticed.
        int c = -1;
        QCOMPARE(ReformatNumber(text, caret, decimals, &n, &c), changes);
        if (changes) {
            QFETCH(QString, newText);
            QFETCH(int, newCaret);
            QCOMPARE(n, newText);
            QCOMPARE(c, newCaret);
        }
    }

    // One text goes through four functions. The columns are the results of NumberRead,
    // NumberWrite, WholeNumberFormat and LeaveNumber, in that order.
    void numbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("whole");
        QTest::addColumn<QString>("leave");
        QTest::newRow("separators") << "1,234.57" << 2 << "1234.57"
                                    << "1,234.57"
                                    << "1,235"
                                    << "1,234.57";
        // Reading and writing add the missing decimals, but leaving the box does not.
        QTest::newRow("no decimals typed") << "1,234" << 2 << "1234.00"
                                           << "1,234.00"
                                           << "1,234"
                                           << "1,234";
        // The binary value nearest to 2.675 lies slightly below it, so rounding a plain double
        // would give 2.67. The expected -2.68 needs the decimal digits themselves to be rounded.
        QTest::newRow("half away from zero") << "-2.675" << 2 << "-2.68"
                                             << "-2.68"
                                             << "-3"
                                             << "-2.675";
        // Rounding runs through all the digits and makes the number longer, so the separator has
        // to be placed after rounding, not before.
        QTest::newRow("carry") << "999.995" << 2 << "1000.00"
                               << "1,000.00"
                               << "1,000"
                               << "999.995";
        QTest::newRow("trailing minus") << "12-" << 0 << "-12"
                                        << "-12"
                                        << "-12"
                                        << "12-";
        // A value that rounds to zero loses its minus, unlike the -0 kept during typing in the
        // table above.
        QTest::newRow("negative zero") << "-0.001" << 2 << "0.00"
                                       << "0.00"
                                       << "0"
                                       << "-0.001";
        // An empty text stays empty when read or written and becomes 0 on leaving the box. The
        // lone minus, 0.00 and the letters below end as 0 there too.
        QTest::newRow("empty") << "" << 2 << ""
                               << ""
                               << ""
                               << "0";
        QTest::newRow("lone minus") << "-" << 0 << "-"
                                    << "-"
                                    << "-"
                                    << "0";
        QTest::newRow("zero with decimals") << "0.00" << 2 << "0.00"
                                            << "0.00"
                                            << "0"
                                            << "0";
        QTest::newRow("letters") << "abc" << 0 << "abc"
                                 << "abc"
                                 << "abc"
                                 << "0";
        // Misplaced commas and a second point make the text no number, so all four functions hand
        // it back unchanged. Leaving does not turn it into 0, as it does with letters.
        QTest::newRow("comma not between digits") << "1,,2" << 0 << "1,,2"
                                                  << "1,,2"
                                                  << "1,,2"
                                                  << "1,,2";
        QTest::newRow("two points") << "1.2.3" << 0 << "1.2.3"
                                    << "1.2.3"
                                    << "1.2.3"
                                    << "1.2.3";
        // Reading and formatting drop the blanks around the number, while leaving keeps them.
        QTest::newRow("blanks around") << " 42 " << 1 << "42.0"
                                       << "42.0"
                                       << "42"
                                       << " 42 ";
    }
    void numbers() {
        QFETCH(QString, text);
        QFETCH(int, decimals);
        QFETCH(QString, read);
        QFETCH(QString, written);
        QFETCH(QString, whole);
        QFETCH(QString, leave);
        QCOMPARE(NumberRead(text, decimals), read);
        QCOMPARE(NumberWrite(text, decimals), written);
        QCOMPARE(WholeNumberFormat(text, true), whole);
        QCOMPARE(LeaveNumber(text), leave);
    }

    // The last four digits form the final group and the area code the first; the middle takes what
    // remains. The area code has two digits for 02, four for 0505 and 0303, and three in the other
    // rows that start with 0.
    void telNo_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("errorBox");
        QTest::newRow("Seoul short") << "021234567"
                                     << "02-123-4567" << false;
        QTest::newRow("Seoul long") << "0212345678"
                                    << "02-1234-5678" << false;
        QTest::newRow("area code of three") << "0311234567"
                                            << "031-123-4567" << false;
        QTest::newRow("mobile") << "01012345678"
                                << "010-1234-5678" << false;
        QTest::newRow("0505") << "050512345678"
                              << "0505-1234-5678" << false;
        QTest::newRow("0303") << "03031234567"
                              << "0303-123-4567" << false;
        // With no leading zero there is no area code, so the number falls into just two groups.
        QTest::newRow("no area code") << "15881234"
                                      << "1588-1234" << false;
        QTest::newRow("with its hyphens") << "02-123-4567"
                                          << "02-123-4567" << false;
        QTest::newRow("blanks and brackets") << "(02) 123 4567"
                                             << "02-123-4567" << false;
        // Five characters come back as typed. Six letters pass that length but hold no digits, and
        // the result is empty without a message.
        QTest::newRow("five characters") << "12345"
                                         << "12345" << false;
        QTest::newRow("six letters") << "abcdef"
                                     << "" << false;
        // Without its hyphen this has six digits, while an area code of four and a final group of
        // four need eight. The error is reported and the digits come back without the hyphen.
        QTest::newRow("too short for 0505") << "0505-12"
                                            << "050512" << true;
    }
    void telNo() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QFETCH(bool, errorBox);
        QCOMPARE(FormatTelNo(text), expected);
        // Counted after the call, so a message shown for a number that formats well fails the row
        // too.
        QCOMPARE(testing::Env().messages->boxes.size(), errorBox ? 1 : 0);
        if (errorBox)
            QCOMPARE(
                testing::Env().messages->boxes[0].text,
                QString(
                    "Error 5 (Invalid procedure call or argument) in procedure FormatTelNo of User "
                    "Control YQText"));
    }

    void time_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("shown");  // candidate named in the hint box, empty for none
        // One or two digits are read as the hour and get minutes of 00.
        QTest::newRow("one digit") << "9"
                                   << "09:00"
                                   << "";
        QTest::newRow("two digits") << "14"
                                    << "14:00"
                                    << "";
        QTest::newRow("four digits") << "1425"
                                     << "14:25"
                                     << "";
        QTest::newRow("with colon") << "14:25"
                                    << "14:25"
                                    << "";
        QTest::newRow("with point") << "14.25"
                                    << "14:25"
                                    << "";
        QTest::newRow("midnight") << "0000"
                                  << "00:00"
                                  << "";
        QTest::newRow("last minute") << "23:59"
                                     << "23:59"
                                     << "";
        // Three or six digits do not fit the pattern of hour and minute. They give an empty result
        // without a message, because no candidate time was formed.
        QTest::newRow("three digits") << "930"
                                      << ""
                                      << "";
        QTest::newRow("six digits") << "142500"
                                    << ""
                                    << "";
        // Here a candidate can be formed but lies outside 00:00 to 23:59, so the hint box names
        // it. Two letters take the same way as two digits and are shown as ab:00.
        QTest::newRow("hour 25") << "2500"
                                 << ""
                                 << "25:00";
        QTest::newRow("hour 99") << "99"
                                 << ""
                                 << "99:00";
        QTest::newRow("minute 60") << "1260"
                                   << ""
                                   << "12:60";
        QTest::newRow("letters") << "ab"
                                 << ""
                                 << "ab:00";
    }
    void time() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QFETCH(QString, shown);
        QCOMPARE(FormatTime(text), expected);
        const auto& boxes = testing::Env().messages->boxes;
        QCOMPARE(boxes.size(), shown.isEmpty() ? 0 : 1);
        if (!shown.isEmpty()) {
            // The box quotes the candidate and not the typed text: for 1260 it says 12:60.
            QCOMPARE(
                boxes[0].text,
                "[" + shown +
                    "]는 시간형식이 아닙니다.(00:00~23:59)\n시:분 방식으로 입력하세요.\n예) 14:25 "
                    "또는 1425\n     01:05 또는 0105");
            QCOMPARE(boxes[0].icon(), int(platform::vbInformation));
        }
    }

    // The split is fixed from the right, with four digits, then three, then the rest. Unlike
    // FormatTelNo it ignores the area code, so 0212345678 becomes 021-234-5678 and not
    // 02-1234-5678.
    void tenDigit_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ten digits") << "0212345678"
                                    << "021-234-5678";
        QTest::newRow("with hyphens") << "021-234-5678"
                                      << "021-234-5678";
        // Leading zeros do not count: 01012345678 is taken as 1012345678, which already has ten
        // digits.
        QTest::newRow("eleven digits lose the zero") << "01012345678"
                                                     << "101-234-5678";
        // Padded with zeros to ten digits, 0000012345, and then split as usual.
        QTest::newRow("short") << "12345"
                               << "000-001-2345";
        QTest::newRow("longer first group") << "123456789012"
                                            << "12345-678-9012";
        QTest::newRow("letters keep, without hyphens") << "ab-cd"
                                                       << "abcd";
    }
    void tenDigit() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(FormatTenDigit(text), expected);
    }

    // A text an edit made longer than its limit: what the edit put in before the caret gives way.
    void cutToChars_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<int>("newCaret");
        QTest::newRow("within the limit") << "가나다" << 3 << 3 << "가나다" << 3;
        QTest::newRow("paste at the end") << "가나다라마" << 5 << 3 << "가나다" << 3;
        // Seven characters are two over the limit of five. The two just before the caret, 2 and 3,
        // go, and the caret moves back from 5 to 3.
        QTest::newRow("paste in the middle") << "ab123XY" << 5 << 5 << "ab1XY" << 3;
        QTest::newRow("typed into a full box") << "azbcde" << 2 << 5 << "abcde" << 1;
        // Three characters are too many but just one stands before the caret, so the edit cannot
        // explain the excess. The text is cut at its end and the caret stays.
        QTest::newRow("too long before the edit") << "abcdefgh" << 1 << 5 << "abcde" << 1;
        // The emoji takes two UTF-16 units, so the text has four. Removing one unit would leave
        // half a character; both go, and the result is shorter than the limit.
        QTest::newRow("a pair stays whole") << QStringLiteral("ab\U0001F600") << 4 << 3 << "ab" << 2;
        QTest::newRow("a pair stays whole at the end") << QStringLiteral("ab\U0001F600c") << 0 << 3 << "ab" << 0;
    }
    void cutToChars() {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(int, limit);
        // The caret goes in and comes out through the same variable, so a copy of the row's value
        // is passed.
        int c = caret;
        // QTEST compares with the named column of the current row, which saves fetching the
        // expected value first.
        QTEST(CutToChars(text, limit, &c), "kept");
        QTEST(c, "newCaret");
    }

    // The user's edit held to a box's limits: the part the edit put in keeps its longest start
    // that fits, and the limit that kept less is the one named; a text that was too long before
    // the edit (shown as stored) may be shortened, what the edit did not touch of it is kept
    // whole, and what the edit put in keeps only the room the limit leaves beside that.
    void holdEdit_data() {
        // There is no column for the caret before the call: HoldEdit works out what was edited
        // from the two texts alone. A limit of 0 in chars or bytes means that this limit does not
        // apply.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("chars");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("cut");  // HeldEdit::Cut
        QTest::addColumn<bool>("wasOver");
        // The enum values are kept as int so that the table column needs no type of its own
        // registered with Qt.
        const int none = int(HeldEdit::Cut::None), chars = int(HeldEdit::Cut::Chars), bytes = int(HeldEdit::Cut::Bytes);
        QTest::newRow("fits") << "ab" << "abc" << 3 << 3 << "abc" << 3 << none << false;
        // The untouched a, b and c use three of the four places, which leaves room for X alone.
        // The caret ends behind it, at 3.
        QTest::newRow("characters, pasted in the middle") << "abc" << "abXYZc" << 4 << 0 << "abXc" << 3 << chars << false;
        // A syllable counts as two bytes. Two of them use four of the five, and a third would need
        // six.
        QTest::newRow("bytes, never half a syllable") << "" << "가나다" << 0 << 5 << "가나" << 2 << bytes << false;
        // Thirty characters would be allowed, but 20 bytes hold just ten syllables, so the byte
        // limit is the one named. In the next row letters of one byte each turn this round.
        QTest::newRow("bytes keep less than characters")
            << "" << QString(40, QChar(u'가')) << 30 << 20 << QString(10, QChar(u'가')) << 10 << bytes << false;
        QTest::newRow("characters keep less than bytes") << "" << QString(40, QChar(u'a')) << 10 << 20
                                                         << QString(10, QChar(u'a')) << 10 << chars << false;
        // The stored text is already over the limit, so there is no room for the typed g. It is
        // dropped, and the six stored characters stay.
        QTest::newRow("stored too long, a key typed") << "abcdef" << "abcdefg" << 3 << 0 << "abcdef" << 6 << chars << true;
        QTest::newRow("stored too long in bytes, a paste")
            << "가나다" << "가나xy다" << 0 << 4 << "가나다" << 2 << bytes << true;
        // Five characters still exceed the limit of three, but the edit only took something away
        // and is accepted. Nothing was cut, so wasOver is false as well.
        QTest::newRow("stored too long, shortened") << "abcdef" << "abcde" << 3 << 0 << "abcde" << 5 << none << false;
        QTest::newRow("stored too long, a part replaced by less")
            << "abcdef" << "aXf" << 3 << 0 << "aXf" << 2 << none << false;
        // Only a and f were not touched. They leave one place of three, which goes to W, the first
        // character of the replacement.
        QTest::newRow("stored too long, a part replaced by more")
            << "abcdef" << "aWXYZ!f" << 3 << 0 << "aWf" << 2 << chars << true;
        // Thirty syllables (60 bytes) in a box of 50: ten of them replaced by a paste of 26
        // letters keeps the ten that fit beside the twenty syllables not touched.
        QTest::newRow("stored too long in bytes, a part replaced by more")
            << QString(30, QChar(u'공')) << QString(10, QChar(u'공')) + "abcdefghijklmnopqrstuvwxyz" + QString(10, QChar(u'공'))
            << 0 << 50 << QString(10, QChar(u'공')) + "abcdefghij" + QString(10, QChar(u'공')) << 20 << bytes << true;
        // One place is left beside the a, but the emoji needs two units, so nothing of it is kept.
        QTest::newRow("a pair stays whole") << "a" << QStringLiteral("a\U0001F600") << 2 << 0 << "a" << 1 << chars
                                            << false;
    }
    void holdEdit() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, chars);
        QFETCH(int, bytes);
        const HeldEdit h = HoldEdit(before, after, chars, bytes);
        QTEST(h.text, "kept");
        QTEST(h.caret, "caret");
        // The cut and wasOver are checked apart from the text, because the same kept text can come
        // from different limits.
        QTEST(int(h.cut), "cut");
        QTEST(h.wasOver, "wasOver");
    }
};

ORDAVO_TEST_MAIN(TestTextFormat)
#include "tst_textformat.moc"
