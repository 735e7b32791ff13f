// The query routines of the session connection against the test server: escaping, codes,
// counts, duplicates, record sets and the connect itself.
#include <malloc.h>

#include "db/SqlLog.h"
#include "db/cMySQL.h"
#include "db/modMySQL_Func.h"
#include "platform/AppError.h"
#include "platform/Config.h"
#include "platform/Messages.h"
#include "support/TestSupport.h"

using namespace db;
using testing::Env;
using testing::TestServer;

namespace {

// The CREATE and DROP statements below spell this schema name out, so changing it here alone would
// leave the tables in one schema and the session in another.
const QString kScratch = QStringLiteral("ordavo_scratch");

// Makes the scratch schema the session's default, which is why the tests pass bare table names
// such as h3_code to the query routines while TestServer::Exec gets qualified ones. The result is
// false when the connect is refused, and dataAccessVersion relies on that.
bool connectScratch(int logLevel = 1) {
    return TestServer::ConnectSession(kScratch, logLevel);
}

}  // namespace

// Qt Test runs each private slot as a test, once per row of its _data slot where there is one,
// with init before and cleanup after every run. A server test creates its table through
// TestServer::Exec, connects the session, then calls the query routines and compares their
// answers. Message boxes are collected in Env().messages rather than needing a user, so a test can
// count them, read their text and queue answers beforehand.
class TestQueryHelpers : public QObject {
    Q_OBJECT
  private slots:
    // Runs before every data row too, so no row sees the state of the one before.
    // dataAccessVersion leaves its version override set, and this is where it is removed. nullopt
    // means no override, whereas an empty string is itself an override, standing for a version
    // that cannot be read.
    void init() {
        testing::ResetEnvironment();
        SetDataAccessVersionOverride(std::nullopt);
        SetTickSource(nullptr);
    }
    // Runs after a failed test as well. The tables must go each time because the tests use a plain
    // CREATE TABLE, which fails if the table is still there. IF EXISTS covers the tests that
    // create only one of the two, or neither.
    void cleanup() {
        DBClose();
        // Some tests, such as escaping and connectFailure, run without the test server, and then
        // there is nothing to drop.
        if (TestServer::Promised()) {
            TestServer::Exec(QStringLiteral("DROP TABLE IF EXISTS ordavo_scratch.h3_code"));
            TestServer::Exec(QStringLiteral("DROP TABLE IF EXISTS ordavo_scratch.h3_text"));
        }
    }

    // Once the connection class is in use, a block of tens of megabytes (a large result set, the
    // cells of a 100,000-row list) comes from the heap, not from a mapping of its own that is handed
    // back when freed and faulted in page by page on the next query.
    void largeBlocksStayWithTheProcess() {
        // The object has to exist before the first reading, since the behaviour under test starts
        // with the use of this class.
        db::cMySQL conn;
        // hblkhd is glibc's count of bytes in blocks that have a mapping of their own. The test
        // compares two readings, so mappings made earlier do not matter.
        const size_t mappedBefore = mallinfo2().hblkhd;
        // 24 << 20 is 25,165,824 bytes, far above glibc's default mapping threshold of 128 KiB.
        // With default settings this block would get its own mapping and raise hblkhd by at least
        // its size.
        void* block = malloc(24u << 20);
        QVERIFY(block);
        // Read while the block is still held: freeing a mapped block lowers the count again and
        // would hide the difference. The comparison waits until after free, because a failing
        // QCOMPARE leaves the function and would leak the block.
        const size_t mappedWith = mallinfo2().hblkhd;
        free(block);
        QCOMPARE(mappedWith, mappedBefore);
    }

    void escaping_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sqlStr");
        QTest::addColumn<QString>("likeStr");
        QTest::newRow("plain") << QStringLiteral("abc") << QStringLiteral("abc")
                               << QStringLiteral("abc");
        QTest::newRow("quote") << QStringLiteral("O'Neil") << QStringLiteral("O''Neil")
                               << QStringLiteral("O''Neil");
        // In plain characters, a\b becomes a\\b for a literal and a\\\\b for a LIKE pattern. The
        // server strips one level of backslashes when it parses the literal and LIKE strips a
        // second, so a pattern needs four for each one meant.
        QTest::newRow("backslash")
            << QStringLiteral("a\\b") << QStringLiteral("a\\\\b") << QStringLiteral("a\\\\\\\\b");
        // Doubling only the quote would give x\'', where the backslash escapes the first quote and
        // the second one ends the literal early. Both characters have to be doubled.
        QTest::newRow("backslash before quote")
            << QStringLiteral("x\\'") << QStringLiteral("x\\\\''") << QStringLiteral("x\\\\\\\\''");
        // The explicit length of 6 carries the text past the NUL; without it fromUtf8 would stop
        // there by itself and the row would prove nothing about SQLStr.
        QTest::newRow("NUL cuts") << QString::fromUtf8("ab\0c'd", 6) << QStringLiteral("ab")
                                  << QStringLiteral("ab");
        QTest::newRow("hangul") << QStringLiteral("가'나\\") << QStringLiteral("가''나\\\\")
                                << QStringLiteral("가''나\\\\\\\\");
        // SQLLikeStr leaves % and _ alone, so in a pattern they still act as wildcards. A caller
        // that wants them matched literally has to escape them itself.
        QTest::newRow("wildcards stay")
            << QStringLiteral("5%_") << QStringLiteral("5%_") << QStringLiteral("5%_");
    }
    void escaping() {
        QFETCH(QString, text);
        QFETCH(QString, sqlStr);
        QFETCH(QString, likeStr);
        QCOMPARE(SQLStr(text), sqlStr);
        QCOMPARE(SQLQuote(text), QLatin1Char('\'') + sqlStr + QLatin1Char('\''));
        QCOMPARE(SQLLikeStr(text), likeStr);
    }

    // What SQLStr produces reads back as the text itself, and a SQLLikeStr pattern finds it.
    void escapingRoundTrip_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("quotes and backslashes") << QStringLiteral("It's a \\ and \\' and ''");
        // The last syllable is missing from the KS X 1001 set and exists only in the extended
        // Korean code page, so this row also checks that the euckr session and column carry it.
        // Cutting the end characters below leaves a backslash right before the closing %; with too
        // few backslashes LIKE would read that pair as a literal percent sign and find nothing.
        QTest::newRow("hangul") << QStringLiteral("한빛'상사\\갂");
        // An undoubled backslash here would escape the closing quote of the literal. Only the
        // INSERT and the equality test cover it, since the LIKE pattern for this row is just "nd".
        QTest::newRow("trailing backslash") << QStringLiteral("end\\");
    }
    void escapingRoundTrip() {
        REQUIRE_SERVER();
        QFETCH(QString, text);
        QVERIFY(TestServer::Exec(
            QStringLiteral("CREATE TABLE ordavo_scratch.h3_text (id INT AUTO_INCREMENT PRIMARY "
                           "KEY, name VARCHAR(60)) DEFAULT CHARSET=euckr")));
        QVERIFY(connectScratch());
        QCOMPARE(ExecSQL(QStringLiteral("INSERT INTO h3_text (name) VALUES ('") + SQLStr(text) +
                         QStringLiteral("')")),
                 1L);
        QVERIFY(GetInsertID() > 0);
        // The WHERE clause compares by the column's collation, which can treat different texts as
        // equal. Comparing the returned value here checks the exact characters.
        QCOMPARE(GetScalar(QStringLiteral("SELECT name FROM h3_text WHERE name = '") +
                           SQLStr(text) + QStringLiteral("'")),
                 text);
        // Dropping the first and last characters means the row is found only if both % signs work
        // as wildcards around the escaped text.
        const QString middle = text.mid(1, text.size() - 2);
        QCOMPARE(GetCount(QStringLiteral("h3_text"), QStringLiteral("name LIKE '%") +
                                                         SQLLikeStr(middle) + QStringLiteral("%'")),
                 1L);
        QVERIFY(Env().messages->boxes.isEmpty());
    }

    // length is the length of the whole code, prefix included: prefix C with length 4 leaves three
    // digits. An empty expected string goes with overflow, where no code can be given.
    void nextCode_data() {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("overflow");
        const QStringList none;
        // The highest C code of four characters is C099, so the next is C100. D999 has another
        // prefix. C12 is too short, yet sorts after C099 as text, so it would win if the length
        // were not checked.
        QTest::newRow("next after C099")
            << QStringList{"C099", "C050", "D999", "C12"} << "C" << 4 << ""
            << "C100" << false;
        // The three digits are used up: 999 + 1 needs a fourth, which would break the fixed
        // length.
        QTest::newRow("C999 overflows") << QStringList{"C999"} << "C" << 4 << ""
                                        << "" << true;
        QTest::newRow("first code") << QStringList{"D005"} << "C" << 4 << ""
                                    << "C001" << false;
        // Only 000123 consists of exactly six digits. 12345 and 1234567 have the wrong length,
        // while abcdef and 0001x2 have the right length but contain letters.
        QTest::newRow("no prefix")
            << QStringList{"000123", "12345", "abcdef", "1234567", "0001x2"} << "" << 6 << ""
            << "000124" << false;
        QTest::newRow("no prefix, empty") << none << "" << 6 << ""
                                          << "000001" << false;
        // C009 is stored with n = 2, so the condition hides it and the count goes on from C007.
        QTest::newRow("condition") << QStringList{"C007", "C009:2"} << "C" << 4 << "n = 1"
                                   << "C008" << false;
        QTest::newRow("quote in prefix") << QStringList{"O'01"} << "O'" << 4 << ""
                                         << "O'02" << false;
        // AB09 has the right length and also starts with A, but lacks the backslash. If the
        // prefix's backslash were lost in the query, its 09 would be counted and the answer would
        // be A\10.
        QTest::newRow("backslash in prefix") << QStringList{"A\\07", "AB09"} << "A\\" << 4 << ""
                                             << "A\\08" << false;
        // Length counts characters, not bytes: the syllable takes two bytes in euckr, yet the code
        // is three characters long.
        QTest::newRow("hangul prefix") << QStringList{"가05"} << "가" << 3 << ""
                                       << "가06" << false;
    }
    void nextCode() {
        REQUIRE_SERVER();
        QFETCH(QStringList, rows);
        QFETCH(QString, prefix);
        QFETCH(int, length);
        QFETCH(QString, condition);
        QFETCH(QString, expected);
        QFETCH(bool, overflow);
        QVERIFY(
            TestServer::Exec(QStringLiteral("CREATE TABLE ordavo_scratch.h3_code (code "
                                            "VARCHAR(20), n INT) DEFAULT CHARSET=euckr")));
        QVERIFY(connectScratch());
        for (const QString& row : rows) {
            // "code:n" puts the row in another group than n = 1.
            const QStringList parts = row.split(QLatin1Char(':'));
            // Both values go into one arg call, which fills the two places in a single pass, so a
            // percent sequence in a code could not be taken for a placeholder. Without a ":n" part
            // the row gets n = 1.
            ExecSQL(QStringLiteral("INSERT INTO h3_code VALUES ('%1', %2)")
                        .arg(SQLStr(parts[0]), parts.size() > 1 ? parts[1] : QStringLiteral("1")));
        }
        QCOMPARE(GetNextCode(QStringLiteral("h3_code"), QStringLiteral("code"), length, prefix,
                             condition),
                 expected);
        if (overflow) {
            // The size is checked before boxes[0] is touched, because a failing QCOMPARE returns
            // from the test and so prevents an index into an empty list.
            QCOMPARE(Env().messages->boxes.size(), 1);
            QCOMPARE(Env().messages->boxes[0].text,
                     QStringLiteral("해당 순번이 최대값을 넘어 자동으로 값을 구할 수가 없습니다."));
            QCOMPARE(Env().messages->boxes[0].title, platform::gsAppTitle);
            QCOMPARE(Env().messages->boxes[0].icon(), int(platform::vbInformation));
        } else {
            QVERIFY(Env().messages->boxes.isEmpty());
        }
    }

    // A prefix that fills the code is the code; no statement runs (the table does not exist).
    void nextCodeFullPrefix() {
        REQUIRE_SERVER();
        QVERIFY(connectScratch());
        QCOMPARE(GetNextCode(QStringLiteral("no_such_table"), QStringLiteral("code"), 4,
                             QStringLiteral("ABCD")),
                 QStringLiteral("ABCD"));
        // With a length of 3 the four-character prefix is already too long. It comes back whole,
        // not cut to the length.
        QCOMPARE(GetNextCode(QStringLiteral("no_such_table"), QStringLiteral("code"), 3,
                             QStringLiteral("ABCD")),
                 QStringLiteral("ABCD"));
        // A statement on the missing table would have failed and left a box, so an empty list
        // backs up that none was sent.
        QVERIFY(Env().messages->boxes.isEmpty());
    }

    void countsAndMaximum() {
        REQUIRE_SERVER();
        QVERIFY(
            TestServer::Exec(QStringLiteral("CREATE TABLE ordavo_scratch.h3_code (code "
                                            "VARCHAR(20), n INT) DEFAULT CHARSET=euckr")));
        QVERIFY(connectScratch());
        // MAX over no rows is NULL in SQL; GetMax answers 0 for it, and GetNextSeq therefore
        // starts a new series at 1.
        QCOMPARE(GetMax(QStringLiteral("h3_code"), QStringLiteral("n")), 0L);
        QCOMPARE(GetNextSeq(QStringLiteral("h3_code"), QStringLiteral("n"),
                            QStringLiteral("code = 'x'")),
                 1L);
        QCOMPARE(GetScalar(QStringLiteral("SELECT code FROM h3_code")), QString());
        // The last code has a space on both sides. The leading one keeps it out of a plain
        // comparison with 'a', so GetCount finds 2 rows while CountTrimmed finds 3.
        ExecSQL(
            QStringLiteral("INSERT INTO h3_code VALUES ('a', 3), ('a', 7), ('b', 20), (' a ', 1)"));
        QCOMPARE(GetCount(QStringLiteral("h3_code")), 4L);
        QCOMPARE(GetCount(QStringLiteral("h3_code"), QStringLiteral("code = 'a'")), 2L);
        QCOMPARE(CountTrimmed(QStringLiteral("h3_code"), QStringLiteral("code"),
                              QStringLiteral("code = 'a'")),
                 3L);
        QCOMPARE(
            GetMax(QStringLiteral("h3_code"), QStringLiteral("n"), QStringLiteral("code = 'a'")),
            7L);
        // Without a condition the maximum is taken over all codes: the 20 of row b, not the 7 of
        // a, so the next number is 21.
        QCOMPARE(GetNextSeq(QStringLiteral("h3_code"), QStringLiteral("n")), 21L);
        // A value that is no number is an error for the caller.
        QVERIFY_THROWS_EXCEPTION(platform::AppError,
                                 GetMax(QStringLiteral("h3_code"), QStringLiteral("code")));
    }

    void openRecordSet() {
        REQUIRE_SERVER();
        QVERIFY(
            TestServer::Exec(QStringLiteral("CREATE TABLE ordavo_scratch.h3_code (code "
                                            "VARCHAR(20), n INT) DEFAULT CHARSET=euckr")));
        QVERIFY(connectScratch());
        RecordsetPtr rs;
        // OpenRS answers the number of rows. Zero rows is still a success: the record set is open,
        // stands at its end and knows its columns, unlike the -1 and null pointer of a failure.
        QCOMPARE(OpenRS(rs, QStringLiteral("SELECT code, n FROM h3_code")), 0L);
        QVERIFY(rs);
        QVERIFY(rs->EOF_());
        QCOMPARE(rs->FieldCount(), 2);
        CloseRS(rs);
        QVERIFY(!rs);
        CloseRS(rs);  // nothing to close

        ExecSQL(QStringLiteral("INSERT INTO h3_code VALUES ('가', 1), ('나', 2)"));
        QCOMPARE(OpenRS(rs, QStringLiteral("SELECT code, n FROM h3_code ORDER BY n")), 2L);
        // The record set stands on its first row right after opening, so a value can be read
        // without moving first.
        QCOMPARE(rs->Fields(QStringLiteral("code")).Value(), QStringLiteral("가"));
        QVERIFY(Env().messages->boxes.isEmpty());

        // A failing statement: its box, -1 and no record set (the old one is gone too).
        QCOMPARE(OpenRS(rs, QStringLiteral("SELECT nothing FROM h3_code")), -1L);
        QVERIFY(!rs);
        QCOMPARE(Env().messages->boxes.size(), 1);
        // 1054 is MySQL's code for an unknown column. Only the start and the end of the text are
        // compared, because the wording in between comes from the server.
        QVERIFY(Env().messages->boxes[0].text.startsWith(cMySQL::ReadFailedText() + QStringLiteral("\r\n\r\nError 1054 (")));
        QVERIFY(
            Env().messages->boxes[0].text.endsWith(QStringLiteral("SELECT nothing FROM h3_code")));

        // The read routines have no value to give after a failure: an error for the caller.
        QVERIFY_THROWS_EXCEPTION(platform::AppError,
                                 GetScalar(QStringLiteral("SELECT nothing FROM h3_code")));
        // ExecSQL reports its failure in the box and answers 0.
        QCOMPARE(ExecSQL(QStringLiteral("UPDATE h3_code SET nothing = 1")), 0L);
        // The second argument keeps ExecSQL quiet about failures and does not change its answer.
        // Both rows held values other than 5 (1 and 2), so two rows are really changed.
        QCOMPARE(ExecSQL(QStringLiteral("UPDATE h3_code SET n = 5"), true), 2L);
        // One box each from OpenRS, GetScalar and the loud ExecSQL. GetScalar therefore shows its
        // box as well as throwing. The quiet failure that follows must leave the count at 3.
        QCOMPARE(Env().messages->boxes.size(), 3);
        QCOMPARE(ExecSQL(QStringLiteral("UPDATE h3_code SET nothing = 1"), true), 0L);
        QCOMPARE(Env().messages->boxes.size(), 3);
    }

    // stop is what CheckDuplicate returns: true means the value must not be saved. An answer of 0
    // means that none is queued, for the rows where no question is expected.
    void duplicates_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("trimmed");
        QTest::addColumn<bool>("ask");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("stop");
        QTest::addColumn<bool>("asked");
        // C9 is in the table, but with n = 2, and the untrimmed rows search under n = 1. The value
        // counts as free, and no box appears although asking is allowed.
        QTest::newRow("free") << QStringLiteral("C9") << false << true << 0 << false << false;
        QTest::newRow("taken, no question")
            << QStringLiteral("O'K") << false << false << 0 << true << false;
        // Yes accepts the duplicate, so the caller may go on; No stops it. With asking switched
        // off, a taken value stops at once.
        QTest::newRow("taken, yes")
            << QStringLiteral("O'K") << false << true << int(platform::vbYes) << false << true;
        QTest::newRow("taken, no")
            << QStringLiteral("O'K") << false << true << int(platform::vbNo) << true << true;
        QTest::newRow("padded row, plain")
            << QStringLiteral("가나") << false << false << 0 << false << false;
        QTest::newRow("padded row, trimmed")
            << QStringLiteral("가나") << true << false << 0 << true << false;
    }
    void duplicates() {
        REQUIRE_SERVER();
        QFETCH(QString, value);
        QFETCH(bool, trimmed);
        QFETCH(bool, ask);
        QFETCH(int, answer);
        QFETCH(bool, stop);
        QFETCH(bool, asked);
        QVERIFY(
            TestServer::Exec(QStringLiteral("CREATE TABLE ordavo_scratch.h3_code (code "
                                            "VARCHAR(20), n INT) DEFAULT CHARSET=euckr")));
        QVERIFY(connectScratch());
        ExecSQL(QStringLiteral("INSERT INTO h3_code VALUES ('O''K', 1), (' 가나 ', 1), ('C9', 2)"));
        // Queued before the call because the question is put and answered inside CheckDuplicate.
        if (answer) Env().messages->answers.push_back(answer);
        QCOMPARE(CheckDuplicate(QStringLiteral("h3_code"), QStringLiteral("code"), value,
                                trimmed ? QString() : QStringLiteral("n = 1"), ask,
                                QStringLiteral("거래처코드"), QString(), trimmed),
                 stop);
        QCOMPARE(Env().messages->boxes.size(), asked ? 1 : 0);
        if (asked) {
            const testing::Box& box = Env().messages->boxes[0];
            QCOMPARE(box.title, QStringLiteral("동일 거래처코드 발견"));
            // The box shows the value as typed, O'K with a single quote. The doubled form belongs
            // in the SQL only.
            QCOMPARE(
                box.text,
                QStringLiteral(
                    "『O'K』는 이미 등록된 거래처코드입니다.\r\n\r\n그래도, 등록하시겠습니까?"));
            QCOMPARE(box.buttons(), int(platform::vbYesNo));
            QCOMPARE(box.defaultButton(), 1);  // No
        }
    }

    void columnExists() {
        REQUIRE_SERVER();
        QVERIFY(
            TestServer::Exec(QStringLiteral("CREATE TABLE ordavo_scratch.h3_code (code "
                                            "VARCHAR(20), n INT) DEFAULT CHARSET=euckr")));
        QVERIFY(connectScratch());
        QVERIFY(ColumnExists(kScratch, QStringLiteral("h3_code"), QStringLiteral("n")));
        QVERIFY(!ColumnExists(kScratch, QStringLiteral("h3_code"), QStringLiteral("m")));
        // The quotes must be taken as part of the name. Pasted in unescaped, the OR '1'='1' part
        // would hold for every row and the answer would be true.
        QVERIFY(!ColumnExists(kScratch, QStringLiteral("h3_code"), QStringLiteral("x' OR '1'='1")));
        QVERIFY(Env().messages->boxes.isEmpty());
    }

    void insertId() {
        REQUIRE_SERVER();
        // Starting the counter at 41 makes the expected ids known and keeps them apart from a row
        // count, which would be 1 after each insert.
        QVERIFY(TestServer::Exec(
            QStringLiteral("CREATE TABLE ordavo_scratch.h3_text (id INT AUTO_INCREMENT PRIMARY "
                           "KEY, name VARCHAR(60)) AUTO_INCREMENT=41")));
        QVERIFY(connectScratch());
        ExecSQL(QStringLiteral("INSERT INTO h3_text (name) VALUES ('a')"));
        QCOMPARE(GetInsertID(), 41L);
        ExecSQL(QStringLiteral("INSERT INTO h3_text (name) VALUES ('b')"));
        QCOMPARE(GetInsertID(), 42L);
    }

    // A second server serves the reads; writes and the insert id stay on the first.
    void secondReadServer() {
        REQUIRE_SERVER();
        QVERIFY(DBInit(TestServer::Host(), QStringLiteral("hanbit_ord"), QStringLiteral("zk391648"),
                       kScratch, QStringLiteral("127.1"), 1, QStringLiteral("euckr")));
        QCOMPARE(giReadConn, 1);
        QVERIFY(gConn[0] && gConn[1]);
        // CONNECTION_ID() gives the server's id for the connection that runs the statement, so
        // comparing it with thread_id() shows which slot was used.
        QCOMPARE(GetScalar(QStringLiteral("SELECT CONNECTION_ID()")),
                 QString::number(gConn[1]->thread_id()));
        QVERIFY(gConn[0]->thread_id() != gConn[1]->thread_id());
        // User variables belong to one connection. ExecSQL has to run on slot 0 for the direct
        // query on gConn[0] to see the value; GetScalar would read through slot 1 and find NULL.
        ExecSQL(QStringLiteral("SET @conn_id = CONNECTION_ID()"));
        RecordsetPtr written = gConn[0]->query(QStringLiteral("SELECT @conn_id"));
        QVERIFY(written);
        QCOMPARE(written->Fields(0).Value(), QString::number(gConn[0]->thread_id()));
        // The next connect without a second server reads from slot 0 again.
        QVERIFY(DBInit(TestServer::Host(), QStringLiteral("hanbit_ord"), QStringLiteral("zk391648"),
                       kScratch, TestServer::Host(), 1, QStringLiteral("euckr")));
        QCOMPARE(giReadConn, 0);
        QCOMPARE(GetScalar(QStringLiteral("SELECT CONNECTION_ID()")),
                 QString::number(gConn[0]->thread_id()));
        QVERIFY(Env().messages->boxes.isEmpty());
    }

    // Routines called without a connection fail to their caller; DBClose empties both slots.
    void withoutConnection() {
        // The slots are already empty at this point, and cleanup calls DBClose once more, so it
        // has to accept being called with nothing open.
        DBClose();
        RecordsetPtr rs;
        QVERIFY_THROWS_EXCEPTION(platform::AppError, OpenRS(rs, QStringLiteral("SELECT 1")));
        QVERIFY_THROWS_EXCEPTION(platform::AppError, ExecSQL(QStringLiteral("SELECT 1")));
        QVERIFY_THROWS_EXCEPTION(platform::AppError, GetCount(QStringLiteral("t")));
        QVERIFY_THROWS_EXCEPTION(platform::AppError, GetInsertID());
        QVERIFY(!gConn[0] && !gConn[1]);
    }

    void connectFailure() {
        // Nothing is expected to listen on port 1, so the connect fails without needing the test
        // server.
        platform::SetConfigValue(QStringLiteral("database"), QStringLiteral("port"),
                                 QStringLiteral("1"));
        // Both globals are set to values the checks below cannot accept. Finding the log file name
        // and 3.0 afterwards shows that DBInit fills in the log settings even when the connect
        // fails.
        gsSQLLogFile.clear();
        gdSQLSlowTime = -1;
        QVERIFY(!DBInit(QStringLiteral("127.0.0.1"), QStringLiteral("hanbit_ord"),
                        QStringLiteral("x"), kScratch, QString(), 1, QStringLiteral("euckr")));
        QCOMPARE(Env().messages->boxes.size(), 1);
        // The last digit is left open, so client errors such as 2002 and 2003, both failures to
        // reach the server, are accepted.
        QVERIFY(Env().messages->boxes[0].text.startsWith(QStringLiteral("Error 200")));
        QVERIFY(gsSQLLogFile.endsWith(QStringLiteral("/log/SQLLog_1214.dat")));
        QCOMPARE(gdSQLSlowTime, 3.0);
        QCOMPARE(giSQLLogLevel, 1);
    }

    void dataAccessVersion_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("answer");
        QTest::newRow("1.5, yes") << QStringLiteral("1.5") << int(platform::vbYes);
        QTest::newRow("unreadable, no") << QString() << int(platform::vbNo);
    }
    void dataAccessVersion() {
        REQUIRE_SERVER();
        QFETCH(QString, version);
        QFETCH(int, answer);
        // With no override the version reads 2.8, which is good enough for the connect that
        // follows. 1.5 is refused, so the limit lies above 1.5 and no higher than 2.8.
        QCOMPARE(GetDataAccessVersion(), QStringLiteral("2.8"));
        QVERIFY(connectScratch());
        // Kept to show that a refused connect leaves the open connection in place: the version has
        // to be checked before slot 0 is replaced.
        cMySQL* before = gConn[0].get();
        // The configured address ends in a slash, and the address opened after Yes must have just
        // one slash at that joint.
        platform::SetConfigValue(QStringLiteral("operator"), QStringLiteral("homepage"),
                                 QStringLiteral("http://www.example.test/"));
        SetDataAccessVersionOverride(version);
        Env().messages->answers.push_back(answer);
        // The connect is refused whatever the answer; Yes only opens the download page as well.
        QVERIFY(!connectScratch());
        QCOMPARE(gConn[0].get(), before);
        QCOMPARE(Env().messages->boxes.size(), 1);
        const testing::Box& box = Env().messages->boxes[0];
        QCOMPARE(box.title, QStringLiteral("MDAC누락"));
        QCOMPARE(box.text, QStringLiteral("MDAC(Microsoft Data Access Components)가 설치 되어 있지 "
                                          "않거나 버전이 낮습니다.(현재Ver:") +
                               version +
                               QStringLiteral(")\r\n당사 홈페이지에서 다운로드하여 "
                                              "설치하세요.\r\n지금 다운로드 하시겠습니까?"));
        QCOMPARE(box.icon(), int(platform::vbQuestion));
        QCOMPARE(box.buttons(), int(platform::vbYesNo));
        QCOMPARE(Env().processes->opened.size(), answer == platform::vbYes ? 1 : 0);
        // The list is empty after No, so its first entry may only be read in the Yes case.
        if (answer == platform::vbYes)
            QCOMPARE(Env().processes->opened[0],
                     QStringLiteral("http://www.example.test/download/mdac.exe"));
    }
};

ORDAVO_TEST_MAIN(TestQueryHelpers)
#include "tst_queryhelpers.moc"
