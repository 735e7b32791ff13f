// A new order, a copy and a delete whose outcome the window could not read again or could not tell
// when its box was shown: the session killed, the server killed, or the server frozen past the
// read limit, at the COMMIT, at the statement after it or at the order list's read after it, for a
// customer and for staff, on order tables that roll back and on tables that cannot. Once the
// server answers again the window, the order list and the credit show what is stored, with no
// action of the user's; each failure has had one box.
#include <QApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QThread>
#include <QtTest>
#include <functional>
#include <optional>

#include "controls/FindBoxFinders.h"
#include "controls/YQTerm.h"
#include "db/cMySQL.h"
#include "grid/SpreadGrid.h"
#include "controls/YQText.h"
#include "platform/Composition.h"
#include "order/FrmMain.h"
#include "select/FindBoxFinders.h"
#include "select/FrmProd_sel.h"
#include "shell/AppWindows.h"
#include "support/FaultTable.h"
#include "support/TestSupport.h"
#include "FaultKit.h"
#include "LineEntryKit.h"
#include "OrderRunKit.h"
#include "OrderWindowKit.h"

using namespace order;
using testing::Env;
using testing::TestServer;

namespace {

const long kOrd = 9481;

enum Fault { kSessionKilled, kServerKilled, kServerFrozen };
// Where the fault strikes: the COMMIT, the statement after it, or the first read of the whole
// order list after it (the new or copied order entering the list, the deleted one leaving it).
enum At { kAtCommit, kAtNext, kAtList };
const char* const kActions[] = {"new order", "copy", "delete"};
const char* const kFaults[] = {"session killed", "server killed", "server frozen"};
const char* const kPlaces[] = {"at the COMMIT", "at the statement after it", "at the order list's read after it"};

bool IsWholeListRead(const QString& sql) {
    return sql.startsWith(QLatin1String("SELECT m.orddate, m.ordno, m.ordstate")) && !sql.contains(QLatin1String(" AND m.ordno = "));
}

bool SetOrderEngines(const QString& name) {
    for (const char* t : {"ordbook_m", "ordbook_d"})
        if (!TestServer::Exec(QString("ALTER TABLE tallyn_hanbit.%1 ENGINE = %2").arg(t, name))) return false;
    return true;
}

long Scalar(const QString& sql) { return TestServer::Scalar(sql).toLong(); }

// Signs in (the customer, or staff for its customer) and shows the order kOrd with its two lines.
FrmMain* ShowTestOrder(bool staff) {
    return testing::ShowMadeOrder(
        kOrd, staff, QStringLiteral("ordno, seq, parentseq, pcode, pname, pnorm, ordqnt, price"),
        QStringLiteral("(%1, 1, 1, 'A00001', '가나다 볼펜', '0.5mm 흑색', 10, 1250), (%1, 2, 2, 'A00003', '무농약 쌀', '10kg', 2, 32000)"),
        3);
}

// The action of the table's row: a new order's first line, a copy or a delete, its question
// answered Yes.
void RunAction(FrmMain* m, int action) {
    Env().messages->answers = {platform::vbYes};
    if (action == 0)
        testing::TypeProduct(m, QStringLiteral("무농"));
    else if (action == 1)
        m->btnOrdCopy_Click();
    else
        m->btnRecDel_Click();
}

// The boxes that tell the user of a failure: questions and the copy's notice of success left out.
QStringList FailureBoxes() {
    QStringList l;
    for (const testing::Box& b : Env().messages->boxes)
        if (b.buttons() == platform::vbOKOnly && !b.text.startsWith(QStringLiteral("복사가 완료되었습니다")))
            l << b.text.left(120).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return l;
}

}  // namespace

class TestSettle : public QObject {
    Q_OBJECT
    long maxOrdNo_ = 0;

    void DropOrders() {
        for (const char* t : {"ordbook_d", "ordbook_m"})
            TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.%1 WHERE ordno = %2 OR ordno > %3")
                                 .arg(QLatin1String(t))
                                 .arg(kOrd)
                                 .arg(maxOrdNo_));
    }

  private slots:
    void initTestCase() {
        shell::SetMainWindowFactory([] { return new FrmMain; });
        selection::RegisterFrmProdSel();
        selection::InstallFindBoxFinders();
    }
    void cleanupTestCase() { controls::SetFindBoxFinders(nullptr); }
    void init() {
        testing::faults::StartCase();
        // A case runs whole within one day of the server's: the window's clock is set to the
        // server's date at the sign-in, and a new order's header compares the two.
        testing::AwayFromDaysEnd();
        testing::PrepareOrderWindowRun();
        testing::faults::UseShortLimits();
        // The orders the actions make are numbered past both the stored orders and the test's own.
        maxOrdNo_ = std::max(kOrd, Scalar(QStringLiteral("SELECT IFNULL(MAX(ordno), 0) FROM tallyn_hanbit.ordbook_m WHERE ordno <> %1").arg(kOrd)));
        DropOrders();
    }
    void cleanup() {
        testing::CloseAllWindows();
        db::gbStaffLogin = false;
        Env().messages->openWhile = {};
        FrmMain::gListFollowMs = FrmMain::kListFollowMs;
        if (!TestServer::Promised()) return;
        testing::LeaveServerRunning();
        DropOrders();
        SetOrderEngines(QStringLiteral("InnoDB"));
    }

    void settlesWhenServerReturns_data();
    void settlesWhenServerReturns();
    void userGoesOnMeanwhile_data();
    void userGoesOnMeanwhile();
    void lineSaveKeepsCursor();
    void lineEnteredBeforeSettle_data();
    void lineEnteredBeforeSettle();
    void settleWaitsForComposition();
    void hangCountsNoAbortedConnect();
    void typedOnOrderKeptInPart_data();
    void typedOnOrderKeptInPart();
};

void TestSettle::settlesWhenServerReturns_data() {
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("staff");
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("engine");
    for (const char* engine : {"InnoDB", "MyISAM"})
        for (int action = 0; action < 3; ++action)
            for (const bool staff : {false, true})
                for (int fault = kSessionKilled; fault <= kServerFrozen; ++fault)
                    for (int at = kAtCommit; at <= kAtList; ++at)
                        QTest::addRow("%s, %s, %s, %s, %s", kActions[action], staff ? "staff" : "customer", kFaults[fault],
                                      kPlaces[at], engine)
                            << action << staff << fault << at << QString::fromLatin1(engine);
}

void TestSettle::settlesWhenServerReturns() {
    QFETCH(int, action);
    QFETCH(bool, staff);
    QFETCH(int, fault);
    QFETCH(int, at);
    QFETCH(QString, engine);
    QVERIFY(SetOrderEngines(engine));
    FrmMain* m = ShowTestOrder(staff);
    QVERIFY(m);
    QVERIFY(m->ListRowOf(kOrd) > 0);
    // Each box stays open a while as a person reads it, and while the list row's follow is due.
    FrmMain::gListFollowMs = 20;
    testing::faults::ResetBoxes();
    Env().messages->openWhile = [m] { return m->ListFollowPending(); };
    if (action == 0) {
        m->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m));
        m->btnNew_Click();
        Env().messages->boxes.clear();
    }

    // The fault, at its place; the server comes back only once the action and its boxes are over.
    bool committed = false, made = false, away = false;
    long waitsAtFault = 0;
    std::optional<testing::ThawWatch> watch;
    const auto back = qScopeGuard([&] {
        watch.reset();
        if (away) fault == kServerKilled ? TestServer::Start() : TestServer::Thaw();
    });
    db::gConn[0]->SetFaultHook([&](const QString& sql) -> unsigned {
        if (made) return 0u;
        if (!committed) {
            if (sql != QLatin1String("COMMIT")) return 0u;
            committed = true;
            if (at != kAtCommit) return 0u;
        } else if (at == kAtList && !IsWholeListRead(sql)) {
            return 0u;
        }
        made = true;
        waitsAtFault = db::cMySQL::WaitsRunOut();
        if (fault == kSessionKilled) {
            TestServer::KillSession(static_cast<unsigned long>(db::gConn[0]->thread_id()));
        } else if (fault == kServerKilled) {
            away = TestServer::Kill();
        } else {
            away = TestServer::Freeze();
            watch.emplace(testing::faults::kFreezeLimitMs);
        }
        return 0u;
    });
    RunAction(m, action);
    QTRY_VERIFY(made);
    // The window does what it does on its own while the server is away (the list's follow, the
    // reread after the box), then the server comes back.
    QTest::qWait(300);
    db::gConn[0]->SetFaultHook(nullptr);
    if (away) {
        watch.reset();
        QVERIFY(fault == kServerKilled ? TestServer::Start() : TestServer::Thaw());
        away = false;
    }

    // What is stored: the newest order the action made, and whether the deleted one is there.
    const auto newest = [this] {
        return Scalar(QStringLiteral("SELECT IFNULL(MAX(ordno), 0) FROM tallyn_hanbit.ordbook_m WHERE ordno > %1").arg(maxOrdNo_));
    };
    const auto kOrdStored = [] { return Scalar(QStringLiteral("SELECT COUNT(*) FROM tallyn_hanbit.ordbook_m WHERE ordno = %1").arg(kOrd)) > 0; };
    // With no action of the user's, the window shows what the action left stored: the order made,
    // the deleted order gone from the window and the list.
    const auto shownAsStored = [&] {
        if (m->SettlePending()) return false;
        if (action == 2) return kOrdStored() ? m->ShownOrdNo() == kOrd : m->ShownOrdNo() != kOrd && m->ListRowOf(kOrd) == 0;
        const long made = newest();
        if (made == 0) return m->ShownOrdNo() == (action == 0 ? 0 : kOrd);
        return m->ShownOrdNo() == made && m->ListRowOf(made) > 0;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(shownAsStored(), qPrintable(QStringLiteral("shows %1, newest stored %2, listed %3; boxes: %4")
                                                             .arg(m->ShownOrdNo())
                                                             .arg(newest())
                                                             .arg(m->ListRowOf(kOrd))
                                                             .arg(FailureBoxes().join(" // "))),
                              10000);
    // A frozen server holds the window for one read limit: the look-up after the box connects
    // only once the server is seen answering.
    QCOMPARE(db::cMySQL::WaitsRunOut() - waitsAtFault, fault == kServerFrozen ? 1L : 0L);
    const QStringList boxes = FailureBoxes();
    QVERIFY2(boxes.size() <= 1, qPrintable(boxes.join(" // ")));
    // A killed session is connected again for a read; at the COMMIT it fails the change, but where
    // the tables keep every write (MyISAM) the change is stored all the same.
    if (fault != kSessionKilled || (at == kAtCommit && engine == QLatin1String("InnoDB")))
        QVERIFY2(boxes.size() == 1, qPrintable(boxes.join(" // ")));

    // A box that could not tell is followed, once the window has looked the change up, by one
    // line that says what it found; no other box is.
    QStringList lines;
    for (const QString& f : Env().messages->floats)
        if (f.startsWith(QStringLiteral("서버에서 확인한 결과"))) lines << f;
    if (boxes.size() == 1 && boxes[0].contains(QStringLiteral("변경한 내용이 저장되었는지 확인할 수 없습니다"))) {
        QCOMPARE(lines.size(), qsizetype(1));
        const bool stored = action == 2 ? !kOrdStored() : newest() != 0;
        QCOMPARE(lines[0].contains(QStringLiteral("저장되지 않았습니다")), !stored);
    } else {
        QVERIFY2(lines.isEmpty(), qPrintable(lines.join(" // ")));
    }

    // The window and the list equal the window reading them afresh (조회, and the order shown, or
    // a new order when none is).
    const long shown = m->ShownOrdNo();
    const QMap<QString, QString> seen = testing::ShownWindow(m);
    const QString listSeen = testing::ShownOrderList(m);
    Env().messages->boxes.clear();
    m->btnQuery_Click();
    if (shown == 0)
        m->btnNew_Click();
    else if (m->ShownOrdNo() != shown)
        m->ShowOrder(shown);
    QCOMPARE(Env().messages->boxes.size(), qsizetype(0));
    QCOMPARE(testing::ShownOrderList(m), listSeen);
    const QMap<QString, QString> afresh = testing::ShownWindow(m);
    for (auto it = seen.begin(); it != seen.end(); ++it) QCOMPARE(it.key() + ": " + it.value(), it.key() + ": " + afresh.value(it.key()));
}

// A new order, a copy or a delete whose COMMIT a frozen server left untold, the box read while the
// server is away; as the server answers again the user goes on (or does nothing, or types a memo
// and a delivery date on the new order shown). The settle corrects the window only where the user still is: the window
// shows what the user chose, what the user typed is stored where it was meant, one order at most is
// made, and one line says what became of the change, naming the order where the user has gone on.
// Staff who choose another customer stay on that customer, and write their next order for it.
namespace {
enum UserAct { kNothing, kTypesMemo, kBeginsNew, kChoosesOther, kQueriesOther, kChangesCustomer };
const char* const kActs[] = {"nothing", "types a memo and a delivery date", "begins another order",
                             "chooses another order", "queries another period", "staff choose another customer"};
// A customer of the same kind as the test order's, so the staff's order list reads the same.
const QString kOtherCustomer = QStringLiteral("000006");
const long kOther = 9471;

// The server frozen at the first statement of the session that `at` picks, past the read limit;
// continued by Thaw, or when the case ends.
struct FreezeAt {
    bool made = false, away = false;
    std::optional<testing::ThawWatch> watch;
    explicit FreezeAt(std::function<bool(const QString&)> at) {
        db::gConn[0]->SetFaultHook([this, at](const QString& sql) -> unsigned {
            if (made || !at(sql)) return 0u;
            made = true;
            away = TestServer::Freeze();
            watch.emplace(testing::faults::kFreezeLimitMs);
            return 0u;
        });
    }
    FreezeAt(const FreezeAt&) = delete;
    FreezeAt& operator=(const FreezeAt&) = delete;
    ~FreezeAt() {
        Unhook();
        Thaw();
    }
    void Unhook() {
        if (db::gConn[0]) db::gConn[0]->SetFaultHook(nullptr);
    }
    bool Thaw() {
        watch.reset();
        return !std::exchange(away, false) || TestServer::Thaw();
    }
};

bool IsLineUpdate(const QString& sql) {
    return sql.startsWith(QLatin1String("UPDATE")) && sql.contains(QLatin1String("ordbook_d"));
}

// Line 1's quantity typed as 7, its save frozen past the read limit: the window's settle waits for
// the server. False when it did not come to that.
bool QuantitySaveUntold(FrmMain* m, FreezeAt& freeze) {
    testing::TypeQty(m, 1, QStringLiteral("7"));
    if (!QTest::qWaitFor([&freeze] { return freeze.made; })) return false;
    QTest::qWait(300);
    freeze.Unhook();
    return m->SettlePending();
}

// A new order begun in the active window and its first line entered, the server frozen where
// freeze waits: the settle waits for the server, and the window shows order 0. False when it did
// not come to that.
bool FirstLineUntold(FrmMain* m, FreezeAt& freeze) {
    FrmMain::gListFollowMs = 20;
    testing::faults::ResetBoxes();
    m->activateWindow();
    if (!QTest::qWaitForWindowActive(m)) return false;
    m->btnNew()->click();
    Env().messages->boxes.clear();
    RunAction(m, 0);
    if (!QTest::qWaitFor([&freeze] { return freeze.made; })) return false;
    QTest::qWait(300);
    freeze.Unhook();
    return m->SettlePending() && m->ShownOrdNo() == 0;
}
}  // namespace

void TestSettle::userGoesOnMeanwhile_data() {
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("act");
    QTest::addColumn<QString>("engine");
    for (const char* engine : {"InnoDB", "MyISAM"})
        for (int action = 0; action < 3; ++action)
            for (int act = kNothing; act <= kChangesCustomer; ++act) {
                if (act == kTypesMemo && action != 0) continue;  // typed on the new order shown
                if (act == kBeginsNew && action == 0) continue;  // a new order offers no 새 주문서
                QTest::addRow("%s, %s, %s", kActions[action], kActs[act], engine)
                    << action << act << QString::fromLatin1(engine);
            }
}

void TestSettle::userGoesOnMeanwhile() {
    QFETCH(int, action);
    QFETCH(int, act);
    QFETCH(QString, engine);
    QVERIFY(SetOrderEngines(engine));
    TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_d WHERE ordno = %1").arg(kOther));
    TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_m WHERE ordno = %1").arg(kOther));
    const auto dropOther = qScopeGuard([] {
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_d WHERE ordno = %1").arg(kOther));
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_m WHERE ordno = %1").arg(kOther));
    });
    QVERIFY(TestServer::Exec(QStringLiteral("INSERT INTO tallyn_hanbit.ordbook_m (ordno, part, route, ordstate, orddate, "
                                            "ocode, ccode) VALUES (%1, 1, 1, 0, CURDATE(), 1, '000001')")
                                 .arg(kOther)));
    QVERIFY(TestServer::Exec(QStringLiteral("INSERT INTO tallyn_hanbit.ordbook_d (ordno, seq, parentseq, pcode, pname, "
                                            "ordqnt, price) VALUES (%1, 1, 1, 'A00001', '가나다 볼펜', 3, 1250)")
                                 .arg(kOther)));
    FrmMain* m = ShowTestOrder(act == kChangesCustomer);
    QVERIFY(m);
    QVERIFY(m->ListRowOf(kOther) > 0);
    FrmMain::gListFollowMs = 20;
    testing::faults::ResetBoxes();
    Env().messages->openWhile = [m] { return m->ListFollowPending(); };
    m->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m));
    if (action == 0) {
        m->btnNew()->click();
        Env().messages->boxes.clear();
    }

    FreezeAt freeze([](const QString& sql) { return sql == QLatin1String("COMMIT"); });
    RunAction(m, action);
    QTRY_VERIFY(freeze.made);
    QTest::qWait(300);
    freeze.Unhook();
    QVERIFY(m->SettlePending());
    const long shownAtBox = m->ShownOrdNo();

    // The server answers again, and the user goes on at once.
    QVERIFY(freeze.Thaw());
    const QString memo = QStringLiteral("오후 배송 '요청'");
    const QString later =
        QDate::fromString(m->hdField(1)->Text(), QStringLiteral("yyyy-MM-dd")).addDays(3).toString(QStringLiteral("yyyy-MM-dd"));
    switch (act) {
    case kTypesMemo:
        m->htField(5)->setFocus(Qt::TabFocusReason);
        QTest::sendKeyEvent(QTest::Click, m->htField(5)->txtBox(), Qt::Key_unknown, memo, Qt::NoModifier);
        m->hdField(1)->setText(later);
        m->spDetail()->setFocus(Qt::TabFocusReason);
        break;
    case kBeginsNew:
        QVERIFY(m->btnNew()->isEnabled());
        m->btnNew()->click();
        break;
    case kChoosesOther:
        m->ShowOrder(kOther);
        break;
    case kQueriesOther:
        // A period long before any day the tests run on: the list holds none of the case's orders.
        m->hmDate()->setText1(QStringLiteral("2001-01-01"));
        m->hmDate()->setText2(QStringLiteral("2001-01-31"));
        m->btnQuery_Click();
        break;
    case kChangesCustomer:
        m->fbCust()->setCode(kOtherCustomer);
        {
            bool found = true;
            m->fbCust_AfterFind(found);
        }
        QCOMPARE(db::gsCustCode, kOtherCustomer);
        break;
    default:
        break;
    }
    const long chosen = m->ShownOrdNo();
    const QString listChosen = testing::ShownOrderList(m);
    QTRY_VERIFY_WITH_TIMEOUT(!m->SettlePending(), 20000);
    QApplication::processEvents();

    const long newest = Scalar(QStringLiteral("SELECT IFNULL(MAX(ordno), 0) FROM tallyn_hanbit.ordbook_m WHERE ordno > %1 AND ccode = '000001'").arg(maxOrdNo_));
    QVERIFY(Scalar(QStringLiteral("SELECT COUNT(*) FROM tallyn_hanbit.ordbook_m WHERE ordno > %1 AND ccode = '000001'").arg(maxOrdNo_)) <= 1);
    QStringList lines;
    for (const QString& f : Env().messages->floats)
        if (f.startsWith(QStringLiteral("서버에서 확인한 결과"))) lines << f;
    if (act == kNothing || act == kTypesMemo) {
        // Still where the action was: the window shows what is stored.
        if (action == 2)
            QVERIFY(m->ShownOrdNo() != kOrd || Scalar(QStringLiteral("SELECT COUNT(*) FROM tallyn_hanbit.ordbook_m WHERE ordno = %1").arg(kOrd)) == 1);
        else
            QCOMPARE(m->ShownOrdNo(), newest != 0 ? newest : shownAtBox);
        if (act == kTypesMemo) {
            if (newest != 0) {
                QTRY_COMPARE(testing::StoredHeader(newest, QStringLiteral("bigo")), memo);
                QCOMPARE(testing::StoredHeader(newest, QStringLiteral("deldate")), later);
            }
            QCOMPARE(m->htField(5)->Text(), memo);
            QCOMPARE(m->hdField(1)->Text(), later);
        }
    } else {
        // Gone on: the window stays on what the user chose, and the line names the order. Another
        // list (another period) stays as the user read it; the same list shows what is stored.
        QCOMPARE(m->ShownOrdNo(), chosen);
        if (act == kQueriesOther) QCOMPARE(testing::ShownOrderList(m), listChosen);
        if (act == kChangesCustomer) {
            // The window stays on the customer chosen, and the product the user enters next is
            // on a new order of that customer, its only line.
            QCOMPARE(db::gsCustCode, kOtherCustomer);
            m->btnNew()->click();
            testing::TypeProduct(m, QStringLiteral("우유"));
            const long entered = m->ShownOrdNo();
            QVERIFY(entered > maxOrdNo_);
            QCOMPARE(TestServer::Scalar(QStringLiteral("SELECT ccode FROM tallyn_hanbit.ordbook_m WHERE ordno = %1").arg(entered)), kOtherCustomer);
            QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) FROM tallyn_hanbit.ordbook_d WHERE ordno = %1").arg(entered)), 1L);
        }
        for (const QString& l : lines) QVERIFY2(l.contains(QStringLiteral("주문번호")), qPrintable(l));
    }
    QVERIFY2(lines.size() <= 1, qPrintable(lines.join(" // ")));
}

// A line's quantity whose save a frozen server left untold; the user puts the cell cursor on the
// other line meanwhile. The settle reads the order again where the user is, and the cursor stays.
void TestSettle::lineSaveKeepsCursor() {
    FrmMain* m = ShowTestOrder(false);
    QVERIFY(m);
    testing::faults::ResetBoxes();
    FreezeAt freeze(IsLineUpdate);
    QVERIFY(QuantitySaveUntold(m, freeze));
    QVERIFY(freeze.Thaw());
    grid::SpreadGrid* d = m->spDetail();
    d->SetActiveCell(order::dc::Name, 2);
    QTRY_VERIFY_WITH_TIMEOUT(!m->SettlePending(), 20000);
    QApplication::processEvents();
    QCOMPARE(Scalar(QStringLiteral("SELECT CAST(ordqnt AS SIGNED) FROM tallyn_hanbit.ordbook_d WHERE ordno = %1 AND seq = 1").arg(kOrd)), 7L);
    QCOMPARE(grid::GetCellText(d, order::dc::Qty, 1), QStringLiteral("7"));
    QCOMPARE(d->ActiveRow(), 2);
    QCOMPARE(d->ActiveCol(), int(order::dc::Name));
}

// A new order's first line whose COMMIT a frozen server left untold; as the server answers again
// the user types a memo and enters another product on the new order shown. The second line goes to
// the order found stored, with the memo: one order is made, not two.
void TestSettle::lineEnteredBeforeSettle_data() {
    QTest::addColumn<QString>("engine");
    QTest::newRow("InnoDB") << QStringLiteral("InnoDB");
    QTest::newRow("MyISAM") << QStringLiteral("MyISAM");
}

void TestSettle::lineEnteredBeforeSettle() {
    QFETCH(QString, engine);
    QVERIFY(SetOrderEngines(engine));
    FrmMain* m = ShowTestOrder(false);
    QVERIFY(m);
    FreezeAt freeze([](const QString& sql) { return sql == QLatin1String("COMMIT"); });
    QVERIFY(FirstLineUntold(m, freeze));

    QVERIFY(freeze.Thaw());
    const QString memo = QStringLiteral("두 번째 품목");
    m->htField(5)->setFocus(Qt::TabFocusReason);
    QTest::sendKeyEvent(QTest::Click, m->htField(5)->txtBox(), Qt::Key_unknown, memo, Qt::NoModifier);
    testing::TypeProduct(m, QStringLiteral("우유"));
    QTRY_VERIFY_WITH_TIMEOUT(!m->SettlePending(), 20000);
    QApplication::processEvents();

    const QString made = QStringLiteral("FROM tallyn_hanbit.ordbook_m WHERE ordno > %1").arg(maxOrdNo_);
    QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) ") + made), 1L);
    const long ordNo = Scalar(QStringLiteral("SELECT MAX(ordno) ") + made);
    QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) FROM tallyn_hanbit.ordbook_d WHERE ordno = %1").arg(ordNo)), 2L);
    QCOMPARE(testing::StoredHeader(ordNo, QStringLiteral("bigo")), memo);
    QCOMPARE(m->ShownOrdNo(), ordNo);
}

// A syllable being composed in the memo box when the server answers again after an untold line
// save: the settle waits for it (reading the order again would put the stored memo over it), and
// runs once the syllable is committed and the box left, which stores it.
void TestSettle::settleWaitsForComposition() {
    FrmMain* m = ShowTestOrder(false);
    QVERIFY(m);
    testing::faults::ResetBoxes();
    FreezeAt freeze(IsLineUpdate);
    QVERIFY(QuantitySaveUntold(m, freeze));
    QLineEdit* memo = m->htField(5)->txtBox();
    m->htField(5)->setFocus(Qt::TabFocusReason);
    QInputMethodEvent composing(QStringLiteral("한"), {});
    QApplication::sendEvent(memo, &composing);
    QCOMPARE(platform::Composing(), QStringLiteral("한"));
    QVERIFY(freeze.Thaw());
    // The server is seen answering again; the settle then waits for the composition.
    QTRY_VERIFY_WITH_TIMEOUT(!db::gConn[0]->ServerNotAnswering(), 20000);
    QTest::qWait(500);
    QVERIFY(m->SettlePending());
    QCOMPARE(platform::Composing(), QStringLiteral("한"));
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("한"));
    QApplication::sendEvent(memo, &commit);
    m->spDetail()->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(!m->SettlePending(), 20000);
    QApplication::processEvents();
    QCOMPARE(testing::StoredHeader(kOrd, QStringLiteral("bigo")), QStringLiteral("한"));
    QCOMPARE(m->htField(5)->Text(), QStringLiteral("한"));
}

// A new order's first line on order tables that cannot roll back, its line's write given up when
// the server hangs: the header is kept, and the window shows order 0 until the server answers.
// A memo and a delivery date typed meanwhile go to the order kept, where the window then is; a
// product entered meanwhile goes to that order too. One order is made.
// The line given up either reaches the server once it goes on, or is ended with its session when
// the window connects again: the test waits until it has reached the table, or holds it off with a
// table lock until the window's next line is written, so that each fate is met every run.
void TestSettle::typedOnOrderKeptInPart_data() {
    QTest::addColumn<bool>("entersLine");
    QTest::addColumn<bool>("givenUpLands");
    QTest::newRow("memo and date typed") << false << true;
    QTest::newRow("memo and date typed, a product entered") << true << true;
    QTest::newRow("a product entered, the line given up never written") << true << false;
}

void TestSettle::typedOnOrderKeptInPart() {
    QFETCH(bool, entersLine);
    QFETCH(bool, givenUpLands);
    QVERIFY(SetOrderEngines(QStringLiteral("MyISAM")));
    FrmMain* m = ShowTestOrder(false);
    QVERIFY(m);
    st_mysql* locker = TestServer::Connect(QStringLiteral("tallyn_hanbit"));
    QVERIFY(locker);
    const auto closeLocker = qScopeGuard([locker] { mysql_close(locker); });
    bool locked = false;
    FreezeAt freeze([&](const QString& sql) {
        if (!sql.startsWith(QLatin1String("INSERT INTO ordbook_d"))) return false;
        if (!givenUpLands) locked = mysql_query(locker, "LOCK TABLES ordbook_d WRITE") == 0;
        return true;
    });
    QVERIFY(FirstLineUntold(m, freeze));
    QVERIFY(givenUpLands || locked);
    const QString made = QStringLiteral("FROM tallyn_hanbit.ordbook_m WHERE ordno > %1").arg(maxOrdNo_);
    const QString keptLines =
        QStringLiteral("SELECT COUNT(*) FROM tallyn_hanbit.ordbook_d WHERE ordno IN (SELECT ordno ") + made + u')';

    QVERIFY(freeze.Thaw());
    if (givenUpLands) {
        // Without letting the window run: its next connect would end the session given up.
        QDeadlineTimer limit(60000);
        while (Scalar(keptLines) == 0 && !limit.hasExpired()) QThread::msleep(20);
        QCOMPARE(Scalar(keptLines), 1L);
    } else {
        // The table is let go as the window's next line reaches it, after its connect has ended
        // the session given up.
        db::gConn[0]->SetFaultHook([&](const QString& sql) -> unsigned {
            if (locked && sql.contains(QLatin1String("ordbook_d")))
                locked = mysql_query(locker, "UNLOCK TABLES") != 0;
            return 0u;
        });
    }
    const QString memo = QStringLiteral("배송 전 전화");
    const QString later = QDate::fromString(m->hdField(1)->Text(), QStringLiteral("yyyy-MM-dd"))
                              .addDays(2)
                              .toString(QStringLiteral("yyyy-MM-dd"));
    m->htField(5)->setFocus(Qt::TabFocusReason);
    QTest::sendKeyEvent(QTest::Click, m->htField(5)->txtBox(), Qt::Key_unknown, memo, Qt::NoModifier);
    m->hdField(1)->setText(later);
    if (entersLine)
        testing::TypeProduct(m, QStringLiteral("우유"));
    else
        m->spDetail()->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(!m->SettlePending(), 20000);
    QApplication::processEvents();
    db::gConn[0]->SetFaultHook(nullptr);
    QVERIFY(!locked);

    QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) ") + made), 1L);
    const long ordNo = Scalar(QStringLiteral("SELECT MAX(ordno) ") + made);
    QCOMPARE(m->ShownOrdNo(), ordNo);
    QTRY_COMPARE(testing::StoredHeader(ordNo, QStringLiteral("bigo")), memo);
    QCOMPARE(testing::StoredHeader(ordNo, QStringLiteral("deldate")), later);
    QCOMPARE(m->htField(5)->Text(), memo);
    const auto lines = [ordNo](const QString& where) {
        return Scalar(QStringLiteral("SELECT COUNT(*) FROM tallyn_hanbit.ordbook_d WHERE ordno = %1%2").arg(ordNo).arg(where));
    };
    QCOMPARE(lines(QString()), long(givenUpLands) + long(entersLine));
    QCOMPARE(lines(QStringLiteral(" AND pname LIKE '%우유%'")), long(entersLine));
}

// A line save left untold by a server that hangs for several connect limits while the user goes on
// querying (each 조회 fails): neither the settle's look at the server nor the window's own
// connects give a connect the server has taken up, so the server counts at most one aborted
// connect against the client once it answers again (a hang is never given more than one; before,
// each 조회 gave one up); the settle then runs.
void TestSettle::hangCountsNoAbortedConnect() {
    const auto aborted = [] {
        return Scalar(QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME = "
                                     "'ABORTED_CONNECTS'"));
    };
    FrmMain* m = ShowTestOrder(false);
    QVERIFY(m);
    testing::faults::ResetBoxes();
    const long before = aborted();
    FreezeAt freeze(IsLineUpdate);
    QVERIFY(QuantitySaveUntold(m, freeze));
    for (int i = 0; i < 3; ++i) {
        m->btnQuery_Click();
        QTest::qWait(1000);
    }
    QVERIFY(m->SettlePending());
    QVERIFY(freeze.Thaw());
    QTRY_VERIFY_WITH_TIMEOUT(!m->SettlePending(), 20000);
    const long given = aborted() - before;
    QVERIFY2(given <= 1, qPrintable(QStringLiteral("%1 aborted connects").arg(given)));
}

// The program's own application object, which turns an error that escapes an event handler into
// its error box, as it does for the user; the server the table froze or killed is left running.
ORDAVO_FAULT_TABLE_MAIN(TestSettle)
#include "tst_settle.moc"
