/*
 * Checks the platform functions that turn text into doubles, doubles into display text, and round
 * to decimal places. Most tests are table-driven: a slot ending in _data fills rows, and the slot
 * of the same name runs once per row, fetching columns by name. Two tests instead run many
 * generated values from a fixed seed against a second way of getting the answer. Where the last
 * bit or the sign of a zero matters, values are compared by memcmp, == or signbit, since QCOMPARE
 * on doubles allows a small difference. No test leaves state for another.
 */
#include <QRandomGenerator>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/AppError.h"
#include "platform/Cp949.h"
#include "platform/NumberFormat.h"
#include "support/TestSupport.h"

using namespace platform;

// QtTest finds the tests through the meta-object: each private slot is a test, except that one
// ending in _data supplies the rows for its namesake. Renaming one of such a pair without the
// other leaves the test without its rows, and the column names must match those in QFETCH.
class TestNumberFormat : public QObject {
    Q_OBJECT
  private slots:
    // The rule behind the rows: reading starts at the front, skips blanks, and stops at the first
    // character that cannot continue the number. If no digit was read by then the result is 0, not
    // an error.
    void val_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("word") << "abc" << 0.0;
        QTest::newRow("plain") << "7" << 7.0;
        QTest::newRow("trailing text") << "12abc" << 12.0;
        QTest::newRow("blanks and sign") << "  -3.5 kg" << -3.5;
        // The blanks between digits join them, so "1 234 5" reads as 12345; the x then ends the
        // number.
        QTest::newRow("blanks inside are skipped") << " 1 234 5x" << 12345.0;
        QTest::newRow("second point ends") << "1.2.3" << 1.2;
        QTest::newRow("comma ends") << "1,234" << 1.0;
        QTest::newRow("exponent") << "1.5e3x" << 1500.0;
        // An e counts as an exponent only with digits after it, so here the number is just the 2.
        QTest::newRow("e without digits") << "2e" << 2.0;
        QTest::newRow("sign only") << "-" << 0.0;
        QTest::newRow("hangul") << QStringLiteral("삼") << 0.0;
        QTest::newRow("decimal text of the server") << "12000.00" << 12000.0;
    }
    void val() {
        QFETCH(QString, text);
        QFETCH(double, expected);
        QCOMPARE(Val(text), expected);
        // The same row goes through the byte reader too, so the two readers cannot drift apart on
        // any row of the table.
        const QByteArray bytes = ToAnsi(text);
        QCOMPARE(ValAnsi(bytes.constData(), bytes.size()), expected);
    }

    // The bytes of a value read as their decoded text reads, also where the quick path for plain
    // numbers does not apply.
    void valAnsi_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<double>("expected");
        // The literal is split because "\034" would be read as one octal escape. The length 5 is
        // passed because without it QByteArray would stop at the NUL and the digits after it would
        // never be tested.
        QTest::newRow("NUL ends the number") << QByteArray("12\0" "34", 5) << 12.0;
        QTest::newRow("NUL first") << QByteArray("\0" "5", 2) << 0.0;
        QTest::newRow("hangul after digits") << QByteArray("12\xB0\xA1") << 12.0;
        QTest::newRow("trailing space") << QByteArray("7 ") << 7.0;
        // One digit more than 15, yet below 2^53 (9007199254740992), so a double still holds it
        // exactly.
        QTest::newRow("sixteen digits") << QByteArray("1234567890123456") << 1234567890123456.0;
        QTest::newRow("point without digits after") << QByteArray("5.") << 5.0;
    }
    void valAnsi() {
        QFETCH(QByteArray, bytes);
        QFETCH(double, expected);
        QCOMPARE(ValAnsi(bytes.constData(), bytes.size()), expected);
        QCOMPARE(Val(FromAnsi(bytes)), expected);
    }

    // Plain decimal texts (the form the server sends numbers in) read to the very double that
    // reading their digits in full gives, sign of zero aside.
    void valOfPlainDecimalsIsExact() {
        // The fixed texts cover signed zeros, leading and trailing zeros, and lengths on both
        // sides of 15 digits; the random ones added below have at most 15.
        QStringList texts = {"0", "-0", "-0.00", "+7", "000123", "0.1", "0.10", "1000.50", "-2.675",
                             "999999999999999", "99999999999999.9", "0.000000000000001", "1234567890123456",
                             "12345678901234567.5"};
        // The fixed seed gives the same texts in each run, so a failure can be repeated.
        QRandomGenerator rng(34);
        for (int i = 0; i < 20000; ++i) {
            // digits is 1 to 15 and decimals 0 to digits - 1, so at least one digit stands before
            // the point. With 5 digits and 2 decimals the point goes in before index 3, as in
            // 123.45.
            const int digits = 1 + int(rng.bounded(15)), decimals = int(rng.bounded(digits));
            QString t = rng.bounded(2) ? QStringLiteral("-") : QString();
            for (int d = 0; d < digits; ++d) {
                if (d == digits - decimals && decimals > 0) t += QLatin1Char('.');
                t += QLatin1Char(char('0' + rng.bounded(10)));
            }
            texts << t;
        }
        for (const QString& t : texts) {
            // Adding 0.0 turns -0.0 into +0.0 and changes no other value. "-0.00" is therefore
            // expected to read as plain zero, and memcmp would fail on a negative one.
            const double expected = std::strtod(t.toLatin1().constData(), nullptr) + 0.0;
            const double got = Val(t);
            // memcmp compares the bits, so an error in the last place fails. The message prints 17
            // significant digits, enough to tell any two different doubles apart.
            QVERIFY2(std::memcmp(&got, &expected, sizeof got) == 0,
                     qPrintable(t + QStringLiteral(": ") + QString::number(got, 'g', 17)));
            const QByteArray bytes = t.toLatin1();
            const double fromBytes = ValAnsi(bytes.constData(), bytes.size());
            QVERIFY2(std::memcmp(&fromBytes, &expected, sizeof got) == 0, qPrintable(t));
        }
    }

    // CDbl is the strict reader: blanks around the number are accepted, but text that is not
    // wholly a number raises an AppError.
    void cdbl() {
        QCOMPARE(CDbl(" 12.5 "), 12.5);
        QCOMPARE(CDbl("-0.25"), -0.25);
        // Every form a read gives is the value the C locale's conversion gives, to the bit (the
        // sign of a zero included).
        for (const char* t : {"1250", " 21000 ", "-810", "007", "0.1", "1000.50", "-0.0", "0", "+5", "123456789012345",
                              "1234567890123456", "0.000000000000001", "1e3", "5."}) {
            // No 0.0 is added here, unlike in the Val test: "-0.0" must come back as negative
            // zero.
            const double got = CDbl(QString::fromLatin1(t)), expected = QString::fromLatin1(t).trimmed().toDouble();
            QVERIFY2(std::memcmp(&got, &expected, sizeof got) == 0, t);
        }
        // Val reads these same texts as 0, 0 and 12; CDbl must refuse all three.
        for (const char* bad : {"", "abc", "12abc"}) {
            try {
                CDbl(QString::fromLatin1(bad), QStringLiteral("here"));
                // Reached only when CDbl did not throw. QFAIL records the failure and leaves the
                // test.
                QFAIL(bad);
            } catch (const AppError& e) {
                QCOMPARE(e.Number(), 13L);
                // The second argument of CDbl comes back as the source of the error, which lets a
                // caller name the place that failed.
                QCOMPARE(e.Source(), QStringLiteral("here"));
            }
        }
    }

    // The zero flag matters only without decimals: it picks "#,##0" over "#,###". With decimals
    // the mask has a 0 before the point even when the flag is false.
    void decFormat_data() {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("comma");
        QTest::addColumn<bool>("zero");
        QTest::addColumn<QString>("mask");
        QTest::newRow("2 comma") << 2 << true << false << "#,##0.##";
        QTest::newRow("0 comma") << 0 << true << false << "#,###";
        QTest::newRow("0 zero") << 0 << false << true << "0";
        QTest::newRow("3 plain") << 3 << false << false << "0.###";
        QTest::newRow("0 comma zero") << 0 << true << true << "#,##0";
    }
    void decFormat() {
        QFETCH(int, decimals);
        QFETCH(bool, comma);
        QFETCH(bool, zero);
        QFETCH(QString, mask);
        QCOMPARE(GetDecFormat(decimals, comma, zero), mask);
    }

    void formatNum_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("comma");
        QTest::addColumn<bool>("zero");
        QTest::addColumn<QString>("expected");
        QTest::newRow("fraction") << 1234.5 << 2 << true << false << "1,234.5";
        // FormatNum drops a point with no decimals after it; FormatMask with the mask "#,##0.##"
        // keeps it and gives "1,234." for the same value.
        QTest::newRow("whole drops point") << 1234.0 << 2 << true << false << "1,234";
        QTest::newRow("rounds up to whole") << 1.999 << 2 << true << false << "2";
        QTest::newRow("zero shown") << 0.0 << 2 << true << true << "0";
        QTest::newRow("zero hidden") << 0.0 << 2 << true << false << "";
        // Whether a value counts as zero is decided after rounding: 0.4 at 0 decimals shows as
        // zero, and with the flag false that is an empty text.
        QTest::newRow("below one, no decimals") << 0.4 << 0 << false << false << "";
        // The double nearest to 2.675 lies slightly below it, so rounding the binary value would
        // give 2.67. The expected 2.68 follows the decimal text.
        QTest::newRow("half away from zero") << 2.675 << 2 << false << false << "2.68";
        QTest::newRow("negative grouped") << -1234567.891 << 2 << true << false << "-1,234,567.89";
        // The zero flag is false, but the value still has a digit to show at two decimals, so it
        // is not hidden and keeps its leading 0.
        QTest::newRow("leading zero with decimals") << 0.05 << 2 << true << false << "0.05";
        QTest::newRow("millions") << 1234567.0 << 0 << true << false << "1,234,567";
        QTest::newRow("three digits, no comma") << 999.0 << 0 << true << false << "999";
        // A negative value that shows only zeros carries no minus sign.
        QTest::newRow("negative rounds to zero") << -0.001 << 2 << true << true << "0";
        QTest::newRow("negative below one, hidden") << -0.4 << 0 << false << false << "";
        QTest::newRow("negative zero") << -0.0 << 0 << false << true << "0";
        QTest::newRow("whole, no comma") << 1234567.0 << 2 << false << true << "1234567";
        QTest::newRow("negative whole grouped") << -1000.0 << 0 << true << true << "-1,000";
        QTest::newRow("largest exact whole") << 999999999999999.0 << 0 << true << false << "999,999,999,999,999";
        // 1e15 takes 16 digits to write, one more than the row above, and must still be grouped
        // and not switch to exponent form.
        QTest::newRow("whole of 16 digits") << 1e15 << 0 << true << false << "1,000,000,000,000,000";
    }
    void formatNum() {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(bool, comma);
        QFETCH(bool, zero);
        QFETCH(QString, expected);
        QCOMPARE(FormatNum(value, decimals, comma, zero), expected);
    }

    void formatMask_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("expected");
        // Digits fill the places from the right and the hyphen stays where the mask has it: 04
        // goes after it, 2023 before.
        QTest::newRow("month") << 202304.0 << "0000-00"
                               << "2023-04";
        QTest::newRow("opening month") << 0.0 << "0000-00"
                                       << "0000-00";
        QTest::newRow("point kept") << 1234.0 << "#,##0.##"
                                    << "1,234.";
        QTest::newRow("fixed places") << 1.5 << "0.00"
                                      << "1.50";
        // At two places 9.996 becomes 10.00. The carry adds an integer digit, the optional zeros
        // go, and the point stays.
        QTest::newRow("carry into integer") << 9.996 << "0.##"
                                            << "10.";
        QTest::newRow("padded") << 7.0 << "000"
                                << "007";
        // A mask with too few integer places does not cut the number; the surplus digits are
        // written in front.
        QTest::newRow("more digits than places") << 12345.0 << "00"
                                                 << "12345";
        // Whole numbers, as a number cell's mask shows them.
        QTest::newRow("whole grouped") << 1234567.0 << "#,##0"
                                       << "1,234,567";
        QTest::newRow("whole negative places") << -1234567.0 << "#,##0.00"
                                               << "-1,234,567.00";
        QTest::newRow("zero places") << 0.0 << "#,##0.00"
                                     << "0.00";
        QTest::newRow("negative zero") << -0.0 << "#,##0"
                                       << "0";
        QTest::newRow("zero optional") << 0.0 << "#,###"
                                       << "";
        QTest::newRow("fifteen digits") << -999999999999999.0 << "0.0"
                                        << "-999999999999999.0";
        // The text carries 15 significant digits, so the sixteenth is rounded away: ...3456
        // becomes ...3460.
        QTest::newRow("sixteen digits") << 1234567890123456.0 << "0"
                                        << "1234567890123460";
    }
    void formatMask() {
        QFETCH(double, value);
        QFETCH(QString, mask);
        QFETCH(QString, expected);
        QCOMPARE(FormatMask(value, mask), expected);
    }

    // Negative digits round to the left of the point: -1 to tens, -2 to hundreds. Signs mirror:
    // "off" takes halves away from zero, "up" goes away from zero and "down" towards it.
    void rounding_data() {
        QTest::addColumn<QString>("fn");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("digits");
        QTest::addColumn<double>("expected");
        // 2.675 * 100 is stored just below 267.5: the 15-digit text step makes it round up.
        QTest::newRow("off 2.675") << "off" << 2.675 << 2.0 << 2.68;
        QTest::newRow("off -2.5") << "off" << -2.5 << 0.0 << -3.0;
        QTest::newRow("off tens") << "off" << 1234.0 << -1.0 << 1230.0;
        QTest::newRow("off 1.005") << "off" << 1.005 << 2.0 << 1.01;
        QTest::newRow("off hundreds up") << "off" << 12350.0 << -2.0 << 12400.0;
        QTest::newRow("up 1.01") << "up" << 1.01 << 1.0 << 1.1;
        // "up" ignores a rest below a tenth of the last kept unit. At 1 decimal the unit is 0.1:
        // 1.01 leaves 0.01, a full tenth of it, and goes up to 1.1, while 1.001 leaves 0.001 and
        // stays 1.0.
        QTest::newRow("up 1.001") << "up" << 1.001 << 1.0 << 1.0;
        QTest::newRow("up -1.01") << "up" << -1.01 << 1.0 << -1.1;
        QTest::newRow("up 1234.05") << "up" << 1234.05 << 0.0 << 1234.0;
        QTest::newRow("up 1234.1") << "up" << 1234.1 << 0.0 << 1235.0;
        QTest::newRow("up hundreds") << "up" << 12345.0 << -2.0 << 12400.0;
        // The same threshold at hundreds is 10: the rest 5 is dropped here, while the rest 45 of
        // 12345 above carries to 12400.
        QTest::newRow("up hundreds small rest") << "up" << 12305.0 << -2.0 << 12300.0;
        QTest::newRow("down 0.29") << "down" << 0.29 << 2.0 << 0.29;
        QTest::newRow("down -1.29") << "down" << -1.29 << 1.0 << -1.2;
        QTest::newRow("down tens") << "down" << 12345.0 << -1.0 << 12340.0;
        // Large values: the scaled value passes 1e14, where a rounding on the binary value
        // changed whole numbers.
        QTest::newRow("off whole number at 3") << "off" << 484622849481.0 << 3.0 << 484622849481.0;
        QTest::newRow("up negative whole number at 3")
            << "up" << -574702586223.0 << 3.0 << -574702586223.0;
        QTest::newRow("off 123456789012.3456 at 3")
            << "off" << 123456789012.3456 << 3.0 << 123456789012.346;
        // The value has 16 digits and no fraction, so it must come back unchanged; cutting it to
        // 15 digits would alter its end.
        QTest::newRow("down whole number of 16 digits")
            << "down" << 1234567890123456.0 << 2.0 << 1234567890123456.0;
        // Above 2^53 neighbouring doubles are 2 apart, so this whole number is exact and any slip
        // in scaling would show.
        QTest::newRow("off 2^53 + 2") << "off" << 9007199254740994.0 << 0.0 << 9007199254740994.0;
        QTest::newRow("off 1e20 at 5") << "off" << 1e20 << 5.0 << 1e20;
        // Carries through nines, and a value computed with a representation error below its
        // 15 digits (0.58 * 100 is 57.99999999999999).
        QTest::newRow("off carry") << "off" << 999.95 << 1.0 << 1000.0;
        QTest::newRow("up carry") << "up" << -9.99 << 1.0 << -10.0;
        QTest::newRow("down computed price") << "down" << 0.58 * 100 << 0.0 << 58.0;
        QTest::newRow("off tiny") << "off" << 1e-20 << 2.0 << 0.0;
    }
    void rounding() {
        QFETCH(QString, fn);
        QFETCH(double, value);
        QFETCH(double, digits);
        QFETCH(double, expected);
        // A row whose fn matches none of the three names would leave got at 0.
        double got = 0;
        if (fn == "off") got = RoundOff(value, digits);
        if (fn == "up") got = RoundUp(value, digits);
        if (fn == "down") got = RoundDown(value, digits);
        // Exactly: QCOMPARE would take doubles equal within 12 significant digits.
        QVERIFY2(got == expected, qPrintable(QString::number(got, 'g', 17)));
    }

    // 20,000 values n / 10^k (n up to 15 digits) at -4 to 8 decimals against an oracle that
    // works in whole numbers: every value a 15-digit decimal text holds rounds exactly.
    void roundingMatchesDecimalOracle() {
        using Int = __int128;
        // 128-bit integers are needed: n below 10^15 times up to 10^8 reaches 23 digits, more than
        // 64 bits hold.
        auto pow10 = [](int n) {
            Int p = 1;
            while (n-- > 0) p *= 10;
            return p;
        };
        // Writes a whole number in decimal for the 128-bit type. The do loop runs at least once so
        // that 0 gives "0". v must not be negative; callers put the sign in front themselves.
        auto text = [](Int v) {
            std::string t;
            do {
                t.insert(t.begin(), char('0' + int(v % 10)));
                v /= 10;
            } while (v > 0);
            return t;
        };
        QRandomGenerator rng(20240315);
        const char* const names[] = {"RoundOff", "RoundUp", "RoundDown"};
        // Added to the rest before cutting: 5 tenths rounds halves up, 9 tenths lifts any rest of
        // at least one tenth, 0 just cuts. The order must match names and the choice by fn below.
        const int offsets[] = {5, 9, 0};  // tenths of the last kept unit
        for (int i = 0; i < 20000; ++i) {
            // Drawing the width first makes short numbers as frequent as long ones; a single draw
            // below 10^15 would give nearly only long ones.
            const int width = 1 + int(rng.bounded(15));
            const qint64 n = qint64(rng.bounded(quint64(pow10(width))));
            const bool negative = rng.bounded(2) == 1;
            const int k = int(rng.bounded(9));
            const int d = int(rng.bounded(13)) - 4;
            const int fn = int(rng.bounded(3));
            // Parsing the text, such as "2675e-3", gives the double nearest to the decimal value
            // in one step, with no arithmetic of the test's own adding an error.
            const double value =
                QByteArray::fromStdString((negative ? "-" : "") + text(n) + "e-" + std::to_string(k))
                    .toDouble();
            Int whole;
            // whole counts units of 10^-d. With d at least k no digit is dropped, so n is only
            // scaled up.
            if (d >= k) {
                whole = Int(n) * pow10(d - k);
            } else {
                const Int p = pow10(k - d);
                // For 2.675 at 2 decimals n = 2675, k = 3 and p = 10: the quotient is 267 and the
                // rest 5. RoundOff gets 5 * 10 + 5 * 10 = 100, which reaches 10 * p = 100, so
                // whole is 268. RoundDown gets 50 and keeps 267.
                whole = Int(n) / p + ((Int(n) % p) * 10 + offsets[fn] * p >= 10 * p ? 1 : 0);
            }
            // Zero is handled apart because "-0e-2" would parse to negative zero, while a result
            // of nothing must be positive zero.
            const double expected =
                whole == 0 ? 0.0
                           : QByteArray::fromStdString((negative ? "-" : "") + text(whole) +
                                                       "e" + std::to_string(-d))
                                 .toDouble();
            const double got = fn == 0   ? RoundOff(value, d)
                               : fn == 1 ? RoundUp(value, d)
                                         : RoundDown(value, d);
            // -0.0 == 0.0 is true, so the sign is compared separately.
            if (got != expected || std::signbit(got) != std::signbit(expected))
                QFAIL(qPrintable(QStringLiteral("%1(%2, %3) gave %4, expected %5")
                                     .arg(QLatin1String(names[fn]))
                                     .arg(value, 0, 'g', 17)
                                     .arg(d)
                                     .arg(got, 0, 'g', 17)
                                     .arg(expected, 0, 'g', 17)));
        }
    }

    // A negative value that rounds to nothing is 0, not -0 (which would print as "-0").
    void roundingNeverGivesNegativeZero() {
        // Each call reaches zero its own way: below a half, cut towards zero, below the one-tenth
        // threshold of RoundUp, and cut at one decimal.
        for (double r :
             {RoundOff(-0.4, 0), RoundDown(-0.9, 0), RoundUp(-0.05, 0), RoundDown(-0.04, 1)}) {
            QCOMPARE(r, 0.0);
            // The comparison above also passes for -0.0; only the sign bit tells the two zeros
            // apart.
            QVERIFY(!std::signbit(r));
        }
    }
};

// The Q_OBJECT class is defined in a .cpp, so the moc output has to be included after it, or its
// meta-object would be missing at link time.
ORDAVO_TEST_MAIN(TestNumberFormat)
#include "tst_numberformat.moc"
