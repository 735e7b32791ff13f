// The edit the user is in the middle of, in the order window against the test server: every
// command that reads again, prints, exports, copies, deletes, starts a new order, opens another
// window or closes stores it first as leaving the box or cell does, by its key as by its button
// or menu entry; an edit that leaving refuses stops the command. The program's own reads (the
// list's follow read after a line write, the reread after its box) wait while an edit is open
// and never end, store or drop it; the reread keeps the order shown and the focus.
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

#include "../grid/PrintTestKit.h"
#include "controls/DateBox.h"
#include "controls/DateMaskEdit.h"
#include "controls/YQText.h"
#include "db/Action.h"
#include "db/SessionState.h"
#include "db/cMySQL.h"
#include "db/modMySQL_Func.h"
#include "grid/modSpread60.h"
#include "order/OrderGrids.h"
#include "order/OrderWindows.h"
#include "platform/Config.h"
#include "platform/Messages.h"
#include "shell/AppWindows.h"
#include "FaultKit.h"
#include "KeptSignIn.h"
#include "LineEntryKit.h"
#include "OrderWindowKit.h"

using namespace order;
using testing::Env;
using testing::TestServer;

namespace {

const long kOrd = 9421;
const long kLaterOrd = 9422;  // listed after kOrd: the order 조회 shows, and no other read may

// The open edits: a header text by its box, the delivery date, the courier choice, a line's
// quantity. Each with the column it is stored in and the value typed.
struct OpenEdit {
    const char* name;
    int box;  // header text box; -1 for the others
    const char* column;
    const char* typed;
};
const OpenEdit kEdits[] = {
    {"memo", 5, "bigo", "rush-order"},
    {"receiver", 7, "shop_receiver_uname", "Kim Minsu"},
    {"phone", 0, "shop_receiver_phone01", "02-555-0101"},
    {"mobile", 4, "shop_receiver_phone02", "010-5555-0102"},
    {"zip code", 1, "shop_receiver_zipcode", "06236"},
    {"address", 2, "shop_receiver_address", "Teheran-ro 1"},
    {"delivery memo", 3, "shop_memo", "leave-at-door"},
    {"delivery date", -1, "deldate", ""},
    {"courier", -1, "ask_delivery_type", "4"},
    {"quantity", -1, "ordqnt", "37"},
    // Edits that leaving refuses: a day the month does not have, text the database cannot hold.
    {"bad date", -1, "deldate", ""},
    {"unstorable memo", 5, "bigo", "snow \u2603 man"},
};

// The quantity stored in line seq of kOrd.
QString StoredQty(int seq) {
    return QString::number(
        TestServer::Scalar(QStringLiteral("SELECT ordqnt FROM tallyn_hanbit.ordbook_d WHERE ordno = %1 AND seq = %2")
                               .arg(kOrd)
                               .arg(seq))
            .toDouble());
}

QString Stored(const OpenEdit& e) {
    if (QLatin1String(e.column) == QLatin1String("ordqnt")) return StoredQty(1);
    return testing::StoredHeader(kOrd, QString::fromLatin1(e.column));
}

// The user enters the box or cell of the edit and changes it, without leaving it.
void BeginEdit(FrmMain* m, const OpenEdit& e) {
    const QString name = QString::fromLatin1(e.name);
    if (e.box >= 0) {
        controls::YQText* t = m->htField(e.box);
        t->setFocus(Qt::TabFocusReason);
        t->txtBox()->selectAll();
        const QString typed = QString::fromUtf8(e.typed);
        if (typed.toLatin1() == e.typed) {
            QTest::keyClicks(t->txtBox(), typed);
        } else {
            QInputMethodEvent ime;  // what no key gives comes from the input method
            ime.setCommitString(typed);
            QApplication::sendEvent(t->txtBox(), &ime);
        }
    } else if (name == QLatin1String("delivery date") || name == QLatin1String("bad date")) {
        const QString typed = name == QLatin1String("bad date") ? testing::ServerDatePlus(1).left(4) + QStringLiteral("0230")
                                                                : QString(testing::ServerDatePlus(3)).remove(QLatin1Char('-'));
        controls::DateBoxBase* box = m->hdField(1);
        box->meDate()->setFocus(Qt::TabFocusReason);
        box->meDate()->setCursorPosition(0);
        for (QChar c : typed) QTest::keyClicks(box->meDate(), QString(c));
    } else if (name == QLatin1String("courier")) {
        QComboBox* c = m->cmb_ack_del_type();
        c->setFocus(Qt::TabFocusReason);
        c->setCurrentIndex(4);
    } else {
        testing::StartTypingCell(m, dc::Qty, 1, QString::fromLatin1(e.typed));
    }
    QApplication::processEvents();
}

// The value the edit stores when it is left.
QString Expected(const OpenEdit& e) {
    if (QLatin1String(e.column) == QLatin1String("deldate")) return testing::ServerDatePlus(3);
    return QString::fromUtf8(e.typed);
}

// The focus is on w or inside it (a grid's cell editor, a box's inner text box).
bool FocusIn(QWidget* w) {
    QWidget* f = QApplication::focusWidget();
    return f && (f == w || w->isAncestorOf(f));
}

// Closes every window the command opens as soon as it shows (the password dialog, a print
// preview that should not have come), and counts them.
class ModalCloser : public QObject {
  public:
    explicit ModalCloser(std::function<void()> shown) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, this, [this, shown] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                shown();
                ++closed;
                w->close();
            }
        });
        timer_.start();
    }
    int closed = 0;

  private:
    QTimer timer_;
};

}  // namespace

class TestOpenEdits : public QObject {
    Q_OBJECT

    testing::KeptSignIn kept_;
    printkit::RecordingPrinting* printing_ = nullptr;

    // The customer's window, with the delivery panel and the courier choices, order kOrd shown.
    FrmMain* Open() { return testing::ShowOrderOfKana(kept_, kOrd); }

  private slots:
    void initTestCase() { shell::SetMainWindowFactory([] { return new FrmMain; }); }
    void cleanupTestCase() { kept_.Drop(); }
    void init() {
        REQUIRE_SERVER();
        kept_.Begin(QStringLiteral("customer, flag B, delivery panel"));
        // The list's follow read comes soon after a line write (the window takes the pause when it
        // first follows: before the sign-in of a case that is not kept).
        FrmMain::gListFollowMs = 20;
        QVERIFY(testing::CustomerFlagBOrder(kOrd));
        QVERIFY(testing::AddTestOrder(kLaterOrd, QStringLiteral("000001"), 0, {QStringLiteral("A00001:1")}));
        auto p = std::make_unique<printkit::RecordingPrinting>();
        printing_ = p.get();
        grid::SetPrintService(std::move(p));
    }
    void cleanup() {
        testing::UnhookSessions();
        kept_.End();
        FrmMain::gListFollowMs = FrmMain::kListFollowMs;
        grid::SetPrintService(nullptr);
        SetLedgerOpener(nullptr);
        SetOrdersByDateOpener(nullptr);
        SetSafeStockOpener(nullptr);
        SetCustSaveOpener(nullptr);
        SetOrderDetailOpener(nullptr);
        SetHomePageOpener(nullptr);
        SetRemoteSupportOpener(nullptr);
        if (!TestServer::Promised()) return;
        testing::DropTestOrders();
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.options"));
    }

    // Each command by its key where it has one (a key moves no focus), else by its button or
    // menu entry without a focus change, with each kind of open edit: the edit is stored first,
    // and the paper and the file carry it. An edit that leaving refuses stops the command:
    // nothing is read, printed or exported, and no new order comes.
    void commandStoresOpenEdit_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("command");
        const QStringList commands = {"F5",     "F7",        "F8",      "Alt+N",    "Alt+P",   "delete line",
                                      "F4",     "delete order", "ledger", "orders by date", "safe stock",
                                      "password", "new customer", "close"};
        for (const char* edit : {"memo", "delivery date", "courier", "quantity"})
            for (const QString& command : commands) {
                const bool quantity = QLatin1String(edit) == QLatin1String("quantity");
                // F4 is the line grid's own key. The file holds the lines: a header edit's export
                // is the memo's alone.
                if (command == QLatin1String("F4") && !quantity) continue;
                if (command == QLatin1String("F8") && !quantity && QLatin1String(edit) != QLatin1String("memo")) continue;
                QTest::addRow("%s, %s", edit, qPrintable(command)) << QString::fromLatin1(edit) << command;
            }
        // The list's own reads (its filter, the lines' sort) and the windows beside the order:
        // the detail view, the operator's pages.
        for (const char* command : {"state filter", "sort", "detail view", "home page", "remote support"})
            QTest::addRow("memo, %s", command) << QStringLiteral("memo") << QString::fromLatin1(command);
        for (const char* edit : {"receiver", "phone", "mobile", "zip code", "address", "delivery memo"})
            QTest::addRow("%s, F5", edit) << QString::fromLatin1(edit) << QStringLiteral("F5");
        for (const char* edit : {"bad date", "unstorable memo"})
            for (const char* command : {"F5", "F7", "F8", "Alt+N", "ledger"})
                QTest::addRow("%s, %s", edit, command) << QString::fromLatin1(edit) << QString::fromLatin1(command);
    }
    void commandStoresOpenEdit() {
        QFETCH(QString, edit);
        QFETCH(QString, command);
        const OpenEdit& e = testing::EditNamed(kEdits, edit);
        const bool refused = edit == QLatin1String("bad date") || edit == QLatin1String("unstorable memo");
        FrmMain* m = Open();
        QVERIFY(m);
        const QString before = Stored(e);
        // What is stored when the command shows something: another window as it opens, a
        // question or message as it is read.
        QStringList seen;
        int windows = 0;
        const auto see = [&seen, &e] { seen << Stored(e); };
        const auto opened = [see, &windows] {
            ++windows;
            see();
        };
        SetLedgerOpener([opened](int) { opened(); });
        SetOrdersByDateOpener([opened](const ReportPreset&) { opened(); });
        SetSafeStockOpener([opened] { opened(); });
        SetCustSaveOpener([opened](QWidget*) { opened(); });
        SetOrderDetailOpener([opened](int, const QString&, const QString&) { opened(); });
        const auto page = [opened](QWidget*) {
            opened();
            return false;
        };
        SetHomePageOpener(page);
        SetRemoteSupportOpener(page);
        TestServer::Exec(QStringLiteral("REPLACE INTO tallyn_hanbit.options (optname, optvalue) VALUES "
                                        "('ON라인신규고객등록', '1')"));

        BeginEdit(m, e);
        QCOMPARE(Stored(e), before);
        QStringList sent;
        if (refused) testing::RecordEveryStatement(&sent);
        const bool prints = command == QLatin1String("F7") && !refused;
        std::optional<ModalCloser> closer;
        if (prints)
            printkit::PrintFromPreview();
        else
            closer.emplace(opened);
        Env().messages->openWhile = [see] {
            see();
            return false;
        };
        const auto boxesRead = qScopeGuard([] { Env().messages->openWhile = nullptr; });
        Env().messages->yesToQuestions = command == QLatin1String("F8");
        if (command == QLatin1String("close")) Env().messages->answers.push_back(platform::vbNo);
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : m;
        QMenu* reports = m->mnuOrdRoot()->menu();
        if (command.startsWith(QLatin1Char('F')))
            QTest::keyClick(focus, Qt::Key(Qt::Key_F1 + command.mid(1).toInt() - 1));
        else if (command == QLatin1String("Alt+N"))
            QTest::keyClick(focus, Qt::Key_N, Qt::AltModifier);
        else if (command == QLatin1String("Alt+P"))
            QTest::keyClick(focus, Qt::Key_P, Qt::AltModifier);
        else if (command == QLatin1String("delete line"))
            m->btnRecDelDetail()->click();
        else if (command == QLatin1String("delete order"))
            m->btnRecDel()->click();
        else if (command == QLatin1String("ledger"))
            m->mnuLedger()->trigger();
        else if (command == QLatin1String("orders by date"))
            reports->actions().value(0)->trigger();
        else if (command == QLatin1String("safe stock"))
            m->mnuShortageProduct()->trigger();
        else if (command == QLatin1String("password"))
            m->mnuCngPwd()->trigger();
        else if (command == QLatin1String("new customer"))
            m->mnuNewCust()->trigger();
        else if (command == QLatin1String("state filter"))
            emit m->cboField1()->activated(0);
        else if (command == QLatin1String("sort"))
            m->cmbSort()->setCurrentIndex(1 - m->cmbSort()->currentIndex());
        else if (command == QLatin1String("detail view"))
            m->findChild<QPushButton*>(QStringLiteral("btnShowDetail"))->click();
        else if (command == QLatin1String("home page"))
            m->mnuHomePage()->trigger();
        else if (command == QLatin1String("remote support"))
            m->mnuSupport()->trigger();
        else
            QVERIFY(!m->close());  // the question is answered No
        // A button's key clicks it animated, a moment later: a new order, or a box (the copy's
        // question, a refusal).
        if (command.startsWith(QLatin1String("Alt+")))
            QTRY_VERIFY(m->ShownOrdNo() == 0 || !Env().messages->boxes.isEmpty());
        QApplication::processEvents();
        testing::UnhookSessions();

        if (refused) {
            // The refusal's box and nothing else: no statement, no paper, no file, no other
            // window, and the order stays.
            QCOMPARE(Stored(e), before);
            QCOMPARE(sent, QStringList());
            QCOMPARE(printing_->jobs.size(), 0);
            QCOMPARE(Env().processes->opened.size(), 0);
            QCOMPARE(windows, 0);
            QCOMPARE(m->ShownOrdNo(), kOrd);
            QCOMPARE(Env().messages->boxes.size(), 1);
            QCOMPARE(seen, QStringList{before});
            return;
        }
        const QString expected = Expected(e);
        QCOMPARE(Stored(e), expected);
        QCOMPARE(testing::NotStoredBoxes(), 0);
        for (const QString& s : seen) QCOMPARE(s, expected);
        // The windows that open and the questions that are asked: each saw the edit stored.
        const QStringList opening = {"ledger",      "orders by date", "new customer",  "password",
                                     "detail view", "home page",      "remote support"};
        if (opening.contains(command)) QCOMPARE(windows, 1);
        const QStringList asking = {"Alt+P", "delete line", "F4", "delete order", "close"};
        if (asking.contains(command)) QVERIFY(!seen.isEmpty());
        if (prints) {
            QCOMPARE(printing_->jobs.size(), 1);
            const QString words = printkit::PdfWords(printing_->jobs[0].pdf);
            // The quantity shows in the line's amount (37 at 1,000).
            const QString paper = edit == QLatin1String("quantity") ? QStringLiteral("37,000") : expected;
            if (edit != QLatin1String("courier")) QVERIFY2(words.contains(paper), qPrintable(words));
        }
        if (command == QLatin1String("F8")) QCOMPARE(Env().processes->opened.size(), 1);
        if (command == QLatin1String("F8") && edit == QLatin1String("quantity")) {
            int columns = 0;
            const QStringList cells = testing::ExportedCells(Env().processes->opened.first(), &columns);
            QVERIFY(!cells.isEmpty());
            if (edit == QLatin1String("quantity"))
                QVERIFY2(cells.contains(QStringLiteral("37")),
                         qPrintable(cells.join(QLatin1Char(' '))));
        }
    }

    // The list's follow read after a line write finds the connection lost while the user is in
    // the middle of the next edit: it waits until the edit is left, so that its box does not come
    // amid the typing and nothing half typed is stored. Then the box, and the reread after it,
    // which keeps the order shown and the focus: no other order is read on the way.
    void followReadGivesUpWhileEditOpen_data() {
        QTest::addColumn<QString>("edit");
        QTest::newRow("next line's quantity") << "quantity";
        QTest::newRow("memo") << "memo";
    }
    void followReadGivesUpWhileEditOpen() {
        QFETCH(QString, edit);
        FrmMain* m = Open();
        QVERIFY(m);
        // Line 1's quantity is written as leaving its cell writes it; the next edit begins before
        // the event loop runs again, so that the follow read cannot have come before it.
        testing::ReportCellEdit(m, dc::Qty, 1, QStringLiteral("7"));
        QVERIFY(m->ListFollowPending());
        QCOMPARE(StoredQty(1), QStringLiteral("7"));
        // The follow read finds the server away; it is back while its box is read.
        testing::SessionAway away;
        QVERIFY(away.Usable());
        QStringList sent;
        away.ArmWhen(
            db::giReadConn,
            [](const QString& sql) { return sql.contains(QStringLiteral("AND m.ordno = %1").arg(kOrd)); },
            [&sent](const QString& sql) { sent << sql; });
        Env().messages->openWhile = [&away] {
            away.Return();
            return false;
        };
        const auto closed = qScopeGuard([] { Env().messages->openWhile = nullptr; });
        if (edit == QLatin1String("quantity")) {
            testing::StartTypingCell(m, dc::Qty, 2, QStringLiteral("1"));
        } else {
            m->htField(5)->setFocus(Qt::TabFocusReason);
            QTest::keyClick(m->htField(5)->txtBox(), Qt::Key_End);
            QTest::keyClicks(m->htField(5)->txtBox(), QStringLiteral("-late"));
        }
        QWidget* const edited = edit == QLatin1String("quantity") ? static_cast<QWidget*>(m->spDetail()) : m->htField(5);
        // Well past the follow's pause: nothing read, no box, nothing stored, the edit as typed.
        QTest::qWait(FrmMain::gListFollowMs * 15);
        QCOMPARE(sent, QStringList());
        QCOMPARE(Env().messages->boxes.size(), 0);
        QVERIFY(FocusIn(edited));
        QCOMPARE(StoredQty(2), QStringLiteral("2"));
        QCOMPARE(testing::StoredHeader(kOrd, QStringLiteral("bigo")), QStringLiteral("old memo"));

        // The edit is left as the user means it.
        QString expected;
        QWidget* focus = edited;
        if (edit == QLatin1String("quantity")) {
            QTest::keyClicks(m->spDetail()->Editor(), QStringLiteral("2"));
            QTest::keyClick(m->spDetail()->Editor(), Qt::Key_Return);
            m->spDetail()->FlushEvents();
            expected = QStringLiteral("12");
        } else {
            focus = m->htField(3);
            focus->setFocus(Qt::TabFocusReason);
            expected = QStringLiteral("old memo-late");
        }
        QTRY_COMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(Env().messages->boxes.first().text, db::Action::StoredNotRereadText());
        // The reread after the box shows kOrd again as stored, without showing another order on
        // the way, and the focus stays.
        QTRY_VERIFY(std::any_of(sent.begin(), sent.end(), [](const QString& s) {
            return s.startsWith(QLatin1String("SELECT")) && s.contains(QLatin1String("ordbook_d")) &&
                   s.contains(QString::number(kOrd)) && !s.contains(QLatin1String("AND m.ordno"));
        }));
        QApplication::processEvents();
        for (const QString& s : sent) QVERIFY2(!s.contains(QString::number(kLaterOrd)), qPrintable(s));
        QCOMPARE(m->ShownOrdNo(), kOrd);
        QVERIFY(FocusIn(focus));
        if (edit == QLatin1String("quantity")) {
            QCOMPARE(StoredQty(2), expected);
            QCOMPARE(grid::GetCellText(m->spDetail(), dc::Qty, 2), expected);
        } else {
            QCOMPARE(testing::StoredHeader(kOrd, QStringLiteral("bigo")), expected);
            QCOMPARE(m->htField(5)->Text(), expected);
        }
    }
};

ORDAVO_TEST_MAIN(TestOpenEdits)
#include "tst_openedits.moc"
