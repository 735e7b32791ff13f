// A hung server, frozen (SIGSTOP) for several connect limits, then continued. A connect the frozen
// server has taken (its system accepts connections meanwhile) is waited for rather than given up
// and made again, both the look at whether the server answers again and a connection's own
// connect for a statement: the server counts no aborted connect against the client, and each
// wait ends as soon as the server answers.
#include <QCoreApplication>
#include <QScopeGuard>
#include <QTest>

#include "db/ServerProbe.h"
#include "db/cMySQL.h"
#include "db/modMySQL_Func.h"
#include "platform/Config.h"
#include "support/FaultTable.h"
#include "support/TestSupport.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <mysql.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

using testing::TestServer;

namespace {

long AbortedConnects() {
    return TestServer::Scalar(QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS "
                                             "WHERE VARIABLE_NAME = 'ABORTED_CONNECTS'"))
        .toLong();
}

// An IPv4 address of this machine's own that is not a loopback one, or empty. The server keeps a
// host's connect errors, and blocks the host on them, only for clients that come from such an
// address.
QString OtherOwnAddress() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return QString();
    QString found;
    for (ifaddrs* a = list; a && found.isEmpty(); a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
        const in_addr ip = reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr;
        if ((ntohl(ip.s_addr) >> 24) == 127) continue;
        char text[INET_ADDRSTRLEN] = {};
        if (inet_ntop(AF_INET, &ip, text, sizeof text)) found = QString::fromLatin1(text);
    }
    freeifaddrs(list);
    return found;
}

// A connect from the address that has read the server's greeting, and so has been taken by the
// server after every connect made to that address before it; -1 when none was made. The server's
// id of the connection, from the greeting, goes to *id (0 when the greeting is a refusal).
int GreetedSocket(const QString& address, quint32* id = nullptr) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return -1;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<quint16>(TestServer::Port()));
    inet_pton(AF_INET, address.toLatin1().constData(), &to.sin_addr);
    unsigned char g[256] = {};
    const ssize_t n = ::connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 ? recv(s, g, sizeof g, 0) : -1;
    if (n <= 0) {
        close(s);
        return -1;
    }
    if (id) {
        // Packet header (4), protocol version 10, the server's version up to its zero, the id.
        *id = 0;
        const unsigned char* end = static_cast<const unsigned char*>(memchr(g + 5, 0, size_t(n) - 5));
        if (n > 5 && g[4] == 10 && end && end + 5 <= g + n)
            *id = quint32(end[1]) | quint32(end[2]) << 8 | quint32(end[3]) << 16 | quint32(end[4]) << 24;
    }
    return s;
}

// A client that reads the server's greeting and goes away: a connect given up in its handshake,
// as a client's connect limit running out on a hung server leaves one.
bool GiveUpHandshake(const QString& address) {
    const int s = GreetedSocket(address);
    if (s >= 0) close(s);
    return s >= 0;
}

// The server looks the client's host name up as it takes a connect (the first from an address
// after FLUSH HOSTS goes to the name service), and a busy machine is slow to run its threads: the
// waits on handshakes leave room for both.
constexpr int kHandshakesMs = 90000;

// Connections taken before the one of the id (all when 0) whose handshake the server has not
// finished, as "id host state seconds" each.
QString HandshakesUnderWay(quint32 before = 0) {
    return TestServer::Scalar(QStringLiteral("SELECT IFNULL(GROUP_CONCAT(CONCAT_WS(' ', ID, HOST, STATE, TIME) "
                                             "SEPARATOR '; '), '') FROM information_schema.PROCESSLIST "
                                             "WHERE USER = 'unauthenticated user' AND (%1 = 0 OR ID < %1)")
                                  .arg(before));
}

// The error number a new connect from the address meets, 0 when it gets in.
unsigned ConnectErrorFrom(const QString& address) {
    MYSQL* m = mysql_init(nullptr);
    const unsigned limit = kHandshakesMs / 1000;
    mysql_options(m, MYSQL_OPT_CONNECT_TIMEOUT, &limit);
    const QByteArray host = address.toLatin1(), user = TestServer::AdminUser().toUtf8(),
                     pass = TestServer::AdminPassword().toUtf8();
    const unsigned error = mysql_real_connect(m, host.constData(), user.constData(), pass.constData(), nullptr,
                                              static_cast<unsigned>(TestServer::Port()), nullptr, 0)
                               ? 0
                               : mysql_errno(m);
    mysql_close(m);
    return error;
}

}  // namespace

class TestServerProbe : public QObject {
    Q_OBJECT
  private slots:
    void init() { testing::ResetEnvironment(); }
    void cleanup() {
        testing::LeaveServerRunning();
        db::DBClose();
    }

    void hungServerCountsNoAbortedConnect() {
        REQUIRE_SERVER();
        platform::SetConfigValue(QStringLiteral("database"), QStringLiteral("connect_timeout_seconds"), QStringLiteral("1"));
        QVERIFY(TestServer::ConnectSession());
        const long before = AbortedConnects();
        db::ServerProbe probe;
        int answered = 0;
        QVERIFY(TestServer::Freeze());
        auto thaw = qScopeGuard([] { TestServer::Thaw(); });
        probe.Watch(*db::gConn[0], [&answered] { ++answered; });
        // Four connect limits: a look that gave its connect up would have made three or more.
        QTest::qWait(4000);
        QCOMPARE(answered, 0);
        QVERIFY(probe.Watching());
        QVERIFY(TestServer::Thaw());
        thaw.dismiss();
        QTRY_COMPARE_WITH_TIMEOUT(answered, 1, 20000);
        QVERIFY(!probe.Watching());
        QCOMPARE(AbortedConnects() - before, 0L);
    }

    // Statements sent while the server hangs: the first runs out of its read limit, the next one's
    // connect out of its connect limit; that connect is held, and the statements after it fail at
    // once, connecting to nothing. Once the server answers, the held connect ends and the next
    // statement connects.
    void statementsDuringHang() {
        REQUIRE_SERVER();
        for (const char* limit : {"connect_timeout_seconds", "read_timeout_seconds"})
            platform::SetConfigValue(QStringLiteral("database"), QLatin1String(limit), QStringLiteral("1"));
        QVERIFY(TestServer::ConnectSession());
        db::cMySQL* c = db::gConn[0].get();
        const long before = AbortedConnects();
        QVERIFY(TestServer::Freeze());
        auto thaw = qScopeGuard([] { TestServer::Thaw(); });
        const QString sql = QStringLiteral("SELECT 1");
        QVERIFY(!c->query(sql, true));
        QVERIFY(c->ServerNotAnswering());
        QTest::qWait(100);
        c->ServerAnswersAgain();  // as a look would find it, wrongly: the server still hangs
        const long runOut = db::cMySQL::WaitsRunOut();
        for (int i = 0; i < 4; ++i) {
            // Each statement in a turn of its own, as the user's commands are.
            QTest::qWait(100);
            db::StatementOutcome o;
            QVERIFY(!c->query(sql, true, false, &o));
            QCOMPARE(o.error, 2013L);
        }
        // One connect waited its whole limit; the others waited for nothing.
        QCOMPARE(db::cMySQL::WaitsRunOut() - runOut, 1L);
        QVERIFY(c->ServerNotAnswering());
        QTest::qWait(2000);
        QVERIFY(TestServer::Thaw());
        thaw.dismiss();
        QTRY_VERIFY_WITH_TIMEOUT(!c->ServerNotAnswering(), 20000);
        QVERIFY(c->query(sql, true));
        QCOMPARE(AbortedConnects() - before, 0L);
    }

    // The connection closed while its connect is held (a sign-in tried again makes a new one):
    // the connect is still waited for, and ends once the server answers again.
    void connectionClosedDuringHang() {
        REQUIRE_SERVER();
        for (const char* limit : {"connect_timeout_seconds", "read_timeout_seconds"})
            platform::SetConfigValue(QStringLiteral("database"), QLatin1String(limit), QStringLiteral("1"));
        QVERIFY(TestServer::ConnectSession());
        const long before = AbortedConnects();
        QVERIFY(TestServer::Freeze());
        auto thaw = qScopeGuard([] { TestServer::Thaw(); });
        QVERIFY(!db::gConn[0]->query(QStringLiteral("SELECT 1"), true));
        QTest::qWait(100);
        db::gConn[0]->ServerAnswersAgain();
        QVERIFY(!db::gConn[0]->query(QStringLiteral("SELECT 1"), true));
        db::DBClose();
        const auto held = [] {
            int n = 0;
            for (QObject* o : qApp->children()) n += dynamic_cast<db::HeldConnect*>(o) != nullptr;
            return n;
        };
        QCOMPARE(held(), 1);
        QVERIFY(TestServer::Thaw());
        thaw.dismiss();
        QTRY_COMPARE_WITH_TIMEOUT(held(), 0, 20000);
        QCOMPARE(AbortedConnects() - before, 0L);
    }

    // The server reached over an address of the machine's own that is not a loopback one, as
    // clients on a network reach it, with host name look-ups on and a host blocked after three
    // connect errors. The server hangs through several statements of the client; once it goes on,
    // the client still gets in. The three handshakes given up first show that the server does
    // block this address.
    void hangLeavesTheClientsHostAdmitted() {
        REQUIRE_SERVER();
        const QString address = OtherOwnAddress();
        if (address.isEmpty()) QSKIP("this machine has no address but loopback ones");
        auto normal = qScopeGuard([] {
            TestServer::Thaw();
            TestServer::Restart();
        });
        QVERIFY(TestServer::Restart({QStringLiteral("--bind-address=127.0.0.1,") + address,
                                     QStringLiteral("--skip-name-resolve=0"),
                                     QStringLiteral("--max-connect-errors=3")}));
        QCOMPARE(ConnectErrorFrom(address), 0u);
        for (int i = 0; i < 3; ++i) QVERIFY(GiveUpHandshake(address));
        QTRY_COMPARE_WITH_TIMEOUT(HandshakesUnderWay(), QString(), kHandshakesMs);
        QCOMPARE(ConnectErrorFrom(address), 1129u);  // ER_HOST_IS_BLOCKED
        QVERIFY(TestServer::Exec(QStringLiteral("FLUSH HOSTS")));
        QCOMPARE(ConnectErrorFrom(address), 0u);

        for (const char* limit : {"connect_timeout_seconds", "read_timeout_seconds"})
            platform::SetConfigValue(QStringLiteral("database"), QLatin1String(limit), QStringLiteral("1"));
        QVERIFY(db::DBInit(address, QStringLiteral("hanbit_ord"), QStringLiteral("zk391648"),
                           QStringLiteral("tallyn_hanbit"), QString(), 1, QStringLiteral("euckr")));
        db::cMySQL* c = db::gConn[0].get();
        QVERIFY(TestServer::Freeze());
        auto thaw = qScopeGuard([] { TestServer::Thaw(); });
        const QString sql = QStringLiteral("SELECT 1");
        // Five statements, each in a turn of its own as the user's commands are, and a look at
        // the server between them that wrongly finds it answering.
        for (int i = 0; i < 5; ++i) {
            QTest::qWait(100);
            QVERIFY(!c->query(sql, true));
            c->ServerAnswersAgain();
        }
        QVERIFY(TestServer::Thaw());
        thaw.dismiss();
        // Every connect the client made during the hang has had its handshake finished (and
        // counted, when given up) before anything from the address gets in: a connect that gets
        // in clears the address's count. The marker is taken after them all and stays open (it
        // is told at once that the address is blocked, if it is).
        quint32 markerId = 0;
        const int marker = GreetedSocket(address, &markerId);
        QVERIFY(marker >= 0);
        auto closeMarker = qScopeGuard([marker] { close(marker); });
        QString left;
        if (markerId != 0)
            QTRY_VERIFY2_WITH_TIMEOUT((left = HandshakesUnderWay(markerId)).isEmpty(), qPrintable(left), kHandshakesMs);
        // Connects given up in their handshakes, one a statement, would have the address
        // blocked (1129) now.
        QCOMPARE(ConnectErrorFrom(address), 0u);
        QTRY_VERIFY_WITH_TIMEOUT(c->query(sql, true), 20000);
    }
};

ORDAVO_TEST_MAIN(TestServerProbe)
#include "tst_serverprobe.moc"
