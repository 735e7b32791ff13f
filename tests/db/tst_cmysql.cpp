#include <mysql.h>

#include "db/cMySQL.h"
#include "platform/AppError.h"
#include "platform/Config.h"
#include "support/TestSupport.h"

using db::cMySQL;
using db::RecordsetPtr;
using testing::Env;
using testing::TestServer;

namespace {

const QString kUser = QStringLiteral("hanbit_ord");
const QString kPass = QStringLiteral("zk391648");
const QString kDb = QStringLiteral("ordavo_scratch");

bool open(cMySQL& c, long flags = 0, bool noErrMsg = false) {
    return c.real_connect(TestServer::Host(), kUser, kPass, kDb, TestServer::Port(), QString(),
                          flags, noErrMsg, QStringLiteral("euckr"));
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

        // Two equal qualified names cannot be told apart: a failure, shown with the statement.
        QVERIFY(!c.query(QStringLiteral("SELECT code, code FROM tb")));
        QCOMPARE(Env().messages->boxes.size(), 1);
        QVERIFY(Env().messages->boxes[0].text.endsWith(
            QStringLiteral("\r\n\r\nSELECT code, code FROM tb")));

        c.query(QStringLiteral("DROP TABLE ta"));
        c.query(QStringLiteral("DROP TABLE tb"));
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
            text.endsWith(QStringLiteral(") in procedure query of Module cMySQL\r\n\r\nSELEC 1")));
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
        QVERIFY(Env().messages->boxes[0].text.startsWith(QStringLiteral("Error %1 (").arg(error)));
    }

    // After the connection dropped during a statement, a read is sent again but a write is not:
    // the server may already have carried it out.
    void lostDuringStatement() {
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
        RecordsetPtr rs = c.query(QStringLiteral("SELECT COUNT(*) FROM t_lines"));
        QVERIFY(rs);
        QCOMPARE(sent, 2);
        QVERIFY(Env().messages->boxes.isEmpty());

        sent = 0;
        QVERIFY(!c.query(QStringLiteral("INSERT INTO t_lines VALUES (1)")));
        QCOMPARE(sent, 1);
        QCOMPARE(c.affected_rows(), -1L);
        QCOMPARE(Env().messages->boxes.size(), 1);
        QVERIFY(Env().messages->boxes[0].text.startsWith(QStringLiteral("Error 2013 (")));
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
        c.query(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1"));
        MYSQL* other = TestServer::Connect(QStringLiteral("ordavo_scratch"));
        QVERIFY(other);
        QCOMPARE(mysql_query(other, "BEGIN"), 0);
        QCOMPARE(mysql_query(other, "UPDATE t_lock SET v = 1 WHERE id = 1"), 0);
        QVERIFY(!c.query(QStringLiteral("UPDATE t_lock SET v = 2 WHERE id = 1"), false, true));
        QCOMPARE(Env().sleeper->pauses, (QList<int>{1000, 1000, 1000}));
        QCOMPARE(Env().messages->boxes.size(), 1);
        QVERIFY(Env().messages->boxes[0].text.startsWith(
            QStringLiteral("Error 1205 (Lock wait timeout")));
        mysql_query(other, "ROLLBACK");
        mysql_close(other);
        c.query(QStringLiteral("DROP TABLE t_lock"));
    }

    void characterSetStepSkipsNewServers() {
        REQUIRE_SERVER();
        cMySQL c;
        int setNames = 0;
        c.SetFaultHook([&](const QString& sql) {
            if (sql.startsWith(QLatin1String("set names"))) ++setNames;
            return 0u;
        });
        QVERIFY(open(c));
        QVERIFY(!c.get_server_info().startsWith(QLatin1String("5.")));
        QCOMPARE(setNames, 0);
        RecordsetPtr rs = c.query(QStringLiteral("SHOW VARIABLES LIKE 'character_set_client'"));
        QCOMPARE(rs->Fields(1).Value(), QStringLiteral("euckr"));
    }
};

ORDAVO_TEST_MAIN(TestCMySQL)
#include "tst_cmysql.moc"
