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
        QTest::newRow("emoji") << QStringLiteral("x\U0001F600") << QByteArray("x??");
    }
    void encode() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(ToAnsi(text), bytes);
        QCOMPARE(AnsiLength(text), bytes.size());
        if (!bytes.contains('?')) QCOMPARE(FromAnsi(bytes), text);
    }

    void decode_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("cut at NUL") << QByteArray("ab\0cd", 5) << QStringLiteral("ab");
        QTest::newRow("hangul then NUL") << QByteArray("\xB0\xA1\0\xB0\xA1", 5) << QStringLiteral("가");
        QTest::newRow("lone lead byte at end") << QByteArray("a\xB0") << QStringLiteral("a\uFFFD");
        QTest::newRow("bad trail") << QByteArray("\xB0\x20z") << QStringLiteral("\uFFFD z");
        QTest::newRow("0xFF") << QByteArray("\xFF") << QStringLiteral("\uFFFD");
        QTest::newRow("empty") << QByteArray() << QString();
    }
    void decode() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(FromAnsi(bytes), text);
    }
};

ORDAVO_TEST_MAIN(TestCp949)
#include "tst_cp949.moc"
