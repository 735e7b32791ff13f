// The credit shown and the daily closing period: the closing gate as a table of server times
// (a period across midnight included), the credit arithmetic, and both in the order window
// against the test server, whose clock the session fixes with SET TIMESTAMP.
#include <QPushButton>
#include <QScopeGuard>

#include "controls/FindBoxFinders.h"
#include "db/SessionState.h"
#include "grid/modSpread60.h"
#include "order/CreditClosing.h"
#include "platform/Messages.h"
#include "platform/NumberFormat.h"
#include "platform/Settings.h"
#include "select/FindBoxFinders.h"
#include "shell/SSPanel.h"
#include "LineEntryKit.h"
#include "OrderWindowKit.h"

using namespace order;
using testing::Env;
using testing::TestServer;

namespace {

// Fixes the session's server clock at hh:mm of the server's date.
void ServerTime(const QString& hhmm) {
    db::ExecSQL(QStringLiteral("SET TIMESTAMP = UNIX_TIMESTAMP(CONCAT(CURDATE(), ' %1:00'))").arg(hhmm));
}

QStringList BoxTexts() {
    QStringList l;
    for (const testing::Box& b : Env().messages->boxes) l << b.text;
    Env().messages->boxes.clear();
    return l;
}

const QString kBegun = QStringLiteral("온라인주문서 주문이 마감되었습니다.");
const QString kEnded = QStringLiteral("온라인주문서 마감시간 완료\r\n\r\n주문서 주문등록이 가능합니다.");

}  // namespace

class TestCreditClosing : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { shell::SetMainWindowFactory([] { return new FrmMain; }); }

    // One check of the gate: the option, the server time, whether the notice is wanted and
    // whether the closing was announced before.
    void gate_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("now");
        QTest::addColumn<bool>("want");
        QTest::addColumn<bool>("inBefore");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("inAfter");
        QTest::addColumn<bool>("ask");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("caption");  // "-": the period is not shown
        const QString p = QStringLiteral("17:00~18:00"), c = QStringLiteral("17:00 ~ 18:00");
        QTest::newRow("no period") << "" << "17:30" << true << false << false << false << false << "" << "-";
        QTest::newRow("16:59 open, notice") << p << "16:59" << true << false << false << false << true << "" << c;
        QTest::newRow("16:59 no notice wanted") << p << "16:59" << false << false << false << false << false << "" << c;
        QTest::newRow("17:00 closes") << p << "17:00" << true << false << true << true << true << kBegun << c;
        QTest::newRow("17:30 stays closed") << p << "17:30" << true << true << true << true << false << "" << c;
        QTest::newRow("18:00 reopens") << p << "18:00" << true << true << false << false << false << kEnded << c;
        QTest::newRow("18:00 never closed") << p << "18:00" << true << false << false << false << false << "" << c;
        QTest::newRow("blanks around the times")
            << " 17:00 ~ 18:00 " << "17:30" << false << false << true << true << false << kBegun << c;
        // Kept as the rule stands: a period across midnight never closes ordering.
        QTest::newRow("across midnight, 23:00")
            << "22:00~02:00" << "23:00" << true << false << false << false << false << "" << "22:00 ~ 02:00";
        QTest::newRow("across midnight, 01:00")
            << "22:00~02:00" << "01:00" << true << false << false << false << true << "" << "22:00 ~ 02:00";
        // Nothing to compare: the gate answers as before.
        QTest::newRow("not a period, open") << "17시" << "17:30" << true << false << false << false << false << ""
                                            << "17시";
        QTest::newRow("not a period, closed") << "17:00~6pm" << "17:30" << true << true << true << true << false << ""
                                              << "17:00~6pm";
        QTest::newRow("server time unread") << p << "" << true << true << true << true << false << "" << c;
    }
    void gate() {
        QFETCH(QString, option);
        QFETCH(QString, now);
        QFETCH(bool, want);
        QFETCH(bool, inBefore);
        QFETCH(QString, caption);
        bool in = inBefore;
        const ClosingCheck r = CheckClosing(option, now, want, in);
        QTEST(r.closed, "closed");
        QTEST(in, "inAfter");
        QTEST(r.askNotice, "ask");
        QTEST(r.message, "message");
        QCOMPARE(r.showPeriod, caption != QLatin1String("-"));
        if (r.showPeriod) QCOMPARE(r.caption, caption);
    }

    // The room left: the limit (or the prepaid money) less the receivable, the other open orders
    // and the order on screen.
    void credit_data() {
        QTest::addColumn<double>("limit");
        QTest::addColumn<double>("baln");
        QTest::addColumn<int>("saleStop");
        QTest::addColumn<int>("prepay");
        QTest::addColumn<double>("open");
        QTest::addColumn<double>("shown");
        QTest::addColumn<bool>("applies");
        QTest::addColumn<double>("remain");
        QTest::newRow("no limit") << 0.0 << 300000.0 << 0 << 0 << 0.0 << 0.0 << false << 0.0;
        QTest::newRow("limit") << 5000000.0 << 1250000.0 << 0 << 0 << 82150.0 << 138600.0 << true << 3529250.0;
        QTest::newRow("prepaid") << 0.0 << -500000.0 << 0 << 1 << 100000.0 << 0.0 << true << 400000.0;
        QTest::newRow("prepaid ignores the limit") << 900000.0 << -500000.0 << 0 << 1 << 0.0 << 0.0 << true << 500000.0;
        QTest::newRow("sales stop without limit") << 0.0 << 1000.0 << 1 << 0 << 0.0 << 0.0 << true << -1000.0;
    }
    void credit() {
        QFETCH(double, limit);
        QFETCH(double, baln);
        QFETCH(int, saleStop);
        QFETCH(int, prepay);
        QFETCH(double, open);
        QFETCH(double, shown);
        QFETCH(bool, applies);
        QCOMPARE(CreditLimitApplies(limit, saleStop, prepay), applies);
        if (applies) QTEST(RemainingCredit(CreditBase(limit, baln, prepay), open, shown), "remain");
    }

    // The open orders leave out the order shown and count only undelivered lines of products
    // that office 1 sells, with VAT where the customer adds it; the window shows the room left.
    void creditInWindow() {
        REQUIRE_SERVER();
        testing::PrepareOrderWindowRun();
        const auto restore = qScopeGuard([] {
            TestServer::Exec(QStringLiteral("UPDATE tallyn_hanbit.customer SET curn_baln_sale = 1250000, limitbaln = "
                                            "5000000 WHERE code = '000001'"));
            testing::CloseAllWindows();
        });
        FrmMain* m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        QVERIFY(m);
        // Order 1's lines: 10 x 1,250 and 5 x 800 taxed, 2 x 32,000 tax-free; order 2's are
        // delivered or without a product.
        long none = 0, first = 1;
        double open = -1;
        m->GetOpenOrdersAmount(none, open);
        QCOMPARE(open, 82150.0);
        m->GetOpenOrdersAmount(first, open);
        QCOMPARE(open, 0.0);

        QVERIFY(TestServer::Exec(QStringLiteral(
            "UPDATE tallyn_hanbit.customer SET curn_baln_sale = -500000 WHERE code = '000001'")));
        db::giPrepayOrdMode = 1;
        m->ClearOrderHeader(0);
        QCOMPARE(m->pnlTot(1)->Caption(), QStringLiteral("417,850 "));
        QCOMPARE(m->pnlTot(1)->property("Tag").toString(), QString());
        // Without a Tag the remaining credit follows a change of the sums: the room less the
        // lines shown.
        m->pnlTot(1)->setCaption(QString());
        m->spDetail_Change(dc::AmountSum, 1);
        const double shown = grid::GetCellVal(m->spDetail(), dc::AmountSum, 1) + grid::GetCellVal(m->spDetail(), dc::VatSum, 1);
        QCOMPARE(m->m_remainCredit, 417850.0 - shown);
        QCOMPARE(m->pnlTot(1)->Caption(), platform::FormatNum(417850.0 - shown, db::giAmtDec, true, true) + QLatin1Char(' '));
        db::giPrepayOrdMode = 0;
        QCOMPARE(m->pnlTot(2)->Caption(), QStringLiteral("-500,000"));
        QCOMPARE(db::gdCustBalnSale, -500000.0);

        QVERIFY(TestServer::Exec(QStringLiteral("UPDATE tallyn_hanbit.customer SET limitbaln = 0 WHERE code = '000001'")));
        m->ClearOrderHeader(0);
        QCOMPARE(m->pnlTot(1)->Caption(), QStringLiteral("한도없음"));
        QCOMPARE(m->pnlTot(1)->property("Tag").toString(), QStringLiteral("Y"));
        // A customer without a limit keeps the panel's words when the sums change.
        m->spDetail_Change(dc::AmountSum, 1);
        QCOMPARE(m->pnlTot(1)->Caption(), QStringLiteral("한도없음"));
        QCOMPARE(m->m_openOrdersAmt, 0.0);
    }

    // The room left is the database's figure whichever way the window comes to it: with a listed
    // order shown (the other open orders and its lines), after 신규 (every open order of the
    // customer, the new order empty) and once the new order's first line is stored. When a read
    // of 신규 fails (its box tells it) the figure shown stays as it was: the emptied lines never
    // count it from the open orders read without the listed order.
    void creditAfterNewOrder_data() {
        QTest::addColumn<QString>("refused");  // a part of the statement refused during 신규
        QTest::newRow("all read") << QString();
        QTest::newRow("server date") << QStringLiteral("SELECT CURDATE()");
        QTest::newRow("balance") << QStringLiteral("SELECT curn_baln_buy");
        QTest::newRow("open orders") << QStringLiteral("AS sumtot");
    }
    void creditAfterNewOrder() {
        QFETCH(QString, refused);
        REQUIRE_SERVER();
        testing::PrepareOrderWindowRun();
        const QString maxOrdNo = TestServer::Scalar(QStringLiteral("SELECT MAX(ordno) FROM tallyn_hanbit.ordbook_m"));
        selection::RegisterFrmProdSel();
        selection::InstallFindBoxFinders();
        const auto close = qScopeGuard([&maxOrdNo] {
            if (db::gConn[0]) db::gConn[0]->SetFaultHook(nullptr);
            testing::CloseAllWindows();
            controls::SetFindBoxFinders(nullptr);
            TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_d WHERE ordno > %1").arg(maxOrdNo));
            TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_m WHERE ordno > %1").arg(maxOrdNo));
        });
        FrmMain* m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        QVERIFY(m);
        QVERIFY(QTest::qWaitForWindowActive(m));
        const auto room = [] {
            return platform::Val(TestServer::Scalar(QStringLiteral(
                "SELECT c.limitbaln - c.curn_baln_sale - IFNULL((SELECT SUM(IF(c.taxmode = 2 AND p.taxmode = 1, "
                "d.ordqnt * d.price * 1.1, d.ordqnt * d.price)) FROM tallyn_hanbit.ordbook_m AS o "
                "JOIN tallyn_hanbit.ordbook_d AS d ON d.ordno = o.ordno "
                "JOIN tallyn_hanbit.product_m AS p ON p.code = d.pcode "
                "WHERE o.ccode = c.code AND o.part = 1 AND d.delqnt = 0 AND o.orddate <= CURDATE() AND EXISTS "
                "(SELECT 1 FROM tallyn_hanbit.product_d AS pd WHERE pd.pcode = p.code AND pd.ocode = 1)), 0) "
                "FROM tallyn_hanbit.customer AS c WHERE c.code = '000001'")));
        };
        const auto caption = [](double v) { return platform::FormatNum(v, 0, true, true) + QLatin1Char(' '); };
        const double before = room();
        m->ShowOrder(1);
        QCOMPARE(m->ShownOrdNo(), 1L);
        QVERIFY(platform::Val(m->pnlTot(0)->Caption()) > 0);
        QCOMPARE(m->pnlTot(1)->Caption(), caption(before));
        Env().messages->boxes.clear();
        if (!refused.isEmpty())
            db::gConn[0]->SetFaultHook(
                [&refused](const QString& sql) -> unsigned { return sql.contains(refused) ? 1146 : 0; });
        m->btnNew_Click();
        db::gConn[0]->SetFaultHook(nullptr);
        QCOMPARE(Env().messages->boxes.size(), refused.isEmpty() ? 0 : 1);
        QCOMPARE(m->ShownOrdNo(), 0L);
        QCOMPARE(m->pnlTot(1)->Caption(), caption(before));
        // The new order's first line counts down from every open order, as the database counts
        // it (after a failed read, from the credit read again).
        Env().messages->boxes.clear();
        testing::TypeProduct(m, QStringLiteral("무농"));
        QCOMPARE(Env().messages->boxes.size(), 0);
        QVERIFY(m->ShownOrdNo() > maxOrdNo.toLong());
        QVERIFY(room() < before);
        QCOMPARE(m->pnlTot(1)->Caption(), caption(room()));
    }

    // The window's check at fixed server times: the period shown, the closing announced at its
    // start and its end, the advance notice only while wanted, and a state change refused
    // meanwhile.
    void closingInWindow() {
        REQUIRE_SERVER();
        testing::PrepareOrderWindowRun();
        const auto close = qScopeGuard([] {
            TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.options WHERE optname = '온주마감시간'"));
            testing::CloseAllWindows();
        });
        FrmMain* m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        QVERIFY(m);
        auto* label = m->findChild<shell::SSPanel*>(QStringLiteral("lblOrdLimit"));
        QVERIFY(label);
        QVERIFY(!label->isVisible() && !m->pnlLabel(13)->isVisible());
        bool notice = true, closed = true;
        ServerTime(QStringLiteral("17:30"));
        m->CheckOrderClosingTime(notice, closed);
        QVERIFY(!closed);
        QVERIFY(!label->isVisible());  // no period configured
        QCOMPARE(BoxTexts(), QStringList{});

        QVERIFY(TestServer::Exec(QStringLiteral(
            "REPLACE INTO tallyn_hanbit.options (optname, optvalue) VALUES ('온주마감시간', '17:00~18:00')")));
        ServerTime(QStringLiteral("16:59"));
        Env().messages->answers.push_back(platform::vbNo);
        m->CheckOrderClosingTime(notice, closed);
        QVERIFY(!closed);
        QVERIFY(label->isVisible() && m->pnlLabel(13)->isVisible());
        QCOMPARE(label->Caption(), QStringLiteral("17:00 ~ 18:00"));
        QCOMPARE(BoxTexts(), QStringList{ClosingNoticeQuestion(QStringLiteral("17:00~18:00"))});
        // Yes: not asked again.
        Env().messages->answers.push_back(platform::vbYes);
        m->CheckOrderClosingTime(notice, closed);
        QCOMPARE(BoxTexts().size(), 1);
        m->CheckOrderClosingTime(notice, closed);
        QCOMPARE(BoxTexts(), QStringList{});

        bool quiet = false;
        ServerTime(QStringLiteral("17:00"));
        m->CheckOrderClosingTime(quiet, closed);
        QVERIFY(closed);
        QCOMPARE(BoxTexts(), QStringList{kBegun});
        // A state change is refused while ordering is closed.
        QVERIFY(testing::AddTestOrder(9411, QStringLiteral("000001"), 0, {QStringLiteral("A00001:1")}));
        const auto drop = qScopeGuard([] { testing::DropTestOrders(); });
        ServerTime(QStringLiteral("17:30"));
        m->ShowOrder(9411);
        BoxTexts();
        m->optState(1)->click();
        QCOMPARE(BoxTexts(), QStringList{QStringLiteral("주문이 마감되어 진행상태를 변경할 수 없습니다.")});
        QCOMPARE(testing::StoredHeader(9411, QStringLiteral("ordstate")), QStringLiteral("0"));

        ServerTime(QStringLiteral("18:00"));
        m->CheckOrderClosingTime(quiet, closed);
        QVERIFY(!closed);
        QCOMPARE(BoxTexts(), QStringList{kEnded});
        m->CheckOrderClosingTime(quiet, closed);
        QVERIFY(!closed);
        QCOMPARE(BoxTexts(), QStringList{});
    }

    // A read refused while the window starts (the list has an order of the customer made for the
    // case, dated today, which the window shows).
    // Its one box says the data could not be read (nothing was to be stored); the window opens,
    // the rest of the start-up runs (the ledger menu an option hides stays hidden), and the
    // credit shown is never worked out over balances or open orders it did not read: when the
    // listed order cannot be shown it stays as the new order's header read it. The closing period
    // is read twice, as the new order's state shows and once the window is shown: the other read
    // shows it; when both fail, the one box tells it.
    void readRefusedAtStart_data() {
        QTest::addColumn<QString>("statement");  // a part of the statement refused
        QTest::addColumn<int>("at");             // which of its reads is refused (1: the first; 0: all)
        QTest::addColumn<bool>("firstCredit");   // the credit stays as first read
        QTest::addColumn<bool>("periodShown");   // the closing period was read once at least
        const QString time = QStringLiteral("'%H:%i'"), period = QStringLiteral("optname = '온주마감시간'");
        const QString open = QStringLiteral("AS sumtot"), balance = QStringLiteral("SELECT curn_baln_buy");
        QTest::newRow("server time, new order's state") << time << 1 << false << true;
        QTest::newRow("server time, window shown") << time << 2 << false << true;
        QTest::newRow("server time, both reads") << time << 0 << false << false;
        QTest::newRow("closing period, new order's state") << period << 1 << false << true;
        QTest::newRow("closing period, window shown") << period << 2 << false << true;
        QTest::newRow("closing period, both reads") << period << 0 << false << false;
        QTest::newRow("open orders, new order") << open << 1 << false << true;
        QTest::newRow("server date, listed order") << QStringLiteral("SELECT CURDATE()") << 2 << true << true;
        QTest::newRow("balance, listed order") << balance << 2 << true << true;
        QTest::newRow("open orders, listed order") << open << 3 << true << true;  // the list's read is the 2nd
    }
    void readRefusedAtStart() {
        QFETCH(QString, statement);
        QFETCH(int, at);
        REQUIRE_SERVER();
        testing::PrepareOrderWindowRun();
        QVERIFY(TestServer::Exec(QStringLiteral(
            "INSERT INTO tallyn_hanbit.options (optname, optvalue) VALUES ('온주마감시간', '00:00~00:00'), "
            "('주문서_거래처원장숨김', '1')")));
        QVERIFY(testing::AddTestOrder(9412, QStringLiteral("000001"), 0, {QStringLiteral("A00001:10")}));
        const auto close = qScopeGuard([] {
            TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.options"));
            testing::CloseAllWindows();
            testing::DropTestOrders();
            shell::SetMainWindowFactory([] { return new FrmMain; });
        });
        // The window's start-up is its construction and its first showing.
        shell::SetMainWindowFactory([statement, at] {
            db::gConn[0]->SetFaultHook([statement, at, n = 0](const QString& sql) mutable -> unsigned {
                return sql.contains(statement) && (at == 0 || ++n == at) ? 1146 : 0;
            });
            return new FrmMain;
        });
        Env().messages->boxes.clear();
        FrmMain* m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        QVERIFY(m);
        db::gConn[0]->SetFaultHook(nullptr);
        const QStringList boxes = BoxTexts();
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].startsWith(db::cMySQL::ReadFailedText()), qPrintable(boxes[0]));
        QFETCH(bool, periodShown);
        QCOMPARE(m->findChild<shell::SSPanel*>(QStringLiteral("lblOrdLimit"))->isVisible(), periodShown);
        QVERIFY(!m->mnuLedger()->isVisible());
        QFETCH(bool, firstCredit);
        QVERIFY(m->ListRowOf(9412) > 0);
        QCOMPARE(m->ShownOrdNo(), firstCredit ? 0L : 9412L);
        if (firstCredit) {
            long none = 0;
            double open = 0;
            m->GetOpenOrdersAmount(none, open);
            QVERIFY(open > 0);
            const double room = RemainingCredit(CreditBase(db::gdCustLimitBaln, db::gdCustBalnSale, 0), open, 0);
            QCOMPARE(m->pnlTot(1)->Caption(), platform::FormatNum(room, 0, true, true) + QLatin1Char(' '));
        }
    }
};

ORDAVO_TEST_MAIN(TestCreditClosing)
#include "tst_creditclosing.moc"
