#pragma once
// Shared set-up of the tests that run the program from its start to the order entry window on
// the test server.
#include <QDate>
#include <QDateTime>

#include "db/SessionState.h"
#include "platform/Config.h"
#include "shell/modMain.h"
#include "shell/modMyServerInfo.h"
#include "support/TestSupport.h"

namespace testing {

// A clean environment whose start finds the directory at the test server (the address service
// does not answer), with the computer's date agreeing with the server's (a new order's header
// compares them) and no session of an earlier test.
inline void PrepareOrderWindowRun() {
    ResetEnvironment();
    shell::ReleaseInstanceLock();
    platform::SetConfigValue(QStringLiteral("addressservice"), QStringLiteral("host"), QStringLiteral("127.0.0.1:9"));
    platform::SetConfigValue(QStringLiteral("server"), QStringLiteral("ip"), TestServer::Host());
    shell::SaveDBHostName(TestServer::Host());
    Env().clock->now = QDateTime(
        QDate::fromString(TestServer::Scalar(QStringLiteral("SELECT CURDATE()")), Qt::ISODate), QTime(9, 30));
    db::gbStarted = false;
    db::gsCustCode.clear();
    db::gbStaffLogin = false;
    TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.options"));
}

}  // namespace testing
