// The order list and the staff user's choice of customer, in the window against the test
// server: the period, date kind and state filters over the fixture orders, subtotal and total
// rows, and a staff user choosing customers through the find box and the list, with an open line
// edit saved to the order it began on and a failed choice leaving nothing of the customer before.
#include <QDeadlineTimer>
#include <QPushButton>
#include <QScopeGuard>

#include "controls/DateBox.h"
#include "controls/DateMaskEdit.h"
#include "controls/YQTerm.h"
#include "controls/FindBoxFinders.h"
#include "controls/YQText.h"
#include "controls/ucFindBox.h"
#include "db/Action.h"
#include "db/SessionState.h"
#include "db/cMySQL.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "order/OrderGrids.h"
#include "order/OrderWindows.h"
#include "platform/Config.h"
#include "platform/InputDiscard.h"
#include "select/FindBoxFinders.h"
#include "select/FrmProd_sel.h"
#include "shell/SSPanel.h"
#include "LineEntryKit.h"
#include "OrderWindowKit.h"
#include "support/FaultTable.h"

#include <QGuiApplication>
#include <optional>

#include <QComboBox>

using namespace order;
using testing::Env;
using testing::TestServer;

namespace {

QString Cell(grid::SpreadGrid* sp, int col, int row) { return grid::GetCellText(sp, col, row); }

// The order numbers of the list's order rows, and "S" for a subtotal row ("T" for the total).
QStringList ListRows(FrmMain* m) {
    QStringList l;
    grid::SpreadGrid* sp = m->spMaster();
    for (int r = 1; r <= sp->MaxRows(); ++r) {
        if (Cell(sp, 1, r) == QStringLiteral("[합 계]"))
            l << QStringLiteral("T");
        else if (Cell(sp, 2, r) == QStringLiteral("[소 계]"))
            l << QStringLiteral("S");
        else
            l << Cell(sp, 2, r);
    }
    return l;
}

void Query(FrmMain* m, int dateType, const QString& from, const QString& to, int state) {
    m->cboDateType()->setCurrentIndex(dateType);
    m->hmDate()->setText1(from);
    m->hmDate()->setText2(to);
    m->cboField1()->setCurrentIndex(state);
    m->btnQuery_Click();
}

// Lets the event loop run until the list row has followed the line writes (after the user's
// pause), five seconds at the most.
void WaitForListFollow(FrmMain* m) {
    QDeadlineTimer limit(5000);
    while (m->ListFollowPending() && !limit.hasExpired()) QTest::qWait(20);
}

// The session customer as the window left it.
QString SessionCustomer(FrmMain* m) {
    using namespace db;
    auto n = [](double v) { return QString::number(v, 'g', 15); };
    return QStringList{gsCustCode, gsCustName, gsCustAlias, n(giCustPart), n(giCustPriceNo), n(gdCustBalnSale),
                       n(gdCustLimitBaln), n(giCustSaleStop), n(gdCustSaleDc), gsCustCharge, gsOfficeName,
                       n(m->m_custTaxMode), n(m->m_ordPart)}
        .join(QLatin1Char('|'));
}

// The staff user finds a customer with the find box.
void Choose(FrmMain* m, const QString& code) {
    m->fbCust()->setCode(code);
    bool found = true;
    m->fbCust_AfterFind(found);
}

// What the window went through, in order: "paint" for each paint event of the window or a
// widget in it.
struct PaintLog : QObject {
    QWidget* window;
    QStringList& log;
    PaintLog(QWidget* w, QStringList& l) : window(w), log(l) { qApp->installEventFilter(this); }
    ~PaintLog() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && o->isWidgetType() &&
            (o == window || window->isAncestorOf(static_cast<QWidget*>(o))))
            log << QStringLiteral("paint");
        return false;
    }
};

bool WaitCursorShown() {
    const QCursor* c = QGuiApplication::overrideCursor();
    return c && c->shape() == Qt::WaitCursor;
}

}  // namespace

class TestOrderList : public QObject {
    Q_OBJECT

    FrmMain* Staff() {
        platform::SetConfigValue(QStringLiteral("signin"), QStringLiteral("staff_login_members"), QStringLiteral("hanbit"));
        FrmMain* m = testing::SignInToOrderWindow(QStringLiteral("STAFF1"), QStringLiteral("staff1234"), true);
        if (!m || !QTest::qWaitForWindowActive(m)) return nullptr;
        return m;
    }

    // Three 작성 orders of the customer KANA: 9430 of yesterday kept without a delivery date, and
    // today's run 9431 (one line) and 9432 (two lines); the window lists today's 작성 orders: the
    // three, today's subtotal and the total. A staff user in charge of KANA lists them too (with
    // the orders of its other customers).
    FrmMain* ShowRunOfToday(bool staff = false) {
        if (!testing::AddTestOrder(9430, QStringLiteral("000001"), 0, {QStringLiteral("A00001:1")}) ||
            !TestServer::Exec(QStringLiteral("UPDATE tallyn_hanbit.ordbook_m SET orddate = DATE_SUB(CURDATE(), "
                                             "INTERVAL 1 DAY), deldate = '' WHERE ordno = 9430")) ||
            !testing::AddTestOrder(9431, QStringLiteral("000001"), 0, {QStringLiteral("A00001:2")}) ||
            !testing::AddTestOrder(9432, QStringLiteral("000001"), 0,
                                   {QStringLiteral("A00001:3"), QStringLiteral("A00002:1")}))
            return nullptr;
        const QString today = TestServer::Scalar(QStringLiteral("SELECT CURDATE()"));
        FrmMain* m = staff ? Staff() : testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        if (!m) return nullptr;
        Query(m, 0, today, today, 1);
        const QStringList rows = ListRows(m);
        if (staff) return rows.contains(QStringLiteral("9432")) && rows.contains(QStringLiteral("S")) ? m : nullptr;
        return rows == QStringList{"9430", "9431", "9432", "S", "T"} ? m : nullptr;
    }

    // An order a test wrote through the window, removed again.
    static void DropOrder(long ordNo) {
        for (const char* table : {"ordbook_d", "ordbook_m"})
            TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.%1 WHERE ordno = %2").arg(QLatin1String(table)).arg(ordNo));
    }

    // The user clicks a row of the order list.
    static void ClickListRow(FrmMain* m, int row) {
        grid::SpreadGrid* l = m->spMaster();
        const QModelIndex cell = l->model()->index(row - 1, 1);
        l->scrollTo(cell);
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualRect(cell).center());
        QApplication::processEvents();
    }

    // A line change the server does not answer: what the test and the window's fault hook share.
    // log gets "box" when the box closes and, after it, "statement" for each statement sent
    // (", wait cursor" when the wait cursor shows).
    struct Unanswered {
        bool frozen = false, boxRead = false;
        std::optional<testing::ThawWatch> watch;
        QStringList log;
        ~Unanswered() {
            watch.reset();
            TestServer::Thaw();
            if (db::gConn[0]) db::gConn[0]->SetFaultHook(nullptr);
        }
    };

    // Order 9431 shown from today's run, the connection with short time limits: the quantity of
    // its line changed to 5, the server frozen when the change is sent, so that its answer does
    // not come and the box cannot tell; the server is thawed while the box is open (thawInBox),
    // or stays frozen until the test thaws it.
    FrmMain* ShowOrderOfRun() {
        testing::faults::UseShortLimits();
        FrmMain* m = ShowRunOfToday();
        if (!m) return nullptr;
        m->ShowOrder(9431);
        return m->ShownOrdNo() == 9431 ? m : nullptr;
    }
    bool ChangeLineUnanswered(FrmMain* m, bool thawInBox, Unanswered& u) {
        Env().messages->boxes.clear();
        Env().messages->readMs = testing::faults::kBoxReadMs;
        db::gConn[0]->SetFaultHook([&u](const QString& sql) -> unsigned {
            if (!u.frozen && sql.startsWith(QLatin1String("UPDATE"), Qt::CaseInsensitive)) {
                u.frozen = TestServer::Freeze();
                u.watch.emplace(testing::faults::kFreezeLimitMs);
            } else if (u.boxRead) {
                u.log << (WaitCursorShown() ? QStringLiteral("statement, wait cursor") : QStringLiteral("statement"));
            }
            return 0u;
        });
        Env().messages->openWhile = [&u, thawInBox] {
            if (u.frozen && thawInBox) {
                u.watch.reset();
                TestServer::Thaw();
            }
            u.log << QStringLiteral("box");
            u.boxRead = true;
            return false;
        };
        testing::ReportCellEdit(m, dc::Qty, 1, QStringLiteral("5"));
        Env().messages->openWhile = nullptr;
        return u.frozen && u.boxRead;
    }

  private slots:
    void initTestCase() {
        shell::SetMainWindowFactory([] { return new FrmMain; });
        selection::RegisterFrmProdSel();
        selection::InstallFindBoxFinders();
        // The user's pause before the list follows, shortened: each follow is waited for, and
        // an order chosen at once comes within the same event-loop turn as the write before it.
        FrmMain::gListFollowMs = 100;
    }
    void cleanupTestCase() {
        FrmMain::gListFollowMs = FrmMain::kListFollowMs;
        controls::SetFindBoxFinders(nullptr);
    }
    void init() {
        REQUIRE_SERVER();
        testing::PrepareOrderWindowRun();
        testing::DropTestOrders();
    }
    void cleanup() {
        testing::CloseAllWindows();
        db::gbStaffLogin = false;
        if (TestServer::Promised()) testing::DropTestOrders();
    }

    // A customer's orders by period, date kind and state: an order kept without a delivery date
    // is listed in every period.
    void filters_data() {
        QTest::addColumn<int>("dateType");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("December") << 0 << "2026-12-01" << "2026-12-31" << 0 << QStringList{"1", "2", "T"};
        QTest::newRow("December 작성") << 0 << "2026-12-01" << "2026-12-31" << 1 << QStringList{"1", "T"};
        QTest::newRow("December 신청") << 0 << "2026-12-01" << "2026-12-31" << 2 << QStringList{"2", "T"};
        QTest::newRow("December 접수") << 0 << "2026-12-01" << "2026-12-31" << 3 << QStringList{};
        QTest::newRow("ordered 2-9 Dec") << 0 << "2026-12-02" << "2026-12-09" << 0 << QStringList{"2", "T"};
        QTest::newRow("delivered 3 Dec") << 1 << "2026-12-03" << "2026-12-03" << 0 << QStringList{"1", "2", "T"};
        QTest::newRow("delivered 4-31 Dec") << 1 << "2026-12-04" << "2026-12-31" << 0 << QStringList{"2", "T"};
        QTest::newRow("November") << 0 << "2026-11-01" << "2026-11-30" << 0 << QStringList{"2", "T"};
    }
    void filters() {
        QFETCH(int, dateType);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, state);
        QFETCH(QStringList, rows);
        FrmMain* m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        QVERIFY(m);
        Env().messages->floats.clear();
        Query(m, dateType, from, to, state);
        QCOMPARE(ListRows(m), rows);
        QCOMPARE(Env().messages->floats,
                 rows.isEmpty() ? QStringList{QStringLiteral("검색된 결과가 없습니다.")} : QStringList{});
        if (!rows.isEmpty()) QCOMPARE(m->ShownOrdNo(), rows.value(rows.size() - 2).toLong());
    }

    // A run of orders of one date gets a subtotal row, a single order none; the total row sums
    // the order rows only. A kept order (no delivery date) of yesterday is listed as well.
    void subtotals() {
        FrmMain* m = ShowRunOfToday();
        QVERIFY(m);
        const QString today = TestServer::Scalar(QStringLiteral("SELECT CURDATE()"));
        grid::SpreadGrid* l = m->spMaster();
        // Amounts with VAT (the customer adds it, both products are taxed).
        QCOMPARE(Cell(l, 5, 4), QStringLiteral("3"));
        QCOMPARE(Cell(l, 6, 4).toDouble(), 6600.0);
        QCOMPARE(Cell(l, 5, 5), QStringLiteral("4"));
        QCOMPARE(Cell(l, 6, 5).toDouble(), 7700.0);
        QCOMPARE(m->ShownOrdNo(), 9432L);
        // Orders all of one date: no subtotal.
        QVERIFY(TestServer::Exec(QStringLiteral("UPDATE tallyn_hanbit.ordbook_m SET ordstate = 1 WHERE ordno = 9430")));
        Query(m, 0, today, today, 1);
        QCOMPARE(ListRows(m), (QStringList{"9431", "9432", "T"}));
    }

    // The list row of the shown order follows its line writes once the user pauses, and so do the
    // subtotal of its date and the total: a changed quantity, a new line, a deleted line, also
    // when another order is chosen before the pause. A new order enters the list under the order
    // shown. Each time the list equals the list read afresh.
    void followsLineWrites() {
        FrmMain* m = ShowRunOfToday();
        QVERIFY(m);
        const auto everyCell = [m] {
            grid::SpreadGrid* l = m->spMaster();
            QStringList rows;
            for (int r = 1; r <= l->MaxRows(); ++r) {
                QStringList cells;
                for (int c = 1; c <= l->MaxCols(); ++c) cells << Cell(l, c, r);
                rows << cells.join(QLatin1Char('|'));
            }
            return rows.join(QLatin1Char('\n'));
        };
        // The list as shown, against the list read again (which shows its last order again).
        const auto followed = [m, &everyCell](const char* step) {
            // The row follows once the user pauses.
            WaitForListFollow(m);
            const QString shown = everyCell();
            const long ordNo = m->ShownOrdNo();
            m->btnQuery_Click();
            if (m->ShownOrdNo() != ordNo) m->ShowOrder(ordNo);
            const QString stored = everyCell();
            return shown == stored ? QString()
                                   : QStringLiteral("%1\nshown:\n%2\nstored:\n%3").arg(QLatin1String(step), shown, stored);
        };
        testing::TypeQty(m, 1, QStringLiteral("7"));
        QCOMPARE(followed("quantity"), QString());
        testing::ReportCellEdit(m, dc::Name, 3, QStringLiteral("무농"));
        QApplication::processEvents();
        testing::TypeQty(m, 3, QStringLiteral("2"));
        QCOMPARE(followed("new line"), QString());
        QCOMPARE(Cell(m->spMaster(), 5, 3), QStringLiteral("3"));
        m->spDetail()->SetActiveCell(dc::Name, 2);
        Env().messages->answers = {platform::vbYes};
        m->btnRecDelDetail_Click();
        QCOMPARE(followed("deleted line"), QString());
        // Another order chosen before the pause: the row of the order left follows first.
        testing::TypeQty(m, 1, QStringLiteral("9"));
        m->ShowOrder(9431);
        QCOMPARE(followed("another order chosen at once"), QString());
        m->btnNew_Click();
        testing::ReportCellEdit(m, dc::Name, 1, QStringLiteral("무농"));
        const long newOrder = m->ShownOrdNo();
        const auto dropNew = qScopeGuard([newOrder] { DropOrder(newOrder); });
        QVERIFY(newOrder > 9432);
        WaitForListFollow(m);
        QCOMPARE(ListRows(m), (QStringList{"9430", "9431", "9432", QString::number(newOrder), "S", "T"}));
        QCOMPARE(m->ShownOrdNo(), newOrder);
        QCOMPARE(followed("new order"), QString());
        // The one question asked: whether to delete the line.
        QCOMPARE(Env().messages->boxes.size(), 1);
    }

    // The only line of the shown order deleted: the order leaves the list, and no row stays
    // selected, so that a click on the next order's row shows that order.
    void emptiedOrderLeavesNoRowSelected() {
        FrmMain* m = ShowRunOfToday();
        QVERIFY(m);
        m->ShowOrder(9431);
        m->spDetail()->SetActiveCell(dc::Name, 1);
        Env().messages->answers = {platform::vbYes};
        m->btnRecDelDetail_Click();
        WaitForListFollow(m);
        QCOMPARE(ListRows(m), (QStringList{"9430", "9432", "T"}));
        QCOMPARE(m->ShownOrdNo(), 9431L);
        grid::SpreadGrid* l = m->spMaster();
        QCOMPARE(l->ActiveRow(), 0);
        // The user clicks the row of 9432.
        const QRect cell = l->visualRect(l->model()->index(1, 1));
        QVERIFY(cell.isValid());
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, cell.center());
        QApplication::processEvents();
        QCOMPARE(m->ShownOrdNo(), 9432L);
    }

    // A new order stored with its first line, and the list's read that follows it finds the
    // connection gone: the user is told the order is stored but the list could not be read, in
    // one box. The server answers again while the box is read: once it is read, the list is read
    // again and holds the new order.
    void newOrderWhoseListReadIsLost() {
        FrmMain* m = ShowRunOfToday();
        QVERIFY(m);
        m->btnNew_Click();
        bool away = true;
        db::gConn[0]->SetFaultHook([&away](const QString& sql) -> unsigned {
            return away && sql.startsWith(QLatin1String("SELECT m.orddate, m.ordno")) ? 2013u : 0u;
        });
        const auto unhook = qScopeGuard([] {
            if (db::gConn[0]) db::gConn[0]->SetFaultHook(nullptr);
            Env().messages->openWhile = nullptr;
        });
        Env().messages->boxes.clear();
        Env().messages->openWhile = [&away] {
            away = false;
            return false;
        };
        testing::ReportCellEdit(m, dc::Name, 1, QStringLiteral("무농"));
        const long newOrder = m->ShownOrdNo();
        const auto dropNew = qScopeGuard([newOrder] { DropOrder(newOrder); });
        QVERIFY(newOrder > 9432);
        QCOMPARE(testing::StoredHeader(newOrder, QStringLiteral("ordno")), QString::number(newOrder));
        QVERIFY(away);
        WaitForListFollow(m);
        QTRY_VERIFY(!away);
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(Env().messages->boxes[0].text, db::Action::StoredNotRereadText());
        QTRY_COMPARE(ListRows(m), (QStringList{"9430", "9431", "9432", QString::number(newOrder), "S", "T"}));
        QCOMPARE(m->ShownOrdNo(), newOrder);
        QCOMPARE(Env().messages->boxes.size(), 1);
    }

    // Once an order is shown (its list row clicked, or 조회 F5), the first click on the product
    // cell of the entry row makes it the cell typed into: the typing is in its editor. Enter
    // opens the product window on what was typed; closed without a pick, it leaves the product
    // cell the one typed into.
    void entryRowTakesFirstClick_data() {
        QTest::addColumn<bool>("byQuery");
        QTest::addColumn<long>("shown");
        QTest::newRow("list row clicked") << false << 9431L;
        QTest::newRow("F5") << true << 9432L;
    }
    void entryRowTakesFirstClick() {
        QFETCH(bool, byQuery);
        QFETCH(long, shown);
        FrmMain* m = ShowRunOfToday();
        QVERIFY(m);
        m->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m));
        auto focus = [m] {
            QWidget* f = QApplication::focusWidget();
            return f ? f : static_cast<QWidget*>(m);
        };
        if (byQuery) {
            QTest::keyClick(focus(), Qt::Key_F5);
            QApplication::processEvents();
        } else {
            ClickListRow(m, 2);
        }
        QCOMPARE(m->ShownOrdNo(), shown);
        grid::SpreadGrid* d = m->spDetail();
        const int entry = d->MaxRows();
        const QRect cell = d->visualRect(d->model()->index(entry - 1, dc::Name - 1));
        QVERIFY(cell.isValid());
        QTest::mouseClick(d->viewport(), Qt::LeftButton, {}, cell.center());
        QApplication::processEvents();
        QTest::keyClick(focus(), 'D');
        QTest::keyClick(focus(), '0');
        QVERIFY(d->IsEditing());
        QCOMPARE(d->ActiveCol(), int(dc::Name));
        QCOMPARE(d->ActiveRow(), entry);
        QVERIFY(d->Editor()->hasFocus());
        QCOMPARE(qobject_cast<QLineEdit*>(d->Editor())->text(), QStringLiteral("D0"));
        bool searched = false;
        QTest::keyClick(focus(), Qt::Key_Return);
        testing::WhenModalShown<selection::FrmProd_sel>([&searched](selection::FrmProd_sel* w) {
            searched = true;
            w->close();
        });
        QApplication::processEvents();
        QVERIFY(searched);
        // The window is active again once the product window has closed.
        m->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m));
        QTRY_VERIFY(d->IsEditing());
        QCOMPARE(d->ActiveCol(), int(dc::Name));
        QCOMPARE(d->ActiveRow(), entry);
    }

    // A subtotal or the total row clicked in the list shows no order: no lines and none of the
    // totals of the order shown before, an empty header, and no header box or state button that
    // takes input (a date typed into the delivery box is neither checked nor written). An order
    // row clicked next shows its order open to edits, and 새 주문서 starts a new order.
    void summaryRowShowsNoOrder_data() {
        QTest::addColumn<bool>("staff");
        QTest::addColumn<QString>("row");
        QTest::newRow("customer, subtotal") << false << "S";
        QTest::newRow("customer, total") << false << "T";
        QTest::newRow("staff, subtotal") << true << "S";
        QTest::newRow("staff, total") << true << "T";
    }
    void summaryRowShowsNoOrder() {
        QFETCH(bool, staff);
        QFETCH(QString, row);
        FrmMain* m = ShowRunOfToday(staff);
        QVERIFY(m);
        grid::SpreadGrid* l = m->spMaster();
        const int target = int(ListRows(m).indexOf(row)) + 1;
        const int order9431 = int(ListRows(m).indexOf(QStringLiteral("9431"))) + 1;
        QVERIFY(target > 0 && order9431 > 0);
        ClickListRow(m, int(ListRows(m).indexOf(QStringLiteral("9432"))) + 1);
        QCOMPARE(m->ShownOrdNo(), 9432L);
        QCOMPARE(Cell(m->spTotal(), dc::Qty, 1).toDouble(), 4.0);
        QVERIFY(m->htField(5)->isEnabled());
        Env().messages->boxes.clear();

        ClickListRow(m, target);
        QCOMPARE(l->ActiveRow(), target);
        QCOMPARE(m->ShownOrdNo(), 0L);
        QCOMPARE(m->spDetail()->MaxRows(), 0);
        for (int c : {dc::Box, dc::Piece, dc::Qty, dc::Amount}) QCOMPARE(Cell(m->spTotal(), c, 1), QString());
        QCOMPARE(Cell(m->spTotal(), 1, 1), QStringLiteral("[합 계]"));
        QCOMPARE(m->pnlTot(0)->Caption(), QString());
        for (int i : {0, 1}) {
            QCOMPARE(m->hdField(i)->Text(), QString());
            QVERIFY(!m->hdField(i)->Enabled());
        }
        // Disabled, or read-only where the supplier view (the kind of a staff user without a
        // customer) keeps them so.
        for (int i : {5, 7, 0, 4, 1, 2, 3})
            QVERIFY2(!m->htField(i)->isEnabled() || m->htField(i)->Locked(), qPrintable(QString::number(i)));
        for (int i = 0; i < 5; ++i) QVERIFY(!m->optState(i)->isEnabled());
        QTest::keyClicks(m->hdField(1)->meDate(), QStringLiteral("20200101"));
        QTest::keyClick(m->hdField(1)->meDate(), Qt::Key_Return);
        QApplication::processEvents();
        QCOMPARE(m->hdField(1)->Text(), QString());
        QCOMPARE(Env().messages->boxes.size(), 0);

        // An order row again: its order, open to edits.
        ClickListRow(m, order9431);
        QCOMPARE(m->ShownOrdNo(), 9431L);
        QCOMPARE(Cell(m->spTotal(), dc::Qty, 1).toDouble(), 2.0);
        QVERIFY(!m->hdField(0)->Text().isEmpty());
        QVERIFY(m->htField(5)->isEnabled() && m->htField(7)->isEnabled());
        QVERIFY(m->optState(0)->isEnabled() && m->optState(1)->isEnabled());
        if (!staff) QVERIFY(m->hdField(1)->Enabled());  // closed to ordinary staff

        // A new order after the row: the input row, open boxes and zero totals.
        ClickListRow(m, target);
        QCOMPARE(m->ShownOrdNo(), 0L);
        if (staff) return;  // a staff user has no customer to write for now
        QVERIFY(m->btnNew()->isEnabled());
        m->btnNew()->click();
        QCOMPARE(m->spDetail()->MaxRows(), 1);
        QCOMPARE(m->hdField(0)->Text(), TestServer::Scalar(QStringLiteral("SELECT CURDATE()")));
        QVERIFY(m->hdField(1)->Enabled() && m->htField(5)->isEnabled() && m->optState(0)->isEnabled());
        QCOMPARE(Cell(m->spTotal(), dc::Qty, 1).toDouble(), 0.0);
        QCOMPARE(Env().messages->boxes.size(), 0);
    }

    // 상세내역 on the subtotal row opens the orders of the subtotal's date (the run above it); on
    // an order row, that order.
    void detailOfSubtotalRow() {
        FrmMain* m = ShowRunOfToday();
        QVERIFY(m);
        QStringList opened;
        SetOrderDetailOpener([&opened](int, const QString& ordNo, const QString& date) {
            opened << ordNo + QLatin1Char('@') + date;
        });
        const auto unset = qScopeGuard([] { SetOrderDetailOpener(nullptr); });
        const QString today = TestServer::Scalar(QStringLiteral("SELECT CURDATE()"));
        for (const char* row : {"S", "9431"}) {
            ClickListRow(m, int(ListRows(m).indexOf(QLatin1String(row))) + 1);
            m->findChild<QPushButton*>(QStringLiteral("btnShowDetail"))->click();
        }
        QCOMPARE(opened, (QStringList{QLatin1Char('@') + today, QStringLiteral("9431@") + today}));
    }

    // A staff user with an edit open in the line grid chooses another customer: the edit is
    // saved to the first customer's order before the window turns to the new customer.
    void staffSwitchKeepsEdit() {
        QVERIFY(testing::AddTestOrder(9433, QStringLiteral("000001"), 0, {QStringLiteral("A00001:5")}));
        FrmMain* m = Staff();
        QVERIFY(m);
        QCOMPARE(db::gsCustCode, QStringLiteral("000001"));  // the list's last order chose it
        m->ShowOrder(9433);
        testing::StartTypingCell(m, dc::Qty, 1, QStringLiteral("7"));
        Choose(m, QStringLiteral("000007"));
        QCoreApplication::processEvents();
        QCOMPARE(TestServer::Scalar(QStringLiteral("SELECT CAST(ordqnt AS DOUBLE) FROM tallyn_hanbit.ordbook_d WHERE ordno = 9433")),
                 QStringLiteral("7"));
        QCOMPARE(Env().messages->boxes.size(), 0);
        QCOMPARE(db::gsCustCode, QStringLiteral("000007"));
        QCOMPARE(m->ShownOrdNo(), 0L);
        QCOMPARE(m->m_ordPart, 0);
        QCOMPARE(m->spDetail()->MaxRows(), 0);
        // Nothing of the edit reached the new customer's orders.
        QCOMPARE(TestServer::Scalar(QStringLiteral("SELECT COUNT(*) FROM tallyn_hanbit.ordbook_m WHERE ccode = '000007'")),
                 QStringLiteral("1"));
    }

    // An edit open when the user turns to the other order kind is saved to its order first.
    void viewSwitchKeepsEdit() {
        QVERIFY(testing::AddTestOrder(9434, QStringLiteral("000002"), 0, {QStringLiteral("A00001:5")}));
        FrmMain* m = Staff();
        QVERIFY(m);
        Choose(m, QStringLiteral("000002"));  // both kinds
        QCOMPARE(m->m_ordPart, 1);
        m->ShowOrder(9434);
        testing::StartTypingCell(m, dc::Qty, 1, QStringLiteral("7"));
        m->optOrdType(0)->click();
        QCoreApplication::processEvents();
        QCOMPARE(m->m_ordPart, 0);
        QCOMPARE(Env().messages->boxes.size(), 0);
        QCOMPARE(TestServer::Scalar(QStringLiteral("SELECT CAST(ordqnt AS DOUBLE) FROM tallyn_hanbit.ordbook_d WHERE ordno = 9434")),
                 QStringLiteral("7"));
    }

    // The customer chosen becomes the session customer, with the staff user's office; a code
    // without a customer, or a failed read, leaves no customer at all. An office that could not
    // be read leaves the office shown.
    void staffCustomerChoice() {
        FrmMain* m = Staff();
        QVERIFY(m);
        // Through the list: the row's customer, as chosen at the start.
        const QString viaList = SessionCustomer(m);
        QCOMPARE(viaList, QStringLiteral("000001|(주)가나다상사|가나다|1|2|1250000|5000000|0|3.5|01|부산지점|2|1"));
        QCOMPARE(m->pnlCust()->Caption(), QStringLiteral("부산지점"));
        QCOMPARE(m->pnlInfo(0)->Caption(), QStringLiteral("051-987-6543"));

        Choose(m, QStringLiteral("000002"));  // part 2: both kinds, purchase first
        QCOMPARE(db::gsCustName, QStringLiteral("O'Brien 상회"));
        QCOMPARE(m->m_ordPart, 1);
        QVERIFY(m->optOrdType(0)->isEnabled() && m->optOrdType(1)->isEnabled() && m->optOrdType(1)->isChecked());
        m->spDetail()->setCol(dc::State);
        QVERIFY(m->spDetail()->ColHidden());
        Choose(m, QStringLiteral("000007"));  // part 0: the delivery state column
        QCOMPARE(m->m_ordPart, 0);
        QVERIFY(!m->optOrdType(0)->isEnabled() && !m->optOrdType(1)->isEnabled());
        m->spDetail()->setCol(dc::State);
        QVERIFY(!m->spDetail()->ColHidden());

        const QString none = QStringLiteral("|||0|0|0|0|0|0|||-1|0");
        Choose(m, QStringLiteral("NOPE"));
        QCOMPARE(SessionCustomer(m), none);
        QCOMPARE(m->pnlCust()->Caption(), QString());
        // Through the find box: the same state as through the list.
        Choose(m, QStringLiteral("000001"));
        QCOMPARE(SessionCustomer(m), viaList);
        // A customer of the same kind runs no kind switch: its new order has its input row too.
        Choose(m, QStringLiteral("000006"));
        QCOMPARE(m->ShownOrdNo(), 0L);
        QCOMPARE(m->spDetail()->MaxRows(), 1);
        Choose(m, QStringLiteral("000001"));
        QCOMPARE(SessionCustomer(m), viaList);

        // The office that could not be read: its one box, and the office shown stays.
        const QString fax = m->pnlInfo(1)->Caption();
        Env().messages->boxes.clear();
        db::gConn[0]->SetFaultHook([](const QString& sql) -> unsigned {
            return sql.contains(QLatin1String("FROM office WHERE")) ? 1146 : 0;
        });
        Choose(m, QStringLiteral("000002"));
        db::gConn[0]->SetFaultHook(nullptr);
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(db::gsCustName, QStringLiteral("O'Brien 상회"));
        QCOMPARE(db::gsOfficeName, QStringLiteral("부산지점"));
        QCOMPARE(m->pnlCust()->Caption(), QStringLiteral("부산지점"));
        QCOMPARE(m->pnlInfo(0)->Caption(), QStringLiteral("051-987-6543"));
        QCOMPARE(m->pnlInfo(1)->Caption(), fax);
        Env().messages->boxes.clear();
        Choose(m, QStringLiteral("000001"));

        // A failed read: its error box, and no customer.
        db::gConn[0]->SetFaultHook([](const QString& sql) -> unsigned {
            return sql.contains(QLatin1String("FROM customer AS a")) ? 2000 : 0;
        });
        Choose(m, QStringLiteral("000002"));
        db::gConn[0]->SetFaultHook(nullptr);
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(SessionCustomer(m), none);

        // Emptying the find box clears a chosen customer and gives the box the focus; with none
        // chosen it does nothing.
        Choose(m, QStringLiteral("000001"));
        m->spDetail()->setMaxRows(2);
        bool found = false;
        m->fbCust_AfterFind(found);
        QCOMPARE(db::gsCustCode, QString());
        QCOMPARE(m->spDetail()->MaxRows(), 0);
        QVERIFY(m->fbCust()->hasFocus());
        m->spDetail()->setMaxRows(2);
        m->htField(5)->setFocus(Qt::TabFocusReason);
        m->fbCust_AfterFind(found);
        QCOMPARE(m->spDetail()->MaxRows(), 2);  // no customer load emptied the grid
        QVERIFY(m->htField(5)->hasFocus());
    }

    // A staff user types over the chosen customer's name: the customer and its order go, and so
    // does every figure the window showed of them (the lines' totals row, the total, the credit).
    void typingOverCustomerLeavesNoTotals() {
        FrmMain* m = ShowRunOfToday(true);
        QVERIFY(m);
        Choose(m, QStringLiteral("000001"));
        m->ShowOrder(9432);
        QCOMPARE(m->ShownOrdNo(), 9432L);
        QCOMPARE(Cell(m->spTotal(), dc::Qty, 1).toDouble(), 4.0);
        QVERIFY(!Cell(m->spTotal(), dc::Amount, 1).isEmpty());
        QVERIFY(!m->pnlTot(1)->Caption().trimmed().isEmpty());

        QLineEdit* name = m->fbCust()->txtName();
        name->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(name, QStringLiteral("O'B"));
        QCOMPARE(db::gsCustCode, QString());
        QCOMPARE(m->ShownOrdNo(), 0L);
        QCOMPARE(m->spDetail()->MaxRows(), 0);
        QCOMPARE(m->pnlTot(0)->Caption(), QStringLiteral("0 "));
        for (int c : {dc::Box, dc::Piece, dc::Qty, dc::Amount}) QCOMPARE(Cell(m->spTotal(), c, 1), QString());
        QCOMPARE(Cell(m->spTotal(), 1, 1), QStringLiteral("[합 계]"));
        QCOMPARE(m->pnlTot(1)->Caption(), QString());
    }

    // The credit of a customer the staff user chooses counts that customer's other open orders,
    // and keeps counting them when the totals of the order on screen change. The choice keeps
    // the order kind, so no new order is started that would read the credit again.
    void staffChoiceCountsOpenOrders() {
        FrmMain* m = Staff();
        QVERIFY(m);
        for (const QString& code : {QStringLiteral("000002"), QStringLiteral("000001")}) {
            Choose(m, code);
            QCOMPARE(m->m_ordPart, 1);
        }
        // Limit 5,000,000 less the receivable 1,250,000 and the undelivered lines of order 1.
        QCOMPARE(m->m_openOrdersAmt, 82150.0);
        QCOMPARE(m->m_remainCredit, 3667850.0);
        QCOMPARE(m->pnlTot(1)->Caption(), QStringLiteral("3,667,850 "));
        m->spDetail_Change(dc::AmountSum, 1);
        QCOMPARE(m->m_remainCredit, 3667850.0);
        QCOMPARE(m->pnlTot(1)->Caption(), QStringLiteral("3,667,850 "));
    }

    // After a box that cannot tell, the window connects anew before it reads what is stored; with
    // the server still hung that waits the connect limit. The window has drawn itself again once
    // the box closed, before that wait, and shows the wait cursor while it connects.
    void reconnectAfterUncertainBoxShowsWaiting() {
        Unanswered u;
        // The paints of the window, from the box on.
        std::optional<PaintLog> paints;
        FrmMain* m = ShowOrderOfRun();
        QVERIFY(m);
        paints.emplace(m, u.log);
        QVERIFY(ChangeLineUnanswered(m, true, u));
        QCOMPARE(Env().messages->boxes.size(), 1);
        QVERIFY2(Env().messages->boxes[0].text.contains(QStringLiteral("확인할 수 없습니다")),
                 qPrintable(Env().messages->boxes[0].text));
        QTRY_VERIFY2(!u.log.filter(QStringLiteral("statement")).isEmpty(), qPrintable(u.log.join(QStringLiteral(", "))));
        paints.reset();
        const QString log = u.log.join(QStringLiteral(", "));
        // The box closes; the window is drawn; the first statement after it is the new connection's.
        const int box = int(u.log.lastIndexOf(QStringLiteral("box")));
        int connect = box;
        while (connect >= 0 && connect < u.log.size() && !u.log[connect].startsWith(QStringLiteral("statement"))) ++connect;
        QVERIFY2(box >= 0 && connect > box, qPrintable(log));
        QVERIFY2(u.log.mid(box, connect - box).contains(QStringLiteral("paint")), qPrintable(log));
        QVERIFY2(u.log[connect] == QStringLiteral("statement, wait cursor"), qPrintable(log));
        QTRY_VERIFY(!QGuiApplication::overrideCursor());
        QTRY_COMPARE(TestServer::Scalar(QStringLiteral("SELECT ordqnt = 5 FROM tallyn_hanbit.ordbook_d WHERE ordno = 9431 AND seq = 1")),
                     QStringLiteral("1"));
    }

    // After a box that cannot tell the server stays away: the window keeps what it shows and reads
    // again later. The server comes back (and carries the change out); the next list row the user
    // clicks reads the list again with it, and the list shows the change: another order's row, or
    // the row of the order shown, whose lines show the change too.
    void rereadLeftForLaterRunsOnListRowClick_data() {
        QTest::addColumn<long>("clicked");
        QTest::newRow("another order") << 9432L;
        QTest::newRow("the order shown") << 9431L;
    }
    void rereadLeftForLaterRunsOnListRowClick() {
        QFETCH(long, clicked);
        Unanswered u;
        FrmMain* m = ShowOrderOfRun();
        QVERIFY(m);
        QVERIFY(ChangeLineUnanswered(m, false, u));
        grid::SpreadGrid* l = m->spMaster();
        const double sumBefore = grid::GetCellVal(l, 6, m->ListRowOf(9431));
        // The read after the box, and the list row's follow, find the server away.
        WaitForListFollow(m);
        QApplication::processEvents();
        QCOMPARE(grid::GetCellVal(l, 6, m->ListRowOf(9431)), sumBefore);
        u.watch.reset();
        QVERIFY(TestServer::Thaw());
        QTRY_COMPARE(TestServer::Scalar(QStringLiteral("SELECT ordqnt = 5 FROM tallyn_hanbit.ordbook_d WHERE ordno = 9431 AND seq = 1")),
                     QStringLiteral("1"));
        QApplication::processEvents();
        QCOMPARE(grid::GetCellVal(l, 6, m->ListRowOf(9431)), sumBefore);
        QCOMPARE(m->ShownOrdNo(), 9431L);
        QCOMPARE(l->ActiveRow(), int(m->ListRowOf(9431)));
        // The user clicks the row, once the window answers again: input made while it could not
        // (the follow's read waited for the server) is not carried out, and is dropped in the
        // event loop's next passes.
        QTRY_VERIFY(!platform::DiscardingInput());
        ClickListRow(m, int(m->ListRowOf(clicked)));
        QTRY_VERIFY(grid::GetCellVal(l, 6, m->ListRowOf(9431)) != sumBefore);
        QTRY_COMPARE(m->ShownOrdNo(), clicked);
        QCOMPARE(ListRows(m), (QStringList{"9430", "9431", "9432", "S", "T"}));
        QCOMPARE(m->ShownOrdNo(), clicked);
        if (clicked == 9431) QCOMPARE(Cell(m->spDetail(), dc::Qty, 1), QStringLiteral("5"));
    }

    // A staff user empties the customer box: the customer and its order go, and the list keeps
    // the order's row active. A click on that row shows the order again, with its customer.
    void staffClickOnActiveRowAfterCustomerEmptied() {
        FrmMain* m = ShowRunOfToday(true);
        QVERIFY(m);
        grid::SpreadGrid* l = m->spMaster();
        const int row = int(m->ListRowOf(9432));
        QVERIFY(row > 0);
        ClickListRow(m, row);
        QCOMPARE(m->ShownOrdNo(), 9432L);
        QCOMPARE(db::gsCustCode, QStringLiteral("000001"));
        bool found = false;
        m->fbCust()->setText(QString());
        m->fbCust_AfterFind(found);
        QCOMPARE(db::gsCustCode, QString());
        QCOMPARE(m->ShownOrdNo(), 0L);
        QCOMPARE(l->ActiveRow(), row);
        ClickListRow(m, row);
        QCOMPARE(m->ShownOrdNo(), 9432L);
        QCOMPARE(db::gsCustCode, QStringLiteral("000001"));
        QCOMPARE(m->fbCust()->Text(), db::gsCustName);
        QCOMPARE(Env().messages->boxes.size(), 0);
    }

    // A staff user moving onto the total row loads no customer and shows no order.
    void staffOntoTotalRow() {
        FrmMain* m = Staff();
        QVERIFY(m);
        Query(m, 0, QStringLiteral("2026-12-01"), QStringLiteral("2026-12-31"), 0);
        grid::SpreadGrid* l = m->spMaster();
        QVERIFY(l->MaxRows() > 1);
        bool cancel = false;
        emit l->LeaveCell(1, 1, 1, l->MaxRows(), cancel);
        QCOMPARE(db::gsCustCode, QString());
        QCOMPARE(m->ShownOrdNo(), 0L);
        // The list keeps its rows.
        QCOMPARE(Cell(l, 1, l->MaxRows()), QStringLiteral("[합 계]"));
    }
};

ORDAVO_TEST_MAIN(TestOrderList)
#include "tst_orderlist.moc"
