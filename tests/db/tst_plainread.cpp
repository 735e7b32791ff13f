// The one-off read over the MySQL protocol without the client library: against the test server
// (values, NULL, long values, several rows, refused statements and sign-ins), and against small
// loopback stubs for what the test server does not do (an older server's greeting, another
// sign-in method, a server that never greets).
#include <QProcess>
#include <QtTest>

#include "db/PlainRead.h"
#include "platform/Config.h"
#include "support/TestSupport.h"

using db::PlainRead;
using db::PlainReadResult;
using Outcome = PlainReadResult::Outcome;
using testing::TestServer;

namespace {

using Rows = QList<QList<QByteArray>>;

QString MonitorPassword() { return platform::ConfigValue(QStringLiteral("monitor"), QStringLiteral("password")); }

// The default password is read from the configuration at each call, not once at start. The refused
// cases pass their own password or database to make the sign-in fail.
PlainReadResult ReadMonitor(const QByteArray& sql, const QString& password = MonitorPassword(),
                            const QString& database = QStringLiteral("app_monitor")) {
    return PlainRead(TestServer::Host(), TestServer::Port(), QStringLiteral("bugcheck"), password, database, sql);
}

// A loopback server of one kind (see the modes), on a port of its own that it prints first. The
// account it knows is "stub" with the password "pw".
const char kStub[] = R"PY(
import hashlib, socket, struct, sys
mode = sys.argv[1]
srv = socket.socket(); srv.bind(('127.0.0.1', 0)); srv.listen(8)
print(srv.getsockname()[1], flush=True)
seed = b'abcdefghijklmnopqrst'
def packet(seq, payload): return struct.pack('<I', len(payload))[:3] + bytes([seq]) + payload
def read(c):
    head = c.recv(4, socket.MSG_WAITALL)
    if len(head) < 4: return None
    n = head[0] | head[1] << 8 | head[2] << 16
    return c.recv(n, socket.MSG_WAITALL) if n else b''
def scramble(pw, s):
    h1 = hashlib.sha1(pw).digest(); h3 = hashlib.sha1(s + hashlib.sha1(h1).digest()).digest()
    return bytes(a ^ b for a, b in zip(h1, h3))
def greeting(plugin):
    caps = 0x1 | 0x4 | 0x8 | 0x200 | 0x8000 | (0x80000 if plugin else 0)
    tail = (bytes([21]) if plugin else b'\0') + b'\0' * 10 + seed[8:] + b'\0' + (plugin + b'\0' if plugin else b'')
    return (b'\x0a5.0.96-stub\0' + struct.pack('<I', 7) + seed[:8] + b'\0' + struct.pack('<H', caps & 0xffff)
            + b'\x21' + struct.pack('<H', 2) + struct.pack('<H', caps >> 16) + tail)
open_conns = []
while True:
    c, _ = srv.accept()
    open_conns.append(c)
    if mode == 'silent': continue
    c.sendall(packet(0, greeting(b'caching_sha2_password' if mode == 'other-method' else
                                 b'mysql_native_password' if mode == 'switch' else b'')))
    answer = read(c)
    if answer is None: continue
    if mode == 'switch':
        c.sendall(packet(2, b'\xfeauth_gssapi_client\0xyz')); read(c); continue
    if mode == 'other-method': read(c); continue
    # An older server: checks the password's answer, then answers one statement with one row.
    user_end = answer.index(b'\0', 32)
    given = answer[user_end + 2:user_end + 2 + answer[user_end + 1]]
    if answer[32:user_end] != b'stub' or given != scramble(b'pw', seed):
        c.sendall(packet(2, b'\xff\x15\x04Access denied')); continue
    c.sendall(packet(2, b'\0\0\0\2\0\0\0'))
    if read(c)[:1] != b'\x03': continue
    c.sendall(packet(1, b'\x01') + packet(2, b'\x03def\0\0\0\x01a\0\x0c\x21\0\x01\0\0\0\xfd\0\0\0\0\0')
              + packet(3, b'\xfe\0\0\2\0') + packet(4, b'\x0342a') + packet(5, b'\xfe\0\0\2\0'))
    read(c)
)PY";

// Runs the Python script as a child process for as long as the object lives, so a test must keep
// it in scope until its read is over.
class Stub {
  public:
    // The script prints its port only after it listens, so once the port is read a client can
    // connect. If Python does not start or prints nothing within ten seconds, port_ stays 0, which
    // the test checks before it reads.
    explicit Stub(const QString& mode) {
        process_.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(kStub), mode});
        if (process_.waitForReadyRead(10000)) port_ = process_.readLine().trimmed().toInt();
    }
    // The script accepts connections in an endless loop and does not end by itself. Waiting after
    // the kill lets the process finish before QProcess is destroyed.
    ~Stub() {
        process_.kill();
        process_.waitForFinished();
    }
    int Port() const { return port_; }

  private:
    QProcess process_;
    int port_ = 0;
};

}  // namespace

class TstPlainRead : public QObject {
    Q_OBJECT
  private slots:
    void init() { testing::ResetEnvironment(); }

    void readsRows_data() {
        QTest::addColumn<QByteArray>("sql");
        QTest::addColumn<Rows>("rows");
        // A NULL is expected as an empty value. QByteArray compares null and empty as equal, so
        // this row does not tell the two apart.
        QTest::newRow("values and NULL") << QByteArray("SELECT 1, NULL, 'x'") << Rows{{"1", "", "x"}};
        QTest::newRow("several rows") << QByteArray("SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3")
                                      << Rows{{"1"}, {"2"}, {"3"}};
        QTest::newRow("no row") << QByteArray("SELECT disuse FROM bug_list WHERE 1 = 0") << Rows{};
        // The protocol writes a value's length in one byte only up to 250. A length of 300 needs
        // the two-byte form and 70000, being above 65535, the three-byte form, so both longer
        // forms are read here.
        QTest::newRow("long value") << QByteArray("SELECT REPEAT('a', 300), REPEAT('b', 70000)")
                                    << Rows{{QByteArray(300, 'a'), QByteArray(70000, 'b')}};
        // A statement without a result set is answered with a plain OK. That counts as a
        // successful read with no rows, not as a failure.
        QTest::newRow("no result") << QByteArray("DO 1") << Rows{};
    }
    void readsRows() {
        REQUIRE_SERVER();
        QFETCH(QByteArray, sql);
        QFETCH(Rows, rows);
        const PlainReadResult r = ReadMonitor(sql);
        QCOMPARE(r.outcome, Outcome::Rows);
        QCOMPARE(r.rows, rows);
    }

    void refused_data() {
        QTest::addColumn<QByteArray>("sql");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("database");
        QTest::newRow("statement") << QByteArray("SELECT * FROM no_such_table") << MonitorPassword() << "app_monitor";
        // The first SELECT can deliver its row before the inner subquery fails for returning two.
        // The result must then be Failed with no rows, so a caller does not take a partial answer
        // for a whole one.
        QTest::newRow("error after rows began") << QByteArray("SELECT 1 UNION ALL SELECT (SELECT 1 UNION SELECT 2)")
                                                << MonitorPassword() << "app_monitor";
        QTest::newRow("password") << QByteArray("SELECT 1") << "wrong"
                                  << "app_monitor";
        // An empty password is sent as an empty answer instead of a hash, so it takes another path
        // than the wrong one above.
        QTest::newRow("no password") << QByteArray("SELECT 1") << ""
                                     << "app_monitor";
        // The password is right here; only the access to the database is refused.
        QTest::newRow("database not granted") << QByteArray("SELECT 1") << MonitorPassword() << "mysql";
    }
    void refused() {
        REQUIRE_SERVER();
        QFETCH(QByteArray, sql);
        QFETCH(QString, password);
        QFETCH(QString, database);
        const PlainReadResult r = ReadMonitor(sql, password, database);
        QCOMPARE(r.outcome, Outcome::Failed);
        QVERIFY(r.rows.isEmpty());
    }

    // What this connection does not speak is left to the client library; no server at all, or one
    // that never answers, fails the read.
    void stubs_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("password");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<Rows>("rows");
        // The greeting of this stub names no sign-in method, so the client must use the classic
        // password hash by itself. The stub recomputes that hash for "pw" and only then sends its
        // single row, 42a.
        QTest::newRow("older server") << "old"
                                      << "pw" << Outcome::Rows << Rows{{"42a"}};
        QTest::newRow("older server, wrong password") << "old"
                                                      << "px" << Outcome::Failed << Rows{};
        // The greeting itself names caching_sha2_password, so the read can be given up before any
        // password is sent.
        QTest::newRow("other sign-in method") << "other-method"
                                              << "pw" << Outcome::Unsupported << Rows{};
        // The greeting names the supported method, and the request to change to another comes only
        // after the client has answered. Unsupported must therefore also be recognised in the
        // middle of a sign-in.
        QTest::newRow("switch to another method") << "switch"
                                                  << "pw" << Outcome::Unsupported << Rows{};
        // The stub accepts the connection and keeps it open without a word, so only the read
        // timeout can end this case.
        QTest::newRow("never greets") << "silent"
                                      << "pw" << Outcome::Failed << Rows{};
    }
    // Needs Python but not the test server, so there is no REQUIRE_SERVER.
    void stubs() {
        QFETCH(QString, mode);
        QFETCH(QString, password);
        QFETCH(Outcome, outcome);
        QFETCH(Rows, rows);
        // Has to be set before the read. One second keeps the silent stub from holding up the run.
        platform::SetConfigValue(QStringLiteral("database"), QStringLiteral("read_timeout_seconds"), QStringLiteral("1"));
        Stub stub(mode);
        QVERIFY(stub.Port() > 0);
        const PlainReadResult r =
            PlainRead(QStringLiteral("127.0.0.1"), stub.Port(), QStringLiteral("stub"), password, QString(), "SELECT 1");
        QCOMPARE(r.outcome, outcome);
        QCOMPARE(r.rows, rows);
    }

    void noServer_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<Outcome>("outcome");
        // The read goes to port 1, where nothing is expected to listen, so the connection is
        // refused.
        QTest::newRow("closed port") << "127.0.0.1" << Outcome::Failed;
        // For the MySQL client library on Unix, "localhost" means the local socket and not TCP.
        // The plain read leaves that host to the library, hence Unsupported and not Failed.
        QTest::newRow("local socket") << "localhost" << Outcome::Unsupported;
    }
    void noServer() {
        QFETCH(QString, host);
        QFETCH(Outcome, outcome);
        QCOMPARE(PlainRead(host, 1, QStringLiteral("stub"), QStringLiteral("pw"), QString(), "SELECT 1").outcome, outcome);
    }
};

ORDAVO_TEST_MAIN(TstPlainRead)
#include "tst_plainread.moc"
