/*
 * Checks the conversion between QString and CP949 bytes in both directions, along with the byte
 * count and the list of characters the code page lacks. The table-driven cases pin down exact
 * bytes and text: encoding replaces what it cannot map with "?", decoding puts U+FFFD for
 * malformed bytes and ends at the first NUL. A randomized test then runs both directions over
 * mixed ASCII and Hangul, where the two must be exact inverses.
 */
#include <QRandomGenerator>
#include <utility>

#include "platform/Cp949.h"
#include "support/TestSupport.h"

using platform::AnsiLength;
using platform::FromAnsi;
using platform::ToAnsi;

class TestCp949 : public QObject {
    Q_OBJECT
private slots:
    void encode_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << QStringLiteral("abc 123'\\") << QByteArray("abc 123'\\");
        QTest::newRow("ga") << QStringLiteral("가") << QByteArray("\xB0\xA1");
        // A UHC syllable outside EUC-KR's 2,350: the reason the codec is CP949.
        QTest::newRow("gak") << QStringLiteral("갂") << QByteArray("\x81\x41");
        QTest::newRow("ttom") << QStringLiteral("똠") << QByteArray("\x8C\x63");
        QTest::newRow("won sign unmapped") << QStringLiteral("₩1") << QByteArray("?1");
        // Must not turn into an ASCII apostrophe, which would undo SQL escaping.
        QTest::newRow("modifier apostrophe") << QStringLiteral("a\u02BCb") << QByteArray("a?b");
        // The emoji is two UTF-16 units and each becomes its own "?", so the two units of text
        // after "x" give two bytes.
        QTest::newRow("emoji") << QStringLiteral("x\U0001F600") << QByteArray("x??");
    }
    void encode() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(ToAnsi(text), bytes);
        QCOMPARE(AnsiLength(text), bytes.size());
        // A "?" may stand for a lost character, so the way back is compared only for rows without
        // one.
        if (!bytes.contains('?')) QCOMPARE(FromAnsi(bytes), text);
    }

    void unmappable_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("chars");
        // The "?" here is a real character of the text and must not be taken for a replacement.
        QTest::newRow("korean and ascii") << QStringLiteral("갂똠 가'?") << QStringList();
        QTest::newRow("each once, in order") << QStringLiteral("☃눈☃ ễ") << QStringList{"☃", "ễ"};
        // The surrogate pair is reported whole and once, although ToAnsi writes two "?" for it.
        QTest::newRow("emoji is one character") << QStringLiteral("a\U0001F600b\U0001F600")
                                                << QStringList{QStringLiteral("\U0001F600")};
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QStringList{QString(QChar(0xD800))};
    }
    void unmappable() {
        QFETCH(QString, text);
        QFETCH(QStringList, chars);
        QCOMPARE(platform::UnmappableCharacters(text), chars);
    }

    void decode_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // The explicit length keeps the bytes after the NUL in the array; without it the
        // QByteArray itself would stop at "ab".
        QTest::newRow("cut at NUL") << QByteArray("ab\0cd", 5) << QStringLiteral("ab");
        QTest::newRow("hangul then NUL") << QByteArray("\xB0\xA1\0\xB0\xA1", 5) << QStringLiteral("가");
        QTest::newRow("lone lead byte at end") << QByteArray("a\xB0") << QStringLiteral("a\uFFFD");
        // Just the lead byte is replaced: 0x20 cannot be a trail byte, so it is decoded again as a
        // blank.
        QTest::newRow("bad trail") << QByteArray("\xB0\x20z") << QStringLiteral("\uFFFD z");
        QTest::newRow("0xFF") << QByteArray("\xFF") << QStringLiteral("\uFFFD");
        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("long ascii") << QByteArray("P0001-2026-01-01 code 88123") << QStringLiteral("P0001-2026-01-01 code 88123");
        QTest::newRow("hangul after eight ascii") << QByteArray("12345678\xB0\xA1xyz") << QStringLiteral("12345678가xyz");
        // The lead byte is at index 7 and its trail at index 8, on either side of an eight-byte
        // step. The literal is split because "\xA1a" would be read as one longer hex escape.
        QTest::newRow("pair across eight") << QByteArray("1234567\xB0\xA1" "abcdefgh") << QStringLiteral("1234567가abcdefgh");
        QTest::newRow("NUL in a long ascii run") << QByteArray("abcdefghij\0klmnopqrst", 21) << QStringLiteral("abcdefghij");
        QTest::newRow("lead byte at the end of a run") << QByteArray("abcdefgh\xB0") << QStringLiteral("abcdefgh\uFFFD");
    }
    void decode() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(FromAnsi(bytes), text);
    }

    // ASCII runs of every length next to two-byte characters, so that each run ends at every
    // place of a step of eight bytes (decoding) or four characters (encoding).
    void mixedRuns() {
        const std::pair<const char*, const char16_t*> hangul[] = {
            {"\xB0\xA1", u"가"}, {"\x81\x41", u"갂"}, {"\x8C\x63", u"똠"}, {"\xC7\xD1", u"한"}};
        // The fixed seed repeats the same 3000 strings on each run, so a failure can be
        // reproduced.
        QRandomGenerator rng(34);
        for (int i = 0; i < 3000; ++i) {
            QByteArray bytes;
            QString text;
            // One to six parts, each with 0 to 19 ASCII characters before a two-byte one; a run of
            // 0 puts two Hangul side by side.
            for (int part = int(rng.bounded(6)); part >= 0; --part) {
                for (int k = int(rng.bounded(20)); k > 0; --k) {
                    // Gives 0x20 to 0x7E, so no NUL can cut the decoded text short.
                    const char c = char(0x20 + rng.bounded(0x5F));
                    bytes += c;
                    text += QLatin1Char(c);
                }
                const auto& h = hangul[rng.bounded(4)];
                bytes += h.first;
                text += QString::fromUtf16(h.second);
            }
            QCOMPARE(FromAnsi(bytes), text);
            QCOMPARE(ToAnsi(text), bytes);
        }
    }
};

ORDAVO_TEST_MAIN(TestCp949)
#include "tst_cp949.moc"
