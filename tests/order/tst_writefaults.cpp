// Every write of the order entry window, for a customer and for staff, under faults made the way
// they happen: the connection lost at each statement the action sends (before the statement
// reached the server and, for writes, after the server carried it out), the session killed from
// the server at each statement, the server refusing the write (a trigger), a deadlock answer, a
// second client holding the rows until the lock wait ends, the server process killed, and the
// server frozen; and every statement, the reads after a COMMIT included, answered with a deadlock.
// Every box and question stays open a while with the event loop running, as while a person reads
// it, so that what the program does on its own meanwhile (the order list's follow read) happens
// inside the case. After each case the database holds all of the change or none of it, the whole
// window (header, state buttons, every shown cell of the lines, totals, credit) equals the window
// showing the order read afresh, the order list equals the list read afresh, and the boxes are
// one true box for one failure.
//
// Differences are gathered per row of the table and reported together at its end, each under a
// kind ("partly stored", "window lines", "boxes for one failure", ...), so that one row reports
// every kind of difference it shows.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <optional>
#include <utility>

#include "controls/FindBoxFinders.h"
#include "controls/YQText.h"
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "order/FrmMain.h"
#include "order/OrderGrids.h"
#include "order/OrderWindows.h"
#include "order/SubscriberLists.h"
#include "platform/AppError.h"
#include "platform/Application.h"
#include "platform/Config.h"
#include "platform/Messages.h"
#include "platform/NumberFormat.h"
#include "reports/OrdRemainEdits.h"
#include "select/CustRegistration.h"
#include "select/SelectQueries.h"
#include "shell/AppWindows.h"
#include "support/TestSupport.h"
#include "FaultKit.h"
#include "LineEntryKit.h"
#include "OrderRunKit.h"

using namespace order;
using testing::Env;
using testing::TestServer;

namespace {

const long kOrd = 9331;      // the order the actions work on
const long kRecvOrd = 9329;  // an order whose delivery receiver the receiver list offers

// The connection's time limits in the test's config.ini, in seconds: short, so that a frozen
// server costs the test little.
const int kConnectTimeout = 1, kReadTimeout = 1, kWriteTimeout = 1;
// How long a frozen server is left frozen before the test thaws it: past the time limits above,
// a client that waits this long waits without end.
const int kFreezeLimitMs = (kConnectTimeout + kReadTimeout + 1) * 1000;

enum Role { kCustomer, kStaff };
enum Layout { kPlain, kDaycare, kLens };
enum Fault {
    kDropped,
    kSessionKilled,
    kRefused,
    kDeadlock,
    kDeadlockAt,
    kLineDeleted,
    kLockWait,
    kServerKilled,
    kFrozen
};
const char* const kFaultNames[] = {"connection lost",        "session killed", "refused",       "deadlock",
                                   "deadlock at each statement", "line deleted elsewhere", "lock wait", "server killed",
                                   "server frozen"};
// How long a box stays open (the event loop running) before it is answered, and the order list's
// follow pause, shortened. A box then stays open while the list's follow is still to come (its
// pause, and the pauses before each read made again), so that every box is read past it however
// late its timer fires, and no longer.
const int kBoxReadMs = 1, kListFollowMs = 2;
// What a frozen server may cost beyond the read limit: the boxes read and the window's own work.
const int kWaitSlackMs = 700;
const char* const kRoleNames[] = {"customer", "staff"};

// The writes of the order window. The slow faults (a lock wait, the server killed or frozen) cost
// a second or more each, so they run on a few actions that write in different ways: a new order
// (header and line in one transaction), a line cell (one statement), an order deleted and an order
// copied (transactions with reads after them).
struct ActionDef {
    const char* name;
    Layout layout;
    bool newOrder;  // starts from a new order in the window, else from the order kOrd shown
    bool forCustomer, forStaff;
    bool slowFaults;
    int lineRow;  // for a change of a line: the grid row (the line number) it changes
    // What the action's rows cost for one role, roughly (its statements, the slow faults): the
    // table runs in parts side by side (tests/CMakeLists.txt), each action of a role in one part,
    // spread by this.
    int cost;
};
const ActionDef kActions[] = {
    {"new order with its first line", kPlain, true, true, true, true, 0, 11},
    {"later line", kPlain, false, true, true, false, 0, 4},
    {"multi-pick, new order", kPlain, true, true, true, false, 0, 8},
    {"multi-pick, later lines", kPlain, false, true, true, false, 0, 7},
    {"product change", kPlain, false, true, true, false, 1, 3},
    {"quantity", kPlain, false, true, true, true, 1, 8},
    {"boxes", kPlain, false, true, true, false, 1, 2},
    {"pieces", kPlain, false, true, true, false, 1, 2},
    {"unit price", kPlain, false, false, true, false, 1, 5},  // the customer's price cell is locked
    {"remark", kPlain, false, true, true, false, 2, 2},
    {"delete line", kPlain, false, true, true, false, 0, 3},
    {"delete order", kPlain, false, true, true, true, 0, 17},
    {"copy order", kPlain, false, true, true, true, 0, 19},
    {"memo", kPlain, false, true, true, false, 0, 1},
    {"state", kPlain, false, true, true, false, 0, 2},
    {"delivery date", kPlain, false, true, true, false, 0, 2},
    {"receiver name", kPlain, false, true, true, false, 0, 2},
    {"receiver from the list", kPlain, false, true, true, false, 0, 2},
    {"post code", kPlain, false, true, true, false, 0, 1},
    {"courier", kPlain, false, true, true, false, 0, 1},
    {"shipping method", kPlain, false, true, true, false, 0, 2},
    {"shipping kind", kDaycare, false, true, true, false, 1, 3},
    {"daycare centre", kDaycare, false, true, true, false, 1, 3},
    {"lens data", kLens, false, true, true, false, 1, 3},
};

const ActionDef* FindAction(const QString& name) {
    for (const ActionDef& a : kActions)
        if (name == QLatin1String(a.name)) return &a;
    return nullptr;
}

// Differences the order window is known to show today, by row (an empty action, or role or fault
// -1, matches any) and kind, named in plain words: a row that shows one is an expected failure
// until it is mended.
struct KnownFault {
    const char* action;
    int role;
    int fault;
    const char* kind;
    const char* what;
};
const std::vector<KnownFault> kKnown = {
    {"quantity", kStaff, kFrozen, "order list",
     "a line write the frozen server answered too late is stored once the server goes on: the window cannot read "
     "the server meanwhile, and its box asks the user to read the orders again"},
};

// The product search answers with one scripted product, or with several picked at once; the site
// search with one scripted site.
struct Finders : controls::FindBoxFinders {
    QStringList product;
    QList<QStringList> more;  // further products of a multi-pick
    QString siteCode, siteName;
    QString FindProduct(const QString&, QString& code, QWidget*, int, bool, bool, const QString&, QWidget*) override {
        QStringList recs{order::MakeProdPickRec(product)};
        for (const QStringList& p : more) recs << order::MakeProdPickRec(p);
        const QString rec = recs.join(QChar(u'\0') + order::ProdPickSeparator());
        code = rec.section(QChar(u'\0'), 0, 0);
        return rec.section(QChar(u'\0'), 1);
    }
    QString FindConstSite(const QString&, QString& code, QWidget*, int, bool, const QString&, QWidget*, bool) override {
        code = siteCode;
        return siteName;
    }
};
Finders* gFinders = nullptr;

// The lens dialog: shows nothing and saves a scripted text when it may edit.
struct LensDialog : QDialog, LensOrderDialog {
    bool editable = false;
    QWidget* Widget() override { return this; }
    void DispData(const QString&, bool canEdit) override { editable = canEdit; }
    QString LensData() const override { return editable ? QStringLiteral("L;-2.00;O'Brien") : QString(); }
    int exec() override { return 0; }
};

// A post-code window that closes itself with its result.
class FakeZip : public shell::ZipCodeForm {
  public:
    FakeZip() { QTimer::singleShot(0, &w_, [this] { w_.close(); }); }
    QWidget* Widget() override { return &w_; }
    QString ResultZipCode() const override { return QStringLiteral("04524"); }
    QString ResultAddress() const override { return QStringLiteral("서울 중구 세종대로 1"); }

  private:
    QWidget w_;
};

// A product as the product search hands it back: its record's fields read from the product tables.
QStringList ProductRecord(const QString& code) {
    return TestServer::Scalar(QStringLiteral("SELECT CONCAT_WS('\\t', m.code, m.name, m.norm, m.bcode, IFNULL(d.saleprice, 0) "
                                             "* 1e0, m.unit, '', m.code2) FROM tallyn_hanbit.product_m m LEFT JOIN "
                                             "tallyn_hanbit.product_d d ON d.pcode = m.code AND d.ocode = 1 WHERE m.code = '%1'")
                                  .arg(code))
        .split(QLatin1Char('\t'));
}

bool IsWrite(const QString& sql) {
    static const QStringList verbs = {QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE"),
                                      QStringLiteral("COMMIT")};
    for (const QString& v : verbs)
        if (sql.trimmed().startsWith(v, Qt::CaseInsensitive)) return true;
    return false;
}

long gMaxOrdNo = 0;

// The orders the tests write, whole (every column but the line's modification time), each with
// its lines in order; numbers of new orders are named by their place. The rows are read plainly,
// the headers and the lines as of one moment, and the text is made here.
QStringList StoredOrders(bool again = false) {
    const QString which = QStringLiteral("ordno IN (%1, %2) OR ordno > %3").arg(kOrd).arg(kRecvOrd).arg(gMaxOrdNo);
    const QList<QList<QStringList>> read = testing::PlainReads::Snapshot(
        {QStringLiteral("SELECT ordno, CASE ordno WHEN %1 THEN 'kOrd' WHEN %2 THEN 'recv' ELSE 'new' END, part, route, "
                        "ordstate, orddate, deldate, ordtime, ocode, ccode, bigo, ucode, regucode, shop_receiver_uname, "
                        "shop_receiver_phone01, shop_receiver_phone02, shop_receiver_zipcode, shop_receiver_address, "
                        "shop_memo, shop_phone02, ask_delivery_type, ask_shipping_type FROM tallyn_hanbit.ordbook_m "
                        "WHERE %3 ORDER BY ordno")
             .arg(kOrd)
             .arg(kRecvOrd)
             .arg(which),
         QStringLiteral("SELECT ordno, seq, parentseq, pcode, pname, pnorm, ordqnt * 1e0, price * 1e0, bigo, unit, "
                        "dovratype, shipping_gubun, nursery_code FROM tallyn_hanbit.ordbook_d WHERE %1 ORDER BY ordno, seq")
             .arg(which)});
    if (read.size() == 2 && !read[0].isEmpty()) {
        QHash<QString, QStringList> lines;  // by order number
        for (const QStringList& d : read[1]) lines[d.value(0)] << testing::PlainReads::Joined(d.mid(1), QLatin1Char('|'));
        QStringList orders;
        for (const QStringList& m : read[0])
            orders << testing::PlainReads::Joined(m.mid(1), QLatin1Char('#')) + QLatin1Char('#') +
                          lines.value(m.value(0)).join(QLatin1Char(';'));
        return orders;
    }
    // The tests' own order is always there: a read of none is read once more, and said.
    qWarning("the stored orders read as none (%s orders of the tests); read again",
             qPrintable(TestServer::Scalar(QStringLiteral("SELECT COUNT(*) FROM tallyn_hanbit.ordbook_m WHERE ordno = %1")
                                               .arg(kOrd))));
    return again ? QStringList() : StoredOrders(true);
}

// The boxes shown so far that tell the user something (questions left out), by what they say.
struct Told {
    int boxes = 0, notStored = 0, maybe = 0;
    bool saved = false, escaped = false;
    QStringList texts;
};
Told WhatWasTold() {
    Told t;
    for (const testing::Box& b : Env().messages->boxes) {
        if (b.buttons() != platform::vbOKOnly) continue;
        t.texts << b.text.left(90).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        const bool storedSaid = b.text.contains(QStringLiteral("완료되었습니다")) || b.text.contains(QStringLiteral("저장되었습니다"));
        // "Stored, but not read again" is a box about a failure that says the change is stored.
        if (storedSaid) t.saved = true;
        if (storedSaid && !b.text.contains(QStringLiteral("다시 조회"))) continue;
        ++t.boxes;
        if (b.text.contains(QStringLiteral("되지 않았습니다"))) ++t.notStored;
        if (b.text.contains(QStringLiteral("확인할 수 없습니다"))) ++t.maybe;
        if (b.text.contains(QStringLiteral("프로그램 수행도중 오류가 발생했습니다"))) t.escaped = true;
    }
    for (const QString& f : Env().messages->floats)
        if (f.contains(QStringLiteral("되었습니다")) || f.contains(QStringLiteral("하였습니다"))) t.saved = true;
    return t;
}

const char* const kTables[] = {"ordbook_m", "ordbook_d", "customer",  "cust_base",
                               "constrt",   "product_d", "product_m", "special_price"};
const char* const kEvents[] = {"INSERT", "UPDATE", "DELETE"};

// Triggers that make the server answer every write to the tables with an error: a refusal
// (SQLSTATE 45000) or a deadlock (1213); off removes them.
enum class Answer { None, Refusal, Deadlock };
// The first call drops every trigger a run before may have left; later calls drop only those made
// since (each costs the server a change of the table's definition).
void SetTriggers(Answer answer, bool orderTablesOnly = false) {
    static bool known = false;
    static QSet<QString> made;
    for (const char* t : kTables)
        for (const char* e : kEvents) {
            const QString name = QStringLiteral("tallyn_hanbit.refuse_%1_%2").arg(QLatin1String(t), QLatin1String(e));
            if (!known || made.remove(name)) TestServer::Exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(name));
            if (answer == Answer::None || (orderTablesOnly && !QByteArray(t).startsWith("ordbook"))) continue;
            made.insert(name);
            const QString signal =
                answer == Answer::Refusal
                    ? QStringLiteral("SQLSTATE '45000' SET MESSAGE_TEXT = 'refused by a test trigger'")
                    : QStringLiteral("SQLSTATE '40001' SET MYSQL_ERRNO = 1213, MESSAGE_TEXT = 'Deadlock found when "
                                     "trying to get lock; try restarting transaction'");
            TestServer::Exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON tallyn_hanbit.%3 FOR EACH ROW SIGNAL %4")
                                 .arg(name, QLatin1String(e), QLatin1String(t), signal));
        }
    known = true;
}
void SetRefusal(bool on) { SetTriggers(on ? Answer::Refusal : Answer::None); }

void SetList(const char* key, const QString& ids) {
    platform::SetConfigValue(QStringLiteral("subscribers"), QString::fromLatin1(key), ids);
}

}  // namespace

class TestWriteFaults : public QObject {
    Q_OBJECT

    FrmMain* m_ = nullptr;
    int role_ = -1, layout_ = -1;  // of the signed-in window
    int cases_ = 0, held_ = 0;
    QString delDate_;  // a later delivery date the delivery-date action types
    QString siteCode_, siteName_;  // a daycare centre of the window's customer
    bool siteAdded_ = false;
    // What one row of the table found, by kind: the cases that showed it.
    QMap<QString, QStringList> diffs_;
    // The clean run of an action for a role: the statements it sends and the orders before and
    // after it.
    struct Clean {
        QStringList statements, before, after;
        QStringList cleanDiffs;  // "window part\n shown\n stored" after the clean run
    };
    QHash<QString, Clean> clean_;
    // The case just checked left the database holding the starting orders unchanged (every
    // column the stored orders compare, which is every column the window and the list show), and
    // the check has read the order list afresh from it: the next start shows the order without
    // putting the orders back and reading the list again, which would give the same. Only after
    // the quick faults, whose statements have all ended when the check reads: a frozen server
    // may still store a write it took in, a killed one comes back from its log, held rows are
    // another client's.
    bool startKept_ = false;
    bool keepable_ = false;  // the fault being run is one of the quick ones

    // Signs in as role with the subscriber switches of layout, unless that window is open:
    // the delivery panel, box handling and the courier combos always; the daycare layout or the
    // lens order by layout.
    bool EnsureWindow(int role, int layout) {
        if (m_ && role_ == role && layout_ == layout) return true;
        testing::CloseAllWindows();
        m_ = nullptr;
        testing::PrepareOrderWindowRun();
        for (const char* opt : {"온주배송정보사용", "ON주문시박스관리"})
            TestServer::Exec(QStringLiteral("REPLACE INTO tallyn_hanbit.options (optname, optvalue) VALUES ('%1', '1')")
                                 .arg(QString::fromUtf8(opt)));
        SetList(lists::kFlagB, QStringLiteral("hanbit_ord"));
        SetList(lists::kIndustry29, layout == kDaycare ? QStringLiteral("hanbit") : QString());
        SetList(lists::kLensOrder, layout == kLens ? QStringLiteral("hanbit") : QString());
        // The connection's time limits, as the [database] settings of config.ini.
        platform::SetConfigValue(QStringLiteral("database"), QStringLiteral("connect_timeout_seconds"), QString::number(kConnectTimeout));
        platform::SetConfigValue(QStringLiteral("database"), QStringLiteral("read_timeout_seconds"), QString::number(kReadTimeout));
        platform::SetConfigValue(QStringLiteral("database"), QStringLiteral("write_timeout_seconds"), QString::number(kWriteTimeout));
        // A write that waits for another client's lock gives up after a second.
        platform::SetConfigValue(QStringLiteral("database"), QStringLiteral("lock_wait_seconds"), QStringLiteral("1"));
        ResetOrders(QStringLiteral("000001"), 1);
        m_ = role == kStaff ? testing::SignInToOrderWindow(QStringLiteral("STAFF1"), QStringLiteral("staff1234"), true)
                            : testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        if (!m_) return false;
        role_ = role;
        layout_ = layout;
        Env().messages->yesToQuestions = true;
        Env().messages->readMs = kBoxReadMs;
        Env().messages->openWhile = [this] { return m_ && m_->ListFollowPending(); };
        FrmMain::gListFollowMs = kListFollowMs;
        // A daycare centre of the window's customer.
        siteCode_ = TestServer::Scalar(QStringLiteral("SELECT MIN(code) FROM tallyn_hanbit.constrt WHERE ccode = '%1'")
                                           .arg(db::gsCustCode));
        if (siteCode_.isEmpty()) {
            TestServer::Exec(QStringLiteral("INSERT INTO tallyn_hanbit.constrt (code, ocode, ccode, constname) VALUES "
                                            "(94, 1, '%1', '시험 어린이집')")
                                 .arg(db::gsCustCode));
            siteAdded_ = true;
            siteCode_ = QStringLiteral("94");
        }
        siteName_ = TestServer::Scalar(
            QStringLiteral("SELECT constname FROM tallyn_hanbit.constrt WHERE code = %1").arg(siteCode_));
        return true;
    }

    void DropOrders() {
        const QString which = QStringLiteral("ordno IN (%1, %2) OR ordno > %3").arg(kOrd).arg(kRecvOrd).arg(gMaxOrdNo);
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_d WHERE ") + which);
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_m WHERE ") + which);
    }

    // The order kOrd of the customer with two lines (in the daycare layout of shipping kind 1),
    // and an order whose delivery receiver the receiver list offers.
    void ResetOrders(const QString& ccode, int part) {
        DropOrders();
        TestServer::Exec(QStringLiteral("INSERT INTO tallyn_hanbit.ordbook_m (ordno, part, route, ordstate, orddate, deldate, "
                                        "ordtime, ocode, ccode, bigo) VALUES (%1, %2, 1, 0, CURDATE(), CURDATE(), "
                                        "'2612140900', 1, '%3', '')")
                             .arg(kOrd)
                             .arg(part)
                             .arg(ccode));
        TestServer::Exec(QStringLiteral("INSERT INTO tallyn_hanbit.ordbook_d (ordno, seq, parentseq, pcode, pname, pnorm, "
                                        "ordqnt, price, bigo, shipping_gubun) VALUES (%1, 1, 1, 'A00001', '가나다 볼펜', "
                                        "'0.5mm 흑색', 10, 1250, '', %2), (%1, 2, 2, 'A00002', 'O''Neil 노트', 'A4', 5, "
                                        "800, '', %2)")
                             .arg(kOrd)
                             .arg(layout_ == kDaycare ? 1 : 0));
        TestServer::Exec(QStringLiteral("INSERT INTO tallyn_hanbit.ordbook_m (ordno, part, route, ordstate, orddate, deldate, "
                                        "ordtime, ocode, ccode, shop_receiver_uname, shop_receiver_phone01, "
                                        "shop_receiver_phone02, shop_receiver_zipcode, shop_receiver_address, shop_memo) "
                                        "VALUES (%1, %2, 1, 4, DATE_SUB(CURDATE(), INTERVAL 40 DAY), '', '2611040900', 1, "
                                        "'%3', 'O''Hara 님', '02-1', '010-2', '06236', '서울 ''강남''', '문앞')")
                             .arg(kRecvOrd)
                             .arg(part)
                             .arg(ccode));
    }

    // Puts the orders back and shows the starting point of an action, the order list read afresh.
    // The window paints what the action and the fault make of it, from the starting point on;
    // the starting point itself, the same in every case, is not painted each time again (the
    // painting is most of the program's own time in a case). Check turns it off again after the
    // case's last paint.
    void Start(bool newOrder) {
        if (db::gConn[0]) db::gConn[0]->SetFaultHook(nullptr);
        m_->setUpdatesEnabled(false);
        QApplication::processEvents();
        const bool kept = std::exchange(startKept_, false);
        if (!kept) ResetOrders(db::gsCustCode, m_->m_ordPart);
        Safely(QStringLiteral("the order shown again"), [this, newOrder, kept] {
            if (!kept) m_->btnQuery_Click();
            m_->ShowOrder(kOrd);
            if (newOrder) m_->btnNew_Click();
        });
        QApplication::processEvents();
        m_->setUpdatesEnabled(true);
        Env().messages->boxes.clear();
        Env().messages->floats.clear();
        Env().messages->answers.clear();
    }

    // The user's action, guarded as the program guards every event: an error that escapes the
    // window's handlers shows the program's error box.
    // The user then pauses: the list row follows what was stored now, so that its reads are
    // among the action's statements in every run, the clean one included.
    void Act(const QString& action) {
        platform::RunGuarded([&] { DoAct(action); });
        QApplication::processEvents();
        m_->FlushListFollow();
    }
    void Safely(const QString& what, const std::function<void()>& f) {
        try {
            f();
        } catch (const platform::AppError& e) {
            Diff(QStringLiteral("an error escaped the window"), what + QStringLiteral(": ") + e.Description());
        }
    }
    void DoAct(const QString& action) {
        FrmMain* m = m_;
        grid::SpreadGrid* d = m->spDetail();
        gFinders->product = ProductRecord(QStringLiteral("A00003"));
        gFinders->more.clear();
        const auto leaveBox = [m](QWidget* box, const std::function<void()>& change) {
            m->activateWindow();
            (void)QTest::qWaitForWindowActive(m);
            box->setFocus(Qt::TabFocusReason);
            change();
            m->htField(3)->setFocus(Qt::TabFocusReason);
            if (box == m->htField(3)) m->htField(5)->setFocus(Qt::TabFocusReason);
        };
        if (action == QLatin1String("new order with its first line") || action == QLatin1String("later line")) {
            testing::TypeProduct(m, QStringLiteral("쌀"));
        } else if (action.startsWith(QLatin1String("multi-pick"))) {
            gFinders->more = {ProductRecord(QStringLiteral("A00001")), ProductRecord(QStringLiteral("A00002"))};
            testing::TypeProduct(m, QStringLiteral("쌀"));
        } else if (action == QLatin1String("product change")) {
            testing::TypeProduct(m, QStringLiteral("쌀"), 1);
        } else if (action == QLatin1String("quantity")) {
            testing::TypeCell(m, dc::Qty, 1, QStringLiteral("7"));
        } else if (action == QLatin1String("boxes")) {
            testing::TypeCell(m, dc::Box, 1, QStringLiteral("2"));
        } else if (action == QLatin1String("pieces")) {
            testing::TypeCell(m, dc::Piece, 1, QStringLiteral("5"));
        } else if (action == QLatin1String("unit price")) {
            // Not kept as the customer's special price: that question is answered No.
            Env().messages->answers = {platform::vbNo};
            testing::TypeCell(m, dc::Price, 1, QStringLiteral("1300"));
        } else if (action == QLatin1String("remark")) {
            testing::TypeCell(m, dc::Remark, 2, QStringLiteral("급히 보내 주세요"));
        } else if (action == QLatin1String("delete line")) {
            d->SetActiveCell(dc::Qty, 1);
            m->btnRecDelDetail_Click();
        } else if (action == QLatin1String("delete order")) {
            m->btnRecDel_Click();
        } else if (action == QLatin1String("copy order")) {
            m->btnOrdCopy_Click();
        } else if (action == QLatin1String("memo")) {
            leaveBox(m->htField(5), [m] { m->htField(5)->setText(QStringLiteral("오후 배송")); });
        } else if (action == QLatin1String("state")) {
            m->optState(1)->click();
        } else if (action == QLatin1String("delivery date")) {
            m->hdField(1)->setText(delDate_);
        } else if (action == QLatin1String("receiver name")) {
            leaveBox(m->htField(7), [m] { m->htField(7)->setText(QStringLiteral("새 받는 분")); });
        } else if (action == QLatin1String("receiver from the list")) {
            int key = 13;
            m->htField(7)->setFocus(Qt::TabFocusReason);
            m->htField_KeyPress(7, key);
        } else if (action == QLatin1String("post code")) {
            m->findChild<QPushButton*>(QStringLiteral("btnZipcode"))->click();
        } else if (action == QLatin1String("courier")) {
            leaveBox(m->cmb_ack_del_type(), [m] { m->cmb_ack_del_type()->setCurrentIndex(4); });
        } else if (action == QLatin1String("shipping method")) {
            leaveBox(m->cmb_ack_ship_type(), [m] { m->cmb_ack_ship_type()->setCurrentIndex(2); });
        } else if (action == QLatin1String("shipping kind")) {
            testing::ReportCellEdit(m, dc::ShipKind, 1, QStringLiteral("2"));
        } else if (action == QLatin1String("daycare centre")) {
            gFinders->siteCode = siteCode_;
            gFinders->siteName = siteName_;
            testing::ReportCellEdit(m, dc::Nursery, 1, siteName_.left(2));
        } else if (action == QLatin1String("lens data")) {
            m->spDetail_ButtonClicked(dc::Remark, 1, 0);
        }
    }

    void Diff(const QString& kind, const QString& detail) { diffs_[kind] << detail; }

    // After a case: all or nothing stored; the boxes true and one for one failure; the window and
    // the order list as they show the database read afresh.
    // otherUser: another client changed the order meanwhile, which the order list shows only
    // when the user reads it again.
    // waitedMs: how long the action went on after the server stopped answering.
    // serverWasAway: the server could not be reached when the box was read (frozen past it, or
    // killed and started again only afterwards): the window keeps what it showed until the
    // user's next action, which the check makes once the server is back.
    void Check(const QString& what, const Clean& c, bool waitedWithoutEnd = false, bool otherUser = false,
               qint64 waitedMs = 0, bool serverWasAway = false) {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        if (db::gConn[0]) db::gConn[0]->SetFaultHook(nullptr);
        ++cases_;
        const int kindsBefore = DiffCount();
        const QStringList now = StoredOrders();
        const bool stored = now == c.after, unchanged = now == c.before;
        if (!stored && !unchanged)
            Diff(QStringLiteral("partly stored"), what + QStringLiteral(": ") + now.join(QStringLiteral(" / ")));
        const Told told = WhatWasTold();
        const QString boxes = what + QStringLiteral(": ") + told.texts.join(QStringLiteral(" // "));
        if (told.boxes > 1) Diff(QStringLiteral("boxes for one failure"), boxes);
        if (unchanged && told.boxes == 0) Diff(QStringLiteral("no box for a change not stored"), what);
        if (unchanged && told.saved) Diff(QStringLiteral("a saved notice for a change not stored"), boxes);
        if (stored && told.notStored > 0) Diff(QStringLiteral("a box says not stored for a stored change"), boxes);
        if (waitedWithoutEnd) Diff(QStringLiteral("waited without end"), what);
        if (told.escaped) Diff(QStringLiteral("an error escaped the window"), boxes);
        // One read limit, the boxes read and a little slack: no second wait (a reconnect) follows.
        if (waitedMs > kReadTimeout * 1000 + kWaitSlackMs)
            Diff(QStringLiteral("waited past the read limit"), what + QStringLiteral(": %1 ms").arg(waitedMs));
        // A follow-up of a stored change only: the special-price question after a stored price.
        if (unchanged)
            for (const testing::Box& b : Env().messages->boxes)
                if (b.text.contains(QStringLiteral("특별단가로 관리하겠습니까")))
                    Diff(QStringLiteral("a follow-up of a change not stored"), what);

        grid::SpreadGrid* d = m_->spDetail();
        if (serverWasAway) {
            // The next action: F4 on the input row, which the window refuses without writing.
            d->SetActiveCell(dc::Qty, d->MaxRows());
            Safely(what + QStringLiteral(", the next action"), [this] { m_->btnRecDelDetail_Click(); });
            for (int i = 0; i < 3; ++i) QApplication::processEvents();
            m_->FlushListFollow();
        }
        // The input row holds nothing half-entered.
        if (!grid::GetCellText(d, dc::PCode, d->MaxRows()).isEmpty())
            Diff(QStringLiteral("the input row keeps a product"), what);
        const long shown = m_->ShownOrdNo();
        const QMap<QString, QString> seen = testing::ShownWindow(m_);
        m_->FlushListFollow();  // the list row follows after a pause: no wait for it here
        const QString listSeen = testing::ShownOrderList(m_);
        Env().messages->boxes.clear();
        // What the case left has been painted; the reads afresh below are not.
        m_->setUpdatesEnabled(false);
        const bool noOrderLines = d->MaxRows() == 1;  // as left by the case, before the reads afresh
        // The list read again shows its last order read afresh, most often the order shown: that
        // order is read once more only when the list shows another.
        Safely(what + QStringLiteral(", the order list read again"), [this] { m_->btnQuery_Click(); });
        const QString listAfresh = testing::ShownOrderList(m_);
        if (shown == 0) {
            if (!noOrderLines) Diff(QStringLiteral("window lines"), what + QStringLiteral(": lines of no stored order"));
        } else {
            if (m_->ShownOrdNo() != shown)
                Safely(what + QStringLiteral(", the order read again"), [this, shown] { m_->ShowOrder(shown); });
            const QMap<QString, QString> afresh = testing::ShownWindow(m_);
            for (auto it = seen.begin(); it != seen.end(); ++it)
                if (afresh.value(it.key()) != it.value())
                    Diff(QStringLiteral("window ") + it.key(), what + QStringLiteral("\n   shown:  ") + it.value() +
                                                                  QStringLiteral("\n   stored: ") + afresh.value(it.key()));
        }
        if (listAfresh != listSeen && !otherUser)
            Diff(QStringLiteral("order list"),
                 what + QStringLiteral("\n   shown:  ") + listSeen + QStringLiteral("\n   stored: ") + listAfresh);
        if (DiffCount() == kindsBefore) ++held_;
        // A case that held and stored nothing leaves the starting orders for the next (startKept_).
        startKept_ = keepable_ && !otherUser && unchanged && DiffCount() == kindsBefore;
    }
    int DiffCount() const {
        int n = 0;
        for (const QStringList& l : diffs_) n += l.size();
        return n;
    }

    // The clean run of an action: its statements and the stored orders before and after.
    const Clean* CleanRun(const QString& action, int role, bool newOrder) {
        const QString key = action + QLatin1Char('|') + QString::number(role);
        if (clean_.contains(key)) return &clean_[key];
        startKept_ = false;
        Start(newOrder);
        Clean c;
        c.before = StoredOrders();
        db::gConn[0]->SetFaultHook([&c](const QString& sql) -> unsigned {
            c.statements << sql;
            return 0;
        });
        Act(action);
        db::gConn[0]->SetFaultHook(nullptr);
        c.after = StoredOrders();
        const Told told = WhatWasTold();
        QStringList differs;
        if (m_->ShownOrdNo() != 0) {
            const QMap<QString, QString> seen = testing::ShownWindow(m_);
            m_->ShowOrder(m_->ShownOrdNo());
            const QMap<QString, QString> afresh = testing::ShownWindow(m_);
            for (auto it = seen.begin(); it != seen.end(); ++it)
                if (afresh.value(it.key()) != it.value())
                    differs << QStringLiteral("window ") + it.key() + QStringLiteral("\n   shown:  ") + it.value() + QStringLiteral("\n   stored: ") +
                                   afresh.value(it.key());
        }
        if (c.after == c.before || told.boxes > 0) {
            qWarning("%s: the clean run failed (%s; boxes: %s)", qPrintable(action),
                     c.after == c.before ? "nothing stored" : "stored", qPrintable(told.texts.join(QStringLiteral(" // "))));
            return nullptr;
        }
        // The window after a clean run that differs from the order read afresh is a difference
        // of every row of the action.
        c.cleanDiffs = differs;
        clean_.insert(key, c);
        return &clean_[key];
    }

    // Where the slow faults strike: the action's first statement, its first write, and where it
    // has a transaction its COMMIT and the statement after it.
    static QList<int> SlowFaultPositions(const Clean& c) {
        QList<int> at{Writes(c).first()};
        if (at.first() != 0) at.prepend(0);
        const int commit = CommitAt(c);
        if (commit >= 0) {
            if (!at.contains(commit)) at << commit;
            if (commit + 1 < c.statements.size()) at << commit + 1;
        }
        return at;
    }

    // Where a clean run's COMMIT is (the first), -1 when it has none.
    static int CommitAt(const Clean& c) {
        for (int i = 0; i < c.statements.size(); ++i)
            if (c.statements[i].trimmed().compare(QLatin1String("COMMIT"), Qt::CaseInsensitive) == 0) return i;
        return -1;
    }

    // The statement indexes of a clean run's writes.
    static QList<int> Writes(const Clean& c) {
        QList<int> w;
        for (int i = 0; i < c.statements.size(); ++i)
            if (IsWrite(c.statements[i])) w << i;
        return w;
    }

    QString CaseName(const QString& action, const QString& how, const Clean& c, int i) const {
        return QStringLiteral("%1, %2 statement %3 (%4)").arg(action, how).arg(i + 1).arg(c.statements.value(i).left(70));
    }

    // Runs the action with hook answering at statement i (counted from the action's first).
    void RunAt(const QString& action, bool newOrder, int i, const std::function<unsigned()>& atI) {
        Start(newOrder);
        int n = 0;
        db::gConn[0]->SetFaultHook([&n, i, &atI](const QString&) -> unsigned { return n++ == i ? atI() : 0u; });
        Act(action);
        db::gConn[0]->SetFaultHook(nullptr);
    }

    void RunFault(const QString& action, bool newOrder, int fault, const Clean& c) {
        keepable_ = fault == kDropped || fault == kSessionKilled || fault == kDeadlockAt || fault == kRefused ||
                    fault == kDeadlock;
        const auto notKept = qScopeGuard([this] {
            keepable_ = false;
            startKept_ = false;
        });
        switch (fault) {
        case kDropped:
            for (int i = 0; i < c.statements.size(); ++i)
                for (const bool afterRun : {false, true}) {
                    if (afterRun && !IsWrite(c.statements[i])) continue;
                    RunAt(action, newOrder, i, [afterRun] { return afterRun ? 2013u | db::cMySQL::kFaultAfterRun : 2013u; });
                    Check(CaseName(action, afterRun ? QStringLiteral("connection lost after") : QStringLiteral("connection lost at"), c, i), c);
                }
            break;
        case kSessionKilled:
            // Before each write: a read is sent again on the new session, as after a lost
            // connection, which the hook's cases cover.
            for (const int i : Writes(c)) {
                RunAt(action, newOrder, i, [] {
                    TestServer::KillSession(static_cast<unsigned long>(db::gConn[0]->thread_id()));
                    return 0u;
                });
                Check(CaseName(action, QStringLiteral("session killed before"), c, i), c);
            }
            break;
        case kDeadlockAt:
            // A deadlock answer to each statement in turn, reads included: before the COMMIT it
            // fails the change, after it a read that shows the stored change.
            for (int i = 0; i < c.statements.size(); ++i) {
                RunAt(action, newOrder, i, [] { return 1213u; });
                Check(CaseName(action, QStringLiteral("deadlock answer at"), c, i), c);
            }
            break;
        case kRefused:
        case kDeadlock: {
            Start(newOrder);
            SetTriggers(fault == kRefused ? Answer::Refusal : Answer::Deadlock, fault == kDeadlock);
            const auto off = qScopeGuard([] { SetTriggers(Answer::None); });
            Act(action);
            SetTriggers(Answer::None);
            Check(action + QStringLiteral(", ") + QLatin1String(kFaultNames[fault]), c);
            break;
        }
        case kLineDeleted: {
            // Another user deleted the line while the window showed it: nothing of the change
            // can be stored.
            Start(newOrder);
            TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_d WHERE ordno = %1 AND seq = %2")
                                 .arg(kOrd)
                                 .arg(FindAction(action)->lineRow));
            Clean gone;
            gone.before = StoredOrders();
            gone.after = QStringList{QStringLiteral("(no stored change)")};
            Act(action);
            Check(action + QStringLiteral(", the line deleted by another user"), gone, false, true);
            break;
        }
        case kLockWait: {
            Start(newOrder);
            std::optional<testing::OrderRowLocks> locks;
            locks.emplace();
            QVERIFY(locks->Held());
            Act(action);
            locks.reset();
            Check(action + QStringLiteral(", another client holds the rows"), c);
            break;
        }
        case kServerKilled: {
            // At the action's first statement and before its first write: a restart costs
            // seconds, and the statements after a write meet a lost connection in the other
            // faults. An action with a transaction also at its COMMIT and at the read after it
            // (the change stored, the server gone before the window could read it): the server
            // is started again while the user reads the box, so that what the window does once
            // the box is read meets a running server.
            const int commit = CommitAt(c);
            const QList<int> at = SlowFaultPositions(c);
            for (const int i : at) {
                bool killed = false, started = false;
                const auto revive = qScopeGuard([&started] {
                    if (!started) TestServer::Start();
                });
                const std::function<bool()> kept = Env().messages->openWhile;
                if (commit >= 0 && i >= commit)
                    Env().messages->openWhile = [&killed, &started, kept] {
                        if (killed && !started) started = TestServer::Start();
                        return kept && kept();
                    };
                const auto restore = qScopeGuard([kept] { Env().messages->openWhile = kept; });
                RunAt(action, newOrder, i, [&killed] {
                    killed = TestServer::Kill();
                    return 0u;
                });
                const bool away = !started;
                if (!started) started = TestServer::Start();
                const QString how = i == commit                  ? QStringLiteral("server killed at")
                                    : commit >= 0 && i > commit      ? QStringLiteral("server killed after the COMMIT, at")
                                                                     : QStringLiteral("server killed before");
                Check(CaseName(action, how, c, i), c, false, false, 0, away);
            }
            break;
        }
        case kFrozen: {
            // At the first write, and at the action's first statement (a line edit's guard read,
            // sent quietly): the user waits one read limit, then reads one box. An action with a
            // transaction also at its COMMIT and at the read after it; there the server goes on
            // while the user reads the box (before it the user has waited one read limit), so
            // that the window finds out what is stored once the box is read.
            const int commit = CommitAt(c);
            const QList<int> at = SlowFaultPositions(c);
            for (const int i : at) {
                std::optional<testing::ThawWatch> watch;
                const auto thaw = qScopeGuard([&watch] {
                    watch.reset();
                    TestServer::Thaw();
                });
                QElapsedTimer since;
                qint64 firstBoxMs = -1;  // how long the user waited for the first box
                const std::function<bool()> kept = Env().messages->openWhile;
                const bool thawWhileRead = commit >= 0 && i >= commit;
                Env().messages->openWhile = [&, kept] {
                    if (firstBoxMs < 0 && since.isValid()) {
                        firstBoxMs = since.elapsed();
                        if (thawWhileRead) TestServer::Thaw();
                    }
                    return kept && kept();
                };
                const auto restore = qScopeGuard([kept] { Env().messages->openWhile = kept; });
                RunAt(action, newOrder, i, [&watch, &since] {
                    TestServer::Freeze();
                    since.start();
                    watch.emplace(kFreezeLimitMs);
                    return 0u;
                });
                const qint64 ms = firstBoxMs >= 0 ? firstBoxMs : since.isValid() ? since.elapsed() : 0;
                const bool waited = watch && watch->Stop();
                TestServer::Thaw();
                Check(CaseName(action, QStringLiteral("server frozen at"), c, i), c, waited, false, ms, !thawWhileRead || firstBoxMs < 0);
            }
            break;
        }
        }
    }

    // Runs a write behind a dialog or a list: the database holds all of it or none, and the
    // write answers "stored" only when it was.
    void RunFaultsOf(const QString& name, const std::function<void()>& reset, const std::function<QString()>& stored,
                     const std::function<bool()>& write) {
        const int casesBefore = cases_;
        const auto report = qScopeGuard([&] { qInfo("%s: %d cases", qPrintable(name), cases_ - casesBefore); });
        reset();
        const QString before = stored();
        QStringList statements;
        db::gConn[0]->SetFaultHook([&](const QString& sql) -> unsigned {
            statements << sql;
            return 0;
        });
        write();
        db::gConn[0]->SetFaultHook(nullptr);
        const QString after = stored();
        QVERIFY2(after != before, qPrintable(name + QStringLiteral(": the clean run stored nothing")));
        const auto check = [&](const QString& what, const std::function<void()>& arrange, const std::function<void()>& undo) {
            reset();
            Env().messages->boxes.clear();
            Env().messages->floats.clear();
            arrange();
            const bool said = write();
            undo();
            db::gConn[0]->SetFaultHook(nullptr);
            QApplication::processEvents();
            ++cases_;
            const QString now = stored();
            QVERIFY2(now == before || now == after, qPrintable(what + QStringLiteral(": partly stored: ") + now));
            QVERIFY2(!said || now == after, qPrintable(what + QStringLiteral(": reported stored, but is not")));
            QVERIFY2(now == after || !WhatWasTold().saved, qPrintable(what + QStringLiteral(": a saved notice")));
            ++held_;
        };
        check(name + QStringLiteral(" refused"), [] { SetRefusal(true); }, [] { SetRefusal(false); });
        for (int i = 0; i < statements.size() && !QTest::currentTestFailed(); ++i)
            for (const bool afterRun : {false, true}) {
                if (afterRun && !IsWrite(statements[i])) continue;
                int n = 0;
                check(QStringLiteral("%1, connection lost %2 statement %3 (%4)")
                          .arg(name, afterRun ? QStringLiteral("after") : QStringLiteral("at"))
                          .arg(i + 1)
                          .arg(statements[i].left(60)),
                      [&, i, afterRun] {
                          db::gConn[0]->SetFaultHook([&n, i, afterRun](const QString&) -> unsigned {
                              return n++ == i ? (afterRun ? 2013u | db::cMySQL::kFaultAfterRun : 2013u) : 0u;
                          });
                      },
                      [] {});
            }
        // What the runs wrote is taken away again: the other test programs share the database.
        reset();
    }

  private slots:
    void initTestCase() {
        shell::SetMainWindowFactory([] { return new FrmMain; });
        auto f = std::make_unique<Finders>();
        gFinders = f.get();
        controls::SetFindBoxFinders(std::move(f));
        SetLensOrderDialogFactory([] { return new LensDialog; });
        SetRecvListOpener([](QWidget*, std::function<void(const QString&)> onPick) { onPick(QString::number(kRecvOrd)); });
        shell::SetZipCodeFormFactory([] { return new FakeZip; });
        if (!TestServer::Promised()) return;
        // A server found down (left so by an earlier program, or gone by itself) is started again.
        QVERIFY2(TestServer::Answers(), "the test server was promised but does not answer");
        SetRefusal(false);
        QVERIFY(TestServer::ProcessId() > 0);
        gMaxOrdNo = TestServer::Scalar(QStringLiteral("SELECT IFNULL(MAX(ordno), 0) FROM tallyn_hanbit.ordbook_m "
                                                      "WHERE ordno NOT IN (%1, %2)").arg(kOrd).arg(kRecvOrd)).toLong();
        QVERIFY(gMaxOrdNo < kRecvOrd);
        delDate_ = TestServer::Scalar(QStringLiteral("SELECT DATE_ADD(CURDATE(), INTERVAL 9 DAY)"));
        QVERIFY(EnsureWindow(kCustomer, kPlain));
    }
    void cleanupTestCase() {
        testing::CloseAllWindows();
        controls::SetFindBoxFinders(nullptr);
        SetLensOrderDialogFactory(nullptr);
        SetRecvListOpener(nullptr);
        shell::SetZipCodeFormFactory(nullptr);
        if (!TestServer::Promised()) return;
        TestServer::Thaw();
        SetRefusal(false);
        DropOrders();
        if (siteAdded_) TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.constrt WHERE code = 94"));
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.options"));
        qInfo("fault cases run: %d, held: %d", cases_, held_);
    }
    void init() { REQUIRE_SERVER(); }

    void otherWrites_data() {
        QTest::addColumn<QString>("write");
        for (const char* w : {"customer registration", "site registration", "confirmation mark", "purchase price",
                              "standard price", "special price"})
            QTest::newRow(w) << QString::fromLatin1(w);
    }
    void otherWrites() {
        QFETCH(QString, write);
        QVERIFY(m_);
        const auto scalar = [](const QString& sql) { return TestServer::Scalar(sql); };
        const auto exec = [](const QString& sql) { TestServer::Exec(sql); };
        if (write == QLatin1String("customer registration")) {
            // The customer row and its opening balances, one for each closed month.
            const QString ours = QStringLiteral("(SELECT code FROM tallyn_hanbit.customer WHERE loginid = 'SAEHAN')");
            RunFaultsOf(
                write,
                [&] {
                    exec(QStringLiteral("DELETE FROM tallyn_hanbit.cust_base WHERE ccode IN (SELECT code FROM "
                                        "tallyn_hanbit.customer WHERE loginid = 'SAEHAN')"));
                    exec(QStringLiteral("DELETE FROM tallyn_hanbit.customer WHERE loginid = 'SAEHAN'"));
                },
                [&] {
                    return scalar(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM tallyn_hanbit.customer WHERE loginid "
                                                 "= 'SAEHAN'), '/', (SELECT COUNT(*) FROM tallyn_hanbit.cust_base WHERE "
                                                 "ccode IN %1))")
                                      .arg(ours));
                },
                [] {
                    selection::NewCustomer c;
                    c.compname = QStringLiteral("(주)새한상사 시험");
                    c.compalias = QStringLiteral("새한 시험");
                    c.loginid = QStringLiteral("saehan");
                    c.loginpwd = QStringLiteral("pw12");
                    c.compsn = QStringLiteral("220-81-62517");
                    return selection::SaveNewCustomer(c, db::giOCode, QDate(2026, 12, 14)).saved;
                });
        } else if (write == QLatin1String("site registration")) {
            RunFaultsOf(
                write, [&] { exec(QStringLiteral("DELETE FROM tallyn_hanbit.constrt WHERE constname = '시험 현장'")); },
                [&] { return scalar(QStringLiteral("SELECT COUNT(*) FROM tallyn_hanbit.constrt WHERE constname = '시험 현장'")); },
                [] {
                    selection::ConstRecord r;
                    r.ccode = QStringLiteral("000001");
                    r.constname = QStringLiteral("시험 현장");
                    return db::ExecSQL(selection::ConstInsertSql(int(db::giOCode), r)) >= 1;
                });
        } else if (write == QLatin1String("confirmation mark")) {
            RunFaultsOf(
                write, [&] { ResetOrders(db::gsCustCode, m_->m_ordPart); },
                [&] { return scalar(QStringLiteral("SELECT GROUP_CONCAT(confirm ORDER BY seq) FROM tallyn_hanbit.ordbook_d "
                                                   "WHERE ordno = %1").arg(kOrd)); },
                [&] {
                    return reports::RecSave(QStringLiteral("A00001"), scalar(QStringLiteral("SELECT CURDATE()")), 1, 1);
                });
        } else if (write == QLatin1String("purchase price")) {
            // The product's prices in every office, kept aside and put back before each run.
            exec(QStringLiteral("DROP TABLE IF EXISTS tallyn_hanbit.t_prices_kept"));
            exec(QStringLiteral("CREATE TABLE tallyn_hanbit.t_prices_kept AS SELECT ocode, buyprice, saleprice FROM "
                                "tallyn_hanbit.product_d WHERE pcode = 'A00001'"));
            RunFaultsOf(
                write,
                [&] {
                    exec(QStringLiteral("UPDATE tallyn_hanbit.product_d d JOIN tallyn_hanbit.t_prices_kept k ON d.ocode = "
                                        "k.ocode SET d.buyprice = k.buyprice, d.saleprice = k.saleprice WHERE d.pcode = "
                                        "'A00001'"));
                },
                [&] { return scalar(QStringLiteral("SELECT GROUP_CONCAT(buyprice ORDER BY ocode) FROM tallyn_hanbit.product_d WHERE pcode = 'A00001'")); },
                [] { return reports::UpdateBuyPrice(QStringLiteral("A00001"), QStringLiteral("777")); });
            exec(QStringLiteral("DROP TABLE tallyn_hanbit.t_prices_kept"));
        } else if (write == QLatin1String("standard price")) {
            const QString price = scalar(QStringLiteral("SELECT saleprice FROM tallyn_hanbit.product_d WHERE pcode = 'A00001' AND ocode = 1"));
            const QString stamp = scalar(QStringLiteral("SELECT IFNULL(QUOTE(lastmodify), 'NULL') FROM tallyn_hanbit.product_m WHERE code = 'A00001'"));
            RunFaultsOf(
                write,
                [&] {
                    exec(QStringLiteral("UPDATE tallyn_hanbit.product_d SET saleprice = %1 WHERE pcode = 'A00001' AND ocode = 1").arg(price));
                    exec(QStringLiteral("UPDATE tallyn_hanbit.product_m SET lastmodify = %1 WHERE code = 'A00001'").arg(stamp));
                },
                [&] {
                    // The sale prices in every office and the product's stamp, read plainly.
                    const QList<QList<QStringList>> read = testing::PlainReads::Snapshot(
                        {QStringLiteral("SELECT ocode, saleprice FROM tallyn_hanbit.product_d WHERE pcode = 'A00001' ORDER BY ocode"),
                         QStringLiteral("SELECT IFNULL(lastmodify, '-') FROM tallyn_hanbit.product_m WHERE code = 'A00001'")});
                    QStringList prices;
                    for (const QStringList& r : read.value(0)) prices << testing::PlainReads::Joined(r, QLatin1Char(':'));
                    return prices.join(QLatin1Char(',')) + QLatin1Char('/') + read.value(1).value(0).value(0);
                },
                [&] {
                    double p = 1777;
                    QString code = QStringLiteral("A00001");
                    int kind = 1;
                    m_->SaveStandardPrice(p, code, kind);
                    return false;  // says nothing either way
                });
        } else if (write == QLatin1String("special price")) {
            RunFaultsOf(
                write, [&] { exec(QStringLiteral("DELETE FROM tallyn_hanbit.special_price WHERE pcode = 'A00001' AND ccode = '000001'")); },
                [&] { return scalar(QStringLiteral("SELECT IFNULL(GROUP_CONCAT(amount), '-') FROM tallyn_hanbit.special_price "
                                                   "WHERE pcode = 'A00001' AND ccode = '000001'")); },
                [&] {
                    QString date = QStringLiteral("2026-12-14"), code = QStringLiteral("A00001"), cust = QStringLiteral("000001");
                    double amount = 1111;
                    int kind = 1;
                    m_->SaveSpecialPrice(date, amount, code, cust, kind);
                    return false;
                });
        }
    }

    // Every write of the order window, for each role, under each fault.
    void writes_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("role");
        QTest::addColumn<int>("fault");
        // The actions of each role, in the order they run (one sign-in for each role and layout);
        // a run that is one part of the table takes the actions of its part.
        QList<QPair<int, const ActionDef*>> groups;
        QList<double> costs;
        for (const int role : {kCustomer, kStaff})
            for (const int layout : {kPlain, kDaycare, kLens})
                for (const ActionDef& a : kActions)
                    if (a.layout == layout && (role == kStaff ? a.forStaff : a.forCustomer)) {
                        groups << qMakePair(role, &a);
                        costs << a.cost;
                    }
        const QList<bool> mine = testing::TablePart::OfThisRun().Takes(costs);
        for (int g = 0; g < groups.size(); ++g)
            if (mine[g]) {
                const int role = groups[g].first;
                const ActionDef& a = *groups[g].second;
                for (int fault = kDropped; fault <= kFrozen; ++fault) {
                    if (fault >= kLockWait && !a.slowFaults) continue;
                    if (fault == kLineDeleted && a.lineRow == 0) continue;
                    QTest::addRow("%s, %s, %s", a.name, kRoleNames[role], kFaultNames[fault])
                        << QString::fromLatin1(a.name) << role << fault;
                }
            }
    }
    void writes() {
        QFETCH(QString, action);
        QFETCH(int, role);
        QFETCH(int, fault);
        const ActionDef* a = FindAction(action);
        QVERIFY(a);
        QVERIFY(EnsureWindow(role, a->layout));
        diffs_.clear();
        const Clean* c = CleanRun(action, role, a->newOrder);
        QVERIFY2(c, "the action without a fault did not store its change whole, or the window did not show it");
        for (const QString& d : c->cleanDiffs)
            Diff(d.section(QLatin1Char('\n'), 0, 0), action + QStringLiteral(" without a fault\n") + d.section(QLatin1Char('\n'), 1));
        const int casesBefore = cases_, heldBefore = held_;
        QElapsedTimer took;
        took.start();
        RunFault(action, a->newOrder, fault, *c);
        qInfo("%d cases, %d held, %lld ms", cases_ - casesBefore, held_ - heldBefore, took.elapsed());

        // The differences known today, each an expected failure until it is mended; then every
        // other one.
        for (const KnownFault& k : kKnown) {
            const QString kind = QString::fromLatin1(k.kind);
            if ((*k.action && action != QLatin1String(k.action)) || (k.role >= 0 && k.role != role) ||
                (k.fault >= 0 && k.fault != fault) || !diffs_.contains(kind))
                continue;
            const QStringList seen = diffs_.take(kind);
            QEXPECT_FAIL("", k.what, Continue);
            QVERIFY2(seen.isEmpty(), qPrintable(kind + QStringLiteral(" (") + QString::number(seen.size()) +
                                                QStringLiteral(" cases):\n  ") + seen.mid(0, 3).join(QStringLiteral("\n  "))));
        }
        QStringList rest;
        for (auto it = diffs_.begin(); it != diffs_.end(); ++it)
            rest << it.key() + QStringLiteral(" (") + QString::number(it.value().size()) + QStringLiteral(" cases):\n  ") +
                        it.value().mid(0, 3).join(QStringLiteral("\n  "));
        QVERIFY2(rest.isEmpty(), qPrintable(rest.join(QLatin1Char('\n'))));
    }

    // A line edit reads the closing time together with its other checks; when the options table
    // has no row for it yet, the option is read the usual way, which creates the row.
    void closingOptionRowCreatedByLineEdit_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("quantity") << "quantity";
        QTest::newRow("later line") << "later line";
    }
    void closingOptionRowCreatedByLineEdit() {
        QFETCH(QString, action);
        QVERIFY(EnsureWindow(kCustomer, kPlain));
        const Clean* c = CleanRun(action, kCustomer, false);
        QVERIFY(c);
        Start(false);
        const QString rows = QStringLiteral("SELECT COUNT(*) FROM tallyn_hanbit.options WHERE optname = '온주마감시간'");
        QVERIFY(TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.options WHERE optname = '온주마감시간'")));
        QCOMPARE(TestServer::Scalar(rows), QStringLiteral("0"));
        Act(action);
        QCOMPARE(WhatWasTold().boxes, 0);
        QCOMPARE(TestServer::Scalar(rows), QStringLiteral("1"));
        QCOMPARE(StoredOrders(), c->after);
    }
};

// The program's own application object, which turns an error that escapes an event handler into
// its error box, as it does for the user; the server the table froze or killed is left running.
ORDAVO_FAULT_TABLE_MAIN(TestWriteFaults)
#include "tst_writefaults.moc"
