#pragma once
// The signed-in order window of one case, kept for the next case that signs in the same way: a
// sign-in (the program's start, the sign-in window, the order window built and loaded) is most of
// what a window case costs. A kept window reads its list and session values again, as 조회 does,
// before the next case uses it; the stand-ins start afresh as for a new program. A case that
// failed, that the test says leaves nothing to keep (a server restarted, connections cut, a
// window changed past what 조회 reads again), or that left another window or a box behind keeps
// nothing: the next case starts the program anew.
#include <QApplication>
#include <QPointer>
#include <QString>
#include <QTest>

#include "support/RealDesktop.h"
#include "OrderRunKit.h"
#include "db/cMySQL.h"
#include "db/modMySQL_Func.h"
#include "grid/SpreadGrid.h"
#include "order/FrmMain.h"
#include "platform/Config.h"
#include "support/TestSupport.h"

namespace testing {

class KeptSignIn {
  public:
    // At init(). `key` names how the case signs in: the user and everything set before the
    // sign-in that the sign-in reads (settings, start-up options); empty for a case that signs in
    // afresh and keeps nothing. With a kept window of the same key the case uses it again: the
    // stand-ins and the subscriber's options start afresh, the session stays. Otherwise every
    // window is closed and the environment prepared as at the program's start. True when kept.
    bool Begin(const QString& key) {
        key_ = key;
        keep_ = !key.isEmpty();
        // A window signed in on an earlier day of the server's is not used again: its clock and
        // its list's days are that day's.
        WaitPastServerMidnight();
        if (window_ && keep_ && key == keptKey_ && SessionsAlive() &&
            TestServer::Scalar(QStringLiteral("SELECT CURDATE()")) == clock_.date().toString(Qt::ISODate)) {
            ResetStandIns();
            TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.options"));
            return true;
        }
        Drop();
        PrepareOrderWindowRun();
        clock_ = Env().clock->now;
        return false;
    }

    // The kept window for this case, its list and session values read again as 조회 does; nullptr
    // when the case signs in itself.
    order::FrmMain* Take() {
        if (!window_ || key_ != keptKey_) return nullptr;
        order::FrmMain* m = window_;
        m->btnQuery_Click();
        Env().messages->boxes.clear();
        Env().messages->floats.clear();
        return m;
    }

    // The case leaves nothing to keep (called by the case, before cleanup()).
    void Forbid() { keep_ = false; }

    // At cleanup(), before the case's rows are removed. The window is kept when the case passed
    // and may keep it, and the order window is alone on screen once the windows the case opened
    // are gone: the connections lose any fault hook, the focus goes back to the order list,
    // where the sign-in leaves it, so that an edit box the case left has written what it holds
    // before the case's rows go, and the list's pending read is done. A box on the way keeps
    // nothing either.
    void End() {
        order::FrmMain* m = OpenMainWindow();
        bool keep = keep_ && m && m->isVisible() && !QTest::currentTestFailed();
        if (keep) {
            QList<QPointer<QWidget>> others;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w != m && !w->parentWidget()) others << w;
            for (const QPointer<QWidget>& w : others) delete w.data();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w != m && w->isVisible()) keep = false;
            QApplication::setActiveWindow(m);
        }
        if (keep) {
            for (const auto& c : db::gConn)
                if (c) c->SetFaultHook(nullptr);
            const qsizetype boxes = Env().messages->boxes.size();
            m->spMaster()->setFocus(Qt::OtherFocusReason);
            QApplication::processEvents();
            m->FlushListFollow();
            keep = Env().messages->boxes.size() == boxes && m->isVisible() && QApplication::activeModalWidget() == nullptr;
        }
        if (keep) {
            window_ = m;
            keptKey_ = key_;
        } else {
            Drop();
        }
    }

    // Closes every window and the session: nothing is kept.
    void Drop() {
        window_ = nullptr;
        keptKey_.clear();
        CloseAllWindows();
    }

  private:
    // The kept window's connections are still open at the server: none was ended from the
    // server, and the server has not been started again since (REQUIRE_SERVER starts one found
    // down).
    static bool SessionsAlive() {
        QStringList ids;
        try {
            for (const auto& c : db::gConn)
                if (c) ids << QString::number(c->thread_id());
        } catch (...) {
            return false;  // a connection without a session
        }
        return !ids.isEmpty() &&
               TestServer::Scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.processlist WHERE id IN (%1)")
                                      .arg(ids.join(QLatin1Char(',')))) == QString::number(ids.size());
    }

    void ResetStandIns() {
        Environment& e = Env();
        ScriptedMessages* msg = e.messages;
        msg->answers.clear();
        msg->boxes.clear();
        msg->inputs.clear();
        msg->prompts.clear();
        msg->floats.clear();
        msg->showFloats = false;
        msg->yesToQuestions = false;
        msg->readMs = 0;
        msg->openWhile = nullptr;
        e.clock->now = clock_;
        e.sleeper->pauses.clear();
        e.processes->started.clear();
        e.processes->opened.clear();
        e.processes->runForReal = false;
        e.beeps = 0;
    }

    QPointer<order::FrmMain> window_;
    QString keptKey_, key_;
    bool keep_ = false;
    QDateTime clock_;
};

// The order window of user (a customer, or staff writing for the order's customer), kept from
// an earlier case or signed in now, showing order ordNo, active, with no box recorded yet; nullptr
// when it could not be had.
inline order::FrmMain* ShowOrderSignedIn(KeptSignIn& kept, const QString& user, const QString& pwd, bool staff,
                                         long ordNo) {
    // On a test desktop the window manager hands the window the focus, asked as a user would.
    auto active = [](QWidget* w) {
        if (testsupport::desk::Available()) return testsupport::desk::Activate(w);
        w->activateWindow();
        return QTest::qWaitForWindowActive(w);
    };
    order::FrmMain* m = kept.Take();
    if (!m) {
        // Staff sign in where the subscriber is named for it.
        if (staff)
            platform::SetConfigValue(QStringLiteral("signin"), QStringLiteral("staff_login_members"),
                                     QStringLiteral("hanbit"));
        m = SignInToOrderWindow(user, pwd, staff);
        if (!m || !active(m)) return nullptr;
        if (staff) {  // writes for the order's customer
            m->fbCust()->setCode(TestServer::Scalar(
                QStringLiteral("SELECT ccode FROM tallyn_hanbit.ordbook_m WHERE ordno = %1").arg(ordNo)));
            bool found = true;
            m->fbCust_AfterFind(found);
        }
    }
    m->ShowOrder(ordNo);
    if (!active(m) || m->ShownOrdNo() != ordNo) return nullptr;
    Env().messages->boxes.clear();
    return m;
}

// The customer's order window (KANA), as above.
inline order::FrmMain* ShowOrderOfKana(KeptSignIn& kept, long ordNo) {
    return ShowOrderSignedIn(kept, QStringLiteral("KANA"), QStringLiteral("1234"), false, ordNo);
}

// Every statement the session sends from now on, on either connection, is added to sent.
inline void RecordEveryStatement(QStringList* sent) {
    for (const auto& c : db::gConn)
        if (c)
            c->SetFaultHook([sent](const QString& sql) -> unsigned {
                *sent << sql;
                return 0u;
            });
}

// No fault hook on either connection.
inline void UnhookSessions() {
    for (const auto& c : db::gConn)
        if (c) c->SetFaultHook(nullptr);
}

}  // namespace testing
