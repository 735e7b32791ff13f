// Windows the user works in, opened from a line edit of the order window while its action is
// open: the product window of a typed name (rows ticked, then 선택, which reads each product's
// order hours), the daycare cell's site search window and its 추가 dialog (저장, and the customer
// search of its customer box: part of a name, then Enter), the lens dialog of a line (저장 reads
// how much the line's remark column holds), the recent-deliveries list of the receiver box (선택
// reads the picked order's receiver and writes it to the shown order; the fault at the read, or
// at the write). Each attempt in the window meets a fault at its first
// statement, made the way it happens: the server refusing it, a lock wait and a deadlock
// answered, the connection lost, the session killed from the server, the server frozen past the
// read limit and the server process killed.
//
// After each case: the box that tells the failure was shown while the window was still open (no
// action that opened the window keeps it quiet until the window closes), once, with its reason;
// with the server back the user's next attempt in that same window goes through, and what it
// leads to is stored once (the picked line, the new site of the customer found, the lens data,
// the picked receiver),
// with no further box. A read the connection sends again on a new session (the session killed)
// needs no box at all.
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <optional>

#include "LineEntryKit.h"
#include "OrderWindowKit.h"
#include "controls/FindBoxFinders.h"
#include "controls/YQText.h"
#include "db/SessionState.h"
#include "db/cMySQL.h"
#include "db/modMySQL_Func.h"
#include "grid/SpreadGrid.h"
#include "order/FrmMain.h"
#include "order/OrderGrids.h"
#include "order/OrderWindows.h"
#include "order/SubscriberLists.h"
#include "platform/Config.h"
#include "select/CustConstWindows.h"
#include "select/FindBoxFinders.h"
#include "select/FrmConst_save.h"
#include "select/FrmConst_sel.h"
#include "select/FrmLensOrd.h"
#include "select/FrmProd_sel.h"
#include "select/FrmRECV_list.h"
#include "select/OrderLineWindows.h"
#include "shell/AppWindows.h"
#include "support/FaultTable.h"
#include "support/TestSupport.h"

using namespace order;
using testing::Env;
using testing::TestServer;
using namespace testing::faults;

namespace {

enum Window { kProductPick, kSiteSave, kCustomerFind, kLensSave, kRecvPick, kRecvWrite, kWindowCount };
const char* const kWindowNames[] = {"product window 선택", "site dialog 저장", "site dialog's customer search",
                                    "lens dialog 저장", "recent-deliveries 선택", "recent-deliveries 선택's write"};

// The faults of the table; none: the clean run.
constexpr int kNoFault = -1;
const int kTableFaults[] = {kNoFault,      kRefused,       kLockWaitAt,  kDeadlockAt,
                            kLostAt,       kSessionKilled, kFrozenAt,    kServerKilled};

const long kOrd = 9431;
const QString kNewSite = QStringLiteral("창 현장 O'Neil");
const QString kLensMemo = QStringLiteral("원근 O'Neil");
const long kRecvSrc = 9432;  // an earlier order of the customer whose receiver the list offers
const QString kReceiver = QStringLiteral("받는 분 O'Neil");

// What the user met in the window.
struct Attempts {
    bool shown = false;            // the window came up
    int sent = 0;                  // statements the first attempt sent
    qsizetype boxesAtFirst = 0;    // boxes recorded when the first attempt returned
    bool openAfterFirst = false;   // the window still open then
    bool retried = false;          // a second attempt was made
    bool pendingAfterRetry = false;  // it did not go through either
};

QString Texts() {
    QStringList l;
    for (const testing::Box& b : Env().messages->boxes)
        l << b.text.left(140).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return l.join(QStringLiteral(" // "));
}

}  // namespace

class TestWindowFaults : public QObject {
    Q_OBJECT

    long maxOrdNo_ = 0;
    int fault_ = kNoFault;
    bool armed_ = false;     // the fault is made at the first statement
    bool atWrite_ = false;   // ... at the first UPDATE instead
    bool counting_ = false;  // the statements of an attempt are counted
    std::optional<QObject> caseTimers_;  // the windows' timers of the case go with it
    QString first_;          // the first statement sent since armed
    qsizetype boxesAtArm_ = 0;
    bool made_ = false;      // the slow fault (kill, freeze) made
    int sent_ = 0;
    std::optional<testing::ThawWatch> watch_;

    // Every statement of the sessions passes here: while armed, the first one meets the fault, and
    // so does the same statement sent again (a resend after a reconnect, a retry after a lock
    // wait) until a box has been shown.
    unsigned Hook(db::cMySQL* conn, const QString& sql) {
        if (counting_ && !armed_) ++sent_;
        if (!armed_) return 0u;
        if (first_.isEmpty()) {
            if (atWrite_ && !sql.trimmed().startsWith(QStringLiteral("UPDATE"), Qt::CaseInsensitive)) {
                ++sent_;
                return 0u;
            }
            first_ = sql;
        } else if (sql != first_ || Env().messages->boxes.size() > boxesAtArm_) {
            ++sent_;
            return 0u;
        }
        ++sent_;
        switch (fault_) {
        case kRefused: return 1146u;
        case kLockWaitAt: return 1205u;
        case kDeadlockAt: return 1213u;
        case kLostAt: return 2013u;
        case kSessionKilled:
            if (!std::exchange(made_, true)) TestServer::KillSession(static_cast<unsigned long>(conn->thread_id()));
            return 0u;
        case kFrozenAt:
            if (!std::exchange(made_, true)) {
                TestServer::Freeze();
                watch_.emplace(kFreezeLimitMs);
            }
            return 0u;
        case kServerKilled:
            if (!std::exchange(made_, true)) TestServer::Kill();
            return 0u;
        default: return 0u;
        }
    }

    void HookSessions() {
        for (const auto& c : db::gConn)
            if (c) c->SetFaultHook([this, conn = c.get()](const QString& sql) { return Hook(conn, sql); });
    }

    void Arm() {
        first_.clear();
        sent_ = 0;
        made_ = false;
        boxesAtArm_ = Env().messages->boxes.size();
        counting_ = true;
        armed_ = fault_ != kNoFault;
    }

    // The server answers again before the user's next attempt.
    void BringBack() {
        armed_ = false;
        counting_ = false;
        if (fault_ == kFrozenAt) {
            watch_.reset();
            TestServer::Thaw();
        } else if (fault_ == kServerKilled && made_) {
            QVERIFY(TestServer::Start());
        }
    }

    // One attempt in the window, the fault at its first statement, then, while it has not gone
    // through (pending) and the window is open, the next one a moment later with the server back.
    void TwoAttempts(QWidget* w, const std::function<void()>& attempt, const std::function<bool()>& pending,
                     Attempts& a) {
        a.shown = true;
        Arm();
        attempt();
        QApplication::processEvents();
        a.sent = sent_;
        a.boxesAtFirst = Env().messages->boxes.size();
        a.openAfterFirst = w->isVisible();
        BringBack();
        if (!w->isVisible() || !pending()) return;
        // The user reads the box and tries again a moment later.
        QTest::qWait(100);
        a.retried = true;
        attempt();
        QApplication::processEvents();
        a.pendingAfterRetry = pending();
    }
    // The same with a button that closes the window once its work is done.
    void ClickTwice(QWidget* w, QPushButton* button, Attempts& a) {
        TwoAttempts(w, [button] { QTest::mouseClick(button, Qt::LeftButton); }, [w] { return w->isVisible(); }, a);
        if (w->isVisible()) w->close();
    }

    FrmMain* ShowOrder() {
        return testing::ShowMadeOrder(kOrd, false, QStringLiteral("ordno, seq, parentseq, pcode, pname, ordqnt, price, bigo"),
                                      QStringLiteral("(%1, 1, 1, 'A00001', '가나다 볼펜', 10, 1250, '')"), 2);
    }

    // The user's road to the window and through it; what became of it.
    Attempts Run(int window, QString* stored) {
        Attempts a;
        if (window == kProductPick) {
            FrmMain* m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
            if (!m || !QTest::qWaitForWindowActive(m)) return a;
            m->btnNew_Click();
            Env().messages->boxes.clear();
            HookSessions();
            testing::WhenModalShown<selection::FrmProd_sel>([&](selection::FrmProd_sel* w) {
                testing::PickQty(w, QStringLiteral("A00001"), QStringLiteral("2"));
                testing::PickQty(w, QStringLiteral("D00002"), QStringLiteral("3"));
                ClickTwice(w, w->btnSel, a);
            }, &*caseTimers_);
            testing::TypeProduct(m, QStringLiteral("가나"));
            *stored = TestServer::Scalar(
                QStringLiteral("SELECT GROUP_CONCAT(CONCAT(d.pcode, ':', CAST(d.ordqnt AS DOUBLE)) ORDER BY d.pcode) "
                               "FROM tallyn_hanbit.ordbook_d d JOIN tallyn_hanbit.ordbook_m h ON h.ordno = d.ordno "
                               "WHERE h.ordno > %1")
                    .arg(maxOrdNo_));
        } else if (window == kSiteSave || window == kCustomerFind) {
            platform::SetConfigValue(QStringLiteral("subscribers"), QString::fromLatin1(lists::kIndustry29),
                                     QStringLiteral("hanbit"));
            FrmMain* m = ShowOrder();
            if (!m) return a;
            testing::ReportCellEdit(m, dc::ShipKind, 1, QStringLiteral("1"));
            Env().messages->boxes.clear();
            HookSessions();
            testing::WhenModalShown<selection::FrmConst_sel>([&](selection::FrmConst_sel* list) {
                testing::WhenModalShown<selection::FrmConst_save>([&](selection::FrmConst_save* d) {
                    d->chkContinueAdd->setChecked(false);
                    d->htField[1]->setText(kNewSite);
                    if (window == kSiteSave) return ClickTwice(d, d->btnSave, a);
                    // Another customer for the site, found by part of its name; then the save.
                    TwoAttempts(
                        d,
                        [d] {
                            d->fbCust->setText(QStringLiteral("가나다"));
                            d->fbCust->ProcFind();
                        },
                        [d] { return d->fbCust->code() != QStringLiteral("000001"); }, a);
                    if (d->isVisible()) QTest::mouseClick(d->btnSave, Qt::LeftButton);
                    if (d->isVisible()) d->close();
                }, &*caseTimers_);
                QTest::mouseClick(list->btnRecAdd, Qt::LeftButton);
                list->close();
            }, &*caseTimers_);
            testing::ReportCellEdit(m, dc::Nursery, 1, QString());
            *stored = TestServer::Scalar(QStringLiteral("SELECT COUNT(*) FROM tallyn_hanbit.constrt WHERE constname = '%1' AND ccode = '000001'")
                                             .arg(QString(kNewSite).replace(QLatin1Char('\''), QStringLiteral("''"))));
        } else if (window == kRecvPick || window == kRecvWrite) {
            // An earlier order of the customer (with a line) gives the receiver the list offers.
            TestServer::Exec(QStringLiteral("INSERT INTO tallyn_hanbit.ordbook_m (ordno, part, route, ordstate, orddate, ocode, "
                                            "ccode, shop_receiver_uname, shop_receiver_phone01, shop_receiver_address) "
                                            "VALUES (%1, 1, 1, 0, CURDATE(), 1, '000001', '%2', '02-77', '서울 창가')")
                                 .arg(kRecvSrc)
                                 .arg(QString(kReceiver).replace(QLatin1Char('\''), QStringLiteral("''"))));
            TestServer::Exec(QStringLiteral("INSERT INTO tallyn_hanbit.ordbook_d (ordno, seq, parentseq, pcode, pname, ordqnt, "
                                            "price, bigo) VALUES (%1, 1, 1, 'A00001', '가나다 볼펜', 1, 1250, '')")
                                 .arg(kRecvSrc));
            FrmMain* m = ShowOrder();
            if (!m) return a;
            int key = 13;
            m->htField_KeyPress(7, key);
            selection::FrmRECV_list* w = selection::LoadedRecvList();
            if (!w || !w->isVisible()) return a;
            for (int r = 1; r <= w->spList->MaxRows(); ++r)
                if (w->spList->Model()->Text(selection::COL_ORDNO, r) == QString::number(kRecvSrc))
                    w->spList->SetActiveCell(selection::COL_RECV_NAME, r);
            Env().messages->boxes.clear();
            HookSessions();
            atWrite_ = window == kRecvWrite;
            ClickTwice(w, w->btnSel, a);
            atWrite_ = false;
            *stored = TestServer::Scalar(QStringLiteral("SELECT CONCAT(shop_receiver_uname, '/', shop_receiver_phone01, '/', "
                                                        "shop_receiver_address) FROM tallyn_hanbit.ordbook_m WHERE ordno = %1")
                                             .arg(kOrd));
        } else {
            platform::SetConfigValue(QStringLiteral("subscribers"), QString::fromLatin1(lists::kLensOrder),
                                     QStringLiteral("hanbit"));
            FrmMain* m = ShowOrder();
            if (!m) return a;
            HookSessions();
            testing::WhenModalShown<selection::FrmLensOrd>([&](selection::FrmLensOrd* d) {
                d->txtBigo->setText(kLensMemo);
                ClickTwice(d, d->btnSave, a);
            }, &*caseTimers_);
            m->spDetail_ButtonClicked(dc::Remark, 1, 0);
            *stored = TestServer::Scalar(
                QStringLiteral("SELECT LEFT(bigo, %1) FROM tallyn_hanbit.ordbook_d WHERE ordno = %2 AND seq = 1")
                    .arg(kLensMemo.size())
                    .arg(kOrd));
        }
        armed_ = false;
        QApplication::processEvents();
        return a;
    }

  private slots:
    void initTestCase() {
        shell::SetMainWindowFactory([] { return new FrmMain; });
        selection::RegisterFrmProdSel();
        selection::RegisterCustomerWindows();
        selection::InstallFindBoxFinders();
        selection::RegisterOrderWindows({&order::SetLensOrderDialogFactory, {}, &order::SetRecvListOpener});
    }
    void cleanupTestCase() {
        controls::SetFindBoxFinders(nullptr);
        order::SetLensOrderDialogFactory({});
        order::SetRecvListOpener({});
        testing::LeaveServerRunning();
    }
    void init() {
        REQUIRE_SERVER();
        testing::PrepareOrderWindowRun();
        caseTimers_.emplace();
        UseShortLimits();
        ResetBoxes();
        testing::DropTestOrders();
        maxOrdNo_ = TestServer::Scalar(QStringLiteral("SELECT IFNULL(MAX(ordno), 0) FROM tallyn_hanbit.ordbook_m")).toLong();
    }
    void cleanup() {
        armed_ = false;
        atWrite_ = false;
        counting_ = false;
        caseTimers_.reset();
        watch_.reset();
        for (const auto& c : db::gConn)
            if (c) c->SetFaultHook(nullptr);
        testing::CloseAllWindows();
        if (!TestServer::Promised()) return;
        testing::LeaveServerRunning();
        testing::DropTestOrders();
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_d WHERE ordno > %1").arg(maxOrdNo_));
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_m WHERE ordno > %1").arg(maxOrdNo_));
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.constrt WHERE constname = '%1'")
                             .arg(QString(kNewSite).replace(QLatin1Char('\''), QStringLiteral("''"))));
    }

    void attempts_data() {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("fault");
        for (int w = 0; w < kWindowCount; ++w)
            for (const int f : kTableFaults)
                QTest::addRow("%s, %s", kWindowNames[w], f == kNoFault ? "no fault" : kFaultNames[f]) << w << f;
    }
    void attempts() {
        QFETCH(int, window);
        QFETCH(int, fault);
        fault_ = fault;
        QString stored;
        const Attempts a = Run(window, &stored);
        const QString told = Texts();
        const qsizetype boxes = Env().messages->boxes.size();
        QVERIFY2(a.shown, "the window did not come up");
        QVERIFY2(a.sent > 0, "the attempt in the window sent no statement");
        const QString expected = window == kProductPick                       ? QStringLiteral("A00001:2,D00002:3")
                                 : window == kRecvPick || window == kRecvWrite ? kReceiver + QStringLiteral("/02-77/서울 창가")
                                 : window != kLensSave                         ? QStringLiteral("1")
                                                                               : kLensMemo;
        QVERIFY2(stored == expected, qPrintable(QStringLiteral("stored: %1; boxes: %2").arg(stored, told)));
        // A read sent again on a new session has nothing to tell; so has the clean run.
        const bool quietResend = fault == kSessionKilled && a.boxesAtFirst == 0 && !a.retried;
        if (fault == kNoFault || quietResend) {
            QVERIFY2(boxes == 0 && !a.retried, qPrintable(told));
            return;
        }
        QVERIFY2(a.openAfterFirst && a.boxesAtFirst == 1,
                 qPrintable(QStringLiteral("boxes while the window was open: %1 (window open: %2); all boxes: %3")
                                .arg(a.boxesAtFirst)
                                .arg(a.openAfterFirst)
                                .arg(told)));
        const QString box = Env().messages->boxes.first().text;
        QVERIFY2(box.contains(QStringLiteral("\r\n\r\n")), qPrintable(QStringLiteral("a box without its reason: ") + told));
        // A read outside a save says the data could not be read, nothing about changes.
        if (window != kSiteSave && window != kRecvWrite)
            QVERIFY2(!box.section(QStringLiteral("\r\n\r\n"), 0, 0).contains(QStringLiteral("저장")),
                     qPrintable(QStringLiteral("a read's box speaks of changes: ") + told));
        QVERIFY2(a.retried && !a.pendingAfterRetry, qPrintable(QStringLiteral("the next attempt did not go through: ") + told));
        QVERIFY2(boxes == 1, qPrintable(QStringLiteral("%1 boxes: ").arg(boxes) + told));
    }
};

ORDAVO_FAULT_TABLE_MAIN(TestWindowFaults)
#include "tst_windowfaults.moc"
