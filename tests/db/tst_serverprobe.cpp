// The look at whether a hung server answers again: a server frozen (SIGSTOP) for several connect
// limits while the look waits, then continued. The look's connect, which the frozen server has
// taken (its system accepts connections meanwhile), is waited for rather than given up and made
// again: the server counts no aborted connect against the client, and the look ends as soon as the
// server answers.
#include <QCoreApplication>
#include <QScopeGuard>
#include <QTest>

#include "db/ServerProbe.h"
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
};

ORDAVO_TEST_MAIN(TestServerProbe)
#include "tst_serverprobe.moc"
