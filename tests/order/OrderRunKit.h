#pragma once
// Shared set-up of the tests that run the program from its start to the order entry window on
// the test server.
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDateTime>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "order/FrmMain.h"
#include "shell/FrmLogin.h"
#include "shell/modFrmCtrl.h"

#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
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

// The open order entry window, or nullptr.
inline order::FrmMain* OpenMainWindow() {
    return qobject_cast<order::FrmMain*>(shell::FindForm(QStringLiteral("FrmMain")));
}

// The program's start and a sign-in through the sign-in window; staff tick the staff box.
// Returns the order entry window that the sign-in opened, or nullptr.
inline order::FrmMain* SignInToOrderWindow(const QString& user, const QString& pwd, bool staff = false,
                                           const QString& member = QStringLiteral("hanbit")) {
    if (!shell::Main()) return nullptr;
    auto* w = qobject_cast<shell::FrmLogin*>(shell::FindForm(QStringLiteral("FrmLogin")));
    if (!w || !QTest::qWaitForWindowActive(w)) return nullptr;
    w->txtMembID()->setFocus(Qt::TabFocusReason);
    w->txtMembID()->setText(member);
    w->txtUserID()->setFocus(Qt::TabFocusReason);  // the member lookup
    if (staff) w->chkCust()->setChecked(true);
    w->txtUserID()->setText(user);
    w->txtPWD()->setText(pwd);
    w->Login();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return OpenMainWindow();
}

// Closes every window and the session, as the end of the program does.
inline void CloseAllWindows() {
    DeleteAllWindows();
    db::DBClose();
    shell::ReleaseInstanceLock();
}

}  // namespace testing
