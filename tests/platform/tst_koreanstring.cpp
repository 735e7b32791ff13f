/*
 * Checks the string helpers that measure, cut and pad text by its byte length in a double-byte
 * Korean code page, where a Hangul syllable takes two bytes and an ASCII character one. Qt Test
 * calls each test slot once per row of the slot with the same name plus "_data", and QFETCH reads
 * that row's columns by name. Message boxes are recorded in a shared test environment, so a case
 * can check that a box appeared or that none did.
 */
#include "platform/KoreanString.h"
#include "platform/TextUtil.h"
#include "support/TestSupport.h"

using namespace platform;

class TestKoreanString : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test runs this before every test function and every data row, so boxes recorded by one
    // row can't upset the box counts of the next.
    void init() { testing::Env().messages->boxes.clear(); }

    void lenB_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("bytes");
        QTest::newRow("hangul and ascii") << QStringLiteral("가a") << 3;
        QTest::newRow("empty") << QString() << 0;
        // Both syllables lie outside the basic KS X 1001 set and exist only in the UHC extension,
        // yet each still takes two bytes.
        QTest::newRow("uhc syllable") << QStringLiteral("갂똠") << 4;
        QTest::newRow("unmappable counts as ?") << QStringLiteral("₩1") << 2;
    }
    void lenB() {
        QFETCH(QString, text);
        QFETCH(int, bytes);
        QCOMPARE(KLenB(text), bytes);
    }

    // Which function, the text, the numbers and the expected part; a cut never splits a
    // double-byte character.
    void cut_data() {
        QTest::addColumn<QString>("fn");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<QString>("expected");
        const QString gnd = QStringLiteral("가나다");
        // Three bytes hold 가 and half of 나; the half is dropped and a space fills its byte, so the
        // result is still three bytes long.
        QTest::newRow("left split pads") << "left" << gnd << 3 << 0 << QStringLiteral("가 ");
        QTest::newRow("left split noPad") << "left" << gnd << 3 << 1 << QStringLiteral("가");
        QTest::newRow("left even") << "left" << gnd << 4 << 0 << QStringLiteral("가나");
        // Padding replaces only a split character: text shorter than the limit is not widened to
        // it.
        QTest::newRow("left fits, no padding") << "left"
                                               << "ab" << 5 << 0 << "ab";
        QTest::newRow("left 1 byte pads") << "left" << QStringLiteral("가나") << 1 << 0 << " ";
        QTest::newRow("left 1 byte noPad") << "left" << QStringLiteral("가나") << 1 << 1 << "";
        QTest::newRow("left 0") << "left"
                                << "abc" << 0 << 0 << "";
        // The emoji is a surrogate pair in UTF-16; after "a" it must be left out entirely, not cut
        // to a lone surrogate.
        QTest::newRow("left keeps emoji whole")
            << "left" << QStringLiteral("a\U0001F600b") << 2 << 1 << "a";
        // The last three bytes are the trail byte of 나 and all of 다; the right cut drops the half
        // without padding.
        QTest::newRow("right split") << "right" << gnd << 3 << 0 << QStringLiteral("다");
        QTest::newRow("right mixed")
            << "right" << QStringLiteral("a가") << 2 << 0 << QStringLiteral("가");
        QTest::newRow("right whole")
            << "right" << QStringLiteral("a가") << 9 << 0 << QStringLiteral("a가");
        // Positions count bytes from 1: a is 1, 가 is 2 and 3, 나 is 4 and 5. A start on byte 3
        // yields the whole 가.
        QTest::newRow("mid on trail byte")
            << "mid" << QStringLiteral("a가나") << 3 << 2 << QStringLiteral("가");
        QTest::newRow("mid split at end")
            << "mid" << QStringLiteral("a가나") << 2 << 3 << QStringLiteral("가");
        QTest::newRow("mid beyond") << "mid"
                                    << "abc" << 4 << 1 << "";
        // A count of 0 means everything from the start position on.
        QTest::newRow("mid to end")
            << "mid" << QStringLiteral("a가나") << 2 << 0 << QStringLiteral("가나");
        QTest::newRow("mid ascii") << "mid"
                                   << "abcdef" << 2 << 3 << "bcd";
    }
    // The meaning of b depends on the function: the no-padding flag for left, the byte count for
    // mid, unused for right.
    void cut() {
        QFETCH(QString, fn);
        QFETCH(QString, text);
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(QString, expected);
        QString got;
        if (fn == "left") got = KLeft(text, a, b != 0);
        if (fn == "right") got = KRight(text, a);
        if (fn == "mid") got = KMid(text, a, b);
        QCOMPARE(got, expected);
    }

    void lpad_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("fill");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero fill") << "7" << 2 << "0"
                                   << "07";
        QTest::newRow("cut") << "123" << 2 << "0"
                             << "12";
        QTest::newRow("hangul by bytes")
            << QStringLiteral("가") << 3 << " " << QStringLiteral(" 가");
        // The byte left by the split 나 becomes a space, not the fill character "0".
        QTest::newRow("cut splits hangul")
            << QStringLiteral("가나") << 3 << "0" << QStringLiteral("가 ");
        QTest::newRow("first fill char") << "5" << 3 << "xy"
                                         << "xx5";
        // No padding is needed here, so the empty fill is accepted and no box appears.
        QTest::newRow("exact width, empty fill") << "ab" << 2 << ""
                                                 << "ab";
    }
    void lpad() {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, fill);
        QFETCH(QString, expected);
        QCOMPARE(LPad(text, width, fill), expected);
        QVERIFY(testing::Env().messages->boxes.isEmpty());
    }

    // With padding needed but nothing to pad with, the call reports error 5 in a box and returns
    // an empty string.
    void lpadEmptyFillShowsBox() {
        QCOMPARE(LPad("7", 3, QString()), QString());
        QCOMPARE(testing::Env().messages->boxes.size(), 1);
        QCOMPARE(testing::Env().messages->boxes[0].text,
                 QStringLiteral("Error 5 (Invalid procedure call or argument) in procedure LPad of "
                                "Class Module CKoreanString"));
        QCOMPARE(testing::Env().messages->boxes[0].buttons(), 0);
    }

    void textHelpers() {
        // An empty search text counts as not found, unlike in QString::contains, which returns
        // true for it.
        QVERIFY(!ContainsStr("abc", ""));
        QVERIFY(!ContainsStr("abc", "B"));
        QVERIFY(!ContainsStr("", "a"));
        QVERIFY(ContainsStr(QStringLiteral("볼트M8"), "M8"));
        // QCOMPARE treats null and empty strings as equal, so this doesn't pin down which of the
        // two comes back.
        QCOMPARE(NullToStr(QVariant()), QString());
        QCOMPARE(NullToStr(QVariant(5)), QStringLiteral("5"));
        QCOMPARE(NullToStr(QVariant(2.5)), QStringLiteral("2.5"));
        QCOMPARE(NullToStr(QVariant(QString())), QString());
        QCOMPARE(NameWithNorm(QStringLiteral("볼트"), QStringLiteral("M8")),
                 QStringLiteral("볼트(M8)"));
        QCOMPARE(NameWithNorm(QStringLiteral("볼트"), QString()), QStringLiteral("볼트"));
        QCOMPARE(NameWithNorm(QStringLiteral("볼트"), QVariant()), QStringLiteral("볼트"));
    }
};

ORDAVO_TEST_MAIN(TestKoreanString)
#include "tst_koreanstring.moc"
