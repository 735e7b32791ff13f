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

#include "controls/ucFindBox.h"
#include "grid/SpreadGrid.h"
#include "order/FrmMain.h"
#include "shell/FrmLogin.h"
#include "shell/modFrmCtrl.h"

#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "platform/Config.h"
#include "shell/modMain.h"
#include "shell/modMyServerInfo.h"
#include "support/RealDesktop.h"
#include "support/TestSupport.h"

namespace testing {

// The window's clock is the test's: set to the server's date as a case begins, it stands still
// while the server's runs on. A case that ran into the server's next day would find the two a day
// apart: a new order's header compares them (and says so in a box), and the order list reads the
// days up to the sign-in's, not the new orders of the next. A case does not begin in the last
// minutes of the server's day (scripts/test --at runs the tests across its midnight): it waits
// until the server's new day has begun.
constexpr int kMidnightLeadSeconds = 120;
inline void WaitPastServerMidnight() {
    const QString left = TestServer::Scalar(QStringLiteral("SELECT TIMESTAMPDIFF(SECOND, NOW(), CURDATE() + INTERVAL 1 DAY)"));
    if (left.isEmpty() || left.toInt() > kMidnightLeadSeconds) return;
    const QString day = TestServer::Scalar(QStringLiteral("SELECT CURDATE()"));
    qInfo("%s s to the server's midnight: the case begins on the new day", qPrintable(left));
    QTRY_VERIFY_WITH_TIMEOUT(TestServer::Scalar(QStringLiteral("SELECT CURDATE()")) != day, (left.toInt() + 60) * 1000);
}

// A clean environment whose start finds the directory at the test server (the address service
// does not answer), with the computer's date agreeing with the server's (a new order's header
// compares them) and no session of an earlier test.
inline void PrepareOrderWindowRun() {
    WaitPastServerMidnight();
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
    // On a test desktop of a busy machine the window manager may take many seconds to activate it.
    if (!w || !QTest::qWaitForWindowActive(w, testsupport::desk::kWaitMs)) return nullptr;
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

// Deletes the order `ordNo` with its lines.
inline void DeleteOrder(long ordNo) {
    TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_d WHERE ordno = %1").arg(ordNo));
    TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_m WHERE ordno = %1").arg(ordNo));
}

// Makes the draft order `ordNo` of customer 000001 with the lines `lineRows` (ordbook_d rows for
// the columns `lineColumns`, %1 standing for the order number), signs in (the customer's own, or a
// staff user who chooses the customer) and shows it; nullptr unless the grid then has `gridRows`.
inline order::FrmMain* ShowMadeOrder(long ordNo, bool staff, const QString& lineColumns, const QString& lineRows,
                                     int gridRows) {
    TestServer::Exec(QStringLiteral("INSERT INTO tallyn_hanbit.ordbook_m (ordno, part, route, ordstate, orddate, "
                                    "ocode, ccode) VALUES (%1, 1, 1, 0, CURDATE(), 1, '000001')")
                         .arg(ordNo));
    TestServer::Exec(QStringLiteral("INSERT INTO tallyn_hanbit.ordbook_d (%1) VALUES ").arg(lineColumns) +
                     QString(lineRows).replace(QStringLiteral("%1"), QString::number(ordNo)));
    order::FrmMain* m = staff ? SignInToOrderWindow(QStringLiteral("STAFF1"), QStringLiteral("staff1234"), true)
                              : SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
    if (!m || !QTest::qWaitForWindowActive(m, testsupport::desk::kWaitMs)) return nullptr;
    if (staff) {
        m->fbCust()->setCode(QStringLiteral("000001"));
        bool found = true;
        m->fbCust_AfterFind(found);
    }
    m->ShowOrder(ordNo);
    Env().messages->boxes.clear();
    return m->ShownOrdNo() == ordNo && m->spDetail()->MaxRows() == gridRows ? m : nullptr;
}

}  // namespace testing
