// The string builder, Base64 and the SHA digests.
#include <QtTest>

#include "platform/AppError.h"
#include "platform/Cp949.h"
#include "shell/Base64.h"
#include "shell/cSHAAlgorithm.h"
#include "shell/cStringBuilder.h"
#include "support/TestSupport.h"

using shell::cStringBuilder;
using testing::Env;

// Checks three text helpers against fixed expected values: a growing string builder, Base64 in
// both directions, and SHA-1 and SHA-256 over strings. The builder and padding cases are written
// out as steps, while the Base64 and digest cases are tables in which a _data slot fills the rows
// and the slot of the same name runs once per row. Builder errors arrive as exceptions, but Base64
// errors arrive as recorded message boxes, a list shared through Env() and emptied before each run
// so that earlier boxes cannot upset a count.
class TstCodecs : public QObject {
    Q_OBJECT
  private slots:
    void init() { Env().messages->boxes.clear(); }

    // ---- string builder ----

    void builderGrowsInChunks() {
        cStringBuilder sb;
        QCOMPARE(sb.toString(), QString(""));
        QCOMPARE(sb.Length(), 0);
        // Nothing is allocated until the first append, and from then on capacity counts whole
        // chunks: one character takes 8192.
        QCOMPARE(sb.Capacity(), 0);
        QCOMPARE(sb.ChunkSize(), 8192);
        sb.Append("x");
        QCOMPARE(sb.Capacity(), 8192);
        QCOMPARE(sb.Length(), 1);

        cStringBuilder big;
        // One character more than a chunk, so the capacity must round up to two chunks, 2 x 8192 =
        // 16384.
        big.Append(QString(8193, u'a'));
        QCOMPARE(big.Capacity(), 16384);
        QCOMPARE(big.Length(), 8193);

        // Many small appends build the same text as one.
        cStringBuilder small;
        // A four-character chunk makes the loop outgrow its room many times. The pieces come to 10
        // x 2 + 90 x 3 = 290 characters, so the capacity ends at 292 or a higher multiple of 4.
        small.setChunkSize(4);
        QString expected;
        for (int i = 0; i < 100; ++i) {
            const QString piece = QString::number(i) + QStringLiteral("가");
            small.Append(piece);
            expected += piece;
        }
        QCOMPARE(small.toString(), expected);
        QCOMPARE(small.Capacity() % 4, 0);
        QVERIFY(small.Capacity() >= small.Length());
        small.AppendNL("z");
        QVERIFY(small.toString().endsWith("z\r\n"));
    }

    void builderEdits() {
        cStringBuilder sb;
        sb.setTheString("hello world");
        QCOMPARE(sb.Length(), 11);
        // Insert counts positions from 0: position 5 lies between "hello" and the blank. A
        // position equal to the length is valid too and appends.
        sb.Insert(5, ",");
        QCOMPARE(sb.toString(), QString("hello, world"));
        sb.Insert(sb.Length(), "!");
        QCOMPARE(sb.toString(), QString("hello, world!"));
        sb.Insert(0, ">");
        QCOMPARE(sb.toString(), QString(">hello, world!"));
        try {
            sb.Insert(sb.Length() + 1, "x");
            QFAIL("insert beyond the end must fail");
        } catch (const platform::AppError& e) {
            // One past the length raises error 9, and the comparison after the catch shows that a
            // refused insert leaves the text as it was.
            QCOMPARE(e.Number(), 9L);
        }
        QCOMPARE(sb.toString(), QString(">hello, world!"));

        sb.Remove(0, 1);
        sb.Remove(5, 1);
        QCOMPARE(sb.toString(), QString("hello world!"));
        // Removing nothing at the very end is allowed, so a start equal to the length is not an
        // error by itself.
        sb.Remove(sb.Length(), 0);
        QCOMPARE(sb.toString(), QString("hello world!"));
        // The text has 12 characters and 10 + 3 = 13 runs past them. The call throws instead of
        // removing the two that exist, and the text stays whole.
        QVERIFY_THROWS_EXCEPTION(platform::AppError, sb.Remove(10, 3));
        QCOMPARE(sb.toString(), QString("hello world!"));

        // An insert longer than a chunk still fits.
        cStringBuilder small;
        small.setChunkSize(2);
        small.Append("ab");
        // The result has 11 characters against a chunk of 2, so growing by a single chunk would
        // not make enough room.
        small.Insert(1, "123456789");
        QCOMPARE(small.toString(), QString("a123456789b"));

        // Find answers with a position counted from 1, unlike Insert and Remove, because 0 means
        // not found. "world" starts at offset 6 and is reported as 7.
        QCOMPARE(sb.Find("world"), 7);
        QCOMPARE(sb.Find("o", 6), 8);
        QCOMPARE(sb.Find("WORLD", 0, Qt::CaseInsensitive), 7);
        QCOMPARE(sb.Find("WORLD"), 0);
        QCOMPARE(sb.Find(" "), 6);  // the spare room is blanks too, but never matches

        sb.setTheString("");
        // Setting an empty text gives the storage back as well, not just the length.
        QCOMPARE(sb.Capacity(), 0);
        QCOMPARE(sb.toString(), QString(""));
    }

    void builderHeapMinimize() {
        cStringBuilder sb;
        sb.setChunkSize(4);
        sb.Append(QString(20, u'a'));
        sb.Remove(0, 18);
        // Remove shortens the text but keeps the room: 2 characters are left in a capacity of 20
        // until HeapMinimize cuts it to the one chunk they need.
        QCOMPARE(sb.Capacity(), 20);
        sb.HeapMinimize();
        QCOMPARE(sb.Capacity(), 4);
        QCOMPARE(sb.toString(), QString("aa"));
        sb.Clear();
        sb.HeapMinimize();
        QCOMPARE(sb.Capacity(), 0);
        QCOMPARE(sb.Length(), 0);
    }

    // ---- Base64 ----

    void base64_data() {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("one left over") << "f"
                                       << "Zg==";
        QTest::newRow("two left over") << "fo"
                                       << "Zm8=";
        QTest::newRow("whole groups") << "foobar"
                                      << "Zm9vYmFy";
        QTest::newRow("password") << "ftp!Pass#2026"
                                  << "ZnRwIVBhc3MjMjAyNg==";
        // The 24 bits split into 15, 35, 61 and 63, which are P, j, 9 and /, so the row reaches
        // the last character of the alphabet.
        QTest::newRow("all alphabet bits") << QString::fromLatin1("\x3e\x3f\x7f") << "Pj9/";
        // 99 of the 100 characters make 33 whole groups and the last one gives "eA==". At 136
        // characters the result is long enough to show any wrapping.
        QTest::newRow("long, no line breaks")
            << QString(100, u'x') << QString("eHh4").repeated(33) + "eA==";
    }
    void base64() {
        QFETCH(QString, plain);
        QFETCH(QString, encoded);
        QCOMPARE(shell::EncodeStr(plain), encoded);
        QCOMPARE(shell::DecodeStr(encoded), plain);
        QVERIFY(Env().messages->boxes.isEmpty());
    }

    void base64Decoding_data() {
        QTest::addColumn<QString>("encoded");
        QTest::addColumn<QString>("plain");
        // Only whole groups of four are decoded: "Zm9v" gives "foo", and the two characters after
        // it are dropped without an error.
        QTest::newRow("partial group ignored") << "Zm9vYm"
                                               << "foo";
        QTest::newRow("three left over") << "Zm9vYmF"
                                         << "foo";
        // The byte FF must come back as the single character U+00FF. Read as UTF-8 it would be
        // invalid.
        QTest::newRow("high bytes") << "/w==" << QString(QChar(0xFF));
    }
    void base64Decoding() {
        QFETCH(QString, encoded);
        QFETCH(QString, plain);
        QCOMPARE(shell::DecodeStr(encoded), plain);
        QVERIFY(Env().messages->boxes.isEmpty());
    }

    // Faults: the procedure's box and an empty answer.
    void base64Faults_data() {
        QTest::addColumn<bool>("encode");
        QTest::addColumn<QString>("text");
        QTest::newRow("hangul") << true << QStringLiteral("abc가");
        QTest::newRow("line break") << false << "Zm9v\r\nYmFy";
        QTest::newRow("blank") << false << "Zm9v YmFy";
        QTest::newRow("url-safe alphabet") << false << "Zm9-_mFy";
        // The tail adds nothing to the output, yet its characters are still checked, so a blank
        // there fails the whole call.
        QTest::newRow("blank in the ignored tail") << false << "Zm9vY ";
        QTest::newRow("hangul in base64") << false << QStringLiteral("Zm9v가");
    }
    void base64Faults() {
        QFETCH(bool, encode);
        QFETCH(QString, text);
        const QString result = encode ? shell::EncodeStr(text) : shell::DecodeStr(text);
        QCOMPARE(result, QString(""));
        // Exactly one box, so a fault is neither swallowed nor reported twice. Its text must name
        // the procedure that failed, which differs by direction.
        QCOMPARE(Env().messages->boxes.size(), 1);
        const QString procedure = encode ? "EncodeStr" : "DecodeStr";
        QVERIFY2(Env().messages->boxes[0].text.startsWith("Error "),
                 qPrintable(Env().messages->boxes[0].text));
        QVERIFY(Env().messages->boxes[0].text.endsWith(") in procedure " + procedure));
        QCOMPARE(Env().messages->boxes[0].buttons(), int(platform::vbOKOnly));
    }

    // ---- SHA ----

    void sha_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sha1");
        QTest::addColumn<QString>("sha256");
        QTest::newRow("empty")
            << ""
            << "da39a3ee5e6b4b0d3255bfef95601890afd80709"
            << "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
        QTest::newRow("abc") << "abc"
                             << "a9993e364706816aba3e25717850c26c9cd0d89d"
                             << "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
        // 55 bytes, the 80 marker and the 8-byte length fill 64 bytes exactly. One byte more
        // pushes the padding into a second block.
        QTest::newRow("55 bytes, one block")
            << QString(55, u'a') << "c1c8bbdc22796e28c0e15163d20899b65621d65a"
            << "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318";
        QTest::newRow("56 bytes, two blocks")
            << "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"
            << "84983e441c3bd26ebaae4aa1f95129e5e54670f1"
            << "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1";
        QTest::newRow("64 bytes")
            << QString(64, u'a') << "0098ba824b5c16427bd7a1122a5a442a25ec644d"
            << "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb";
        // CP949 B0 A1, not the UTF-8 EA B0 80 (whose digests are efd23dd5... and 64ee5293...).
        QTest::newRow("hangul over CP949")
            << QStringLiteral("가") << "3e14337db0c39f7f3223024ac693e96d79c00ae3"
            << "78fbe360deed3fd09565464bcfd57912e597015cee3fcf5ee0e256265a81b876";
    }
    void sha() {
        QFETCH(QString, text);
        QFETCH(QString, sha1);
        QFETCH(QString, sha256);
        shell::cSHAAlgorithm alg;
        QCOMPARE(alg.SHA1FromString(text), sha1);
        QCOMPARE(alg.SHA256FromString(text), sha256);
        // The strategies are kept and reused.
        QCOMPARE(alg.SHA256FromString(text), sha256);
        // Ties the string call to its bytes: hashing the UTF-8 form must match just when UTF-8 and
        // the ANSI form are the same. That holds for the ASCII rows and must not hold for the
        // hangul one.
        QCOMPARE(alg.sha1(text.toUtf8()) == sha1, text.toUtf8() == platform::ToAnsi(text));
    }

    void shaUnmappableIsQuestionMark() {
        shell::cSHAAlgorithm alg;
        // The character lies outside the basic plane and takes two UTF-16 units, hence two
        // question marks and not one.
        QCOMPARE(alg.SHA256FromString(QStringLiteral("\U0001F600")), alg.sha256("??"));
    }

    void padding() {
        const shell::Words w55 = shell::cSHAAlgorithm::ConvertToWordArray(QByteArray(55, 'a'));
        QCOMPARE(w55.size(), size_t(16));
        // Words are packed with the first byte highest: word 13 holds bytes 52 to 54 and then the
        // 80 marker. The last word holds the length in bits, 440 here.
        QCOMPARE(w55[13], 0x61616180u);
        QCOMPARE(w55[15], 55u * 8);
        const shell::Words w56 = shell::cSHAAlgorithm::ConvertToWordArray(QByteArray(56, 'a'));
        QCOMPARE(w56.size(), size_t(32));
        // The marker opens word 14, where the length would otherwise begin, so the length moves to
        // the end of the second block, word 31.
        QCOMPARE(w56[14], 0x80000000u);
        QCOMPARE(w56[31], 56u * 8);
        QCOMPARE(shell::cSHAAlgorithm::ConvertToWordArray(QByteArray()).front(), 0x80000000u);
    }
};

ORDAVO_TEST_MAIN(TstCodecs)
#include "tst_codecs.moc"
