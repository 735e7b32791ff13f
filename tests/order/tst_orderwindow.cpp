// The order entry window from the sign-in on, offscreen against the test server: the customer,
// staff and supplier logins with their hidden and locked columns and shown totals, the order list
// showing the latest order's lines, the cursor walking the line grid, a refused line add emptying
// the input row, every way out writing the open edit first, the layout coming back on the next
// start, and the focus and drop-down switches of the boxes and combos the windows place.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>

#include "controls/DateBox.h"
#include "controls/DateMaskEdit.h"
#include "controls/FindBoxFinders.h"
#include "controls/YQTerm.h"
#include "controls/YQText.h"
#include "controls/ucFindBox.h"
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "grid/SpreadGrid.h"
#include "grid/modFormIni.h"
#include "grid/modSpread60.h"
#include "order/FrmMain.h"
#include "order/OrderGrids.h"
#include "order/OrderWindows.h"
#include "platform/Config.h"
#include "platform/IniFile.h"
#include "platform/Settings.h"
#include "platform/Twips.h"
#include "reports/FrmRPT_safeInvn.h"
#include "shell/AppWindows.h"
#include "shell/FrmLogin.h"
#include "shell/SSPanel.h"
#include "shell/modFrmCtrl.h"
#include "shell/modMain.h"
#include "shell/modMyServerInfo.h"
#include "select/FindBoxFinders.h"
#include "select/FrmProd_sel.h"
#include "shell/ProgramEnd.h"
#include "support/TestSupport.h"
#include "KeptSignIn.h"
#include "LineEntryKit.h"
#include "OrderWindowKit.h"

using namespace order;
using testing::Env;
using testing::ExportedCells;
using testing::TestServer;

namespace {

QList<int> ShownColumns(grid::SpreadGrid* sp) {
    QList<int> l;
    for (int c = 1; c <= sp->MaxCols(); ++c) {
        sp->setCol(c);
        if (!sp->ColHidden()) l << c;
    }
    return l;
}

QList<int> LockedColumns(grid::SpreadGrid* sp, int row, const QList<int>& among) {
    QList<int> l;
    for (int c : among) {
        sp->setCol(c);
        sp->setRow(row);
        if (sp->Lock()) l << c;
    }
    return l;
}

QString Cell(grid::SpreadGrid* sp, int col, int row) { return grid::GetCellText(sp, col, row); }

class FakeBuyPrice : public BuyPriceDialog {
  public:
    explicit FakeBuyPrice(QStringList* codes) : codes_(codes) { w_.setObjectName(QStringLiteral("FrmProdBuyPrice_save")); }
    QWidget* Widget() override { return &w_; }
    void SetFormMode(const QString& code) override { *codes_ << code; }

  private:
    QWidget w_;
    QStringList* codes_;
};

}  // namespace

class TestOrderWindow : public QObject {
    Q_OBJECT

    FrmMain* Main_() { return testing::OpenMainWindow(); }

    // The window of the case before, used again by the next case that signs in the same way.
    testing::KeptSignIn kept_;

    // How the case signs in. The cases that look at what the sign-in reads (the logins and
    // editions, options, settings, rights, the layout file) sign in afresh and keep nothing.
    static QString SignInKey() {
        static const QStringList customer = {"orderList", "cursorWalk", "openEditEndsWithItsOrder",
                                             "failedAddEmptiesInputRow", "quittingWritesOpenEdit",
                                             "quittingKeepsRefusedEdit", "controlSwitches"};
        const QString f = QString::fromLatin1(QTest::currentTestFunction());
        if (customer.contains(f)) return QStringLiteral("customer");
        if (f == QLatin1String("buyPriceDialog")) return QStringLiteral("supplier");
        return QString();
    }

    // The demo customer's window, kept from the case before or signed in.
    FrmMain* CustomerWindow() {
        if (FrmMain* m = kept_.Take()) return m;
        return testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
    }

    // The orders of December 2026 in the list, the latest shown.
    void QueryDecember(FrmMain* m) {
        m->hmDate()->setText1(QStringLiteral("2026-12-01"));
        m->hmDate()->setText2(QStringLiteral("2026-12-31"));
        m->btnQuery_Click();
    }

  private slots:
    void initTestCase() {
        QCoreApplication::setApplicationVersion(QStringLiteral("1.2.34"));
        shell::SetMainWindowFactory([] { return new FrmMain; });
        selection::RegisterFrmProdSel();
        selection::InstallFindBoxFinders();
        reports::RegisterSafeStockWindow(&SetSafeStockOpener);
        // The event loop's end runs the program's end, as in the program.
        shell::WatchApplicationEnd();
    }
    void cleanupTestCase() {
        kept_.Drop();
        controls::SetFindBoxFinders(nullptr);
    }
    void init() {
        REQUIRE_SERVER();
        kept_.Begin(SignInKey());
        // The directory entries of the other editions (another test program may have removed them).
        TestServer::Exec(QStringLiteral("INSERT IGNORE INTO app_admin.app_user VALUES ('mirae', '미래상사'), "
                                        "('provx', '프로브상사'), ('vxone', '브이엑스원')"));
        TestServer::Exec(QStringLiteral("INSERT IGNORE INTO app_admin.app_priv VALUES "
                                        "('mirae', 14, '127.0.0.1', 'mirae'), "
                                        "('provx', 14, '127.0.0.1', 'tolmprovx_provx'), "
                                        "('vxone', 14, '127.0.0.1', 'tolmvx_vxone')"));
    }
    void cleanup() {
        kept_.End();
        SetBuyPriceDialogFactory(nullptr);
        db::gbStaffLogin = false;
    }

    // Which line columns show and which are locked, and the totals, per login kind.
    void logins_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("pwd");
        QTest::addColumn<bool>("staff");
        QTest::addColumn<bool>("staffLoginList");  // hanbit on the staff-login list
        QTest::addColumn<int>("ordPart");
        QTest::addColumn<QList<int>>("shown");
        QTest::addColumn<QList<int>>("locked");  // among 2, 4, 6, 9, 12, 14, 15 of the first line
        QTest::addColumn<bool>("pricesShown");
        QTest::addColumn<bool>("creditShown");
        QTest::addColumn<long>("ordNo");         // the order shown after the December query
        QTest::addColumn<QStringList>("lines");  // name|quantity of the grid's rows
        QTest::addColumn<QString>("total");      // the order total panel
        QTest::newRow("customer of a staff-login subscriber")
            << "KANA" << "1234" << false << true << 1 << QList<int>{2, 4, 5, 9, 12, 19}
            << QList<int>{2, 6, 12, 14, 15} << false << false << 2L << QStringList{"복사용지|4", "|"}
            << "92,400 ";
        QTest::newRow("customer") << "KANA" << "1234" << false << false << 1
                                  << QList<int>{2, 4, 5, 9, 12, 14, 15, 19} << QList<int>{2, 6, 12, 14, 15} << true
                                  << true << 2L << QStringList{"복사용지|4", "복사용지|2", "|"} << "138,600 ";
        QTest::newRow("supplier") << "SUPPLY" << "7777" << false << true << 0
                                  << QList<int>{2, 4, 5, 9, 12, 13, 19} << QList<int>{2, 4, 6, 9, 12, 14, 15}
                                  << false << false << 3L
                                  << QStringList{"가나다 볼펜|10", "가나다 볼펜|-6", "O'Neil 노트|10", "가나다 볼펜|4"}
                                  << "13,420 ";
        // The staff user's list shows its last order by itself, whose customer (000001, purchase
        // orders) becomes the session customer.
        QTest::newRow("staff") << "STAFF1" << "staff1234" << true << true << 1
                               << QList<int>{2, 4, 5, 9, 12, 14, 15, 19} << QList<int>{2, 6, 12, 15}
                               << true << true << 2L
                               << QStringList{"복사용지|4", "|"} << "92,400 ";
    }
    void logins() {
        QFETCH(QString, user);
        QFETCH(QString, pwd);
        QFETCH(bool, staff);
        QFETCH(bool, staffLoginList);
        QFETCH(int, ordPart);
        QFETCH(bool, pricesShown);
        QFETCH(bool, creditShown);
        QFETCH(long, ordNo);
        QFETCH(QStringList, lines);
        platform::SetConfigValue(QStringLiteral("signin"), QStringLiteral("staff_login_members"),
                                 staffLoginList ? QStringLiteral("hanbit") : QString());
        FrmMain* m = testing::SignInToOrderWindow(user, pwd, staff);
        QVERIFY(m && m->isVisible());
        QVERIFY2(Env().messages->boxes.isEmpty(), qPrintable(Env().messages->boxes.value(0).text));
        QCOMPARE(db::gbStaffLogin, staff);
        QCOMPARE(m->m_ordPart, ordPart);
        QVERIFY(m->optOrdType(ordPart)->isChecked());
        QVERIFY(!m->optOrdType(0)->isEnabled() && !m->optOrdType(1)->isEnabled());
        QCOMPARE(m->m_custTaxMode, 2);

        grid::SpreadGrid* d = m->spDetail();
        QTEST(ShownColumns(d), "shown");
        QCOMPARE(m->pnlLabel(6)->isVisible(), pricesShown);
        QCOMPARE(m->pnlTot(0)->isVisible(), pricesShown);
        QCOMPARE(m->pnlTot(1)->isVisible(), creditShown);
        m->spMaster()->setCol(6);
        QCOMPARE(!m->spMaster()->ColHidden(), pricesShown);
        m->spMaster()->setCol(7);
        QCOMPARE(!m->spMaster()->ColHidden(), staff);
        m->spTotal()->setCol(dc::Amount);
        QCOMPARE(!m->spTotal()->ColHidden(), pricesShown);
        // Staff and customers: the staff login's box, the customer's receivable.
        QCOMPARE(m->fbCust()->isVisible(), staff);
        QCOMPARE(m->pnlTot(2)->isVisible(), !staff);
        QCOMPARE(m->pnlTitle()->Caption(), staff ? QStringLiteral("거래처선택") : QStringLiteral("미수금"));
        QCOMPARE(m->mnuCngPwd()->isVisible(), !staff);
        QCOMPARE(m->mnuLedger()->isVisible(), !staff);
        QCOMPARE(m->btnSmart()->isVisible(), !staff);
        QCOMPARE(m->mnuOrdRoot()->isVisible(), staffLoginList && !staff && ordPart == 0);
        // The supplier view is read-only; purchase orders can be written.
        QCOMPARE(m->spDetail()->OperationMode(), ordPart == 1 ? int(grid::kOpNormal) : int(grid::kOpRowMode));
        QCOMPARE(m->btnNew()->isEnabled(), ordPart == 1);

        QueryDecember(m);
        QCOMPARE(m->ShownOrdNo(), ordNo);
        QStringList rows;
        for (int r = 1; r <= d->MaxRows(); ++r) rows << Cell(d, dc::Name, r) + QLatin1Char('|') + Cell(d, dc::Qty, r);
        // Rows of one line number come in either order.
        std::sort(rows.begin(), rows.end());
        std::sort(lines.begin(), lines.end());
        QCOMPARE(rows, lines);
        QTEST(LockedColumns(d, 1, {2, 4, 6, 9, 12, 14, 15}), "locked");
        QTEST(m->pnlTot(0)->Caption(), "total");
        // The totals grid shows the column sums of the lines.
        QCOMPARE(Cell(m->spTotal(), dc::Amount, 1), Cell(d, dc::AmountSum, 1));
        QCOMPARE(Cell(m->spTotal(), dc::Qty, 1), Cell(d, dc::QtySum, 1));
        if (ordPart == 1) {
            QCOMPARE(d->ActiveRow(), d->MaxRows());  // the input row's product name
            QCOMPARE(d->ActiveCol(), int(dc::Name));
            QCOMPARE(m->hdField(0)->Text(), QStringLiteral("2026-12-10"));
            QCOMPARE(m->hdField(1)->Text(), QString());
        }
        if (creditShown) {
            // Credit limit 5,000,000 less the receivable 1,250,000, the undelivered lines of the
            // other open order 1 (82,150) and this order.
            QCOMPARE(m->pnlTot(1)->Caption(), staff ? QStringLiteral("3,575,450 ") : QStringLiteral("3,529,250 "));
        }
    }

    // The order list: one row per order, the total row last, the latest order shown.
    void orderList() {
        FrmMain* m = CustomerWindow();
        QVERIFY(m);
        QueryDecember(m);
        grid::SpreadGrid* l = m->spMaster();
        QCOMPARE(l->MaxRows(), 3);
        QCOMPARE(Cell(l, 2, 1), QStringLiteral("1"));
        QCOMPARE(Cell(l, 3, 1), QStringLiteral("작성"));
        QCOMPARE(Cell(l, 4, 2), QStringLiteral("보관중"));
        QCOMPARE(Cell(l, 1, 3), QStringLiteral("[합 계]"));
        QCOMPARE(Cell(l, 5, 3), QStringLiteral("5"));  // a line without its product is not counted
        // Moving to another row shows that order.
        bool cancel = false;
        emit l->LeaveCell(1, 2, 1, 1, cancel);
        QCOMPARE(m->ShownOrdNo(), 1L);
        QCOMPARE(m->lblOrdTime()->Caption(), QStringLiteral("2026-12-01 09:15"));
        QCOMPARE(m->htField(5)->Text(), QStringLiteral("첫 주문 '긴급'"));
        QCOMPARE(m->spDetail()->MaxRows(), 4);
        // No order shown: an empty line grid and no query.
        m->ShowOrder(0);
        QCOMPARE(m->ShownOrdNo(), 0L);
        QCOMPARE(m->spDetail()->MaxRows(), 0);
    }

    // Enter and the arrows walk the line grid of the window as the cell rules say.
    void cursorWalk() {
        FrmMain* m = CustomerWindow();
        QVERIFY(m);
        QVERIFY(QTest::qWaitForWindowActive(m));
        QueryDecember(m);
        bool cancel = false;
        emit m->spMaster()->LeaveCell(1, 2, 1, 1, cancel);  // order 1: three lines and the input row
        grid::SpreadGrid* d = m->spDetail();
        QCOMPARE(d->MaxRows(), 4);
        d->setFocus(Qt::OtherFocusReason);
        auto press = [&](Qt::Key key) {
            d->FlushEvents();
            QWidget* target = d->Editor() ? d->Editor() : static_cast<QWidget*>(d);
            QTest::keyClick(target, key);
            d->FlushEvents();
            return QPoint(d->ActiveCol(), d->ActiveRow());
        };
        d->SetActiveCell(dc::Name, 3);
        QCOMPARE(press(Qt::Key_Return), QPoint(dc::Qty, 3));
        QCOMPARE(press(Qt::Key_Return), QPoint(dc::Name, 4));
        QCOMPARE(press(Qt::Key_Up), QPoint(dc::Qty, 3));
        QCOMPARE(press(Qt::Key_Down), QPoint(dc::Name, 4));  // into the empty input row: its name
        QCOMPARE(press(Qt::Key_Up), QPoint(dc::Qty, 3));
        QCOMPARE(press(Qt::Key_Up), QPoint(dc::Qty, 2));
        QCOMPARE(press(Qt::Key_Return), QPoint(12, 2));  // an earlier line: no jump
    }

    // An edit open in the line grid ends while its order is still shown, when the user moves to
    // another order of the list or starts a new one.
    void openEditEndsWithItsOrder() {
        FrmMain* m = CustomerWindow();
        QVERIFY(m);
        QVERIFY(QTest::qWaitForWindowActive(m));
        QueryDecember(m);
        grid::SpreadGrid* d = m->spDetail();
        QList<long> endedOn;
        QObject watching;  // the watch ends with the case, also when the window is kept
        connect(d, &grid::SpreadGrid::EditMode, &watching, [&](int, int, int mode, bool) {
            if (mode == 0) endedOn << m->ShownOrdNo();
        });
        for (auto next : {std::function<void()>([&] {
                              bool cancel = false;
                              emit m->spMaster()->LeaveCell(1, 2, 1, 1, cancel);
                          }),
                          std::function<void()>([&] { m->btnNew_Click(); })}) {
            const long shown = m->ShownOrdNo();
            const QString seq = Cell(d, dc::Seq, 1);
            const QString lineWhere = QStringLiteral(" FROM tallyn_hanbit.ordbook_d WHERE ordno = %1 AND seq = %2").arg(shown).arg(seq);
            const QString before = TestServer::Scalar(QStringLiteral("SELECT ordqnt") + lineWhere);
            d->setFocus(Qt::OtherFocusReason);
            d->SetActiveCell(dc::Qty, 1);
            d->FlushEvents();
            QVERIFY(d->IsEditing());
            endedOn.clear();
            QTest::keyClicks(d->Editor(), QStringLiteral("7"));
            next();
            QCOMPARE(endedOn, QList<long>{shown});
            QVERIFY(m->ShownOrdNo() != shown);
            QCoreApplication::processEvents();
            QCOMPARE(endedOn, QList<long>{shown});
            // The quantity went to the line the edit began on.
            QCOMPARE(TestServer::Scalar(QStringLiteral("SELECT CAST(ordqnt AS DOUBLE)") + lineWhere), QStringLiteral("7"));
            QVERIFY(TestServer::Exec(QStringLiteral("UPDATE tallyn_hanbit.ordbook_d SET ordqnt = %1 WHERE ordno = %2 AND seq = %3")
                                         .arg(before).arg(shown).arg(seq)));
        }
    }

    // A line the server refuses to store leaves the input row empty, ready for the next product;
    // the order shown and its lines stay as they were.
    void failedAddEmptiesInputRow_data() {
        QTest::addColumn<QString>("table");  // the table whose insert is refused
        QTest::addColumn<long>("ordNo");     // the order shown, 0 for a new one
        QTest::newRow("header of a new order") << "ordbook_m" << 0L;
        QTest::newRow("line of a stored order") << "ordbook_d" << 9440L;
    }
    void failedAddEmptiesInputRow() {
        QFETCH(QString, table);
        QFETCH(long, ordNo);
        testing::DropTestOrders();
        long created = 0;
        const auto drop = qScopeGuard([&created] {
            TestServer::Exec(QStringLiteral("DROP TRIGGER IF EXISTS tallyn_hanbit.refuse_insert"));
            testing::DropTestOrders();
            TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_d WHERE ordno = %1").arg(created));
            TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_m WHERE ordno = %1").arg(created));
        });
        QVERIFY(testing::AddTestOrder(9440, QStringLiteral("000001"), 0, {QStringLiteral("A00001:5")}));
        FrmMain* m = CustomerWindow();
        QVERIFY(m);
        QVERIFY(QTest::qWaitForWindowActive(m));
        if (ordNo != 0)
            m->ShowOrder(ordNo);
        else
            m->btnNew_Click();
        grid::SpreadGrid* d = m->spDetail();
        const int rows = d->MaxRows();
        const QString total = m->pnlTot(0)->Caption();
        QVERIFY(TestServer::Exec(QStringLiteral("CREATE TRIGGER tallyn_hanbit.refuse_insert BEFORE INSERT ON "
                                                "tallyn_hanbit.%1 FOR EACH ROW SIGNAL SQLSTATE '45000' SET "
                                                "MESSAGE_TEXT = 'refused'")
                                     .arg(table)));
        testing::TypeProduct(m, QStringLiteral("무농"));
        QVERIFY(!Env().messages->boxes.isEmpty());
        QCOMPARE(m->ShownOrdNo(), ordNo);
        QCOMPARE(d->MaxRows(), rows);
        for (int c : {int(dc::PCode), int(dc::Name), int(dc::Norm), int(dc::Qty), int(dc::Price), int(dc::Unit)})
            QCOMPARE(Cell(d, c, rows), QString());
        QCOMPARE(m->pnlTot(0)->Caption(), total);
        QCOMPARE(d->ActiveRow(), rows);
        QCOMPARE(d->ActiveCol(), int(dc::Name));

        // Typed again once the server takes it: the line is stored.
        QVERIFY(TestServer::Exec(QStringLiteral("DROP TRIGGER tallyn_hanbit.refuse_insert")));
        Env().messages->boxes.clear();
        testing::TypeProduct(m, QStringLiteral("무농"));
        QCOMPARE(Env().messages->boxes.size(), 0);
        QCOMPARE(d->MaxRows(), rows + 1);
        QCOMPARE(Cell(d, dc::PCode, rows), QStringLiteral("A00003"));
        QVERIFY(m->ShownOrdNo() != 0);
        if (ordNo == 0) created = m->ShownOrdNo();
    }

    // Every way out of the window first writes the edit still open, as leaving it would: a
    // quantity typed without Enter, a memo or a delivery date still being typed.
    void quittingWritesOpenEdit_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("edit");
        for (const char* way : {"title bar", "종료", "닫기", "session end"})
            for (const char* edit : {"quantity", "memo", "delivery date"})
                QTest::newRow(QByteArray(way) + ", " + edit) << QString::fromUtf8(way) << QString::fromLatin1(edit);
    }
    void quittingWritesOpenEdit() {
        QFETCH(QString, way);
        QFETCH(QString, edit);
        testing::DropTestOrders();
        const auto drop = qScopeGuard([] { testing::DropTestOrders(); });
        QVERIFY(testing::AddTestOrder(9441, QStringLiteral("000001"), 0, {QStringLiteral("A00001:5")}));
        FrmMain* m = CustomerWindow();
        QVERIFY(m);
        QVERIFY(QTest::qWaitForWindowActive(m));
        m->ShowOrder(9441);
        const QString later = QDate::fromString(testing::StoredHeader(9441, QStringLiteral("deldate")), Qt::ISODate)
                                  .addDays(7)
                                  .toString(Qt::ISODate);
        QString column, typed;
        if (edit == QLatin1String("quantity")) {
            testing::StartTypingCell(m, dc::Qty, 1, QStringLiteral("20"));
            column = QStringLiteral("(SELECT CAST(ordqnt AS DOUBLE) FROM tallyn_hanbit.ordbook_d WHERE ordno = 9441)");
            typed = QStringLiteral("20");
        } else if (edit == QLatin1String("memo")) {
            m->htField(5)->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(m->htField(5)->txtBox(), QStringLiteral("call first"));
            column = QStringLiteral("bigo");
            typed = QStringLiteral("call first");
        } else {
            m->hdField(1)->meDate()->setFocus(Qt::TabFocusReason);
            m->hdField(1)->meDate()->setCursorPosition(0);
            QTest::keyClicks(m->hdField(1)->meDate(), QString(later).remove(QLatin1Char('-')));
            column = QStringLiteral("deldate");
            typed = later;
        }
        QVERIFY(testing::StoredHeader(9441, column) != typed);
        Env().messages->boxes.clear();
        if (way == QLatin1String("title bar"))
            QVERIFY(m->close());
        else if (way == QStringLiteral("종료"))
            m->mnuExit()->trigger();
        else if (way == QStringLiteral("닫기"))
            m->findChild<QPushButton*>(QStringLiteral("btnClose"))->click();
        else {
            kept_.Forbid();  // the program has been told it ends
            QVERIFY(QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection));
        }
        QCoreApplication::processEvents();
        QCOMPARE(testing::StoredHeader(9441, column), typed);
        QStringList texts;
        for (const testing::Box& b : Env().messages->boxes) texts << b.text;
        QCOMPARE(texts, way == QLatin1String("session end") ? QStringList{}
                                                             : QStringList{QStringLiteral("프로그램을 종료하시겠습니까?")});
    }

    // An open edit that is refused keeps the window open, with the refusal's message, and asks
    // nothing about quitting; the edit put back, the next try closes the window.
    void quittingKeepsRefusedEdit_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("closesNext");
        QTest::newRow("quantity over the limit") << "quantity" << "입력한 수량이 너무 큽니다." << true;
        QTest::newRow("memo refused by the server") << "memo" << "저장되지 않았습니다" << true;
        QTest::newRow("memo, server out of reach") << "memo unreachable" << "Error 2002" << true;
        QTest::newRow("impossible delivery date") << "delivery date" << "날짜" << true;
    }
    void quittingKeepsRefusedEdit() {
        QFETCH(QString, edit);
        QFETCH(QString, message);
        QFETCH(bool, closesNext);
        testing::DropTestOrders();
        const auto drop = qScopeGuard([] {
            TestServer::Exec(QStringLiteral("DROP TRIGGER IF EXISTS tallyn_hanbit.refuse_header"));
            testing::DropTestOrders();
        });
        QVERIFY(testing::AddTestOrder(9441, QStringLiteral("000001"), 0, {QStringLiteral("A00001:5")}));
        FrmMain* m = CustomerWindow();
        QVERIFY(m);
        QVERIFY(QTest::qWaitForWindowActive(m));
        m->ShowOrder(9441);
        const QString before = testing::StoredHeader(9441, QStringLiteral("CONCAT_WS('|', bigo, deldate)"));
        if (edit == QLatin1String("quantity")) {
            testing::StartTypingCell(m, dc::Qty, 1, QStringLiteral("1000000"));  // the slip limit is 999,999
        } else if (edit == QLatin1String("memo")) {
            QVERIFY(TestServer::Exec(QStringLiteral(
                "CREATE TRIGGER tallyn_hanbit.refuse_header BEFORE UPDATE ON tallyn_hanbit.ordbook_m FOR EACH ROW "
                "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'row locked'")));
            m->htField(5)->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(m->htField(5)->txtBox(), QStringLiteral("call first"));
        } else if (edit == QLatin1String("memo unreachable")) {
            m->htField(5)->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(m->htField(5)->txtBox(), QStringLiteral("call first"));
            // The session's connection is cut, and a new connect finds no server.
            const long thread = db::gConn[0]->thread_id();
            for (const auto& c : db::gConn)
                if (c) c->port(1);
            QVERIFY(TestServer::Exec(QStringLiteral("KILL %1").arg(thread)));
        } else {
            m->hdField(1)->meDate()->setFocus(Qt::TabFocusReason);
            m->hdField(1)->meDate()->setCursorPosition(5);
            QTest::keyClicks(m->hdField(1)->meDate(), QStringLiteral("13"));
        }
        Env().messages->boxes.clear();
        QVERIFY(!m->close());
        QCoreApplication::processEvents();
        QVERIFY(m->isVisible());
        QStringList texts;
        for (const testing::Box& b : Env().messages->boxes) texts << b.text;
        QVERIFY2(texts.join(QLatin1Char('\n')).contains(message), qPrintable(texts.join(QLatin1Char('\n'))));
        for (const testing::Box& b : Env().messages->boxes) QVERIFY(b.text != QStringLiteral("프로그램을 종료하시겠습니까?"));
        QCOMPARE(testing::StoredHeader(9441, QStringLiteral("CONCAT_WS('|', bigo, deldate)")), before);
        QCOMPARE(TestServer::Scalar(QStringLiteral("SELECT CAST(ordqnt AS DOUBLE) FROM tallyn_hanbit.ordbook_d WHERE ordno = 9441")),
                 QStringLiteral("5"));
        QCOMPARE(m->close(), closesNext);
    }

    // A double click on a line of the supplier view opens the purchase-price dialog for customer
    // logins of staff-login subscribers; elsewhere nothing opens.
    void buyPriceDialog() {
        QStringList codes;
        SetBuyPriceDialogFactory([&codes] { return new FakeBuyPrice(&codes); });
        FrmMain* m = kept_.Take();
        if (!m) m = testing::SignInToOrderWindow(QStringLiteral("SUPPLY"), QStringLiteral("7777"));
        QVERIFY(m);
        QueryDecember(m);
        QTimer::singleShot(0, [] {
            if (QWidget* w = QApplication::activeModalWidget()) w->close();
        });
        emit m->spDetail()->DblClick(dc::Name, 1);
        QCOMPARE(codes, QStringList{QStringLiteral("A00001")});
        emit m->spDetail()->DblClick(dc::Name, 0);
        QCOMPARE(codes.size(), 1);
    }

    // The window's size, the line grid's column widths, the widened grid and the splitter come back
    // on the next start.
    void layoutRestored() {
        FrmMain* m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        QVERIFY(m);
        const int designRight = m->pnlRight()->width();
        m->resize(1900, 760);
        QCoreApplication::processEvents();
        QVERIFY(m->scrSizeControl()->isVisible());  // the lines are wider than 18000 twips
        const int listBefore = m->pnlList()->width();
        m->scrSizeControl()->setValue(3000);
        const int d = platform::TwipsToPixelsX(1000);
        QCOMPARE(m->pnlRight()->width(), designRight + d);
        QCOMPARE(m->pnlList()->width(), listBefore - d);
        // A column widened by the user is written at once.
        grid::SpreadGrid* sp = m->spDetail();
        sp->horizontalHeader()->resizeSection(dc::Norm - 1, 200);
        sp->HeaderResized(dc::Norm - 1, dc::Norm - 1);
        const double width = sp->ColWidth(dc::Norm);
        QVERIFY(width > 8.25);
        const QString ini = grid::FormIniPath(QStringLiteral("FrmMain"));
        QCOMPARE(platform::IniDocument::Read(ini).Value(QStringLiteral("spDetail_ColsWidth"), QStringLiteral("5")),
                 QString::number(float(width), 'g', 7));
        // A heading click widens the line grid; a second one gives the exact widths back.
        const int detailW = sp->width(), listW = m->pnlList()->width();
        emit sp->Click(dc::Name, 0);
        QVERIFY(m->m_gridExpanded);
        QCOMPARE(sp->width(), detailW + m->pnlRight()->width());
        emit sp->Click(dc::Name, 0);
        QCOMPARE(sp->width(), detailW);
        QCOMPARE(m->pnlList()->width(), listW);
        emit sp->Click(dc::Name, 0);  // left widened
        QVERIFY(m->close());           // the exit question's default is Yes
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        testing::CloseAllWindows();

        m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        QVERIFY(m);
        QCOMPARE(m->size(), QSize(1900, 760));
        QCOMPARE(m->spDetail()->ColWidth(dc::Norm), width);
        QVERIFY(m->m_gridExpanded);
        QCOMPARE(m->scrSizeControl()->value(), 3000);
        // The window opens wider than its design: the list's panel takes from it what the list
        // lacks to show its amounts whole (the window at its design width on this narrow screen
        // had no room for it), and the splitter's move besides.
        const int fit = std::max(0, ListWidthThrough(m->spMaster(), 6) + platform::TwipsToPixelsX(100) - designRight);
        QCOMPARE(m->pnlRight()->width(), designRight + fit + d);
        QCOMPARE(m->spDetail()->width(), m->pnlList()->width() - 2 * m->spDetail()->x());
    }

    // Hiding prices: always from customers of staff-login subscribers; from everybody else by the
    // option; the remaining credit by its own option too. The line grid's export (F8) then leaves
    // the price columns and the columns that keep amounts and VAT out of the file altogether: no
    // heading, no value, not even as a hidden column.
    void priceHiding_data() {
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QString>("amtHide");
        QTest::addColumn<QString>("limitHide");
        QTest::addColumn<bool>("prices");
        QTest::addColumn<bool>("credit");
        QTest::newRow("listed, options off") << true << "0" << "0" << false << false;
        QTest::newRow("not listed, options off") << false << "0" << "0" << true << true;
        QTest::newRow("not listed, amounts hidden") << false << "1" << "0" << false << false;
        QTest::newRow("not listed, limit hidden") << false << "0" << "1" << true << false;
    }
    void priceHiding() {
        QFETCH(bool, listed);
        QFETCH(QString, amtHide);
        QFETCH(QString, limitHide);
        platform::SetConfigValue(QStringLiteral("signin"), QStringLiteral("staff_login_members"),
                                 listed ? QStringLiteral("hanbit") : QString());
        QVERIFY(TestServer::Exec(QStringLiteral("INSERT INTO tallyn_hanbit.options VALUES ('ON주문시금액숨김', '%1'), "
                                                "('주문한도숨김', '%2')")
                                     .arg(amtHide, limitHide)));
        FrmMain* m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        QVERIFY(m);
        m->spDetail()->setCol(dc::Price);
        QTEST(!m->spDetail()->ColHidden(), "prices");
        QTEST(m->pnlTot(0)->isVisible(), "prices");
        QTEST(m->pnlTot(1)->isVisible(), "credit");
        QTEST(db::giOrdLimitHide == 0, "credit");

        QFETCH(bool, prices);
        QueryDecember(m);  // order 2: 복사용지, 4 at 21,000
        grid::SpreadGrid* d = m->spDetail();
        QVERIFY(d->MaxRows() > 0);
        Env().messages->yesToQuestions = true;
        m->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m, Qt::Key_F8);
        QCOMPARE(Env().processes->opened.size(), 1);
        int columns = 0;
        const QStringList cells = ExportedCells(Env().processes->opened.first(), &columns);
        QVERIFY(!cells.isEmpty());
        QVERIFY(cells.contains(QStringLiteral("복사용지")));
        const QList<int> priced{dc::Price, dc::Amount, dc::AmountSum, dc::Vat, dc::VatLine, dc::VatSum};
        QCOMPARE(columns, d->MaxCols() - (prices ? 0 : int(priced.size())));
        for (int c = 1; c <= d->MaxCols(); ++c) {
            const QString heading = Cell(d, c, 0);
            QVERIFY2(cells.contains(heading) == (prices || !priced.contains(c)), qPrintable(heading));
        }
        const bool priceInFile = cells.contains(QStringLiteral("21000")) || cells.contains(QStringLiteral("21000.0"));
        QCOMPARE(priceInFile, prices);
    }

    // The exported sheet does not depend on how a line reached the grid: a line loaded from the
    // database and a line of the same product added since hold the same pieces per box (the
    // hidden 내품수량 column), as the same number.
    void exportedLinesAlikeHoweverAdded() {
        testing::DropTestOrders();
        const auto drop = qScopeGuard([] { testing::DropTestOrders(); });
        QVERIFY(testing::AddTestOrder(9461, QStringLiteral("000001"), 0, {QStringLiteral("A00003:2")}));
        FrmMain* m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        QVERIFY(m);
        m->ShowOrder(9461);
        QCOMPARE(m->ShownOrdNo(), 9461L);
        m->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m));
        testing::TypeProduct(m, QStringLiteral("무농"));  // A00003 once more, 1 piece a box
        grid::SpreadGrid* d = m->spDetail();
        QCOMPARE(d->MaxRows(), 3);
        QCOMPARE(Cell(d, dc::PCode, 2), QStringLiteral("A00003"));
        QCOMPARE(Cell(d, dc::PackQnt, 1), QStringLiteral("1"));
        QCOMPARE(Cell(d, dc::PackQnt, 2), QStringLiteral("1"));

        Env().messages->yesToQuestions = true;
        d->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m, Qt::Key_F8);
        QCOMPARE(Env().processes->opened.size(), 1);
        // The type and value of the 내품수량 cell of each line, as openpyxl reads the file.
        static const char* const kReader = R"PY(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
col = [c.value for c in ws[1]].index(sys.argv[2]) + 1
for r in range(2, 4):
    v = ws.cell(r, col).value
    print(type(v).__name__ + ':' + str(v))
)PY";
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"), QString::fromLatin1(kReader), Env().processes->opened.first(), Cell(d, dc::PackQnt, 0)});
        QVERIFY(p.waitForFinished(60000));
        const QStringList cells = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(cells.size(), 2);
        QCOMPARE(cells.at(0), cells.at(1));
        QVERIFY2(cells.at(0) == QLatin1String("int:1") || cells.at(0) == QLatin1String("float:1.0"), qPrintable(cells.at(0)));
    }

    // The rights and office of a staff user are read at start-up: the shortage report menu and the
    // purchase-price hiding follow the user's grants.
    void staffRightsAndOffice_data() {
        QTest::addColumn<bool>("granted");
        QTest::newRow("no grants") << false;
        QTest::newRow("granted") << true;
    }
    void staffRightsAndOffice() {
        QFETCH(bool, granted);
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.priv_menu WHERE ucode = '01'"));
        if (granted) {
            QVERIFY(TestServer::Exec(QStringLiteral(
                "INSERT INTO tallyn_hanbit.app_menu (menuname, bigo) SELECT n, '' FROM (SELECT "
                "'FRMRPT_SAFEINVN_ORDER' AS n UNION SELECT 'BUYPRICEHIDE') AS x WHERE n NOT IN (SELECT menuname "
                "FROM tallyn_hanbit.app_menu)")));
            QVERIFY(TestServer::Exec(QStringLiteral(
                "INSERT INTO tallyn_hanbit.priv_menu (menuid, ucode) SELECT menuid, '01' FROM tallyn_hanbit.app_menu "
                "WHERE menuname IN ('FRMRPT_SAFEINVN_ORDER', 'BUYPRICEHIDE')")));
        }
        db::gbBuyPriceHide = !granted;
        FrmMain* m = testing::SignInToOrderWindow(QStringLiteral("STAFF1"), QStringLiteral("staff1234"), true);
        QVERIFY(m);
        QCOMPARE(m->mnuShortageProduct()->isVisible(), granted);
        QCOMPARE(db::gbBuyPriceHide, granted);
        QVERIFY(!db::gbOtherOfficeBuyPriceHide);
        QCOMPARE(db::gsUserOfficeName, QStringLiteral("부산지점"));
        QCOMPARE(db::giDefSCode, 1);
        // Both features are registered for the wholesaler's software, with their descriptions.
        QCOMPARE(TestServer::Scalar(QStringLiteral(
                     "SELECT bigo FROM tallyn_hanbit.app_menu WHERE menuname = 'OTHER_OFFICE_BUY_PRICE_HIDE'")),
                 QStringLiteral("타사업장 매입가 숨김"));
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.priv_menu WHERE ucode = '01'"));
    }

    // A window closed where it started writes no layout.
    void unmovedWindowWritesNoLayout() {
        FrmMain* m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        QVERIFY(m);
        QVERIFY(m->close());
        QVERIFY(!QFile::exists(grid::FormIniPath(QStringLiteral("FrmMain"))));
    }

    // The delivery panel and the courier choices of the subscribers that use them; for the latter a
    // new order is started after the list.
    void deliveryAndCourier() {
        platform::SetConfigValue(QStringLiteral("subscribers"), QStringLiteral("flag_b_accounts"),
                                 QStringLiteral("hanbit_ord"));
        QVERIFY(TestServer::Exec(QStringLiteral("INSERT INTO tallyn_hanbit.options VALUES ('온주배송정보사용', '1')")));
        FrmMain* m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        QVERIFY(m);
        QVERIFY(m->pnlTop2()->isVisible());
        QVERIFY(m->pnlList()->y() > m->pnlTop2()->geometry().bottom());
        QCOMPARE(m->pnlList()->geometry().bottom() + 1, m->pnlBottom()->y());
        QVERIFY(m->cmb_ack_del_type()->isVisible() && m->cmb_ack_ship_type()->isVisible());
        QCOMPARE(m->cmb_ack_del_type()->currentIndex(), 0);
        QCOMPARE(m->ShownOrdNo(), 0L);
        QCOMPARE(m->spDetail()->MaxRows(), 1);
        QCOMPARE(m->hdField(0)->Text(), platform::Today().toString(QStringLiteral("yyyy-MM-dd")));
    }

    // The editions of the subscriber database: the window reads the edition's line numbers and
    // knows from which schema version its lines carry lastmodify.
    void editions_data() {
        QTest::addColumn<QString>("member");
        QTest::addColumn<int>("minVer");
        QTest::addColumn<QStringList>("seqs");
        QTest::newRow("tolmprovx_") << "provx" << 57 << QStringList{"102", ""};
        QTest::newRow("tolmvx_") << "vxone" << 122 << QStringList{"1", ""};
        QTest::newRow("plain name") << "mirae" << 126 << QStringList{"1", ""};
    }
    void editions() {
        QFETCH(QString, member);
        FrmMain* m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"), false, member);
        QVERIFY(m);
        QTEST(m->m_lastModifyMinVer, "minVer");
        QCOMPARE(db::gbAutoSeqDB, member == QLatin1String("provx"));
        QCOMPARE(db::gbOtherEditionDB, member == QLatin1String("vxone"));
        QueryDecember(m);
        QStringList seqs;
        for (int r = 1; r <= m->spDetail()->MaxRows(); ++r) seqs << Cell(m->spDetail(), dc::Seq, r);
        QTEST(seqs, "seqs");
    }

    // Subscriber lists of config.ini: the weight and volume columns, the code columns' option and
    // the box mode change the design; the quantity column is locked for the column-lock list.
    void listsAndOptions() {
        platform::SetConfigValue(QStringLiteral("subscribers"), QStringLiteral("flag_a_accounts"),
                                 QStringLiteral("other_ord, hanbit_ord"));
        platform::SetConfigValue(QStringLiteral("subscribers"), QStringLiteral("column_lock_members"),
                                 QStringLiteral("HANBIT"));
        QVERIFY(TestServer::Exec(QStringLiteral(
            "INSERT INTO tallyn_hanbit.options VALUES ('온주_표시상품코드', '7'), ('ON주문시박스관리', '1')")));
        FrmMain* m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        QVERIFY(m);
        QVERIFY(db::gbSubscriberFlagA);
        QCOMPARE(db::giOnBoxMode, 1);
        QCOMPARE(ShownColumns(m->spDetail()), (QList<int>{1, 2, 3, 4, 5, 7, 8, 9, 11, 12, 19, 27}));
        QVERIFY(m->pnlTot(3)->isVisible());
        QCOMPARE(m->pnlLabel(13)->Caption(), QStringLiteral("부피합계"));
        QueryDecember(m);
        grid::SpreadGrid* d = m->spDetail();
        QCOMPARE(LockedColumns(d, 1, {7, 8, 9, 11}), (QList<int>{8, 9, 11}));
        QCOMPARE(LockedColumns(d, d->MaxRows(), {9}), QList<int>{9});
    }

    // The design settings of the find boxes and code combos the windows place: the value of their
    // focus-move (AutoTab) and list drop-down (AutoShowItem) switches. Index -1: a single control.
    void controlSwitches_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("property");
        QTest::addColumn<bool>("value");
        QTest::newRow("order window, customer box") << "FrmMain" << "fbCust" << -1 << "AutoTab" << false;
        QTest::newRow("product window, large classes") << "FrmProd_sel" << "yqClass" << 0 << "AutoShowItem" << false;
        QTest::newRow("product window, middle classes") << "FrmProd_sel" << "yqClass" << 1 << "AutoShowItem" << false;
        QTest::newRow("safe stock, supplier box") << "FrmRPT_safeInvn" << "fbCust" << -1 << "AutoTab" << false;
        QTest::newRow("safe stock, classes") << "FrmRPT_safeInvn" << "cmbPCls" << -1 << "AutoShowItem" << true;
        QTest::newRow("safe stock, offices") << "FrmRPT_safeInvn" << "yqmbBPlace" << -1 << "AutoShowItem" << true;
        QTest::newRow("safe stock, storehouses") << "FrmRPT_safeInvn" << "yqmbSHouse" << -1 << "AutoShowItem" << true;
    }
    void controlSwitches() {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(int, index);
        QFETCH(QString, property);
        FrmMain* m = CustomerWindow();
        QVERIFY(m);
        selection::FrmProd_sel prod;
        QWidget* w = m;
        if (window == QLatin1String("FrmProd_sel")) {
            w = &prod;
        } else if (window != QLatin1String("FrmMain")) {
            QVERIFY(OpenSafeStock());
            w = shell::FindForm(window);
            QVERIFY(w);
        }
        QObject* found = nullptr;
        for (QObject* c : w->findChildren<QObject*>(control))
            if (index < 0 || c->property("Index") == index) found = c;
        QVERIFY2(found, qPrintable(control));
        const QVariant v = found->property(qPrintable(property));
        QVERIFY(v.isValid());
        QTEST(v.toBool(), "value");
    }
};

ORDAVO_TEST_MAIN(TestOrderWindow)
#include "tst_orderwindow.moc"
