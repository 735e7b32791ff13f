// The order header in the window against the test server: each field written to the shown order
// on its own when left after a change and shown again on the next load; the delivery date rule,
// checked and written once a typed date is finished; the received order's refusal; a change that
// is not stored going back on screen; the receiver copy of the recent-receivers list; the post
// code search; a new order whose header edits wait for its first line; and Tab through the
// delivery block.
#include <QAbstractItemView>
#include <QComboBox>
#include <QPushButton>
#include <QSet>
#include <QScopeGuard>
#include <QTimer>
#include <limits>
#include <utility>

#include "controls/DateBox.h"
#include "controls/DateMaskEdit.h"
#include "controls/DateRules.h"
#include "controls/FindBoxFinders.h"
#include "controls/TextFormat.h"
#include "controls/YQText.h"
#include "db/Action.h"
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "grid/modSpread60.h"
#include "order/OrderGrids.h"
#include "order/OrderWindows.h"
#include "platform/Config.h"
#include "select/FindBoxFinders.h"
#include "select/FrmProd_sel.h"
#include "shell/AppWindows.h"
#include "shell/SSPanel.h"
#include "support/FaultTable.h"
#include "KeptSignIn.h"
#include "LineEntryKit.h"
#include "OrderWindowKit.h"

using namespace order;
using testing::Env;
using testing::TestServer;

namespace {

// The delivery columns of an order, in the order of the boxes 0 .. 7 (6 the invoice number).
const QStringList kColumns = {QStringLiteral("shop_receiver_phone01"), QStringLiteral("shop_receiver_zipcode"),
                              QStringLiteral("shop_receiver_address"), QStringLiteral("shop_memo"),
                              QStringLiteral("shop_receiver_phone02"), QStringLiteral("bigo"),
                              QStringLiteral("shop_phone02"),          QStringLiteral("shop_receiver_uname")};

QStringList StoredFields(long ordNo) {
    return TestServer::Scalar(QStringLiteral("SELECT CONCAT_WS('|', %1) FROM tallyn_hanbit.ordbook_m WHERE ordno = %2")
                                  .arg(kColumns.join(QLatin1Char(',')))
                                  .arg(ordNo))
        .split(QLatin1Char('|'));
}

// The user enters a header box, types, and leaves it for another.
void TypeInto(FrmMain* m, int index, const QString& text, int next) {
    m->htField(index)->setFocus(Qt::TabFocusReason);
    m->htField(index)->txtBox()->setText(text);
    m->htField(next)->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
}

// The user changes one header field of the shown order as a person does.
void MakeHeaderChange(FrmMain* m, const QString& change) {
    if (change == QLatin1String("state")) {
        m->optState(1)->click();
    } else if (change == QLatin1String("memo")) {
        TypeInto(m, 5, QStringLiteral("새 메모"), 3);
    } else if (change == QLatin1String("receiver")) {
        TypeInto(m, 7, QStringLiteral("새 받는 분"), 3);
    } else if (change == QLatin1String("delivery date")) {
        m->hdField(1)->setText(QDate::currentDate().addDays(9).toString(Qt::ISODate));
    } else if (change == QLatin1String("courier")) {
        QComboBox* c = m->cmb_ack_del_type();
        c->setFocus(Qt::TabFocusReason);
        c->setCurrentIndex(4);
        m->htField(3)->setFocus(Qt::TabFocusReason);
    } else {
        m->findChild<QPushButton*>(QStringLiteral("btnZipcode"))->click();
    }
}

// What MakeHeaderChange puts into the controls, as they show it.
QStringList TypedBy(const QString& change) {
    if (change == QLatin1String("memo")) return {QStringLiteral("새 메모")};
    if (change == QLatin1String("receiver")) return {QStringLiteral("새 받는 분")};
    if (change == QLatin1String("delivery date")) return {QDate::currentDate().addDays(9).toString(Qt::ISODate)};
    if (change == QLatin1String("courier")) return {QStringLiteral("방문수령")};
    if (change == QLatin1String("post code")) return {QStringLiteral("04524"), QStringLiteral("서울 중구")};
    return {};
}

// The name of a control with its index among its like ("htField 7").
QString ControlName(QWidget* w) {
    const QVariant index = w->property("Index");
    return index.isValid() ? w->objectName() + QLatin1Char(' ') + index.toString() : w->objectName();
}

// The user enters the first line of the shown new order: a product found by its name. The
// product search is the program's own; the order number the order is stored under comes back.
long EnterFirstLine(FrmMain* m) {
    selection::RegisterFrmProdSel();
    selection::InstallFindBoxFinders();
    const auto uninstall = qScopeGuard([] { controls::SetFindBoxFinders(nullptr); });
    testing::ReportCellEdit(m, dc::Name, 1, QStringLiteral("무농"));
    return m->ShownOrdNo();
}

void DropOrder(long ordNo) {
    TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_d WHERE ordno = %1").arg(ordNo));
    TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_m WHERE ordno = %1").arg(ordNo));
}

// A post-code window that closes itself with its result.
class FakeZip : public shell::ZipCodeForm {
  public:
    FakeZip(QString zip, QString address, int* opened) : zip_(std::move(zip)), address_(std::move(address)) {
        ++*opened;
        QTimer::singleShot(0, &w_, [this] { w_.close(); });
    }
    QWidget* Widget() override { return &w_; }
    QString ResultZipCode() const override { return zip_; }
    QString ResultAddress() const override { return address_; }

  private:
    QWidget w_;
    QString zip_, address_;
};

}  // namespace

class TestOrderHeader : public QObject {
    Q_OBJECT

    // The window of the case before, used again by the next case that signs in the same way.
    testing::KeptSignIn kept_;

    // How the case signs in: the user and the settings it makes before the sign-in reads them
    // (the subscriber lists of config.ini). The column limits are read when the window starts:
    // those cases sign in afresh.
    static QString SignInKey() {
        const QString f = QString::fromLatin1(QTest::currentTestFunction());
        const QString tag = QString::fromUtf8(QTest::currentDataTag());
        if (f == QLatin1String("limitsFromSubscriberColumns") || f == QLatin1String("limitsReadAtTheWrite") ||
            f == QLatin1String("storedTextUnderFixedLengths"))
            return QString();
        if (f == QLatin1String("courierIndexOutOfRange") ||
            ((f == QLatin1String("refusedChangeShowsStored") || f == QLatin1String("writeToDeletedOrder")) &&
             tag == QLatin1String("courier")))
            return QStringLiteral("customer, flag B");
        if (f == QLatin1String("invoiceBoxLooksLikeNeighbours") && tag.startsWith(QLatin1String("supplier")))
            return QStringLiteral("supplier");
        if (f == QLatin1String("invoiceBoxLooksLikeNeighbours") && tag.startsWith(QLatin1String("staff")))
            return QStringLiteral("staff");
        if (f == QLatin1String("locks"))
            return tag.startsWith(QLatin1String("staff")) ? QStringLiteral("staff")
                                                          : QStringLiteral("customer, no staff sign-in");
        return QStringLiteral("customer");
    }

    // The customer's order window (a staff user's with staff), signed in or kept from the case
    // before.
    FrmMain* Open(bool staff = false) {
        if (FrmMain* m = kept_.Take()) return m;
        FrmMain* m = staff ? testing::SignInToOrderWindow(QStringLiteral("STAFF1"), QStringLiteral("staff1234"), true)
                           : testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        if (!m || !QTest::qWaitForWindowActive(m)) return nullptr;
        return m;
    }

  private slots:
    void initTestCase() { shell::SetMainWindowFactory([] { return new FrmMain; }); }
    void cleanupTestCase() { kept_.Drop(); }
    void init() {
        REQUIRE_SERVER();
        kept_.Begin(SignInKey());
        testing::DropTestOrders();
        // The delivery panel is switched on.
        QVERIFY(TestServer::Exec(QStringLiteral(
            "REPLACE INTO tallyn_hanbit.options (optname, optvalue) VALUES ('온주배송정보사용', '1')")));
        QVERIFY(testing::AddTestOrder(9421, QStringLiteral("000001"), 0, {QStringLiteral("A00001:5")}));
    }
    void cleanup() {
        kept_.End();
        SetRecvListOpener(nullptr);
        shell::SetZipCodeFormFactory(nullptr);
        if (!TestServer::Promised()) return;
        testing::DropTestOrders();
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.options"));
    }

    // A stored courier or shipping index the combo has no item for (0 to 5 are its items) shows
    // the error box when the order is shown; an index in range is shown without one.
    void courierIndexOutOfRange_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("box");
        QTest::newRow("delivery 5") << "ask_delivery_type" << 5 << false;
        QTest::newRow("delivery 6") << "ask_delivery_type" << 6 << true;
        QTest::newRow("delivery -1") << "ask_delivery_type" << -1 << true;
        QTest::newRow("shipping 0") << "ask_shipping_type" << 0 << false;
        QTest::newRow("shipping 9") << "ask_shipping_type" << 9 << true;
    }
    void courierIndexOutOfRange() {
        QFETCH(QString, column);
        QFETCH(int, stored);
        QFETCH(bool, box);
        platform::SetConfigValue(QStringLiteral("subscribers"), QStringLiteral("flag_b_accounts"),
                                 QStringLiteral("hanbit_ord"));
        QVERIFY(TestServer::Exec(QStringLiteral("UPDATE tallyn_hanbit.ordbook_m SET ask_delivery_type = 2, "
                                                "ask_shipping_type = 1 WHERE ordno = 9421")));
        FrmMain* m = Open();
        QVERIFY(m);
        m->ShowOrder(9421);
        QComboBox* combo = column == QLatin1String("ask_delivery_type") ? m->cmb_ack_del_type() : m->cmb_ack_ship_type();
        QCOMPARE(combo->count(), 6);
        QVERIFY(TestServer::Exec(QStringLiteral("UPDATE tallyn_hanbit.ordbook_m SET %1 = %2 WHERE ordno = 9421")
                                     .arg(column)
                                     .arg(stored)));
        Env().messages->boxes.clear();
        m->ShowOrder(9421);
        // The boxes' texts as one string, so that a failure names every box shown.
        QStringList texts;
        for (const auto& b : Env().messages->boxes) texts << b.text;
        if (box) {
            QCOMPARE(texts.join(QStringLiteral(" | ")),
                     QStringLiteral("Error 380 (Invalid property value) in procedure DispMaster of Form FrmPlimselNew"));
        } else {
            QCOMPARE(texts.join(QStringLiteral(" | ")), QString());
            QCOMPARE(combo->currentIndex(), stored);
        }
    }

    // Every box is written alone when it is left after a change, and the next load shows it.
    void fieldsSavedOneByOne() {
        FrmMain* m = Open();
        QVERIFY(m);
        QVERIFY(m->pnlTop2()->isVisible());
        m->ShowOrder(9421);
        QStringList expected = StoredFields(9421);
        QCOMPARE(expected.size(), 8);
        for (int i : {5, 7, 0, 4, 1, 2, 3}) {
            const QString text = QStringLiteral("값 '%1' \\").arg(i);
            TypeInto(m, i, text, i == 3 ? 5 : 3);
            expected[i] = text;
            QCOMPARE(StoredFields(9421), expected);
        }
        // Entering and leaving without a change writes nothing; neither does the invoice number.
        TestServer::Exec(QStringLiteral("UPDATE tallyn_hanbit.ordbook_m SET bigo = '밖에서' WHERE ordno = 9421"));
        m->htField(5)->setFocus(Qt::TabFocusReason);
        m->htField(3)->setFocus(Qt::TabFocusReason);
        m->htField(6)->setText(QStringLiteral("INV-1"));
        m->htField_LostFocus(6);
        expected[5] = QStringLiteral("밖에서");
        QCOMPARE(StoredFields(9421), expected);
        QCOMPARE(Env().messages->boxes.size(), 0);

        m->ShowOrder(0);
        QCOMPARE(m->htField(7)->Text(), QString());
        m->ShowOrder(9421);
        for (int i : {0, 1, 2, 3, 4, 5, 7}) QCOMPARE(m->htField(i)->Text(), expected[i]);
    }

    // The header's locks when an order is shown: a received order, one written elsewhere (staff
    // of a staff-login subscriber may edit it), and an earlier day's order with lines while past
    // orders are locked; the state buttons the order offers.
    void locks_data() {
        QTest::addColumn<bool>("staff");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("route");
        QTest::addColumn<bool>("lockPast");
        QTest::addColumn<int>("daysBack");
        QTest::addColumn<bool>("lines");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<QList<int>>("states");
        QTest::newRow("draft") << false << 0 << 1 << false << 0 << true << true << QList<int>{0, 1};
        QTest::newRow("submitted") << false << 1 << 1 << false << 0 << true << true << QList<int>{1};
        QTest::newRow("received") << false << 2 << 1 << false << 0 << true << false << QList<int>{};
        QTest::newRow("shipping") << false << 3 << 1 << false << 0 << true << false << QList<int>{4};
        QTest::newRow("written elsewhere") << false << 0 << 0 << false << 0 << true << false << QList<int>{0, 1};
        QTest::newRow("staff, written elsewhere") << true << 0 << 0 << false << 0 << true << true << QList<int>{0, 1};
        QTest::newRow("yesterday, past locked") << false << 0 << 1 << true << 1 << true << false << QList<int>{0, 1};
        QTest::newRow("yesterday without lines") << false << 0 << 1 << true << 1 << false << true << QList<int>{0, 1};
        QTest::newRow("today, past locked") << false << 0 << 1 << true << 0 << true << true << QList<int>{0, 1};
    }
    void locks() {
        QFETCH(bool, staff);
        QFETCH(int, state);
        QFETCH(int, route);
        QFETCH(bool, lockPast);
        QFETCH(int, daysBack);
        QFETCH(bool, lines);
        QFETCH(bool, editable);
        testing::DropTestOrders();
        QVERIFY(testing::AddTestOrder(9422, QStringLiteral("000001"), state,
                                      lines ? QStringList{QStringLiteral("A00001:1")} : QStringList{}));
        QVERIFY(TestServer::Exec(QStringLiteral("UPDATE tallyn_hanbit.ordbook_m SET route = %1, orddate = "
                                                "DATE_SUB(CURDATE(), INTERVAL %2 DAY), deldate = '' WHERE ordno = 9422")
                                     .arg(route)
                                     .arg(daysBack)));
        if (lockPast)
            QVERIFY(TestServer::Exec(QStringLiteral(
                "REPLACE INTO tallyn_hanbit.options (optname, optvalue) VALUES ('ON이전날짜주문수정불가', '1')")));
        platform::SetConfigValue(QStringLiteral("signin"), QStringLiteral("staff_login_members"),
                                 staff ? QStringLiteral("hanbit") : QString());
        FrmMain* m = Open(staff);
        QVERIFY(m);
        m->ShowOrder(9422);
        QCOMPARE(m->ShownOrdNo(), 9422L);
        for (QWidget* w : {static_cast<QWidget*>(m->htField(5)), static_cast<QWidget*>(m->htField(7)),
                           static_cast<QWidget*>(m->findChild<QPushButton*>(QStringLiteral("btnZipcode")))})
            QCOMPARE(w->isEnabled(), editable);
        if (!staff) QCOMPARE(m->hdField(1)->Enabled(), editable);  // closed to ordinary staff
        QList<int> states;
        for (int i = 0; i < 5; ++i)
            if (m->optState(i)->isEnabled()) states << i;
        QTEST(states, "states");
        QVERIFY(m->optState(state)->isChecked());
    }

    // The invoice number box takes no typing: it looks like the delivery boxes beside it, white
    // where they are open or only read (the supplier view) and grey where they are closed (a
    // received order, and the supplier view turned to after one).
    void invoiceBoxLooksLikeNeighbours_data() {
        QTest::addColumn<QString>("signIn");  // customer, supplier, or staff with a customer of both kinds
        QTest::addColumn<int>("state");
        QTest::newRow("draft") << "customer" << 0;
        QTest::newRow("received") << "customer" << 2;
        QTest::newRow("supplier view, draft") << "supplier" << 0;
        QTest::newRow("supplier view, received") << "supplier" << 2;
        QTest::newRow("staff, supplier view after a received order") << "staff" << 2;
    }
    void invoiceBoxLooksLikeNeighbours() {
        QFETCH(QString, signIn);
        QFETCH(int, state);
        const bool supplier = signIn == QLatin1String("supplier");
        const bool staff = signIn == QLatin1String("staff");
        testing::DropTestOrders();
        const QString customer = supplier ? QStringLiteral("000007")
                                 : staff  ? QStringLiteral("000002")
                                          : QStringLiteral("000001");
        QVERIFY(testing::AddTestOrder(9422, customer, state, {QStringLiteral("A00001:1")}, supplier ? 0 : 1));
        QVERIFY(TestServer::Exec(QStringLiteral("UPDATE tallyn_hanbit.ordbook_m SET shop_phone02 = 'INV-9' WHERE ordno = 9422")));
        platform::SetConfigValue(QStringLiteral("signin"), QStringLiteral("staff_login_members"),
                                 staff ? QStringLiteral("hanbit") : QString());
        FrmMain* m = kept_.Take();
        if (!m && supplier) {
            m = testing::SignInToOrderWindow(QStringLiteral("SUPPLY"), QStringLiteral("7777"));
            QVERIFY(m && QTest::qWaitForWindowActive(m));
        } else if (!m) {
            m = Open(staff);
        }
        QVERIFY(m);
        if (staff) {
            // The staff user finds the customer with the find box.
            m->fbCust()->setCode(customer);
            bool found = true;
            m->fbCust_AfterFind(found);
        }
        m->ShowOrder(9422);
        QCOMPARE(m->ShownOrdNo(), 9422L);
        QCOMPARE(m->htField(6)->Text(), supplier ? QString() : QStringLiteral("INV-9"));  // the supplier view reads none
        if (staff) {
            // The customer takes both kinds: the received purchase order, then its supplier view.
            QVERIFY(TestServer::Exec(QStringLiteral("UPDATE tallyn_hanbit.ordbook_m SET part = 0 WHERE ordno = 9422")));
            QVERIFY(m->optOrdType(0)->isEnabled());
            m->optOrdType(0)->click();
            QCoreApplication::processEvents();
            QCOMPARE(m->m_ordPart, 0);
            m->ShowOrder(9422);
            QCOMPARE(m->ShownOrdNo(), 9422L);
        }
        QVERIFY(m->pnlTop2()->isVisible());
        // The colour a box is painted in, beside its text.
        const auto painted = [](controls::YQText* box) {
            const QImage image = box->grab().toImage();
            return image.pixelColor(image.width() - 4, image.height() / 2).name();
        };
        // Its neighbours on the panel: 배송메모 on its row, 배송지 핸드폰 above it.
        QCOMPARE(painted(m->htField(6)), painted(m->htField(3)));
        QCOMPARE(painted(m->htField(6)), painted(m->htField(4)));
        m->pnlTop2()->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/invoicebox-") +
                                  QString::fromUtf8(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'))
                                      .remove(QLatin1Char(',')) + QStringLiteral(".png"));
        // It stays closed to typing.
        QVERIFY(m->htField(6)->Locked() || !m->htField(6)->isEnabled());
    }

    // A new order keeps its header edits in the window: nothing is written anywhere.
    void newOrderWritesNothing() {
        FrmMain* m = Open();
        QVERIFY(m);
        m->ShowOrder(9421);
        const QStringList before = StoredFields(9421);
        m->btnNew_Click();
        TypeInto(m, 5, QStringLiteral("새 메모"), 7);
        m->hdField(1)->setText(QDate::currentDate().addDays(400).toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(StoredFields(9421), before);
        QCOMPARE(Env().messages->boxes.size(), 0);
    }

    // The delivery date: one before the order date (or none) is refused and the old one comes
    // back; a later one is written at once; a received order refuses the change.
    void deliveryDate() {
        FrmMain* m = Open();
        QVERIFY(m);
        m->ShowOrder(9421);
        const QString today = testing::StoredHeader(9421, QStringLiteral("orddate"));
        const QDate d = QDate::fromString(today, Qt::ISODate);
        const QString yesterday = d.addDays(-1).toString(Qt::ISODate), later = d.addDays(3).toString(Qt::ISODate);
        QCOMPARE(m->hdField(1)->Text(), today);
        for (const QString& refused : {yesterday, QString()}) {
            Env().messages->boxes.clear();
            m->hdField(1)->setText(refused);
            QCOMPARE(Env().messages->boxes.size(), 1);
            QCOMPARE(Env().messages->boxes.first().text, QStringLiteral("납품예정일은 주문일자 보다 과거일자일 수 없습니다."));
            QCOMPARE(m->hdField(1)->Text(), today);
            QCOMPARE(testing::StoredHeader(9421, QStringLiteral("deldate")), today);
        }
        Env().messages->boxes.clear();
        m->hdField(1)->setText(later);
        QCOMPARE(Env().messages->boxes.size(), 0);
        QCOMPARE(testing::StoredHeader(9421, QStringLiteral("deldate")), later);

        // Received meanwhile: nothing is written, and the box shows the stored date again.
        TestServer::Exec(QStringLiteral("UPDATE tallyn_hanbit.ordbook_m SET ordstate = 2 WHERE ordno = 9421"));
        const QString further = d.addDays(5).toString(Qt::ISODate);
        m->hdField(1)->setText(further);
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(Env().messages->boxes.first().text, QStringLiteral("접수마감한 자료는 수정 할 수 없습니다."));
        QCOMPARE(m->hdField(1)->Text(), later);
        QCOMPARE(testing::StoredHeader(9421, QStringLiteral("deldate")), later);
    }

    // A delivery date typed digit by digit is checked and written once, when the user has finished
    // it (Enter or leaving the box): none of the dates it passes on the way is written or refused.
    void deliveryDateTyped_data() {
        QTest::addColumn<QString>("typed");  // over 2027-01-24, from its start; ordered 2026-12-14
        QTest::addColumn<QString>("finish");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("messages");
        // On the way: 2026-01-24 and 2026-11-24 (before the order date), 2026-12-24.
        QTest::newRow("Enter") << "20261231" << "enter" << "2026-12-31" << QStringList{};
        QTest::newRow("leaving") << "20261231" << "leave" << "2026-12-31" << QStringList{};
        QTest::newRow("before the order date")
            << "20261201" << "enter" << "2027-01-24"
            << QStringList{QStringLiteral("납품예정일은 주문일자 보다 과거일자일 수 없습니다.")};
        // A day the month does not have is refused whichever way the user finishes it, and the
        // box shows the stored date again.
        QTest::newRow("no such day, Enter") << "20260230" << "enter" << "2027-01-24" << QStringList{controls::DateMessageText()};
        QTest::newRow("no such day, leaving") << "20260230" << "leave" << "2027-01-24" << QStringList{controls::DateMessageText()};
    }
    void deliveryDateTyped() {
        QFETCH(QString, typed);
        QFETCH(QString, finish);
        QFETCH(QString, stored);
        QVERIFY(TestServer::Exec(QStringLiteral(
            "UPDATE tallyn_hanbit.ordbook_m SET orddate = '2026-12-14', deldate = '2027-01-24' WHERE ordno = 9421")));
        FrmMain* m = Open();
        QVERIFY(m);
        m->ShowOrder(9421);
        QStringList updates;
        db::gConn[0]->SetFaultHook([&updates](const QString& sql) -> unsigned {
            if (sql.startsWith(QLatin1String("UPDATE ordbook_m"))) updates << sql;
            return 0;
        });
        const auto unhook = qScopeGuard([] {
            if (db::gConn[0]) db::gConn[0]->SetFaultHook(nullptr);
        });
        controls::DateBoxBase* box = m->hdField(1);
        box->meDate()->setFocus(Qt::TabFocusReason);
        box->meDate()->setCursorPosition(0);
        for (QChar c : typed) {
            QTest::keyClicks(box->meDate(), QString(c));
            QCOMPARE(Env().messages->boxes.size(), 0);
        }
        QCOMPARE(updates, QStringList{});
        if (finish == QLatin1String("enter"))
            QTest::keyClick(box->meDate(), Qt::Key_Return);
        else
            m->htField(5)->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QStringList messages;
        for (const testing::Box& b : Env().messages->boxes) messages << b.text;
        QTEST(messages, "messages");
        QCOMPARE(box->Text(), stored);
        QCOMPARE(testing::StoredHeader(9421, QStringLiteral("deldate")), stored);
        QCOMPARE(updates.size(), stored == QLatin1String("2027-01-24") ? 0 : 1);
    }

    // 새 주문서 while the server's date cannot be read: while the read's box is open the header
    // shows the new, empty order (number 0, no memo, no dates, no registration time), not the
    // order shown before. The first line reads the date again and stores the order under it; a
    // delivery date the user typed meanwhile stands, held to the rule typing follows (one before
    // the order date is refused with its message), and only an empty box takes the server's.
    void newOrderDatesReadAtTheFirstLine_data() {
        QTest::addColumn<int>("typedDays");  // the delivery date typed, in days from the server's date
        QTest::addColumn<int>("storedDays");
        QTest::addColumn<bool>("refused");
        const int none = std::numeric_limits<int>::min();
        QTest::newRow("nothing typed") << none << 0 << false;
        QTest::newRow("a later date typed") << 5 << 5 << false;
        QTest::newRow("the order date typed") << 0 << 0 << false;
        QTest::newRow("a date before the order date typed") << -1 << 0 << true;
    }
    void newOrderDatesReadAtTheFirstLine() {
        QFETCH(int, typedDays);
        QFETCH(int, storedDays);
        QFETCH(bool, refused);
        long ordNo = 0;
        const auto restore = qScopeGuard([&ordNo] {
            for (const auto& c : db::gConn)
                if (c) c->SetFaultHook(nullptr);
            Env().messages->openWhile = nullptr;
            if (ordNo > 0) DropOrder(ordNo);
        });
        QVERIFY(TestServer::Exec(QStringLiteral("UPDATE tallyn_hanbit.ordbook_m SET bigo = '지난 주문 메모', deldate = "
                                                "DATE_ADD(CURDATE(), INTERVAL 3 DAY) WHERE ordno = 9421")));
        FrmMain* m = Open();
        QVERIFY(m);
        QString today, at;
        QStringList atBox, told;
        // Made again when the server's midnight comes during the case.
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (ordNo > 0) DropOrder(std::exchange(ordNo, 0));
            m->ShowOrder(9421);
            QCOMPARE(m->htField(5)->Text(), QStringLiteral("지난 주문 메모"));
            today = TestServer::Scalar(QStringLiteral("SELECT CURDATE()"));
            for (const auto& c : db::gConn)
                if (c)
                    c->SetFaultHook([](const QString& sql) -> unsigned {
                        return sql == QLatin1String("SELECT CURDATE()") ? 1142u : 0u;
                    });
            atBox.clear();
            Env().messages->openWhile = [&atBox, m] {
                if (atBox.isEmpty())
                    atBox << m->lblCode()->Caption() << m->htField(5)->Text() << m->hdField(0)->Text()
                          << m->hdField(1)->Text() << m->lblOrdTime()->Caption();
                return false;
            };
            Env().messages->boxes.clear();
            m->btnNew_Click();
            for (const auto& c : db::gConn)
                if (c) c->SetFaultHook(nullptr);
            Env().messages->openWhile = nullptr;
            QCOMPARE(Env().messages->boxes.size(), 1);
            QCOMPARE(m->hdField(0)->Text(), QString());
            QCOMPARE(m->hdField(1)->Text(), QString());
            if (typedDays != std::numeric_limits<int>::min())
                m->hdField(1)->setText(QDate::fromString(today, Qt::ISODate).addDays(typedDays).toString(Qt::ISODate));
            // Without an order date there is nothing to hold the typed date to yet.
            QCOMPARE(Env().messages->boxes.size(), 1);
            Env().messages->boxes.clear();
            ordNo = EnterFirstLine(m);
            told.clear();
            for (const testing::Box& b : Env().messages->boxes) told << b.text;
            at = TestServer::Scalar(QStringLiteral("SELECT CURDATE()"));
            if (at == today) break;
        }
        QCOMPARE(atBox, (QStringList{QStringLiteral("0"), QString(), QString(), QString(), QString()}));
        QVERIFY(ordNo > 0 && ordNo != 9421);
        const QString stored = QDate::fromString(today, Qt::ISODate).addDays(storedDays).toString(Qt::ISODate);
        QCOMPARE(testing::StoredHeader(ordNo, QStringLiteral("orddate")), today);
        QCOMPARE(testing::StoredHeader(ordNo, QStringLiteral("deldate")), stored);
        QCOMPARE(m->hdField(0)->Text(), today);
        QCOMPARE(m->hdField(1)->Text(), stored);
        QCOMPARE(told, refused ? QStringList{QStringLiteral("납품예정일은 주문일자 보다 과거일자일 수 없습니다.")} : QStringList{});
    }

    // Tab reads the delivery block as it is laid out: from the memo over the header's lower rows
    // to the receiver's name, phone, post code and its button, mobile, address and delivery memo,
    // left to right along a row, then down, and on to the lines. The invoice number takes no
    // typing and is no Tab stop.
    void deliveryBlockTabOrder() {
        FrmMain* m = Open();
        QVERIFY(m);
        m->ShowOrder(9421);
        QVERIFY(m->pnlTop2()->isVisible());
        auto* zip = m->findChild<QPushButton*>(QStringLiteral("btnZipcode"));
        QVERIFY(zip);
        const QList<QWidget*> block = {m->htField(7), m->htField(0), m->htField(1), zip, m->htField(4),
                                       m->htField(2), m->htField(3), m->spDetail()};
        QStringList expected;
        for (QWidget* w : block) expected << ControlName(w);
        // The control a focused widget belongs to (a text box's inner editor, a grid's editor).
        const auto controlOf = [m](QWidget* w) {
            for (QWidget* p = w; p && p != m; p = p->parentWidget())
                if (qobject_cast<controls::ControlBase*>(p) || qobject_cast<QAbstractItemView*>(p) ||
                    qobject_cast<QComboBox*>(p))
                    return p;
            return w;
        };
        m->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m));
        m->htField(5)->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QCOMPARE(controlOf(QApplication::focusWidget()), static_cast<QWidget*>(m->htField(5)));
        QList<QWidget*> walked;
        for (int i = 0; i < 40 && (walked.isEmpty() || walked.last() != m->spDetail()); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QApplication::processEvents();
            QWidget* c = controlOf(QApplication::focusWidget());
            if (walked.isEmpty() || walked.last() != c) walked << c;
        }
        QStringList names;
        for (QWidget* w : walked) names << ControlName(w);
        const qsizetype first = walked.indexOf(m->htField(7));
        QVERIFY2(first >= 0, qPrintable(names.join(QStringLiteral(", "))));
        QCOMPARE(names.mid(first), expected);
        // Before the block, only the header's rows below the memo.
        const int memoTop = m->htField(5)->mapTo(m, QPoint(0, 0)).y();
        for (QWidget* w : walked.mid(0, first))
            QVERIFY2(m->pnlTop()->isAncestorOf(w) && w->mapTo(m, QPoint(0, 0)).y() > memoTop, qPrintable(names.join(QStringLiteral(", "))));
    }

    // A header change that is not stored (the server refuses the row or is out of reach, or
    // ordering is closed) goes back on screen: the control shows what is stored, the window says
    // the change was not saved (the connection's own box does for a server out of reach), and
    // leaving the control again sends nothing.
    void refusedChangeShowsStored_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("first");  // the start of the first box's text
        QTest::addColumn<int>("boxes");      // -1: any number
        QTest::addColumn<int>("notStored");  // boxes saying the change was not stored; -1: any
        // The server's error, and one box that says the change is lost and names what was typed
        // (the value the control gave up for the stored one).
        for (const char* change : {"state", "memo", "receiver", "delivery date", "courier", "post code"})
            QTest::newRow(change) << change << "trigger" << "변경한 내용은 저장되지 않았습니다.\r\n%1\r\nError 1644" << 1 << 1;
        // The action's one box: the server could not be reached, and so the change is not stored.
        for (const char* change : {"state", "memo", "delivery date"})
            QTest::newRow(QByteArray(change) + ", server out of reach")
                << change << "unreachable" << "데이터베이스 서버에 접속할 수 없습니다. 변경한 내용은 저장되지 않았습니다." << 1 << 1;
        QTest::newRow("memo, ordering closed")
            << "memo" << "closed" << "주문이 마감되어 자료정보를 변경할 수 없습니다." << 1 << 0;
        QTest::newRow("state, ordering closed")
            << "state" << "closed" << "주문이 마감되어 진행상태를 변경할 수 없습니다." << 1 << 0;
    }
    void refusedChangeShowsStored() {
        QFETCH(QString, change);
        QFETCH(QString, refusal);
        QFETCH(QString, first);
        QFETCH(int, boxes);
        QFETCH(int, notStored);
        platform::SetConfigValue(QStringLiteral("subscribers"), QStringLiteral("flag_b_accounts"),
                                 change == QLatin1String("courier") ? QStringLiteral("hanbit_ord") : QString());
        int zipOpened = 0;
        shell::SetZipCodeFormFactory(
            [&zipOpened] { return new FakeZip(QStringLiteral("04524"), QStringLiteral("서울 중구"), &zipOpened); });
        QVERIFY(TestServer::Exec(QStringLiteral(
            "UPDATE tallyn_hanbit.ordbook_m SET bigo = '저장된 메모', shop_receiver_uname = '받는 분', "
            "shop_receiver_zipcode = '06236', shop_receiver_address = '서울 강남', ask_delivery_type = 1, "
            "deldate = DATE_ADD(CURDATE(), INTERVAL 2 DAY) WHERE ordno = 9421")));
        const QStringList before = StoredFields(9421);
        const QString stored = testing::StoredHeader(9421, QStringLiteral("CONCAT_WS('|', ordstate, deldate, ask_delivery_type)"));
        FrmMain* m = Open();
        QVERIFY(m);
        m->ShowOrder(9421);
        const auto drop = qScopeGuard([] { TestServer::Exec(QStringLiteral("DROP TRIGGER IF EXISTS tallyn_hanbit.refuse_header")); });
        if (refusal != QLatin1String("trigger")) kept_.Forbid();  // the window's connections or closing state
        if (refusal == QLatin1String("closed")) {
            testing::AwayFromDaysEnd();
            m->m_inClosingTime = true;  // the closing period has begun and has been announced
            QVERIFY(TestServer::Exec(QStringLiteral(
                "REPLACE INTO tallyn_hanbit.options (optname, optvalue) VALUES ('온주마감시간', '00:00 ~ 23:59')")));
        } else if (refusal == QLatin1String("unreachable")) {
            // The session's connections are cut, and a new connect finds no server.
            QSet<long> threads;
            for (const auto& c : db::gConn) {
                if (!c) continue;
                threads << c->thread_id();
                c->port(1);
            }
            for (long id : threads) QVERIFY(TestServer::Exec(QStringLiteral("KILL %1").arg(id)));
        } else {
            QVERIFY(TestServer::Exec(QStringLiteral(
                "CREATE TRIGGER tallyn_hanbit.refuse_header BEFORE UPDATE ON tallyn_hanbit.ordbook_m FOR EACH ROW "
                "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'row locked'")));
        }
        Env().messages->boxes.clear();
        MakeHeaderChange(m, change);
        QApplication::processEvents();
        if (refusal == QLatin1String("trigger")) {
            const QStringList typed = TypedBy(change);
            first = first.arg(typed.isEmpty() ? QString() : db::Action::GivenUpText(typed) + QStringLiteral("\r\n"));
        }
        const int shown = Env().messages->boxes.size();
        QVERIFY(shown > 0);
        QVERIFY2(Env().messages->boxes.first().text.startsWith(first), qPrintable(Env().messages->boxes.first().text));
        if (boxes >= 0) QCOMPARE(shown, boxes);
        if (notStored >= 0) QCOMPARE(testing::NotStoredBoxes(), notStored);
        // Nothing changed, and the window shows the stored header.
        QCOMPARE(StoredFields(9421), before);
        QCOMPARE(testing::StoredHeader(9421, QStringLiteral("CONCAT_WS('|', ordstate, deldate, ask_delivery_type)")), stored);
        QVERIFY(m->optState(0)->isChecked() && !m->optState(1)->isChecked());
        for (int i : {5, 7, 1, 2}) QCOMPARE(m->htField(i)->Text(), before[i]);
        QCOMPARE(m->hdField(1)->Text(), stored.section(QLatin1Char('|'), 1, 1));
        if (change == QLatin1String("courier"))  // the courier choices are shown for the subscriber
            QCOMPARE(QString::number(m->cmb_ack_del_type()->currentIndex()), stored.section(QLatin1Char('|'), 2, 2));
        // Entering and leaving the boxes again sends nothing.
        for (int i : {5, 7, 3}) m->htField(i)->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QCOMPARE(Env().messages->boxes.size(), shown);
    }

    // Another user has deleted the shown order: a header write matches no row and is not stored.
    // The window says so once, stores nothing (no order comes back) and reads the list again,
    // which no longer shows the order.
    void writeToDeletedOrder_data() {
        QTest::addColumn<QString>("change");
        for (const char* change : {"state", "memo", "receiver", "delivery date", "courier"})
            QTest::newRow(change) << change;
    }
    void writeToDeletedOrder() {
        QFETCH(QString, change);
        platform::SetConfigValue(QStringLiteral("subscribers"), QStringLiteral("flag_b_accounts"),
                                 change == QLatin1String("courier") ? QStringLiteral("hanbit_ord") : QString());
        FrmMain* m = Open();
        QVERIFY(m);
        kept_.Forbid();  // the list it leaves lacks the test's order
        m->btnQuery_Click();
        m->ShowOrder(9421);
        QCOMPARE(m->ShownOrdNo(), 9421L);
        QVERIFY(TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_d WHERE ordno = 9421")));
        QVERIFY(TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_m WHERE ordno = 9421")));
        Env().messages->boxes.clear();
        MakeHeaderChange(m, change);
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        QStringList texts;
        for (const testing::Box& b : Env().messages->boxes) texts << b.text;
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts[0].startsWith(QStringLiteral("이 주문서는 다른 곳에서 삭제되어")), qPrintable(texts[0]));
        QCOMPARE(TestServer::Scalar(QStringLiteral("SELECT COUNT(*) FROM tallyn_hanbit.ordbook_m WHERE ordno = 9421")),
                 QStringLiteral("0"));
        QCOMPARE(m->ListRowOf(9421), 0);
        QVERIFY(m->ShownOrdNo() != 9421);
    }

    // The connection lost with a header write's answer: the window reads what the server stores,
    // shows it and keeps it; the action's one box says the change was not stored when it was not,
    // and none is shown when it was.
    void lostAnswerShowsStored_data() {
        QTest::addColumn<bool>("ran");  // the server carried the statement out before the loss
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("notStored");  // boxes saying the change was not stored
        QTest::addColumn<QString>("box");    // the start of the one box; none when empty
        QTest::newRow("carried out") << true << "call first" << 0 << "";
        QTest::newRow("not carried out") << false << "저장된 메모" << 1 << "서버와의 연결이 끊어져 작업을 마치지 못했습니다.";
    }
    void lostAnswerShowsStored() {
        QFETCH(bool, ran);
        QFETCH(QString, shown);
        QFETCH(int, notStored);
        QFETCH(QString, box);
        QVERIFY(TestServer::Exec(QStringLiteral("UPDATE tallyn_hanbit.ordbook_m SET bigo = '저장된 메모' WHERE ordno = 9421")));
        FrmMain* m = Open();
        QVERIFY(m);
        m->ShowOrder(9421);
        db::gConn[0]->SetFaultHook([ran](const QString& sql) -> unsigned {
            if (!sql.startsWith(QLatin1String("UPDATE ordbook_m"))) return 0;
            if (ran) TestServer::Exec(QString(sql).replace(QLatin1String("UPDATE ordbook_m"), QLatin1String("UPDATE tallyn_hanbit.ordbook_m")));
            return 2013;
        });
        const auto unhook = qScopeGuard([] {
            if (db::gConn[0]) db::gConn[0]->SetFaultHook(nullptr);
        });
        Env().messages->boxes.clear();
        m->htField(5)->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(m->htField(5)->txtBox(), QStringLiteral("call first"));
        m->htField(3)->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        db::gConn[0]->SetFaultHook(nullptr);
        // What the server stores is read again: the one box says what became of the change, or
        // there is none when it is stored.
        QCOMPARE(Env().messages->boxes.size(), box.isEmpty() ? 0 : 1);
        if (!box.isEmpty())
            QVERIFY2(Env().messages->boxes.first().text.startsWith(box), qPrintable(Env().messages->boxes.first().text));
        QCOMPARE(testing::NotStoredBoxes(), notStored);
        QCOMPARE(m->htField(5)->Text(), shown);
        QCOMPARE(testing::StoredHeader(9421, QStringLiteral("bigo")), shown);
        // Closing finds nothing left to write.
        QVERIFY(m->close());
    }

    // Text CP949 cannot hold is never stored as '?': one box names the characters, nothing is
    // written, and the box or cell shows what is stored. A new order's box keeps what its first
    // line will store.
    void unstorableText_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("named");  // the characters the box names
        QTest::addColumn<QString>("shown");  // what the box or cell shows afterwards
        QTest::newRow("memo, snowman") << "memo" << "눈사람 ☃ 조심" << "☃" << "저장된 메모";
        QTest::newRow("memo, emoji") << "memo" << "빨리 🙂 부탁" << "🙂" << "저장된 메모";
        QTest::newRow("receiver, Vietnamese") << "receiver" << "Nguyễn 님" << "ễ" << "받는 분";
        QTest::newRow("line remark") << "remark" << "☃ 조심" << "☃" << "원래 비고";
        QTest::newRow("new order memo") << "new memo" << "눈사람 ☃ 조심" << "☃" << "눈사람  조심";
    }
    void unstorableText() {
        QFETCH(QString, where);
        QFETCH(QString, typed);
        QFETCH(QString, named);
        QFETCH(QString, shown);
        QVERIFY(TestServer::Exec(QStringLiteral("UPDATE tallyn_hanbit.ordbook_m SET bigo = '저장된 메모', "
                                                "shop_receiver_uname = '받는 분' WHERE ordno = 9421")));
        QVERIFY(TestServer::Exec(QStringLiteral("UPDATE tallyn_hanbit.ordbook_d SET bigo = '원래 비고' WHERE ordno = 9421")));
        const QString before = testing::StoredHeader(9421, QStringLiteral("CONCAT_WS('|', bigo, shop_receiver_uname)"));
        FrmMain* m = Open();
        QVERIFY(m);
        if (where == QLatin1String("new memo"))
            m->btnNew_Click();
        else
            m->ShowOrder(9421);
        Env().messages->boxes.clear();
        QString now;
        if (where == QLatin1String("remark")) {
            testing::TypeCell(m, dc::Remark, 1, typed);
            QApplication::processEvents();
            now = grid::GetCellText(m->spDetail(), dc::Remark, 1);
        } else {
            const int box = where == QLatin1String("receiver") ? 7 : 5;
            TypeInto(m, box, typed, 3);
            now = m->htField(box)->Text();
        }
        QCOMPARE(Env().messages->boxes.size(), 1);
        QVERIFY2(Env().messages->boxes[0].text.contains(named), qPrintable(Env().messages->boxes[0].text));
        QCOMPARE(now, shown);
        QCOMPARE(testing::StoredHeader(9421, QStringLiteral("CONCAT_WS('|', bigo, shop_receiver_uname)")), before);
        QCOMPARE(TestServer::Scalar(QStringLiteral("SELECT bigo FROM tallyn_hanbit.ordbook_d WHERE ordno = 9421")),
                 QStringLiteral("원래 비고"));
    }

    // A memo or an address longer than its box shows its start (the caret before its first
    // character): when the order is shown, when the receiver list copies an address, and when a
    // change that was not stored puts the stored memo back.
    void longTextShowsStart_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("box");
        QTest::newRow("memo of the order shown") << "show" << 5;
        QTest::newRow("address of the order shown") << "show" << 2;
        QTest::newRow("address copied from the receiver list") << "receiver list" << 2;
        QTest::newRow("memo put back after a refused change") << "refused" << 5;
    }
    void longTextShowsStart() {
        QFETCH(QString, how);
        QFETCH(int, box);
        const QString memo = QStringLiteral("시작 ") + QString(60, QChar(u'메')) + QStringLiteral(" 끝");
        const QString address = QStringLiteral("서울 ") + QString(60, QChar(u'길')) + QStringLiteral(" 끝");
        QVERIFY(TestServer::Exec(QStringLiteral("UPDATE tallyn_hanbit.ordbook_m SET bigo = '%1', shop_receiver_uname = "
                                                "'받는 분', shop_receiver_address = '%2' WHERE ordno = 9421")
                                     .arg(memo, address)));
        SetRecvListOpener([](QWidget*, RecvListPick onPick) { onPick(QStringLiteral("9421")); });
        FrmMain* m = Open();
        QVERIFY(m);
        controls::YQText* t = m->htField(box);
        if (how == QLatin1String("receiver list")) {
            m->btnNew_Click();
            int key = 13;
            m->htField_KeyPress(7, key);
        } else {
            m->ShowOrder(9421);
            if (how == QLatin1String("refused")) TypeInto(m, box, QStringLiteral("눈사람 ☃ 조심"), 3);
        }
        QCOMPARE(t->Text(), box == 5 ? memo : address);
        // The text is wider than its box, and its start is in view.
        QVERIFY(t->txtBox()->fontMetrics().horizontalAdvance(t->Text()) > t->txtBox()->width());
        QCOMPARE(t->txtBox()->cursorPosition(), 0);
    }

    // The header boxes take as many characters as the subscriber database's columns hold, read
    // when the window starts: a shorter column is not cut silently, a longer one is not refused.
    void limitsFromSubscriberColumns_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("length");
        QTest::newRow("memo shorter") << "bigo" << 5 << 20;
        QTest::newRow("memo longer") << "bigo" << 5 << 250;
        QTest::newRow("receiver longer") << "shop_receiver_uname" << 7 << 80;
    }
    void limitsFromSubscriberColumns() {
        QFETCH(QString, column);
        QFETCH(int, box);
        QFETCH(int, length);
        const int fixture = column == QLatin1String("bigo") ? 200 : 60;
        const auto restore = qScopeGuard([&] {
            TestServer::Exec(QStringLiteral("ALTER TABLE tallyn_hanbit.ordbook_m MODIFY %1 VARCHAR(%2) NOT NULL DEFAULT ''")
                                 .arg(column)
                                 .arg(fixture));
        });
        QVERIFY(TestServer::Exec(QStringLiteral("ALTER TABLE tallyn_hanbit.ordbook_m MODIFY %1 VARCHAR(%2) NOT NULL DEFAULT ''")
                                     .arg(column)
                                     .arg(length)));
        FrmMain* m = Open();
        QVERIFY(m);
        QCOMPARE(m->htField(box)->MaxChars(), length);
        m->ShowOrder(9421);
        // The most the column holds is stored whole.
        const QString text = QString(length, QChar(u'가'));
        TypeInto(m, box, text, 3);
        QCOMPARE(testing::StoredHeader(9421, column), text);
    }

    // Where the columns' sizes could not be read as the window started, the boxes take the fixed
    // lengths, and a header text is not sent on those: its write reads the sizes first and cuts
    // what the column cannot hold, as typing would have, with the notice; the box shows what is
    // stored. When they still cannot be read (refused, the session killed from the server, the
    // server frozen past the read limit), the text is stored cut or not at all, the box shows
    // which, a text not stored is told by one box that names the read, and once the fault has
    // cleared the next attempt stores the text cut to its column. A new order's texts are held to
    // the sizes its first line reads before it stores the order.
    void limitsReadAtTheWrite_data() {
        QTest::addColumn<QString>("fault");  // at the write's read of the sizes; "" when it answers
        QTest::addColumn<bool>("newOrder");  // the text typed into a new order, stored with its first line
        QTest::newRow("read at the write") << "" << false;
        QTest::newRow("not read at the first write either") << "refused" << false;
        QTest::newRow("session killed at the first write's read") << "session killed" << false;
        QTest::newRow("server frozen at the first write's read") << "server frozen" << false;
        QTest::newRow("read at a new order's first line") << "" << true;
    }
    void limitsReadAtTheWrite() {
        QFETCH(QString, fault);
        QFETCH(bool, newOrder);
        const auto restore = qScopeGuard([] {
            TestServer::Thaw();
            shell::SetMainWindowFactory([] { return new FrmMain; });
            for (const auto& c : db::gConn)
                if (c) c->SetFaultHook(nullptr);
            TestServer::Exec(QStringLiteral("ALTER TABLE tallyn_hanbit.ordbook_m MODIFY bigo VARCHAR(200) NOT NULL DEFAULT ''"));
            for (const char* key : {"connect_timeout_seconds", "read_timeout_seconds", "write_timeout_seconds",
                                    "lock_wait_seconds"})
                platform::SetConfigValue(QStringLiteral("database"), QLatin1String(key), QString());
        });
        if (!fault.isEmpty() && fault != QLatin1String("refused")) kept_.Forbid();
        // A frozen server costs the read limit: the session takes the short ones, so that the case
        // waits a second for the answer and another for the connect that follows, not fifteen.
        if (fault == QLatin1String("server frozen")) testing::faults::UseShortLimits();
        QVERIFY(TestServer::Exec(QStringLiteral("ALTER TABLE tallyn_hanbit.ordbook_m MODIFY bigo VARCHAR(20) NOT NULL DEFAULT ''")));
        const auto isSizesRead = [](const QString& sql) { return sql.contains(QLatin1String("CHARACTER_MAXIMUM_LENGTH")); };
        testing::RefuseSizesAtStart();
        FrmMain* m = Open();
        QVERIFY(m);
        QCOMPARE(m->htField(5)->MaxChars(), 200);
        m->ShowOrder(9421);
        const QString before = testing::StoredHeader(9421, QStringLiteral("bigo"));
        const QString typed = QString(30, QChar(u'가'));
        const QString kept = typed.left(20);
        const auto unhook = [] {
            for (const auto& c : db::gConn)
                if (c) c->SetFaultHook(nullptr);
        };
        if (fault == QLatin1String("refused")) {
            Env().messages->boxes.clear();
            TypeInto(m, 5, typed, 3);
            QCOMPARE(Env().messages->boxes.size(), 1);
            QVERIFY2(Env().messages->boxes.first().text.contains(QLatin1String("CHARACTER_MAXIMUM_LENGTH")),
                     qPrintable(Env().messages->boxes.first().text));
            QCOMPARE(testing::StoredHeader(9421, QStringLiteral("bigo")), before);
        } else if (!fault.isEmpty()) {
            // A real fault, once, at the write's own read of the sizes.
            const bool freeze = fault == QLatin1String("server frozen");
            for (const auto& c : db::gConn)
                if (c)
                    c->SetFaultHook([conn = c.get(), freeze, isSizesRead, done = false](const QString& sql) mutable -> unsigned {
                        if (done || !isSizesRead(sql)) return 0;
                        done = true;
                        if (freeze)
                            TestServer::Freeze();
                        else
                            TestServer::KillSession(static_cast<unsigned long>(conn->thread_id()));
                        return 0;
                    });
            Env().messages->boxes.clear();
            TypeInto(m, 5, typed, 3);
            TestServer::Thaw();
            unhook();
            const QString stored = testing::StoredHeader(9421, QStringLiteral("bigo"));
            QVERIFY2(stored == before || stored == kept, qPrintable(stored));
            QCOMPARE(m->htField(5)->Text(), stored);
            QStringList told;
            for (const testing::Box& b : Env().messages->boxes) told << b.text;
            if (stored == before) {
                QCOMPARE(told.size(), 1);
                QVERIFY2(told.first().contains(QLatin1String("CHARACTER_MAXIMUM_LENGTH")), qPrintable(told.first()));
            } else {
                QCOMPARE(told, QStringList{controls::CutNotice(20)});
            }
        }
        unhook();
        Env().messages->boxes.clear();
        if (newOrder) {
            // The new order keeps the text in its box until the first line stores it.
            m->btnNew_Click();
            TypeInto(m, 5, typed, 3);
            QCOMPARE(m->htField(5)->Text(), typed);
            const long ordNo = EnterFirstLine(m);
            const auto drop = qScopeGuard([ordNo] { DropOrder(ordNo); });
            QVERIFY(ordNo > 0 && ordNo != 9421);
            QCOMPARE(testing::StoredHeader(ordNo, QStringLiteral("bigo")), kept);
        } else {
            TypeInto(m, 5, typed, 3);
            QCOMPARE(testing::StoredHeader(9421, QStringLiteral("bigo")), kept);
        }
        QCOMPARE(m->htField(5)->Text(), kept);
        QCOMPARE(m->htField(5)->MaxChars(), 20);
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(Env().messages->boxes.first().text, controls::CutNotice(20));
    }

    // Where the columns' sizes could not be read as the window started, the boxes take fixed
    // lengths for typing only: a stored text longer than those (its column is wider) is shown
    // whole without a notice, and a change of another header box leaves it stored as it is.
    void storedTextUnderFixedLengths_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("box");
        QTest::newRow("memo") << "bigo" << 5;
        QTest::newRow("delivery memo") << "shop_memo" << 3;
    }
    void storedTextUnderFixedLengths() {
        QFETCH(QString, column);
        QFETCH(int, box);
        const auto restore = qScopeGuard([column] {
            shell::SetMainWindowFactory([] { return new FrmMain; });
            for (const auto& c : db::gConn)
                if (c) c->SetFaultHook(nullptr);
            TestServer::Exec(QStringLiteral("UPDATE tallyn_hanbit.ordbook_m SET %1 = '' WHERE ordno = 9421").arg(column));
            TestServer::Exec(
                QStringLiteral("ALTER TABLE tallyn_hanbit.ordbook_m MODIFY %1 VARCHAR(200) NOT NULL DEFAULT ''").arg(column));
        });
        QVERIFY(TestServer::Exec(
            QStringLiteral("ALTER TABLE tallyn_hanbit.ordbook_m MODIFY %1 VARCHAR(250) NOT NULL DEFAULT ''").arg(column)));
        const QString stored = QString(230, QChar(u'메'));
        QVERIFY(TestServer::Exec(
            QStringLiteral("UPDATE tallyn_hanbit.ordbook_m SET %1 = '%2' WHERE ordno = 9421").arg(column, stored)));
        testing::RefuseSizesAtStart();
        FrmMain* m = Open();
        QVERIFY(m);
        for (const auto& c : db::gConn)
            if (c) c->SetFaultHook(nullptr);
        QCOMPARE(m->htField(box)->MaxChars(), 200);
        Env().messages->boxes.clear();
        m->ShowOrder(9421);
        QApplication::processEvents();
        QCOMPARE(m->htField(box)->Text(), stored);
        QVERIFY(Env().messages->boxes.isEmpty());
        TypeInto(m, 7, QStringLiteral("새 받는 분"), box);
        QCOMPARE(testing::StoredHeader(9421, QStringLiteral("shop_receiver_uname")), QStringLiteral("새 받는 분"));
        TypeInto(m, box, m->htField(box)->Text(), 7);  // entered and left as shown
        QApplication::processEvents();
        QCOMPARE(testing::StoredHeader(9421, column), stored);
        QCOMPARE(m->htField(box)->Text(), stored);
        QVERIFY(Env().messages->boxes.isEmpty());
    }

    // Enter in the receiver box opens the recent receivers; the pick copies six fields and
    // writes them to the shown order (not the memo or the invoice number).
    void receiverCopy() {
        QVERIFY(TestServer::Exec(QStringLiteral(
            "UPDATE tallyn_hanbit.ordbook_m SET shop_receiver_uname = 'O''Hara 님', shop_receiver_phone01 = '02-1', "
            "shop_receiver_phone02 = '010-2', shop_receiver_zipcode = '06236', shop_receiver_address = '서울 ''강남''', "
            "shop_memo = '문앞', bigo = '복사 안 됨', shop_phone02 = 'INV' WHERE ordno = 1")));
        const auto restore = qScopeGuard([] {
            TestServer::Exec(QStringLiteral(
                "UPDATE tallyn_hanbit.ordbook_m SET shop_receiver_uname = '', shop_receiver_phone01 = '', "
                "shop_receiver_phone02 = '', shop_receiver_zipcode = '', shop_receiver_address = '', shop_memo = '', "
                "bigo = '첫 주문 ''긴급''', shop_phone02 = '' WHERE ordno = 1"));
        });
        QString picked = QStringLiteral("1");
        SetRecvListOpener([&picked](QWidget*, RecvListPick onPick) { onPick(picked); });
        FrmMain* m = Open();
        QVERIFY(m);
        m->ShowOrder(9421);
        int key = 13;
        m->htField_KeyPress(7, key);
        QCOMPARE(StoredFields(9421),
                 (QStringList{"02-1", "06236", "서울 '강남'", "문앞", "010-2", "", "", "O'Hara 님"}));
        QCOMPARE(m->htField(7)->Text(), QStringLiteral("O'Hara 님"));
        QCOMPARE(m->htField(5)->Text(), QString());
        // An order that is gone copies nothing.
        picked = QStringLiteral("99999");
        m->htField_KeyPress(7, key);
        QCOMPARE(Env().messages->floats, QStringList{QStringLiteral("검색된 결과가 없습니다.")});
        QCOMPARE(m->htField(7)->Text(), QStringLiteral("O'Hara 님"));
        picked = QStringLiteral("1 OR 1=1");
        m->htField(7)->setText(QString());
        m->input_htField(picked);
        QCOMPARE(m->htField(7)->Text(), QString());
    }

    // The post-code button stores both boxes; Enter in an empty post-code box moves on without a
    // search.
    void postCode() {
        int opened = 0;
        shell::SetZipCodeFormFactory([&opened] { return new FakeZip(QStringLiteral("04524"), QStringLiteral("서울 중구 세종대로 1"), &opened); });
        FrmMain* m = Open();
        QVERIFY(m);
        m->ShowOrder(9421);
        int key = 13;
        m->htField(1)->setFocus(Qt::TabFocusReason);
        m->htField_KeyPress(1, key);
        QCOMPARE(key, 0);
        QCOMPARE(opened, 0);
        QVERIFY(m->htField(2)->hasFocus());
        m->findChild<QPushButton*>(QStringLiteral("btnZipcode"))->click();
        QCOMPARE(opened, 1);
        QCOMPARE(StoredFields(9421).mid(1, 2), (QStringList{"04524", "서울 중구 세종대로 1"}));
    }
};

ORDAVO_TEST_MAIN(TestOrderHeader)
#include "tst_orderheader.moc"
