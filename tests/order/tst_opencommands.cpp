// Every command of the order window, the customer's and the staff user's, found from the
// window's own children (buttons, the date boxes' calendar buttons, choices, lists and their
// headings, right clicks that open a list's menu, menu bar entries, shortcuts, the buttons' Alt
// keys), given as the user gives it, with an edit open that the window offers: a header text, a
// delivery date being typed, a line's quantity. The edit is stored before the command's widget
// receives the click or key; an edit that leaving refuses is refused once and the command's
// widget never receives it. A command added to the window later is in the table without a
// change here.
//
// Then two commands carried out to their end: the state button 신청 clicked fast with a quantity
// open, the delivery date's calendar closed without a pick and F5.
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "../controls/DateTestKit.h"
#include "controls/DateBox.h"
#include "controls/DateMaskEdit.h"
#include "controls/FrmCalendar.h"
#include "controls/YQText.h"
#include "db/cMySQL.h"
#include "grid/SpreadGrid.h"
#include "order/OrderGrids.h"
#include "platform/CommandGate.h"
#include "platform/Config.h"
#include "shell/AppWindows.h"
#include "support/CommandTable.h"
#include "KeptSignIn.h"
#include "LineEntryKit.h"
#include "OrderWindowKit.h"

using namespace order;
using testing::Env;
using testing::TestServer;
using testing::WindowCommand;

namespace {

const long kOrd = 9431;
// How the window is signed in; also the key of the kept window.
const QString kCustomer = QStringLiteral("customer, flag B, delivery panel");
const QString kStaff = QStringLiteral("staff, flag B, delivery panel");

struct OpenEdit {
    const char* name;
    const char* column;  // where it is stored
    bool refused;        // leaving the box refuses it
};
const OpenEdit kEdits[] = {
    {"header text", "bigo", false},
    {"date being typed", "deldate", false},
    {"line cell open", "ordqnt", false},
    {"date refused", "deldate", true},
    {"header text refused", "bigo", true},
};

QString StoredQty() {
    return QString::number(
        TestServer::Scalar(QStringLiteral("SELECT ordqnt FROM tallyn_hanbit.ordbook_d WHERE ordno = %1 AND seq = 1").arg(kOrd))
            .toDouble());
}

QString Stored(const OpenEdit& e) {
    if (QLatin1String(e.column) == QLatin1String("ordqnt")) return StoredQty();
    return testing::StoredHeader(kOrd, QString::fromLatin1(e.column));
}

QString Expected(const OpenEdit& e) {
    const QString column = QString::fromLatin1(e.column);
    if (column == QLatin1String("deldate")) return testing::ServerDatePlus(3);
    if (column == QLatin1String("ordqnt")) return QStringLiteral("37");
    return QStringLiteral("rush-order");
}

// Types a date digit by digit into the delivery date box, from its start.
void TypeDate(FrmMain* m, const QString& digits) {
    controls::DateBoxBase* box = m->hdField(1);
    box->meDate()->setFocus(Qt::TabFocusReason);
    box->meDate()->setCursorPosition(0);
    for (QChar c : digits) QTest::keyClicks(box->meDate(), QString(c));
}

// The window lets the user begin the edit: a staff user without the special right, for one,
// cannot change the delivery date.
bool Offered(FrmMain* m, const OpenEdit& e) {
    const QString name = QString::fromLatin1(e.name);
    if (name.startsWith(QLatin1String("header text"))) return m->htField(5)->isEnabled();
    if (name.startsWith(QLatin1String("date"))) return m->hdField(1)->meDate()->isEnabled();
    return true;
}

// The user begins the edit and does not leave it.
void BeginEdit(FrmMain* m, const OpenEdit& e) {
    const QString name = QString::fromLatin1(e.name);
    if (name.startsWith(QLatin1String("header text"))) {
        controls::YQText* t = m->htField(5);
        t->setFocus(Qt::TabFocusReason);
        t->txtBox()->selectAll();
        if (e.refused) {
            QInputMethodEvent ime;  // a character the database cannot hold
            ime.setCommitString(QStringLiteral("snow \u2603 man"));
            QApplication::sendEvent(t->txtBox(), &ime);
        } else {
            QTest::keyClicks(t->txtBox(), QStringLiteral("rush-order"));
        }
    } else if (name.startsWith(QLatin1String("date"))) {
        // A day the month does not have is refused.
        TypeDate(m, e.refused ? testing::ServerDatePlus(1).left(4) + QStringLiteral("0230")
                              : QString(testing::ServerDatePlus(3)).remove(QLatin1Char('-')));
    } else {
        testing::StartTypingCell(m, dc::Qty, 1, QStringLiteral("37"));
    }
}

}  // namespace

class TestOpenCommands : public QObject {
    Q_OBJECT

    testing::KeptSignIn kept_;
    QHash<QString, QList<WindowCommand>> commands_;
    QHash<QString, QStringList> edits_;  // the edits each window offers

    // The customer's window (flag B: the courier choices and the state reset of a submitted
    // order; the delivery panel), order kOrd shown; or the staff user's, writing for that
    // customer.
    static FrmMain* Open(testing::KeptSignIn& kept, const QString& window) {
        if (window == kStaff)
            return testing::ShowOrderSignedIn(kept, QStringLiteral("STAFF1"), QStringLiteral("staff1234"), true, kOrd);
        return testing::ShowOrderOfKana(kept, kOrd);
    }
    FrmMain* Open() { return Open(kept_, kCustomer); }

  private slots:
    void initTestCase() {
        shell::SetMainWindowFactory([] { return new FrmMain; });
        if (!TestServer::Promised()) return;
        // The tables of commands: the windows as the cases see them.
        for (const QString& window : {kCustomer, kStaff}) {
            kept_.Begin(window);
            QVERIFY(testing::CustomerFlagBOrder(kOrd));
            FrmMain* m = Open(kept_, window);
            QVERIFY2(m, qPrintable(window));
            commands_[window] = testing::WindowCommands(m);
            for (const OpenEdit& e : kEdits)
                if (Offered(m, e)) edits_[window] << QString::fromLatin1(e.name);
            kept_.End();
            QVERIFY(commands_[window].size() > 30);
        }
        QCOMPARE(edits_.value(kCustomer).size(), int(std::size(kEdits)));
    }
    void cleanupTestCase() { kept_.Drop(); }
    void init() {
        REQUIRE_SERVER();
        const QString window = QTest::currentDataTag() && QByteArray(QTest::currentDataTag()).startsWith("staff")
                                   ? kStaff
                                   : kCustomer;
        kept_.Begin(window);
        FrmMain::gListFollowMs = 20;
        QVERIFY(testing::CustomerFlagBOrder(kOrd));
    }
    void cleanup() {
        kept_.End();
        FrmMain::gListFollowMs = FrmMain::kListFollowMs;
        if (!TestServer::Promised()) return;
        testing::DropTestOrders();
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.options"));
    }

    void commandStoresEditFirst_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("command");
        for (const QString& window : {kCustomer, kStaff}) {
            const QList<WindowCommand>& commands = commands_.value(window);
            for (const OpenEdit& e : kEdits) {
                if (!edits_.value(window).contains(QString::fromLatin1(e.name))) continue;
                for (int i = 0; i < commands.size(); ++i) {
                    const WindowCommand& c = commands[i];
                    // A left click on the line grid's cells moves between cells: the line's own
                    // leave stores a cell's edit, and a header box's edit is left as the focus
                    // goes to the grid (its refusal is the box's own, on leaving).
                    if (c.kind == WindowCommand::Click && c.locator.endsWith(QLatin1String("spDetail:0")) &&
                        (e.refused || QLatin1String(e.name) == QLatin1String("line cell open")))
                        continue;
                    QTest::addRow("%s: %s, %s", window == kStaff ? "staff" : "customer", e.name, qPrintable(c.name))
                        << window << QString::fromLatin1(e.name) << i;
                }
            }
        }
    }
    void commandStoresEditFirst() {
        QFETCH(QString, window);
        QFETCH(QString, edit);
        QFETCH(int, command);
        const OpenEdit& e = testing::EditNamed(kEdits, edit);
        FrmMain* m = Open(kept_, window);
        QVERIFY(m);
        const QString before = Stored(e);
        BeginEdit(m, e);
        QCOMPARE(Stored(e), before);
        Env().messages->boxes.clear();

        // The calendar button of the date box being typed is the box's own helper: no command, so
        // nothing is stored for it (it opens on the date typed).
        const testing::WindowCommand c = commands_.value(window)[command];
        auto* target = qobject_cast<QWidget*>(testing::commandtable::Find(m, c.locator));
        const bool ownHelper = target && target->property(platform::kOwnHelperButton).toBool() &&
                               target->parentWidget()->isAncestorOf(QApplication::focusWidget());

        QStringList atReceipt;
        testing::ReceiptProbe probe([&] { atReceipt << Stored(e); });
        QVERIFY2(testing::GiveCommand(m, c, &probe), "the window no longer has the command");
        QApplication::processEvents();

        if (ownHelper) {
            QVERIFY(probe.received > 0);
            QCOMPARE(atReceipt.value(0), before);
            QCOMPARE(Env().messages->boxes.size(), 0);
            return;
        }
        if (e.refused) {
            // Refused once, with its box; the command never received the input.
            QCOMPARE(probe.received, 0);
            QCOMPARE(Stored(e), before);
            QCOMPARE(Env().messages->boxes.size(), 1);
            return;
        }
        QVERIFY(probe.received > 0);
        QCOMPARE(atReceipt.value(0), Expected(e));
        QCOMPARE(testing::NotStoredBoxes(), 0);
    }

    // A fast click on 신청 (press and release in one turn of the event loop) with a line's
    // quantity typed and not left, in a draft order of a subscriber whose changes put a submitted
    // order back to draft: the quantity is stored while the order is a draft, then the order is
    // submitted. Nothing asks whether to change a submitted order.
    void submitClickedWithQuantityOpen() {
        FrmMain* m = Open();
        QVERIFY(m);
        Env().messages->yesToQuestions = true;
        testing::StartTypingCell(m, dc::Qty, 1, QStringLiteral("37"));
        QPushButton* submit = m->optState(1);
        QTest::mouseClick(m->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          submit->mapTo(m, submit->rect().center()));
        QApplication::processEvents();
        QCOMPARE(StoredQty(), QStringLiteral("37"));
        QCOMPARE(testing::StoredHeader(kOrd, QStringLiteral("ordstate")), QStringLiteral("1"));
        for (const testing::Box& b : Env().messages->boxes)
            QVERIFY2(!b.text.contains(QStringLiteral("작성상태로 변경")), qPrintable(b.text));
        QVERIFY(submit->isChecked());
    }

    // The delivery date typed, its calendar opened by its button (the box's own helper, not a
    // command: nothing is stored for it) and closed without a pick: the box shows the typed date,
    // still being typed, which F5 then stores, once.
    void calendarClosedWithoutPick() {
        FrmMain* m = Open();
        QVERIFY(m);
        const QString typed = testing::ServerDatePlus(3);
        TypeDate(m, QString(typed).remove(QLatin1Char('-')));
        int calendars = 0;
        datekit::OnCalendar([&calendars](controls::FrmCalendar* f) {
            ++calendars;
            QTest::keyClick(f, Qt::Key_Escape);
        });
        QToolButton* button = m->hdField(1)->cmdCaln();
        QTest::mouseClick(m->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          button->mapTo(m, button->rect().center()));
        QTRY_COMPARE(calendars, 1);
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        QCOMPARE(m->hdField(1)->Text(), typed);
        QVERIFY(testing::StoredHeader(kOrd, QStringLiteral("deldate")) != typed);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m, Qt::Key_F5);
        QApplication::processEvents();
        QCOMPARE(m->ShownOrdNo(), kOrd);
        QCOMPARE(m->hdField(1)->Text(), typed);
        QCOMPARE(testing::StoredHeader(kOrd, QStringLiteral("deldate")), typed);
        QCOMPARE(Env().messages->boxes.size(), 0);
    }
};

ORDAVO_TEST_MAIN(TestOpenCommands)
#include "tst_opencommands.moc"
