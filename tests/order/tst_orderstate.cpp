// The order state workflow: the buttons a shown order offers and what a click on each leads to,
// as a table; then, in the window against the test server, a submission refused for a line of
// quantity 0, an order received meanwhile, the order-request notice sent only once the state is
// stored, and a new order stored as 작성 whatever button was chosen for it.
#include <QInputMethodEvent>
#include <QPushButton>
#include <QScopeGuard>

#include <QComboBox>

#include "controls/FindBoxFinders.h"
#include "controls/YQTerm.h"
#include "db/SessionState.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "order/OrderGrids.h"
#include "order/OrderState.h"
#include "order/OrderWindows.h"
#include "order/SubscriberLists.h"
#include "platform/Config.h"
#include "platform/Services.h"
#include "select/FindBoxFinders.h"
#include "select/FrmProd_sel.h"
#include "OrderWindowKit.h"

using namespace order;
using testing::Env;
using testing::TestServer;

Q_DECLARE_METATYPE(order::StateClick)

namespace {

QList<int> On(const std::array<bool, 5>& a) {
    QList<int> l;
    for (int i = 0; i < 5; ++i)
        if (a[size_t(i)]) l << i;
    return l;
}

QList<int> Checked(FrmMain* m) {
    QList<int> l;
    for (int i = 0; i < 5; ++i)
        if (m->optState(i)->isChecked()) l << i;
    return l;
}

// The SMS service: counts the messages sent.
class CountingSms : public SmsService {
  public:
    int LogIn(const QString&, const QString&, const QString&) override { return 1; }
    bool Send(QString&, const QString&, const QString&, const QString&) override {
        ++sent;
        return true;
    }
    int sent = 0;
};

}  // namespace

class TestOrderState : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        shell::SetMainWindowFactory([] { return new FrmMain; });
        selection::RegisterFrmProdSel();
        selection::InstallFindBoxFinders();
    }
    void cleanupTestCase() { controls::SetFindBoxFinders(nullptr); }
    void init() {
        REQUIRE_SERVER();
        testing::PrepareOrderWindowRun();
        testing::DropTestOrders();
    }
    void cleanup() {
        testing::CloseAllWindows();
        db::gbStaffLogin = false;
        if (!TestServer::Promised()) return;
        testing::DropTestOrders();
    }

    // The workflow table over the stored state, the view, a new order and the clicked button.
    void workflow_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("part");
        QTest::addColumn<bool>("newOrder");
        QTest::addColumn<int>("click");
        QTest::addColumn<QList<int>>("enabled");
        QTest::addColumn<StateClick>("action");
        using L = QList<int>;
        for (int part : {0, 1}) {
            const QByteArray v = part == 1 ? "buyer" : "supplier";
            QTest::newRow(v + " new 작성") << 0 << part << true << 0 << L{0, 1} << StateClick::NothingToWrite;
            QTest::newRow(v + " new 신청") << 0 << part << true << 1 << L{0, 1} << StateClick::NothingToWrite;
        }
        QTest::newRow("buyer 작성 → 신청") << 0 << 1 << false << 1 << L{0, 1} << StateClick::CheckThenWrite;
        QTest::newRow("buyer 작성 → 작성") << 0 << 1 << false << 0 << L{0, 1} << StateClick::Write;
        QTest::newRow("buyer 신청 again") << 1 << 1 << false << 1 << L{1} << StateClick::CheckThenWrite;
        QTest::newRow("buyer 접수 → 작성") << 2 << 1 << false << 0 << L{} << StateClick::RefuseReceived;
        QTest::newRow("buyer 접수 → 신청") << 2 << 1 << false << 1 << L{} << StateClick::RefuseReceived;
        QTest::newRow("buyer 배송 → 도착") << 3 << 1 << false << 4 << L{4} << StateClick::Write;
        QTest::newRow("buyer 도착") << 4 << 1 << false << 4 << L{4} << StateClick::Write;
        QTest::newRow("buyer 도착 → 신청") << 4 << 1 << false << 1 << L{4} << StateClick::RefuseReceived;
        QTest::newRow("supplier 작성 → 접수") << 0 << 0 << false << 2 << L{0, 2, 3} << StateClick::Write;
        QTest::newRow("supplier 신청 → 배송") << 1 << 0 << false << 3 << L{2, 3} << StateClick::Write;
        QTest::newRow("supplier 접수 → 배송") << 2 << 0 << false << 3 << L{2, 3} << StateClick::Write;
        QTest::newRow("supplier 접수 → 작성") << 2 << 0 << false << 0 << L{2, 3} << StateClick::RefuseReceived;
        QTest::newRow("supplier 배송") << 3 << 0 << false << 3 << L{3} << StateClick::Write;
        QTest::newRow("supplier 도착") << 4 << 0 << false << 4 << L{} << StateClick::Write;
    }
    void workflow() {
        QFETCH(int, stored);
        QFETCH(int, part);
        QFETCH(bool, newOrder);
        QFETCH(int, click);
        QTEST(On(EnabledStates(stored, part, newOrder)), "enabled");
        QTEST(StateClickAction(stored, newOrder, click), "action");
        // A selected button above 신청 counts as received at once.
        QCOMPARE(ReceivedBySelection(click), click >= 2);
    }

    void zeroQuantityRow() {
        QCOMPARE(FirstZeroQuantityRow({}), 0);
        QCOMPARE(FirstZeroQuantityRow({QStringLiteral("3"), QStringLiteral("1.5")}), 0);
        QCOMPARE(FirstZeroQuantityRow({QStringLiteral("3"), QStringLiteral("0"), QString()}), 2);
        QCOMPARE(FirstZeroQuantityRow({QString()}), 1);
    }

    // Submitting an order with a line of quantity 0 stops with the message, the cursor on that
    // quantity and no state button selected; nothing is stored.
    void zeroQuantityStopsSubmit() {
        QVERIFY(testing::AddTestOrder(9401, QStringLiteral("000001"), 0,
                                      {QStringLiteral("A00001:5"), QStringLiteral("A00002:0")}));
        FrmMain* m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        QVERIFY(m);
        m->ShowOrder(9401);
        QCOMPARE(m->ShownOrdNo(), 9401L);
        QCOMPARE(m->spDetail()->MaxRows(), 3);
        Env().messages->boxes.clear();
        m->optState(1)->click();
        QCOMPARE(Env().messages->boxes.size(), 1);
        const testing::Box box = Env().messages->boxes.first();
        QCOMPARE(box.text, QStringLiteral("수량이 0인 주문자료가 있습니다.\r\n\r\n수량을 입력하거나, F4키로 삭제를 하세요."));
        QCOMPARE(box.buttons(), int(platform::vbOKOnly));
        QCOMPARE(Checked(m), QList<int>{});
        QCOMPARE(m->spDetail()->ActiveRow(), 2);
        QCOMPARE(m->spDetail()->ActiveCol(), int(dc::Qty));
        QCOMPARE(testing::StoredHeader(9401, QStringLiteral("ordstate")), QStringLiteral("0"));

        // With the quantity given the submission is stored.
        QVERIFY(TestServer::Exec(QStringLiteral("UPDATE tallyn_hanbit.ordbook_d SET ordqnt = 2 WHERE ordno = 9401")));
        m->ShowOrder(9401);
        m->m_opt.stampOrdTime = true;  // 작성일시변경: the submission stamps the registration time
        Env().messages->boxes.clear();
        m->optState(1)->click();
        QCOMPARE(Env().messages->boxes.size(), 0);
        QCOMPARE(Checked(m), QList<int>{1});
        QCOMPARE(testing::StoredHeader(9401, QStringLiteral("ordstate")), QStringLiteral("1"));
        QCOMPARE(testing::StoredHeader(9401, QStringLiteral("ordtime")),
                 Env().clock->now.toString(QStringLiteral("yyMMddHHmm")));
    }

    // The wholesaler received the order while the window still shows 작성: 작성 and 신청 are
    // refused and the buttons show 접수; nothing is written.
    void receivedMeanwhile() {
        QVERIFY(testing::AddTestOrder(9402, QStringLiteral("000001"), 0, {QStringLiteral("A00001:5")}));
        FrmMain* m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        QVERIFY(m);
        m->ShowOrder(9402);
        QCOMPARE(Checked(m), QList<int>{0});
        int state = -1;
        QVERIFY(!m->IsReceiptClosed(state));
        QCOMPARE(state, 0);
        QVERIFY(TestServer::Exec(QStringLiteral("UPDATE tallyn_hanbit.ordbook_m SET ordstate = 2 WHERE ordno = 9402")));
        m->m_opt.stampOrdTime = true;  // the refused click stamps nothing either
        Env().messages->boxes.clear();
        m->optState(1)->click();
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(Env().messages->boxes.first().text, QStringLiteral("접수마감한 자료는 작성 및 신청 할 수 없습니다."));
        QCOMPARE(Checked(m), QList<int>{2});
        QCOMPARE(testing::StoredHeader(9402, QStringLiteral("CONCAT(ordstate, ordtime)")), QStringLiteral("22612140900"));
        // With 접수 selected the answer needs no query and leaves the argument alone.
        state = 7;
        QVERIFY(m->IsReceiptClosed(state));
        QCOMPARE(state, 7);
        // An order number without a header row reads as state 0.
        m->ShowOrder(0);
        QVERIFY(!m->IsReceiptClosed(state));
        QCOMPARE(state, 0);
    }

    // The order list's row shows the state stored for the shown order as soon as it is stored
    // (or found stored), without a new query.
    void listRowFollowsState() {
        QVERIFY(testing::AddTestOrder(9403, QStringLiteral("000001"), 0, {QStringLiteral("A00001:5")}));
        FrmMain* m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        QVERIFY(m);
        const QString today = TestServer::Scalar(QStringLiteral("SELECT CURDATE()"));
        m->hmDate()->setText1(today);
        m->hmDate()->setText2(today);
        m->btnQuery_Click();
        m->ShowOrder(9403);
        grid::SpreadGrid* list = m->spMaster();
        int row = 0;
        for (int r = 1; r <= list->MaxRows(); ++r)
            if (grid::GetCellText(list, 2, r) == QStringLiteral("9403")) row = r;
        QVERIFY(row > 0);
        const auto state = [&] { return grid::GetCellText(list, 3, row); };
        QCOMPARE(state(), m->cboField1()->itemText(1));
        m->optState(1)->click();
        QCOMPARE(testing::StoredHeader(9403, QStringLiteral("ordstate")), QStringLiteral("1"));
        QCOMPARE(state(), m->cboField1()->itemText(2));
        // Received meanwhile: the refused click shows the stored state in the list as well.
        QVERIFY(TestServer::Exec(QStringLiteral("UPDATE tallyn_hanbit.ordbook_m SET ordstate = 2 WHERE ordno = 9403")));
        m->optState(0)->click();
        QCOMPARE(state(), m->cboField1()->itemText(3));
    }

    // The order-request notice goes out once the state 신청 is stored, once per order; a state
    // write that fails sends nothing.
    void requestNoticeAfterStoredState() {
        QVERIFY(testing::AddTestOrder(9403, QStringLiteral("000001"), 0, {QStringLiteral("A00001:5")}));
        CountingSms sms;
        SetSmsService(&sms);
        const auto uninstall = qScopeGuard([] { SetSmsService(nullptr); });
        FrmMain* m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        QVERIFY(m);
        m->m_opt.smsUse = true;
        m->ShowOrder(9403);

        // The statement fails (the row is locked): the failure and that the change was not saved
        // are shown, no notice is sent, the state stays 작성 and the buttons say so.
        db::gConn[0]->SetFaultHook([](const QString& sql) -> unsigned {
            return sql.contains(QLatin1String("SET ordstate")) ? 1205 : 0;
        });
        Env().messages->boxes.clear();
        m->optState(1)->click();
        db::gConn[0]->SetFaultHook(nullptr);
        QVERIFY(Env().messages->boxes.first().text.startsWith(QStringLiteral("다른 사용자가 이 주문을 수정하고 있어")));
        QCOMPARE(testing::NotStoredBoxes(), 1);
        QCOMPARE(sms.sent, 0);
        QCOMPARE(testing::StoredHeader(9403, QStringLiteral("ordstate")), QStringLiteral("0"));
        QCOMPARE(Checked(m), QList<int>{0});

        m->ShowOrder(9403);
        m->optState(1)->click();
        QCOMPARE(testing::StoredHeader(9403, QStringLiteral("ordstate")), QStringLiteral("1"));
        QCOMPARE(sms.sent, 1);
        // Submitted again (after going back to 작성): no second message for the same order.
        QVERIFY(TestServer::Exec(QStringLiteral("UPDATE tallyn_hanbit.ordbook_m SET ordstate = 0 WHERE ordno = 9403")));
        m->ShowOrder(9403);
        m->optState(1)->click();
        QCOMPARE(testing::StoredHeader(9403, QStringLiteral("ordstate")), QStringLiteral("1"));
        QCOMPARE(sms.sent, 1);
    }

    // The submit-lock subscribers are asked before 신청, also for a new order; No goes back to
    // 작성, Yes stores it and locks the order in the window.
    void submitLock() {
        platform::SetConfigValue(QStringLiteral("subscribers"), QString::fromLatin1(lists::kSubmitLock),
                                 QStringLiteral("hanbit_ord"));
        QVERIFY(testing::AddTestOrder(9404, QStringLiteral("000001"), 0, {QStringLiteral("A00001:5")}));
        FrmMain* m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        QVERIFY(m);
        const QString question = QStringLiteral("신청처리시 수정/삭제할 수 없습니다. 진행하시겠습니까?");
        m->btnNew_Click();
        Env().messages->boxes.clear();
        Env().messages->answers = {platform::vbNo};
        m->optState(1)->click();
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(Env().messages->boxes.first().text, question);
        QCOMPARE(Env().messages->boxes.first().defaultButton(), 1);  // No
        QCOMPARE(Checked(m), QList<int>{0});

        m->ShowOrder(9404);
        Env().messages->boxes.clear();
        Env().messages->answers = {platform::vbNo};
        m->optState(1)->click();
        QCOMPARE(Checked(m), QList<int>{0});
        QCOMPARE(testing::StoredHeader(9404, QStringLiteral("ordstate")), QStringLiteral("0"));
        Env().messages->answers = {platform::vbYes};
        m->optState(1)->click();
        QCOMPARE(Env().messages->boxes.size(), 2);
        QCOMPARE(testing::StoredHeader(9404, QStringLiteral("ordstate")), QStringLiteral("1"));
        QVERIFY(!m->optState(0)->isEnabled());
        QVERIFY(!m->btnRecDel()->isEnabled() && !m->btnRecDelDetail()->isEnabled() && !m->spDetail()->isEnabled());
        // Shown again, it stays locked.
        m->ShowOrder(9404);
        QVERIFY(!m->optState(0)->isEnabled() && !m->spDetail()->isEnabled());
    }

    // 신청 chosen for a new order writes nothing; the first line stores the order as 작성 and
    // the buttons say so, so that submitting is a click on 신청 with its checks.
    void newOrderStoredAsDraft() {
        FrmMain* m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        QVERIFY(m);
        QVERIFY(QTest::qWaitForWindowActive(m));
        m->btnNew_Click();
        const QString before = TestServer::Scalar(QStringLiteral("SELECT COUNT(*) FROM tallyn_hanbit.ordbook_m"));
        m->optState(1)->click();
        QCOMPARE(Checked(m), QList<int>{1});
        QCOMPARE(TestServer::Scalar(QStringLiteral("SELECT COUNT(*) FROM tallyn_hanbit.ordbook_m")), before);

        grid::SpreadGrid* d = m->spDetail();
        d->setFocus(Qt::OtherFocusReason);
        d->SetActiveCell(dc::Name, d->MaxRows());
        d->FlushEvents();
        QVERIFY(d->IsEditing());
        QInputMethodEvent ime;
        ime.setCommitString(QStringLiteral("무농"));
        QApplication::sendEvent(d->Editor(), &ime);
        QTest::keyClick(d->Editor(), Qt::Key_Return);
        d->FlushEvents();
        QApplication::processEvents();
        const long ordNo = m->ShownOrdNo();
        QVERIFY(ordNo != 0);
        const auto drop = qScopeGuard([ordNo] {
            TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_d WHERE ordno = %1").arg(ordNo));
            TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_m WHERE ordno = %1").arg(ordNo));
        });
        QCOMPARE(testing::StoredHeader(ordNo, QStringLiteral("ordstate")), QStringLiteral("0"));
        QCOMPARE(Checked(m), QList<int>{0});
        QVERIFY(m->optState(0)->isEnabled() && m->optState(1)->isEnabled() && !m->optState(2)->isEnabled());
        m->optState(1)->click();
        QCOMPARE(testing::StoredHeader(ordNo, QStringLiteral("ordstate")), QStringLiteral("1"));
    }
};

ORDAVO_TEST_MAIN(TestOrderState)
#include "tst_orderstate.moc"
