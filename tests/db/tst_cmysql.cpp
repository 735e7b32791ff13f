#include <mysql.h>

#include <QDateTime>
#include <QRegularExpression>
#include <QThread>
#include <atomic>
#include <new>
#include <thread>

#include "db/StatementKind.h"
#include "db/cMySQL.h"
#include "platform/AppError.h"
#include "platform/Config.h"
#include "platform/NumberFormat.h"
#include "support/TestSupport.h"

using db::cMySQL;
using db::RecordsetPtr;
using testing::Env;
using testing::TestServer;

namespace {

// The written table as a pattern reads it: the reading WrittenTable must give for every text.
QString PatternTable(const QString& sql) {
    const QStringView t = QStringView(sql).trimmed();
    const auto startsWith = [&t](const char* verb) { return t.startsWith(QLatin1String(verb), Qt::CaseInsensitive); };
    if (!startsWith("INSERT") && !startsWith("REPLACE") && !startsWith("UPDATE") && !startsWith("DELETE")) return QString();
    static const QRegularExpression re(
        QStringLiteral("^\\s*(?:(?:INSERT|REPLACE)(?:\\s+(?:LOW_PRIORITY|DELAYED|HIGH_PRIORITY|IGNORE))*(?:\\s+INTO)?|"
                       "UPDATE(?:\\s+(?:LOW_PRIORITY|IGNORE))*|"
                       "DELETE(?:\\s+(?:LOW_PRIORITY|QUICK|IGNORE))*\\s+FROM)\\s+"
                       "((?:`[^`]+`|[A-Za-z0-9_$]+)(?:\\s*\\.\\s*(?:`[^`]+`|[A-Za-z0-9_$]+))?)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(sql);
    if (!m.hasMatch()) return QString();
    QString name = m.captured(1).section(QLatin1Char('.'), -1).trimmed();
    name.remove(QLatin1Char('`'));
    return name.toLower();
}

const QString kUser = QStringLiteral("hanbit_ord");
const QString kPass = QStringLiteral("zk391648");
const QString kDb = QStringLiteral("ordavo_scratch");

bool open(cMySQL& c, long flags = 0, bool noErrMsg = false) {
    return c.real_connect(TestServer::Host(), kUser, kPass, kDb, TestServer::Port(), QString(),
                          flags, noErrMsg, QStringLiteral("euckr"));
}

// A plain client connection as the subscriber account, the account the class connects with: a
// KILL of its thread by the class would succeed.
MYSQL* subscriberConnection() {
    MYSQL* m = mysql_init(nullptr);
    const QByteArray host = TestServer::Host().toUtf8();
    if (!mysql_real_connect(m, host.constData(), "hanbit_ord", "zk391648", "ordavo_scratch",
                            unsigned(TestServer::Port()), nullptr, 0)) {
        qWarning("subscriber connection: %s", mysql_error(m));
        mysql_close(m);
        return nullptr;
    }
    return m;
}

// The thread id of a new connection that is closed again: the server hands out the next one
// after it.
unsigned long probeThreadId() {
    MYSQL* m = TestServer::Connect();
    if (!m) return 0;
    const unsigned long id = mysql_thread_id(m);
    mysql_close(m);
    return id;
}

// Thread ids up to this many are handed out again after a restart in a moment (a connection each).
constexpr unsigned long kFewThreadIds = 300;

// Opens and closes connections until the next connection will get the given thread id; false
// when the server is already past it.
bool nextThreadIdWillBe(unsigned long id) {
    for (int i = 0; i < 1000; ++i) {
        const unsigned long probe = probeThreadId();
        if (probe == 0 || probe >= id) return false;
        if (probe + 1 == id) return true;
    }
    return false;
}

// Restarts the server once the uptime clocks of the two runs can be told apart. The server takes
// its start time, in whole seconds, when its process starts, after this call: a restart begun in
// the third second after startedAt gives a start time three seconds later, past the two seconds
// that still name the same run.
bool restartLaterThan(qint64 startedAt) {
    while (QDateTime::currentSecsSinceEpoch() < startedAt + 3) QThread::msleep(20);
    return TestServer::Restart();
}

// Waits until the server no longer lists the thread.
bool threadGone(long id) {
    for (int i = 0; i < 50; ++i) {
        if (TestServer::Scalar(
                QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = %1")
                    .arg(id)) == QLatin1String("0"))
            return true;
        QThread::msleep(100);
    }
    return false;
}

template <class F>
bool raises(F f) {
    try {
        f();
    } catch (const platform::AppError&) {
        return true;
    }
    return false;
}

}  // namespace

class TestCMySQL : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        Env().messages->boxes.clear();
        Env().sleeper->pauses.clear();
    }

    void keptParameters_data() {
        QTest::addColumn<long>("flags");
        QTest::addColumn<long>("kept");
        QTest::newRow("0 gives compression") << 0L << 32L;
        QTest::newRow("2 keeps 2") << 2L << 34L;
        QTest::newRow("32 stays") << 32L << 32L;
    }
    void keptParameters() {
        REQUIRE_SERVER();
        QFETCH(long, flags);
        QFETCH(long, kept);
        cMySQL c;
        QVERIFY(open(c, flags));
        QCOMPARE(c.ClientFlags(), kept);
        QCOMPARE(c.port(), long(TestServer::Port()));
        QCOMPARE(c.user(), kUser);
        QCOMPARE(c.CharSet(), QStringLiteral("euckr"));
        // The compression really is on.
        RecordsetPtr rs = c.query(QStringLiteral("SHOW SESSION STATUS LIKE 'Compression'"));
        QVERIFY(rs);
        QCOMPARE(rs->Fields(1).Value(), QStringLiteral("ON"));
        QVERIFY(Env().messages->boxes.isEmpty());
    }

    void defaultPortIsNotKept() {
        cMySQL c;
        // Nothing listens on port 1; the connect fails silently but keeps what it was given.
        QVERIFY(!c.real_connect(QStringLiteral("127.0.0.1"), kUser, kPass, kDb, 3306, QString(), 0,
                                true));
        QCOMPARE(c.port(), 0L);
        QVERIFY(!c.real_connect(QString(), QString(), QString(), QString(), 1, QString(), 0, true));
        QCOMPARE(c.port(), 1L);
        QCOMPARE(c.host(),
                 QStringLiteral("127.0.0.1"));  // an empty argument keeps the earlier value
        QCOMPARE(c.user(), kUser);
        QVERIFY(Env().messages->boxes.isEmpty());
    }

    void refusedConnectionShowsHelp() {
        cMySQL c;
        QVERIFY(!c.real_connect(QStringLiteral("127.0.0.1"), kUser, kPass, kDb, 1));
        QCOMPARE(Env().messages->boxes.size(), 1);
        const testing::Box box = Env().messages->boxes.first();
        // A refused TCP connection is 2002 or 2003 depending on the client library; both get the
        // help.
        QVERIFY2(box.text.startsWith(QStringLiteral("Error 2003 ")) ||
                     box.text.startsWith(QStringLiteral("Error 2002 ")),
                 qPrintable(box.text));
        QVERIFY(box.text.contains(
            QStringLiteral("\r\n\r\n데이터베이스 서버에 접속할 수 없습니다.\r\n\r\n인터넷이")));
        QVERIFY(box.text.endsWith(
            QStringLiteral("관련 프로그램이 데이터베이스 접속을 방해하는 경우 일 수도 있습니다.")));
        QCOMPARE(box.title, QStringLiteral("Ordavo"));
        QCOMPARE(box.style, int(platform::vbOKOnly));
    }

    void koreanRoundTrip() {
        REQUIRE_SERVER();
        cMySQL c;
        QVERIFY(open(c));
        QVERIFY(!c.query(QStringLiteral("DROP TABLE IF EXISTS t_text")));
        c.query(QStringLiteral(
            "CREATE TABLE t_text (id INT, v VARCHAR(40), n VARCHAR(10) NULL) CHARACTER SET euckr"));
        const QString text = QStringLiteral("갂똠가 한글'");
        c.query(QStringLiteral(
            "INSERT INTO t_text VALUES (1, '갂똠가 한글''', NULL), (2, 'abc  ', ''), "
            "(3, '  abc', 'x'), (4, '   ', NULL)"));
        QCOMPARE(c.affected_rows(), 4L);
        RecordsetPtr rs = c.query(QStringLiteral("SELECT id, v, n FROM t_text ORDER BY id"));
        QVERIFY(rs);
        QCOMPARE(rs->RecordCount(), 4);
        QCOMPARE(rs->Fields(QStringLiteral("V")).Value(), text);
        QCOMPARE((*rs)[QStringLiteral("n")], QString());  // NULL reads as empty text
        rs->MoveNext();
        QCOMPARE((*rs)[1], QStringLiteral("abc"));  // trailing spaces go
        QCOMPARE((*rs)[2], QString());
        rs->MoveNext();
        QCOMPARE((*rs)[1], QStringLiteral("  abc"));  // leading spaces stay
        rs->MoveNext();
        QCOMPARE((*rs)[1], QString());
        // The server stored the text as euckr, not as a mis-decoded byte string.
        QCOMPARE(
            TestServer::Scalar(QStringLiteral("SELECT v FROM ordavo_scratch.t_text WHERE id = 1")),
            text);
        QCOMPARE(TestServer::Scalar(
                     QStringLiteral("SELECT HEX(v) FROM ordavo_scratch.t_text WHERE id = 1"))
                     .left(4),
                 QStringLiteral("8141"));
        c.query(QStringLiteral("DROP TABLE t_text"));
        QVERIFY(Env().messages->boxes.isEmpty());
    }

    // A result of many rows hands out recurring values as shared texts: every cell still reads as
    // its own value, whether it repeats the row before, returns after others took its place, or
    // is read twice; numbers read from the bytes as Val reads the text.
    void manyRowsReadTheirOwnValues() {
        REQUIRE_SERVER();
        cMySQL c;
        QVERIFY(open(c));
        c.query(QStringLiteral("DROP TABLE IF EXISTS t_many"));
        c.query(QStringLiteral("CREATE TABLE t_many (id INT, day VARCHAR(10), code VARCHAR(12), name VARCHAR(60), "
                               "n VARCHAR(12) NULL) CHARACTER SET euckr"));
        QVERIFY(!c.query(QStringLiteral(
            "INSERT INTO t_many SELECT seq, CONCAT('2026-01-', LPAD(seq DIV 40 + 1, 2, '0')), "
            "CONCAT('P', seq * 7 MOD 131), IF(seq MOD 3 = 0, '갂똠가 상품', IF(seq MOD 3 = 1, "
            "'a name longer than forty bytes, kept apart', CONCAT('상품 ', seq MOD 5))), "
            "ELT(seq MOD 5 + 1, '1000.50', '-3', NULL, '12abc', '') FROM seq_1_to_300")));
        RecordsetPtr rs = c.query(QStringLiteral("SELECT id, day, code, name, n FROM t_many ORDER BY id"));
        QVERIFY(rs);
        QCOMPARE(rs->RecordCount(), 300);
        const char* const numbers[] = {"1000.50", "-3", "", "12abc", ""};
        for (int pass = 0; pass < 2; ++pass) {
            rs->MoveFirst();
            for (int i = 1; i <= 300; ++i, rs->MoveNext()) {
                QCOMPARE((*rs)[0], QString::number(i));
                QCOMPARE((*rs)[1], QStringLiteral("2026-01-%1").arg(i / 40 + 1, 2, 10, QLatin1Char('0')));
                const QString code = QStringLiteral("P%1").arg(i * 7 % 131);
                QCOMPARE((*rs)[2], code);
                QCOMPARE((*rs)[2], code);
                const QString name = i % 3 == 0   ? QStringLiteral("갂똠가 상품")
                                     : i % 3 == 1 ? QStringLiteral("a name longer than forty bytes, kept apart")
                                                  : QStringLiteral("상품 %1").arg(i % 5);
                QCOMPARE((*rs)[3], name);
                const QString n = QString::fromLatin1(numbers[i % 5]);
                QCOMPARE((*rs)[4], n);
                QCOMPARE(rs->Number(4), platform::Val(n));
                QCOMPARE(rs->Number(2), 0.0);
                // The same texts seen where the set keeps them, each one still itself while the
                // row's other fields (long, short, empty) are read.
                const QStringView day = rs->KeptView(1), kept = rs->KeptView(3);
                QCOMPARE(rs->KeptView(2), code);
                QCOMPARE(rs->KeptView(4), n);
                QCOMPARE(rs->KeptView(4).isNull(), n.isEmpty());
                QCOMPARE(rs->KeptView(0), QString::number(i));
                QCOMPARE(day, (*rs)[1]);
                QCOMPARE(kept, name);
            }
            QVERIFY(rs->EOF_());
        }
        c.query(QStringLiteral("DROP TABLE t_many"));
    }

    void resultShapes() {
        REQUIRE_SERVER();
        cMySQL c;
        QVERIFY(open(c));
        c.query(QStringLiteral("DROP TABLE IF EXISTS ta"));
        c.query(QStringLiteral("DROP TABLE IF EXISTS tb"));
        c.query(QStringLiteral("CREATE TABLE ta (code VARCHAR(6), name VARCHAR(20))"));
        c.query(QStringLiteral("CREATE TABLE tb (code VARCHAR(6))"));
        c.query(
            QStringLiteral("INSERT INTO ta VALUES ('A1', 'one'), ('A2', 'two'), ('A3', 'three')"));
        c.query(QStringLiteral("INSERT INTO tb VALUES ('A1')"));

        // Empty result: fields, no rows, EOF at once.
        RecordsetPtr rs = c.query(QStringLiteral("SELECT code, name FROM ta WHERE code = 'none'"));
        QVERIFY(rs);
        QCOMPARE(rs->FieldCount(), 2);
        QCOMPARE(rs->RecordCount(), 0);
        QVERIFY(rs->EOF_());
        QCOMPARE(c.affected_rows(), 0L);

        // A statement without a result gives none and no box.
        QVERIFY(!c.query(QStringLiteral("UPDATE ta SET name = name WHERE code = 'A1'")));
        QVERIFY(Env().messages->boxes.isEmpty());

        // Three rows stand on the first; Find moves forward from the current row.
        rs = c.query(QStringLiteral("SELECT code, name FROM ta ORDER BY code"));
        QCOMPARE(c.affected_rows(), 3L);
        QCOMPARE((*rs)[QStringLiteral("code")], QStringLiteral("A1"));
        rs->Find(QStringLiteral("code = 'A3'"));
        QCOMPARE((*rs)[QStringLiteral("name")], QStringLiteral("three"));
        rs->Find(QStringLiteral("code='A1'"));
        QVERIFY(rs->EOF_());
        QVERIFY(raises([&] { rs->MoveNext(); }));
        QVERIFY(raises([&] { (void)(*rs)[0]; }));
        QVERIFY(raises([&] { rs->Fields(QStringLiteral("nope")); }));

        // Repeated column names are qualified with their tables.
        rs = c.query(
            QStringLiteral("SELECT a.code, a.name, b.code FROM ta a, tb b WHERE a.code = b.code"));
        QVERIFY(rs);
        QCOMPARE(rs->Fields(0).Name(), QStringLiteral("a.code"));
        QCOMPARE(rs->Fields(1).Name(), QStringLiteral("name"));
        QCOMPARE(rs->Fields(2).Name(), QStringLiteral("b.code"));
        rs = c.query(QStringLiteral(
            "SELECT a.code, b.code, c.code FROM ta a, tb b, tb c WHERE a.code = b.code"));
        QCOMPARE(rs->Fields(0).Name(), QStringLiteral("a.code"));
        QCOMPARE(rs->Fields(1).Name(), QStringLiteral("b.code"));
        QCOMPARE(rs->Fields(2).Name(), QStringLiteral("code"));
        rs = c.query(QStringLiteral("SELECT code, 1 AS code FROM tb"));
        QCOMPARE(rs->Fields(1).Name(), QStringLiteral(".code"));
        QVERIFY(Env().messages->boxes.isEmpty());

        // Results whose fields differ only in their tables or their lengths, one after the other,
        // and the first again: each is named and sized by its own fields.
        const QString shapes[] = {
            QStringLiteral("SELECT a.code, b.code FROM ta a, tb b WHERE a.code = b.code"),
            QStringLiteral("SELECT a.code, c.code FROM ta a, tb c WHERE a.code = c.code"),
            QStringLiteral("SELECT 'ab' AS v FROM tb"),
            QStringLiteral("SELECT 'abcd' AS v FROM tb"),
        };
        for (int pass = 0; pass < 2; ++pass) {
            rs = c.query(shapes[0]);
            QCOMPARE(rs->Fields(1).Name(), QStringLiteral("b.code"));
            QCOMPARE(rs->FieldIndex(QStringLiteral("B.CODE")), 1);
            rs = c.query(shapes[1]);
            QCOMPARE(rs->Fields(1).Name(), QStringLiteral("c.code"));
            QCOMPARE(rs->FieldIndex(QStringLiteral("b.code")), -1);
            rs = c.query(shapes[2]);
            const int shortSize = rs->Fields(0).DefinedSize();
            rs = c.query(shapes[3]);
            QCOMPARE(rs->Fields(0).DefinedSize(), 2 * shortSize);
            QCOMPARE((*rs)[QStringLiteral("V")], QStringLiteral("abcd"));
        }

        // Two equal qualified names cannot be told apart: a failure, shown with the statement,
        // every time.
        for (int pass = 1; pass <= 2; ++pass) {
            QVERIFY(!c.query(QStringLiteral("SELECT code, code FROM tb")));
            QCOMPARE(Env().messages->boxes.size(), pass);
            QVERIFY(Env().messages->boxes.back().text.endsWith(
                QStringLiteral("\r\n\r\nSELECT code, code FROM tb")));
        }

        c.query(QStringLiteral("DROP TABLE ta"));
        c.query(QStringLiteral("DROP TABLE tb"));
    }

    // A Recordset lives on after its connection is gone, and after the connection's next results.
    void recordsetOutlivesItsConnection() {
        REQUIRE_SERVER();
        RecordsetPtr rs;
        {
            cMySQL c;
            QVERIFY(open(c));
            rs = c.query(QStringLiteral(
                "SELECT seq, CONCAT('한글 ', seq, '  ') AS v, NULL AS z FROM seq_1_to_3"));
            QVERIFY(rs);
            QVERIFY(c.query(QStringLiteral("SELECT 'next'")));
        }
        QCOMPARE(rs->RecordCount(), 3);
        rs->MoveLast();
        QCOMPARE((*rs)[QStringLiteral("v")], QStringLiteral("한글 3"));
        QCOMPARE((*rs)[QStringLiteral("z")], QString());
        QCOMPARE(rs->KeptView(1), QStringLiteral("한글 3"));
        QVERIFY(rs->KeptView(2).isNull());
        rs->MoveFirst();
        rs->Find(QStringLiteral("v = '한글 2'"));
        QCOMPARE((*rs)[0], QStringLiteral("2"));
        rs->Close();
        QCOMPARE(rs->State(), 0);
        QVERIFY(raises([&] { (void)(*rs)[0]; }));
    }

    void failureBoxAndSilent() {
        REQUIRE_SERVER();
        cMySQL c;
        QVERIFY(open(c));
        QVERIFY(!c.query(QStringLiteral("SELEC 1"), true));
        QVERIFY(Env().messages->boxes.isEmpty());
        QCOMPARE(c.affected_rows(), -1L);
        QVERIFY(!c.query(QStringLiteral("SELEC 1")));
        QCOMPARE(Env().messages->boxes.size(), 1);
        const QString text = Env().messages->boxes[0].text;
        QVERIFY2(
            text.startsWith(QStringLiteral("Error 1064 (You have an error in your SQL syntax")),
            qPrintable(text));
        QVERIFY(
            text.endsWith(QStringLiteral(") in procedure query of Module cMySQL\r\n\r\n"
                                         "변경한 내용은 저장되지 않았습니다.\r\n\r\nSELEC 1")));
    }

    // A failed statement's box first says what became of it, then the error and the statement:
    // a read (also any statement while the action changes nothing) that its data could not be
    // read, never a word of changes, whether the server refused it or could not be reached again;
    // a write speaks of its change.
    void failureBoxSaysWhatBecameOfIt_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<unsigned>("error");
        QTest::addColumn<bool>("serverGone");    // the connection lost and no new one to be had
        QTest::addColumn<bool>("changesNothing");  // ActionChangesNothing
        QTest::addColumn<QString>("head");         // how the box begins
        QTest::addColumn<QString>("detail");       // what follows it
        QTest::addColumn<bool>("ofChanges");       // the box speaks of changes not stored
        const QString read = cMySQL::ReadFailedText();
        QTest::newRow("read refused") << "SELECT 1" << 1146u << false << false << read + "\r\n\r\nError 1146 ("
                                      << ") in procedure query of Module cMySQL\r\n\r\nSELECT 1" << false;
        QTest::newRow("read, server gone")
            << "SELECT 1" << 2006u << true << false << read + " 데이터베이스 서버에 접속할 수 없습니다.\r\n\r\n인터넷이"
            << "\r\n\r\nError 200" << false;
        QTest::newRow("a window's own write while it reads")
            << "DO 1" << 1146u << false << true << read + "\r\n\r\nError 1146 (" << "DO 1" << false;
        QTest::newRow("write refused") << "DO 1" << 1146u << false << false << "Error 1146 ("
                                       << "변경한 내용은 저장되지 않았습니다.\r\n\r\nDO 1" << true;
        QTest::newRow("write, server gone") << "DO 1" << 2006u << true << false << "Error 200"
                                            << "변경한 내용은 저장되지 않았습니다." << true;
    }
    void failureBoxSaysWhatBecameOfIt() {
        REQUIRE_SERVER();
        QFETCH(QString, sql);
        QFETCH(unsigned, error);
        QFETCH(bool, serverGone);
        QFETCH(bool, changesNothing);
        QFETCH(QString, head);
        QFETCH(QString, detail);
        QFETCH(bool, ofChanges);
        cMySQL c;
        QVERIFY(open(c));
        if (serverGone) c.port(1);  // nothing listens there: the connect after the loss fails
        c.ActionChangesNothing(changesNothing);
        c.SetFaultHook([&](const QString& s) { return s == sql ? error : 0u; });
        QVERIFY(!c.query(sql));
        QCOMPARE(Env().messages->boxes.size(), 1);
        const QString text = Env().messages->boxes[0].text;
        QVERIFY2(text.startsWith(head), qPrintable(text));
        QVERIFY2(text.indexOf(detail, head.size() - 1) >= 0, qPrintable(text));
        QCOMPARE(text.contains(QStringLiteral("저장되지 않았습니다")), ofChanges);
    }

    void lostConnectionIsSurvived() {
        REQUIRE_SERVER();
        cMySQL c;
        QVERIFY(open(c));
        const long before = c.thread_id();
        QVERIFY(TestServer::Exec(QStringLiteral("KILL %1").arg(before)));
        RecordsetPtr rs = c.query(QStringLiteral("SELECT 'still here'"));
        QVERIFY(rs);
        QCOMPARE((*rs)[0], QStringLiteral("still here"));
        QVERIFY(c.thread_id() != before);
        QVERIFY(Env().messages->boxes.isEmpty());
    }

    // Scripted error sequences through the seam: how many attempts, pauses and reconnects.
    void retries_data() {
        QTest::addColumn<unsigned>("error");
        QTest::addColumn<bool>("retry");
        QTest::addColumn<bool>("listedUser");
        QTest::addColumn<int>("attempts");
        QTest::addColumn<QList<int>>("pauses");
        QTest::addColumn<bool>("reconnects");
        QTest::newRow("1205 without retry")
            << 1205u << false << false << 1 << QList<int>{} << false;
        QTest::newRow("1205 with retry")
            << 1205u << true << false << 4 << QList<int>{1000, 1000, 1000} << false;
        QTest::newRow("1213 with retry")
            << 1213u << true << false << 4 << QList<int>{1000, 1000, 1000} << false;
        QTest::newRow("1213 listed subscriber")
            << 1213u << false << true << 6 << QList<int>{500, 500, 500, 500, 500} << true;
        QTest::newRow("1213 listed subscriber with retry")
            << 1213u << true << true << 6 << QList<int>{500, 500, 500, 500, 500} << true;
        QTest::newRow("2006 twice") << 2006u << false << false << 2 << QList<int>{} << true;
    }
    void retries() {
        REQUIRE_SERVER();
        QFETCH(unsigned, error);
        QFETCH(bool, retry);
        QFETCH(bool, listedUser);
        QFETCH(int, attempts);
        QFETCH(QList<int>, pauses);
        QFETCH(bool, reconnects);
        platform::SetConfigValue(
            QStringLiteral("database"), QStringLiteral("deadlock_reconnect_users"),
            listedUser ? QStringLiteral("other_ord, hanbit_ord") : QStringLiteral("other_ord"));
        cMySQL c;
        QVERIFY(open(c));
        const long thread = c.thread_id();
        int sent = 0;
        c.SetFaultHook([&](const QString& sql) {
            if (sql != QLatin1String("SELECT 1")) return 0u;
            ++sent;
            return error;
        });
        QVERIFY(!c.query(QStringLiteral("SELECT 1"), false, retry));
        QCOMPARE(sent, attempts);
        QCOMPARE(Env().sleeper->pauses, pauses);
        QCOMPARE(c.thread_id() != thread, reconnects);
        QCOMPARE(Env().messages->boxes.size(), 1);  // reported once, after the last attempt
        const QString text = Env().messages->boxes[0].text;
        // A lock conflict is told in words (a read changed nothing: not a word of changes), the
        // lost connection with its error.
        if (error == 2006)
            QVERIFY2(text.startsWith(cMySQL::ReadFailedText() + QStringLiteral("\r\n\r\nError 2006 (")), qPrintable(text));
        else
            QVERIFY2(text.startsWith(QStringLiteral("다른 사용자가 같은 자료를 수정하고 있어 자료를 읽지 못했습니다.")) &&
                         text.endsWith(QStringLiteral("(Error %1)").arg(error)),
                     qPrintable(text));
    }

    // What a statement does to stored data, read from its text: reads that write into variables
    // or lock rows count as writes, in any letter case and wherever the words stand. Each
    // statement is also read with blanks added after its verb, so that the words stand at every
    // place of a step of eight characters.
    void statementKinds_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("changesNothing");
        QTest::newRow("read") << "SELECT code, name FROM product WHERE code = 'A0'" << true;
        QTest::newRow("into") << "select n into @v from t" << false;
        QTest::newRow("into at the end") << "SELECT n FROM t INTO @v" << false;
        QTest::newRow("into without the blank after it") << "SELECT n FROM t WHERE a = ' INTO'" << true;
        QTest::newRow("into as part of a word") << "SELECT n FROM t WHERE pointo = 1" << true;
        QTest::newRow("for update at the very end") << "SELECT n FROM t WHERE a = 1 FOR UPDATE" << false;
        QTest::newRow("for update cut short") << "SELECT n FROM t WHERE a = 1 FOR UPDAT" << true;
        QTest::newRow("for update, mixed case") << "SeLeCt n FrOm t fOr UpDaTe" << false;
        QTest::newRow("for update after Hangul") << "SELECT '갂똠' FOR UPDATE" << false;
        QTest::newRow("look-alike letters") << "SELECT 'Ｏ' FROM t ＦＯＲ ＵＰＤＡＴＥ ＩＮＴＯ" << true;
        QTest::newRow("session setting") << "  set @a = 1" << true;
        QTest::newRow("show") << "SHOW VARIABLES LIKE 'version'" << true;
        QTest::newRow("start transaction") << "START TRANSACTION" << true;
        QTest::newRow("start of something else") << "START SLAVE" << false;
        QTest::newRow("begin") << "begin" << true;
        QTest::newRow("write") << "INSERT INTO t VALUES (1)" << false;
        QTest::newRow("update") << "UPDATE t SET n = 1" << false;
        QTest::newRow("a verb longer than any read's") << "SELECTED n" << false;
        QTest::newRow("a verb with other letters") << "SELECTé n" << false;
    }
    void statementKinds() {
        QFETCH(QString, sql);
        QFETCH(bool, changesNothing);
        qsizetype verbStart = 0;
        while (verbStart < sql.size() && sql[verbStart] == QLatin1Char(' ')) ++verbStart;
        const qsizetype verbEnd = sql.indexOf(QLatin1Char(' '), verbStart);
        for (int blanks = 0; blanks <= 16; ++blanks) {
            QString padded = sql;
            if (verbEnd >= 0) padded.insert(verbEnd, QString(blanks, QLatin1Char(' ')));
            QVERIFY2(db::ChangesNothing(padded) == changesNothing, qPrintable(padded));
        }
    }

    // The table a write names, without its database and quotes, in lower case; empty for other
    // statements. Each statement is read as the pattern PatternTable holds reads it, also where
    // that pattern goes back over a word it first took for a modifier or INTO; the words of many
    // made-up statements are put together as well, so that every way back is met.
    void writtenTable_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("table");
        QTest::newRow("line insert") << "INSERT INTO ordbook_d (ordno, seq) VALUES (1, 2)" << "ordbook_d";
        QTest::newRow("update") << "UPDATE ordbook_m SET ordstate = 0 WHERE ordno = 5" << "ordbook_m";
        QTest::newRow("delete") << "DELETE FROM ordbook_d WHERE ordno = 5" << "ordbook_d";
        QTest::newRow("replace, no INTO") << "replace Tbl_A values (1)" << "tbl_a";
        QTest::newRow("modifiers, database, quotes")
            << "  INSERT LOW_PRIORITY IGNORE INTO `Shop` . `Order Lines` VALUES (1)" << "order lines";
        QTest::newRow("dot inside quotes") << "UPDATE `a.b` SET n = 1" << "b";
        QTest::newRow("blanks of every kind") << "\t\r\nDELETE\tQUICK\nIGNORE\rFROM\x0b" "db\x0c.t1 WHERE 1" << "t1";
        QTest::newRow("a modifier read as the name") << "UPDATE IGNORE (x)" << "ignore";
        QTest::newRow("INTO read as the name") << "INSERT INTO`t` VALUES (1)" << "into";
        QTest::newRow("a word that begins as a modifier") << "UPDATE IGNOREd SET a = 1" << "ignored";
        QTest::newRow("empty quotes") << "INSERT INTO `` VALUES (1)" << "into";
        QTest::newRow("quotes never closed") << "INSERT INTO `t VALUES (1)" << "into";
        QTest::newRow("a dot with a blank after it") << "DELETE FROM t. WHERE 1" << "where";
        QTest::newRow("a dot with nothing after it") << "DELETE FROM t.(" << "t";
        QTest::newRow("no blank after the verb") << "INSERTINTO t VALUES (1)" << "";
        QTest::newRow("delete without FROM") << "DELETE t WHERE 1" << "";
        QTest::newRow("a read") << "SELECT * FROM t" << "";
        QTest::newRow("an ideographic space first") << "\u3000INSERT INTO t VALUES (1)" << "";
        QTest::newRow("a no-break space before the name") << "UPDATE\u00a0t SET a = 1" << "";
    }
    void writtenTable() {
        QFETCH(QString, sql);
        QFETCH(QString, table);
        QCOMPARE(db::WrittenTable(sql), table);
        QCOMPARE(PatternTable(sql), table);
    }
    // Made-up statements of the words around modifiers, INTO and FROM, and names.
    void writtenTableOfMadeUpStatements() {
        const QStringList words{"INSERT", "replace", "UPDATE", "DELETE", "LOW_PRIORITY", "delayed", "HIGH_PRIORITY",
                                "IGNORE", "QUICK", "INTO", "from", "t1", "`q.t`", "``", "`x", "db", ".", "(",
                                "IGNOREd", "INTOx"};
        const QStringList blanks{" ", "", "\t ", "  "};
        quint32 seed = 12345;
        const auto next = [&seed](int n) {
            seed = seed * 1103515245u + 12345u;
            return int((seed >> 16) % quint32(n));
        };
        for (int k = 0; k < 4000; ++k) {
            QString made = words[next(4)];
            const int n = 1 + next(5);
            for (int w = 0; w < n; ++w) made += blanks[next(blanks.size())] + words[next(words.size())];
            if (next(2)) made += QStringLiteral(" VALUES (1)");
            QVERIFY2(db::WrittenTable(made) == PatternTable(made), qPrintable(made));
        }
    }

    // Whether a write changes one row at most, read from its text: one row of values, or a
    // condition of nothing but equalities that hold a unique key (here the primary key ordno,
    // seq and the text key code). Anything the reading does not know counts as more rows.
    void oneRowStatements_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("oneRow");
        QTest::newRow("one row of values") << "INSERT INTO t (a, b) VALUES (1, 'x,(y), (z)')" << true;
        QTest::newRow("quotes, escapes, a database") << "insert ignore into db.t values ('it''s \\' ), (', 2)" << true;
        QTest::newRow("two rows of values") << "INSERT INTO t VALUES (1, 2), (3, 4)" << false;
        QTest::newRow("rows of a read") << "INSERT INTO t SELECT * FROM u" << false;
        QTest::newRow("one row or the one it meets") << "INSERT INTO t VALUES (1, 2) ON DUPLICATE KEY UPDATE b = 3" << true;
        QTest::newRow("one row set") << "INSERT INTO t SET a = 1, b = 2" << true;
        QTest::newRow("replace") << "REPLACE INTO t VALUES (1)" << false;
        QTest::newRow("delete by the key") << "DELETE FROM ordbook_d where ordno = 12 and seq = 3" << true;
        QTest::newRow("delete by part of the key") << "DELETE FROM ordbook_d where ordno = 12" << false;
        QTest::newRow("delete of every row") << "DELETE FROM ordbook_d" << false;
        QTest::newRow("delete by the key, or another") << "DELETE FROM ordbook_d WHERE ordno = 12 AND seq = 3 OR seq = 4" << false;
        QTest::newRow("delete from a line on") << "DELETE FROM ordbook_d WHERE ordno = 12 AND seq >= 3" << false;
        QTest::newRow("delete by the text key") << "DELETE FROM ordbook_d WHERE code = 'A1' LIMIT 1" << true;
        QTest::newRow("the text key held to a number") << "DELETE FROM ordbook_d WHERE code = 0" << false;
        QTest::newRow("a signed number") << "DELETE FROM ordbook_d WHERE seq = -3 AND `ordno` = 12 ORDER BY seq" << true;
        QTest::newRow("a hexadecimal number") << "DELETE FROM ordbook_d WHERE ordno = 0x0C AND seq = 3" << false;
        QTest::newRow("a double quote") << "DELETE FROM ordbook_d WHERE ordno = \"12\" AND seq = 3" << false;
        QTest::newRow("a comment") << "DELETE FROM ordbook_d WHERE ordno = 12 AND seq = 3 -- and more" << false;
        QTest::newRow("update by the key, a condition in a text set")
            << "UPDATE ordbook_d SET remark = 'x WHERE ordno = 1' WHERE ordno = 12 AND seq = 3" << true;
        QTest::newRow("update by part of the key, a subquery's condition")
            << "UPDATE ordbook_d SET qty = (SELECT 1 FROM x WHERE seq = 2) WHERE ordno = 12" << false;
        QTest::newRow("update through an alias") << "UPDATE ordbook_d AS d SET d.qty = 1 WHERE d.ordno = 12 AND d.seq = 3" << true;
        QTest::newRow("update of a join")
            << "UPDATE ordbook_d AS d INNER JOIN ordbook_m AS m ON m.ordno = d.ordno SET d.qty = 1 WHERE d.ordno = 12 AND d.seq = 3"
            << false;
        QTest::newRow("update of two tables") << "UPDATE ordbook_d, ordbook_m SET qty = 1 WHERE ordno = 12 AND seq = 3" << false;
    }
    void oneRowStatements() {
        QFETCH(QString, sql);
        QFETCH(bool, oneRow);
        const QList<db::UniqueKey> keys = {{{QStringLiteral("ordno"), false}, {QStringLiteral("seq"), false}},
                                           {{QStringLiteral("code"), true}}};
        const std::optional<QList<db::PinnedColumn>> pinned = db::PinnedColumns(sql);
        QCOMPARE(db::InsertsOneRow(sql) || (pinned && db::PinsOneRow(*pinned, keys)), oneRow);
    }

    // After the connection dropped during a statement, a read is sent again but a write is not:
    // the server may already have carried it out. Reads that write (into variables) or lock rows
    // count as writes; keywords are read in any case.
    void lostDuringStatement_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("resent");
        QTest::newRow("read") << "SELECT COUNT(*) FROM t_lines" << true;
        QTest::newRow("read, lower case after blanks") << "  select count(*) from t_lines" << true;
        QTest::newRow("session setting") << "set @a = 1" << true;
        QTest::newRow("write") << "INSERT INTO t_lines VALUES (1)" << false;
        QTest::newRow("read into variables") << "select n into @v from t_lines" << false;
        QTest::newRow("locking read") << "SELECT n FROM t_lines FOR UPDATE" << false;
        QTest::newRow("locking read, lower case") << "select n from t_lines for update" << false;
    }
    void lostDuringStatement() {
        QFETCH(QString, sql);
        QFETCH(bool, resent);
        REQUIRE_SERVER();
        cMySQL c;
        QVERIFY(open(c));
        c.query(QStringLiteral("DROP TABLE IF EXISTS t_lines"));
        c.query(QStringLiteral("CREATE TABLE t_lines (n INT)"));
        int sent = 0;
        c.SetFaultHook([&](const QString& sql) {
            if (sql.startsWith(QLatin1String("SHOW"))) return 0u;
            return ++sent == 1 ? 2013u : 0u;
        });
        RecordsetPtr rs = c.query(sql);
        if (resent) {
            QCOMPARE(sent, 2);
            QVERIFY(Env().messages->boxes.isEmpty());
        } else {
            QVERIFY(!rs);
            QCOMPARE(sent, 1);
            QCOMPARE(c.affected_rows(), -1L);
            QCOMPARE(Env().messages->boxes.size(), 1);
            QVERIFY(Env().messages->boxes[0].text.startsWith(QStringLiteral("Error 2013 (")));
        }
        c.SetFaultHook({});
        rs = c.query(QStringLiteral("SELECT COUNT(*) FROM t_lines"));
        QCOMPARE((*rs)[0], QStringLiteral("0"));
        c.query(QStringLiteral("DROP TABLE t_lines"));
    }

    void realLockWaitTimeout() {
        REQUIRE_SERVER();
        cMySQL c;
        QVERIFY(open(c));
        c.query(QStringLiteral("DROP TABLE IF EXISTS t_lock"));
        c.query(QStringLiteral("CREATE TABLE t_lock (id INT PRIMARY KEY, v INT) ENGINE=InnoDB"));
        c.query(QStringLiteral("INSERT INTO t_lock VALUES (1, 0)"));
        // The session asks for a short wait at connect.
        RecordsetPtr wait = c.query(QStringLiteral("SELECT @@SESSION.innodb_lock_wait_timeout"));
        QVERIFY(wait);
        QCOMPARE((*wait)[0], QStringLiteral("5"));
        wait.reset();
        // No wait at all here: each try fails at once, as a wait run out does.
        c.query(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 0"));
        MYSQL* other = TestServer::Connect(QStringLiteral("ordavo_scratch"));
        QVERIFY(other);
        QCOMPARE(mysql_query(other, "BEGIN"), 0);
        QCOMPARE(mysql_query(other, "UPDATE t_lock SET v = 1 WHERE id = 1"), 0);
        QVERIFY(!c.query(QStringLiteral("UPDATE t_lock SET v = 2 WHERE id = 1"), false, true));
        QCOMPARE(Env().sleeper->pauses, (QList<int>{1000, 1000, 1000}));
        QCOMPARE(Env().messages->boxes.size(), 1);
        QVERIFY(Env().messages->boxes[0].text.startsWith(
            QStringLiteral("다른 사용자가 같은 자료를 수정하고 있어 변경한 내용이 저장되지 않았습니다.")));
        mysql_query(other, "ROLLBACK");
        mysql_close(other);
        c.query(QStringLiteral("DROP TABLE t_lock"));
    }

    // The character-set step: only a server of version 5 is asked for its client character set,
    // and only a different one is set. The server's init_connect stands for a server whose
    // session starts in latin1 although the client asked for euckr.
    void characterSetStep_data() {
        QTest::addColumn<QString>("version");  // empty: the test server's own (10.x)
        QTest::addColumn<bool>("startsLatin1");
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("clientSet");
        const QString ask = QStringLiteral("SHOW VARIABLES like 'character_set_client'");
        const QString setNames = QStringLiteral("set names euckr");
        QTest::newRow("own server") << QString() << true << QStringList() << "latin1";
        QTest::newRow("5.0 latin1") << "5.0.95" << true << QStringList{ask, setNames} << "euckr";
        QTest::newRow("5.7 latin1")
            << "5.7.44-log" << true << QStringList{ask, setNames} << "euckr";
        QTest::newRow("5.0 euckr") << "5.0.95" << false << QStringList{ask} << "euckr";
        QTest::newRow("8.0 latin1") << "8.0.36" << true << QStringList() << "latin1";
        QTest::newRow("4.1 latin1") << "4.1.22" << true << QStringList() << "latin1";
        QTest::newRow("no version") << "" << true << QStringList() << "latin1";
        QTest::newRow("15.0 latin1") << "15.0.1" << true << QStringList() << "latin1";
    }
    void characterSetStep() {
        REQUIRE_SERVER();
        QFETCH(QString, version);
        QFETCH(bool, startsLatin1);
        QFETCH(QStringList, statements);
        QFETCH(QString, clientSet);
        QVERIFY(TestServer::Exec(
            startsLatin1 ? QStringLiteral("SET GLOBAL init_connect = 'SET character_set_client = latin1'")
                         : QStringLiteral("SET GLOBAL init_connect = ''")));
        cMySQL c;
        QStringList sent;
        c.SetFaultHook([&](const QString& sql) {
            sent << sql;
            return 0u;
        });
        QString reported;
        if (!version.isNull()) {
            c.SetServerVersionHook([&](const QString& v) {
                reported = v;
                return version;
            });
        }
        const bool connected = open(c);
        QVERIFY(TestServer::Exec(QStringLiteral("SET GLOBAL init_connect = ''")));
        QVERIFY(connected);
        if (!version.isNull()) QVERIFY(reported.startsWith(QLatin1String("10.")));
        QCOMPARE(sent.value(0), QStringLiteral("SHOW VARIABLES LIKE 'version'"));
        QCOMPARE(sent.mid(1), statements);
        RecordsetPtr rs = c.query(QStringLiteral("SHOW VARIABLES LIKE 'character_set_client'"));
        QVERIFY(rs);
        QCOMPARE(rs->Fields(1).Value(), clientSet);
        QVERIFY(Env().messages->boxes.isEmpty());
    }

    // A second connect of a connected instance closes the first connection and opens a new one.
    void connectAgain() {
        REQUIRE_SERVER();
        cMySQL c;
        QVERIFY(open(c));
        const long first = c.thread_id();
        QVERIFY(open(c));
        QVERIFY(c.connected());
        QVERIFY(c.thread_id() != first);
        RecordsetPtr rs = c.query(QStringLiteral("SELECT 'again'"));
        QVERIFY(rs);
        QCOMPARE((*rs)[0], QStringLiteral("again"));
        QVERIFY(threadGone(first));
        QVERIFY(Env().messages->boxes.isEmpty());
    }

    // The affected-row count: -1 after a statement that failed, also when the reconnect failed,
    // and the real count again after the next statement, real_query's too.
    void affectedRowsAfterFailures() {
        REQUIRE_SERVER();
        cMySQL c;
        QVERIFY(open(c, 0, true));
        c.query(QStringLiteral("DROP TABLE IF EXISTS t_count"));
        c.query(QStringLiteral("CREATE TABLE t_count (n INT)"));
        c.query(QStringLiteral("INSERT INTO t_count VALUES (1), (2)"));

        QVERIFY(!c.query(QStringLiteral("SELEC 1"), true));
        QCOMPARE(c.affected_rows(), -1L);
        QVERIFY(!c.real_query(QStringLiteral("UPDATE t_count SET n = n + 1"), 28));
        QCOMPARE(c.affected_rows(), 2L);

        // The connection is lost and the new one is refused.
        c.password(QStringLiteral("wrong"));
        c.SetFaultHook([](const QString&) { return 2006u; });
        QVERIFY(!c.query(QStringLiteral("UPDATE t_count SET n = n + 1")));
        QCOMPARE(c.affected_rows(), -1L);
        QVERIFY(!c.connected());
        QVERIFY(Env().messages->boxes.isEmpty());  // NoErrMsg: the refused connect shows nothing

        c.SetFaultHook({});
        c.password(kPass);
        QVERIFY(open(c));
        c.query(QStringLiteral("DROP TABLE t_count"));
    }

    // A reconnect that cannot get a new connection record reports it and leaves the instance
    // usable: the next statement connects again.
    void noRecordForReconnect() {
        REQUIRE_SERVER();
        cMySQL c;
        QVERIFY(open(c));
        const long first = c.thread_id();
        bool noMemory = true;
        c.SetInitHook([&] { return noMemory; });
        QVERIFY(TestServer::Exec(QStringLiteral("KILL %1").arg(first)));
        QVERIFY(!c.query(QStringLiteral("SELECT 1")));
        QCOMPARE(c.affected_rows(), -1L);
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(Env().messages->boxes[0].text,
                 cMySQL::ReadFailedText() + QStringLiteral(" 데이터베이스 서버에 접속할 수 없습니다.\r\n\r\n"
                                                           "Error 512 (Cannot Initialize a mysql record::Fatal)"));
        // The members still work on the old record.
        QVERIFY(c.err_no() != 0);
        QVERIFY(!c.query(QStringLiteral("SELECT 1"), true));

        noMemory = false;
        RecordsetPtr rs = c.query(QStringLiteral("SELECT 'back'"));
        QVERIFY(rs);
        QCOMPARE((*rs)[0], QStringLiteral("back"));
        QVERIFY(c.thread_id() != first);
    }

    void outOfMemoryIsReported() {
        REQUIRE_SERVER();
        cMySQL c;
        QVERIFY(open(c));
        c.SetFaultHook([](const QString&) -> unsigned { throw std::bad_alloc(); });
        try {
            QVERIFY(!c.query(QStringLiteral("SELECT 1"), true));
            QVERIFY(Env().messages->boxes.isEmpty());
            QVERIFY(!c.query(QStringLiteral("SELECT 2")));
        } catch (const std::bad_alloc&) {
            QFAIL("query let std::bad_alloc out");
        }
        QCOMPARE(c.affected_rows(), -1L);
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(Env().messages->boxes[0].text,
                 QStringLiteral("Error 7 (Out of memory) in procedure query of Module "
                                "cMySQL\r\n\r\nSELECT 2"));
    }

    // The connection is lost while the rows of a read arrive (the first row came, the second is
    // held back by a SLEEP that another session ends with KILL): the read is sent again. The
    // session variable @hold does not survive the reconnect, so the second run does not wait.
    void lostWhileRowsArrive() {
        REQUIRE_SERVER();
        cMySQL c;
        QVERIFY(open(c));
        QVERIFY(!c.query(QStringLiteral("SET @hold = 1")));
        const long thread = c.thread_id();
        const QString sql = QStringLiteral(
            "SELECT seq, REPEAT('x', 70000) AS pad, SLEEP(IF(@hold = 1 AND seq = 2, 20, 0)) AS s "
            "FROM seq_1_to_2");
        int sent = 0;
        c.SetFaultHook([&](const QString& q) {
            if (q == sql) ++sent;
            return 0u;
        });
        std::atomic<bool> killed{false};
        std::thread killer([&] {
            MYSQL* admin = TestServer::Connect();
            if (!admin) return;
            const QByteArray wait =
                QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = %1 "
                               "AND STATE = 'User sleep'")
                    .arg(thread)
                    .toUtf8();
            for (int i = 0; i < 200 && !killed; ++i) {
                if (mysql_query(admin, wait.constData()) == 0) {
                    if (MYSQL_RES* r = mysql_store_result(admin)) {
                        MYSQL_ROW row = mysql_fetch_row(r);
                        const bool sleeping = row && row[0] && QByteArray(row[0]) == "1";
                        mysql_free_result(r);
                        if (sleeping) {
                            const QByteArray kill = "KILL " + QByteArray::number(thread);
                            killed = mysql_query(admin, kill.constData()) == 0;
                            break;
                        }
                    }
                }
                QThread::msleep(50);
            }
            mysql_close(admin);
        });
        RecordsetPtr rs = c.query(sql);
        killed = true;  // stops the killer if it never saw the statement
        killer.join();
        QVERIFY(rs);
        QCOMPARE(rs->RecordCount(), 2);
        QCOMPARE(sent, 2);
        QVERIFY(c.thread_id() != thread);
        QVERIFY(Env().messages->boxes.isEmpty());
    }

    // A connection lost while the server kept running: the old thread is still this client's
    // and is ended after the reconnect.
    void oldThreadEndedAfterReconnect() {
        REQUIRE_SERVER();
        cMySQL c;
        QVERIFY(open(c));
        const long old = c.thread_id();
        QVERIFY(c.ServerStartTime().has_value());
        QVERIFY(qAbs(*c.ServerStartTime() -
                     (QDateTime::currentSecsSinceEpoch() -
                      TestServer::Scalar(QStringLiteral(
                                             "SELECT VARIABLE_VALUE FROM information_schema."
                                             "GLOBAL_STATUS WHERE VARIABLE_NAME = 'UPTIME'"))
                          .toLongLong())) <= 2);
        int calls = 0;
        c.SetFaultHook([&](const QString&) { return ++calls == 1 ? 2013u : 0u; });
        QVERIFY(c.query(QStringLiteral("SELECT 1")));
        QVERIFY(c.thread_id() != old);
        QVERIFY(threadGone(old));
    }

    // After a server restart the thread ids start again: the old id belongs to another client
    // (here one of the same account, whose thread the class could end) or to this client's own
    // new connection. Neither is killed, also when the two runs' start times, read in whole
    // seconds, look alike and the new connection's id is above the old one.
    void restartKillsNoOtherClient_data() {
        QTest::addColumn<bool>("quickRestart");
        QTest::newRow("start times apart") << false;
        QTest::newRow("start times alike") << true;
    }
    void restartKillsNoOtherClient() {
        REQUIRE_SERVER();
        QFETCH(bool, quickRestart);
        // A small thread id for the class, so that the restarted server soon hands it out again:
        // a server that has handed out many already is restarted first. A quick restart follows
        // a run that has just begun, so that the two start times, read in whole seconds, are at
        // most two seconds apart; a slow machine may need another try (the class must end no
        // other client's session either way).
        std::unique_ptr<cMySQL> c;
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (quickRestart || probeThreadId() > kFewThreadIds) QVERIFY(TestServer::Restart());
            for (int i = 0; i < 10; ++i) probeThreadId();
            c = std::make_unique<cMySQL>();
            QVERIFY(open(*c));
            if (!quickRestart) {
                QVERIFY(restartLaterThan(*c->ServerStartTime()));
                break;
            }
            QVERIFY(TestServer::Restart());
            const qint64 start = TestServer::Scalar(QStringLiteral("SELECT UNIX_TIMESTAMP() - VARIABLE_VALUE FROM "
                                                                   "information_schema.GLOBAL_STATUS WHERE "
                                                                   "VARIABLE_NAME = 'UPTIME'"))
                                     .toLongLong();
            if (qAbs(start - *c->ServerStartTime()) <= 2) break;
        }
        const unsigned long old = (unsigned long)c->thread_id();
        QVERIFY(nextThreadIdWillBe(old));
        MYSQL* other = subscriberConnection();
        QVERIFY(other);
        QCOMPARE(mysql_thread_id(other), old);
        RecordsetPtr rs = c->query(QStringLiteral("SELECT 'after restart'"));
        QVERIFY(rs);
        QCOMPARE((*rs)[0], QStringLiteral("after restart"));
        QThread::msleep(200);  // a KILL would have ended the other connection by now
        QCOMPARE(mysql_query(other, "SELECT 1"), 0);
        if (MYSQL_RES* r = mysql_store_result(other)) mysql_free_result(r);
        mysql_close(other);
        if (quickRestart) {
            QVERIFY(c->thread_id() > long(old));
            QVERIFY(Env().messages->boxes.isEmpty());
            return;
        }

        // The new connection gets the old connection's id.
        const unsigned long second = (unsigned long)c->thread_id();
        QVERIFY(restartLaterThan(*c->ServerStartTime()));
        QVERIFY(nextThreadIdWillBe(second));
        rs = c->query(QStringLiteral("SELECT 'own id'"));
        QVERIFY(rs);
        QCOMPARE((unsigned long)c->thread_id(), second);
        QThread::msleep(200);
        rs = c->query(QStringLiteral("SELECT CONNECTION_ID()"));
        QVERIFY(rs);
        QCOMPARE((*rs)[0], QString::number(second));  // the same connection, not a third one
        QVERIFY(Env().messages->boxes.isEmpty());
        QVERIFY(TestServer::Exec(QStringLiteral("SELECT COUNT(*) FROM tallyn_hanbit.customer")));
    }
};

ORDAVO_TEST_MAIN(TestCMySQL)
#include "tst_cmysql.moc"
