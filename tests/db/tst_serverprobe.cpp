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

using testing::TestServer;

namespace {

long AbortedConnects() {
    return TestServer::Scalar(QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS "
                                             "WHERE VARIABLE_NAME = 'ABORTED_CONNECTS'"))
        .toLong();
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
};

ORDAVO_TEST_MAIN(TestServerProbe)
#include "tst_serverprobe.moc"
