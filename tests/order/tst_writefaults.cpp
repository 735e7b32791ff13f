// Every write of the order entry window, for a customer and for staff, under faults made the way
// they happen: the connection lost at each statement the action sends (before the statement
// reached the server and, for writes, after the server carried it out), the session killed from
// the server at each statement, the server refusing the write (a trigger), a deadlock answer, a
// lock wait and a deadlock answered to each statement in turn (the reads after a COMMIT
// included), a second client holding the rows until the lock wait ends, the server process
// killed, and the server frozen past the read limit. The last two strike where a dead or hung
// server matters most: the action's first statement, the end of each of its writes (a COMMIT, or
// a write of its own), the first read after it and the first read of the whole order list after
// it; the server comes back while the user reads the box, and in another case only after the box
// has been answered.
// Every box and question stays open a while with the event loop running, as while a person reads
// it, so that what the program does on its own meanwhile (the order list's follow read, the
// window's reread) happens inside the case. After each case the database holds all of the change
// or none of it (or what the action's box says it stopped at), the whole window (header, state
// buttons, every shown cell of the lines, totals, credit) equals the window showing the order read
// afresh, an order the action stored anew is the one shown, the order list equals the list read
// afresh, and the boxes are one true box for one failure.
//
// Differences are gathered per row of the table and reported together at its end, each under a
// kind ("partly stored", "window lines", "boxes for one failure", ...), so that one row reports
// every kind of difference it shows.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QPlainTextEdit>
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
#include "order/OrderState.h"
#include "order/OrderWindows.h"
#include "order/SubscriberLists.h"
#include "platform/AppError.h"
#include "platform/Application.h"
#include "platform/Config.h"
#include "platform/Messages.h"
#include "platform/NumberFormat.h"
#include "reports/OrdRemainEdits.h"
#include "select/CustConstWindows.h"
#include "select/CustRegistration.h"
#include "select/FrmConst_save.h"
#include "select/FrmConst_sel.h"
#include "select/modFindPick.h"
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
const long kLaterOrd = 9330;  // an order the order list shows after every other

// The connection's time limits in the test's config.ini, in seconds: short, so that a frozen
// server costs the test little.
const int kConnectTimeout = 1, kReadTimeout = 1, kWriteTimeout = 1;
// How long a frozen server is left frozen before the test thaws it, so that a client that would
// wait without end lets the case end: far past the limits above. A case is judged by the waits that
// ran out (db::cMySQL::WaitsRunOut), which a busy machine does not change: one read limit before
// the box, and at most one connect limit after it (the look-up once the box is read).
const int kFreezeLimitMs = 15000;
const long kWaitsBeforeBox = 1, kWaitsInCase = 2;
// How long the window is given to read what is stored on its own once the server is back.
const int kSettleMs = 5000;

enum Role { kCustomer, kStaff };
// The subscriber switches and the starting order of a sign-in: the plain window, the daycare
// columns, the lens order, and a subscriber of the one-id list whose order kOrd is submitted
// (신청), so that a change of it sends it back to 작성.
enum Layout { kPlain, kDaycare, kLens, kSubmitted };
enum Fault {
    kDropped,
    kSessionKilled,
    kRefused,
    kDeadlock,
    kDeadlockAt,
    kLockWaitAt,
    kLineDeleted,
    kLockWait,
    kServerKilledBackInBox,
    kServerKilledBackAfter,
    kFrozenBackInBox,
    kFrozenBackAfter
};
const char* const kFaultNames[] = {"connection lost",
                                   "session killed",
                                   "refused",
                                   "deadlock",
                                   "deadlock at each statement",
                                   "lock wait at each statement",
                                   "line deleted elsewhere",
                                   "lock wait",
                                   "server killed, back while the box is read",
                                   "server killed, back after the box",
                                   "server frozen, back while the box is read",
                                   "server frozen, back after the box"};
// How many places of an action one row of a slow fault takes: a row of a killed server costs about
// three seconds a place.
const int kSlowPlacesPerRow = 3;
bool BackInBox(int fault) { return fault == kServerKilledBackInBox || fault == kFrozenBackInBox; }
// How long a box stays open (the event loop running) before it is answered, and the order list's
// follow pause, shortened. A box then stays open while the list's follow is still to come (its
// pause, and the pauses before each read made again), so that every box is read past it however
// late its timer fires, and no longer.
const int kBoxReadMs = 1, kListFollowMs = 2;
const char* const kRoleNames[] = {"customer", "staff"};

// The writes of the order window.
struct ActionDef {
    const char* name;
    Layout layout;
    bool newOrder;  // starts from a new order in the window, else from the order kOrd shown
    bool forCustomer, forStaff;
    int lineRow;  // for a change of a line: the grid row (the line number) it changes
    // What the action's rows cost, roughly: the statements of its clean run, and the places
    // where the slow faults strike (SlowFaultPositions). The table runs in parts side by side
    // (tests/CMakeLists.txt), its rows spread by what they cost.
    int statements, slowAt;
    // Where the action may stop between nothing and all of it, as its box then says: the writes
    // that are actions of their own after the first (a site saved in its dialog before the line
    // takes it, a price kept beyond the line after the line), or a submitted order sent back to
    // 작성 before its line is written.
    enum Stops { kAllOrNothing, kSiteFirst, kPriceFollowUps, kStateFirst } stops;
};
const ActionDef kActions[] = {
    {"new order with its first line", kPlain, true, true, true, 0, 14, 4, ActionDef::kAllOrNothing},
    {"later line", kPlain, false, true, true, 0, 10, 3, ActionDef::kAllOrNothing},
    {"multi-pick, new order", kPlain, true, true, true, 0, 24, 4, ActionDef::kAllOrNothing},
    {"multi-pick, later lines", kPlain, false, true, true, 0, 20, 3, ActionDef::kAllOrNothing},
    {"product change", kPlain, false, true, true, 1, 7, 3, ActionDef::kAllOrNothing},
    {"quantity", kPlain, false, true, true, 1, 4, 3, ActionDef::kAllOrNothing},
    {"boxes", kPlain, false, true, true, 1, 4, 3, ActionDef::kAllOrNothing},
    {"pieces", kPlain, false, true, true, 1, 4, 3, ActionDef::kAllOrNothing},
    {"unit price", kPlain, false, false, true, 1, 6, 3, ActionDef::kAllOrNothing},  // the customer's price cell is locked
    {"unit price, kept as standard and special price", kPlain, false, false, true, 1, 12, 7, ActionDef::kPriceFollowUps},
    {"remark", kPlain, false, true, true, 2, 3, 3, ActionDef::kAllOrNothing},
    {"delete line", kPlain, false, true, true, 0, 5, 3, ActionDef::kAllOrNothing},
    {"delete order", kPlain, false, true, true, 0, 21, 3, ActionDef::kAllOrNothing},
    {"copy order", kPlain, false, true, true, 0, 31, 3, ActionDef::kAllOrNothing},
    {"memo", kPlain, false, true, true, 0, 3, 2, ActionDef::kAllOrNothing},
    {"state", kPlain, false, true, true, 0, 6, 2, ActionDef::kAllOrNothing},
    {"delivery date", kPlain, false, true, true, 0, 4, 2, ActionDef::kAllOrNothing},
    {"order date", kPlain, false, true, true, 0, 4, 2, ActionDef::kAllOrNothing},
    {"receiver name", kPlain, false, true, true, 0, 3, 2, ActionDef::kAllOrNothing},
    {"receiver from the list", kPlain, false, true, true, 0, 4, 2, ActionDef::kAllOrNothing},
    {"post code", kPlain, false, true, true, 0, 3, 2, ActionDef::kAllOrNothing},
    {"courier", kPlain, false, true, true, 0, 3, 2, ActionDef::kAllOrNothing},
    {"shipping method", kPlain, false, true, true, 0, 3, 2, ActionDef::kAllOrNothing},
    {"shipping kind", kDaycare, false, true, true, 1, 7, 3, ActionDef::kAllOrNothing},
    {"daycare centre", kDaycare, false, true, true, 1, 9, 3, ActionDef::kAllOrNothing},
    {"daycare centre, site changed in its dialog", kDaycare, false, true, true, 1, 15, 5, ActionDef::kSiteFirst},
    {"lens data", kLens, false, true, true, 1, 6, 3, ActionDef::kAllOrNothing},
    {"quantity, submitted order", kSubmitted, false, true, true, 1, 8, 6, ActionDef::kStateFirst},
};

// The actions that store an order anew: the window shows it once it is stored.
bool CreatesOrder(const QString& action) {
    return action == QLatin1String("new order with its first line") || action == QLatin1String("multi-pick, new order") ||
           action == QLatin1String("copy order");
}

// Run with ORDAVO_TEST_ENGINE=MyISAM, the table runs on order and customer tables that cannot roll
// back (the default engine of MySQL 5.0 and 5.1): its multi-statement actions only, each of which
// may then stop between nothing and all of it. The tables are altered before the first sign-in
// and put back at the end.
const char* const kEngineTables[] = {"ordbook_m", "ordbook_d", "customer", "cust_base"};
bool KeepingEngine() {
    return qEnvironmentVariable("ORDAVO_TEST_ENGINE").compare(QLatin1String("MyISAM"), Qt::CaseInsensitive) == 0;
}
// The actions of more than one write in a transaction: a new order with its lines, a copy, an
// order's delete, the daycare propagation (and the customer registration among the other writes).
bool MultiStatement(const QString& action) {
    return action.startsWith(QLatin1String("multi-pick")) || action == QLatin1String("new order with its first line") ||
           action == QLatin1String("copy order") ||
           action == QLatin1String("delete order") || action == QLatin1String("shipping kind") ||
           action == QLatin1String("daycare centre");
}
// Whether a box says that part of the change is stored, or that what is stored cannot be told.
bool PartSaid(const QString& text) {
    return text.contains(QStringLiteral("일부만 저장되었습니다")) || text.contains(QStringLiteral("일부는 저장되었으나"));
}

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
    {"quantity", kStaff, kFrozenBackAfter, "order list",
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
    // The site search window itself, worked by the test, in place of the scripted site.
    std::function<QString(QString& code, QWidget* anchor, int hPos, bool silent, const QString& param, QWidget* owner,
                          bool pickOnly)>
        siteSearch;
    QString FindConstSite(const QString&, QString& code, QWidget* anchor, int hPos, bool silent, const QString& param,
                          QWidget* owner, bool pickOnly) override {
        if (siteSearch) return siteSearch(code, anchor, hPos, silent, param, owner, pickOnly);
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

// The read of the whole order list (not the follow read of one order's row).
bool IsWholeListRead(const QString& sql) {
    return sql.trimmed().startsWith(QLatin1String("SELECT m.orddate, m.ordno, m.ordstate"), Qt::CaseInsensitive) &&
           !sql.contains(QLatin1String(" AND m.ordno = "));
}

long gMaxOrdNo = 0;
QString gCust;  // the customer of the window's orders

// What the actions write beside the orders, each an entry of the stored state under its name:
// the customer's sites (a site's dialog), and the first line's product's standard price and the
// customer's special price for it (a staff unit price kept beyond the line).
const char* const kBesideOrders[] = {"site", "standard price", "special price"};

// The orders the tests write, whole (every column but the line's modification time), each with
// its lines in order, and what the actions write beside them; numbers of new orders are named by
// their place. The rows are read plainly, all as of one moment, and the text is made here.
QStringList StoredOrders(bool again = false) {
    const QString which = QStringLiteral("ordno IN (%1, %2) OR ordno > %3").arg(kOrd).arg(kRecvOrd).arg(gMaxOrdNo);
    const QList<QList<QStringList>> read = testing::PlainReads::Snapshot(
        {QStringLiteral("SELECT ordno, CASE ordno WHEN %1 THEN 'kOrd' WHEN %2 THEN 'recv' WHEN %4 THEN 'later' ELSE 'new' END, part, route, "
                        "ordstate, orddate, deldate, ordtime, ocode, ccode, bigo, ucode, regucode, shop_receiver_uname, "
                        "shop_receiver_phone01, shop_receiver_phone02, shop_receiver_zipcode, shop_receiver_address, "
                        "shop_memo, shop_phone02, ask_delivery_type, ask_shipping_type FROM tallyn_hanbit.ordbook_m "
                        "WHERE %3 ORDER BY ordno")
             .arg(kOrd)
             .arg(kRecvOrd)
             .arg(which)
             .arg(kLaterOrd),
         QStringLiteral("SELECT ordno, seq, parentseq, pcode, pname, pnorm, ordqnt * 1e0, price * 1e0, bigo, unit, "
                        "dovratype, shipping_gubun, nursery_code FROM tallyn_hanbit.ordbook_d WHERE %1 ORDER BY ordno, seq")
             .arg(which),
         QStringLiteral("SELECT code, ocode, ccode, constname, startdate, overdate, bigo, charge2, con_tel, con_fax FROM "
                        "tallyn_hanbit.constrt WHERE ccode = '%1' ORDER BY code")
             .arg(gCust),
         QStringLiteral("SELECT d.ocode, d.saleprice * 1e0, d.buyprice * 1e0, m.lastmodify, m.lastucode FROM "
                        "tallyn_hanbit.product_d d JOIN tallyn_hanbit.product_m m ON m.code = d.pcode WHERE d.pcode = "
                        "'A00001' ORDER BY d.ocode"),
         QStringLiteral("SELECT part, sdate, amount * 1e0 FROM tallyn_hanbit.special_price WHERE pcode = 'A00001' AND "
                        "ccode = '%1' ORDER BY part, sdate")
             .arg(gCust)});
    if (read.size() == 5 && !read[0].isEmpty()) {
        QHash<QString, QStringList> lines;  // by order number
        for (const QStringList& d : read[1]) lines[d.value(0)] << testing::PlainReads::Joined(d.mid(1), QLatin1Char('|'));
        QStringList orders;
        for (const QStringList& m : read[0])
            orders << testing::PlainReads::Joined(m.mid(1), QLatin1Char('#')) + QLatin1Char('#') +
                          lines.value(m.value(0)).join(QLatin1Char(';'));
        for (int k = 0; k < 3; ++k) {
            QStringList rows;
            for (const QStringList& r : read[2 + k]) rows << testing::PlainReads::Joined(r, QLatin1Char(':'));
            orders << QLatin1String(kBesideOrders[k]) + QLatin1Char('|') + rows.join(QLatin1Char(','));
        }
        return orders;
    }
    // The tests' own order is always there: a read of none is read once more, and said.
    qWarning("the stored orders read as none (%s orders of the tests); read again",
             qPrintable(TestServer::Scalar(QStringLiteral("SELECT COUNT(*) FROM tallyn_hanbit.ordbook_m WHERE ordno = %1")
                                               .arg(kOrd))));
    return again ? QStringList() : StoredOrders(true);
}

// Of a stored state (StoredOrders), what it holds under a name: "orders", or one of kBesideOrders.
QString PartOf(const QString& entry) {
    for (const char* k : kBesideOrders)
        if (entry.startsWith(QLatin1String(k) + QLatin1Char('|'))) return QLatin1String(k);
    return QStringLiteral("orders");
}
// The stored state base with the parts named taken from the state from.
QStringList Mixed(const QStringList& base, const QStringList& from, const QStringList& parts) {
    QStringList mixed;
    for (const QString& part : QStringList{QStringLiteral("orders"), QStringLiteral("site"), QStringLiteral("standard price"),
                                           QStringLiteral("special price")})
        for (const QString& e : parts.contains(part) ? from : base)
            if (PartOf(e) == part) mixed << e;
    return mixed;
}

// The number of the newest order the tests stored anew (a new order, a copy), 0 when there is none.
long NewestNewOrder() {
    return TestServer::Scalar(QStringLiteral("SELECT IFNULL(MAX(ordno), 0) FROM tallyn_hanbit.ordbook_m WHERE ordno > %1 "
                                             "AND ordno NOT IN (%2, %3, %4)")
                                  .arg(gMaxOrdNo)
                                  .arg(kOrd)
                                  .arg(kRecvOrd)
                                  .arg(kLaterOrd))
        .toLong();
}

// The boxes shown so far that tell the user something (questions left out), by what they say.
struct Told {
    int boxes = 0, notStored = 0, maybe = 0;
    bool saved = false, escaped = false;
    QStringList texts;
};
Told WhatWasTold() {
    Told t;
    bool promised = false;
    for (const testing::Box& b : Env().messages->boxes) {
        if (b.buttons() != platform::vbOKOnly) continue;
        t.texts << b.text.left(90).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        // A dialog's box that promises a check of its own is followed by what the check found:
        // that box and its answer tell one failure.
        if (std::exchange(promised, false)) continue;
        promised = b.text.contains(QStringLiteral("다시 확인합니다"));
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
    int notMade_ = 0;  // reads of a clean run that a faulted run did not make (retryAfterFailedRead)
    QString delDate_;  // a later delivery date the delivery-date action types
    QString ordDate_;  // an earlier order date the order-date action types
    QString siteCode_, siteName_;  // a daycare centre of the window's customer
    bool siteAdded_ = false;
    const ActionDef* act_ = nullptr;  // the action of the row under way
    int rowRole_ = kCustomer;  // and the role it runs for
    bool keptBeside_ = false;  // what the actions write beside the orders is kept, to be put back
    // What the standard price option was last set to, by the stops of the action it was set for.
    ActionDef::Stops keptPriceOption_ = ActionDef::kAllOrNothing;
    // What one row of the table found, by kind: the cases that showed it.
    QMap<QString, QStringList> diffs_;
    // The clean run of an action for a role: the statements it sends and the orders before and
    // after it.
    struct Clean {
        QStringList statements, before, after;
        // The states between before and after where the action may stop, its box saying so.
        QList<QStringList> stops;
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
        SetDates();
        for (const char* opt : {"온주배송정보사용", "ON주문시박스관리"})
            TestServer::Exec(QStringLiteral("REPLACE INTO tallyn_hanbit.options (optname, optvalue) VALUES ('%1', '1')")
                                 .arg(QString::fromUtf8(opt)));
        SetList(lists::kFlagB, QStringLiteral("hanbit_ord"));
        SetList(lists::kIndustry29, layout == kDaycare ? QStringLiteral("hanbit") : QString());
        SetList(lists::kLensOrder, layout == kLens ? QStringLiteral("hanbit") : QString());
        SetList(lists::kOneId, layout == kSubmitted ? QStringLiteral("hanbit_ord") : QString());
        // A staff unit price is kept as the customer's special price when the user says so; as the
        // standard price only where the action sets it (ResetOrders). Set here, so that no action's
        // first read of them adds their rows.
        for (const auto& [opt, value] : {std::pair{"특별단가사용", "1"}, std::pair{"기초단가변경_수발주0", "0"},
                                         std::pair{"기초단가변경_수발주1", "0"}})
            TestServer::Exec(QStringLiteral("REPLACE INTO tallyn_hanbit.options (optname, optvalue) VALUES ('%1', '%2')")
                                 .arg(QString::fromUtf8(opt), QLatin1String(value)));
        keptPriceOption_ = ActionDef::kAllOrNothing;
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
        gCust = db::gsCustCode;
        // Daycare centres of the window's customer: two, so that the site search shows its list
        // (one site found is taken without it).
        for (const int code : {94, 95})
            if (TestServer::Scalar(QStringLiteral("SELECT COUNT(*) FROM tallyn_hanbit.constrt WHERE ccode = '%1'")
                                       .arg(gCust))
                    .toInt() < 2) {
                TestServer::Exec(QStringLiteral("INSERT INTO tallyn_hanbit.constrt (code, ocode, ccode, constname) VALUES "
                                                "(%1, 1, '%2', '시험 어린이집 %1')")
                                     .arg(code)
                                     .arg(gCust));
                siteAdded_ = true;
            }
        siteCode_ = TestServer::Scalar(QStringLiteral("SELECT MIN(code) FROM tallyn_hanbit.constrt WHERE ccode = '%1'")
                                           .arg(gCust));
        siteName_ = TestServer::Scalar(
            QStringLiteral("SELECT constname FROM tallyn_hanbit.constrt WHERE code = %1").arg(siteCode_));
        return true;
    }

    void DropOrders() {
        const QString which = QStringLiteral("ordno IN (%1, %2) OR ordno > %3").arg(kOrd).arg(kRecvOrd).arg(gMaxOrdNo);
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_d WHERE ") + which);
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_m WHERE ") + which);
    }

    // The order kOrd of the customer with two lines (in the daycare layout of shipping kind 1;
    // submitted in the one-id layout), an order whose delivery receiver the receiver list offers,
    // and the received order kLaterOrd, kept (no delivery date) and dated tomorrow: the list shows
    // it last, after every order the actions store, so that a window that shows the list's last
    // order in place of the one it should show is seen. What the actions write beside the orders
    // is put back too.
    void ResetOrders(const QString& ccode, int part) {
        DropOrders();
        TestServer::Exec(QStringLiteral("INSERT INTO tallyn_hanbit.ordbook_m (ordno, part, route, ordstate, orddate, deldate, "
                                        "ordtime, ocode, ccode, bigo) VALUES (%1, %2, 1, %4, CURDATE(), CURDATE(), "
                                        "'2612140900', 1, '%3', '')")
                             .arg(kOrd)
                             .arg(part)
                             .arg(ccode)
                             .arg(layout_ == kSubmitted ? 1 : 0));
        TestServer::Exec(QStringLiteral("INSERT INTO tallyn_hanbit.ordbook_d (ordno, seq, parentseq, pcode, pname, pnorm, "
                                        "ordqnt, price, bigo, shipping_gubun) VALUES (%1, 1, 1, 'A00001', '가나다 볼펜', "
                                        "'0.5mm 흑색', 10, 1250, '', %2), (%1, 2, 2, 'A00002', 'O''Neil 노트', 'A4', 5, "
                                        "800, '', %2)")
                             .arg(kOrd)
                             .arg(layout_ == kDaycare ? 1 : 0));
        const ActionDef::Stops stops = act_ ? act_->stops : ActionDef::kAllOrNothing;
        PutBackBeside(ccode);
        // The standard price is kept from a unit price only in the action that says so.
        if (act_ && stops != keptPriceOption_) {
            TestServer::Exec(QStringLiteral("REPLACE INTO tallyn_hanbit.options (optname, optvalue) VALUES ('%1', '%2')")
                                 .arg(QStringLiteral("기초단가변경_수발주") + QString::number(part))
                                 .arg(stops == ActionDef::kPriceFollowUps ? 1 : 0));
            keptPriceOption_ = stops;
        }
        InsertOtherOrders(ccode, part);
    }
    void PutBackBeside(const QString& ccode) {
        if (keptBeside_) {
            TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.constrt WHERE code IN (SELECT code FROM "
                                            "tallyn_hanbit.t_kept_sites)"));
            TestServer::Exec(QStringLiteral("INSERT INTO tallyn_hanbit.constrt SELECT * FROM tallyn_hanbit.t_kept_sites"));
            for (const char* t : {"product_d", "product_m"}) {
                TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.%1 WHERE %2 = 'A00001'")
                                     .arg(QLatin1String(t), QLatin1String(t[8] == 'd' ? "pcode" : "code")));
                TestServer::Exec(QStringLiteral("INSERT INTO tallyn_hanbit.%1 SELECT * FROM tallyn_hanbit.t_kept_%1")
                                     .arg(QLatin1String(t)));
            }
            TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.special_price WHERE pcode = 'A00001' AND ccode = '%1'")
                                 .arg(ccode));
        }
    }
    void InsertOtherOrders(const QString& ccode, int part) {
        TestServer::Exec(QStringLiteral("INSERT INTO tallyn_hanbit.ordbook_m (ordno, part, route, ordstate, orddate, deldate, "
                                        "ordtime, ocode, ccode, shop_receiver_uname, shop_receiver_phone01, "
                                        "shop_receiver_phone02, shop_receiver_zipcode, shop_receiver_address, shop_memo) "
                                        "VALUES (%1, %2, 1, 4, DATE_SUB(CURDATE(), INTERVAL 40 DAY), '', '2611040900', 1, "
                                        "'%3', 'O''Hara 님', '02-1', '010-2', '06236', '서울 ''강남''', '문앞')")
                             .arg(kRecvOrd)
                             .arg(part)
                             .arg(ccode));
        TestServer::Exec(QStringLiteral("INSERT INTO tallyn_hanbit.ordbook_m (ordno, part, route, ordstate, orddate, deldate, "
                                        "ordtime, ocode, ccode, bigo) VALUES (%1, %2, 1, 2, DATE_ADD(CURDATE(), INTERVAL 1 "
                                        "DAY), '', '2612150800', 1, '%3', '')")
                             .arg(kLaterOrd)
                             .arg(part)
                             .arg(ccode));
        TestServer::Exec(QStringLiteral("INSERT INTO tallyn_hanbit.ordbook_d (ordno, seq, parentseq, pcode, pname, pnorm, "
                                        "ordqnt, price, bigo) VALUES (%1, 1, 1, 'A00002', 'O''Neil 노트', 'A4', 3, 800, '')")
                             .arg(kLaterOrd));
    }

    // Puts the orders back and shows the starting point of an action, the order list read afresh.
    // The window paints what the action and the fault make of it, from the starting point on;
    // the starting point itself, the same in every case, is not painted each time again (the
    // painting is most of the program's own time in a case). Check turns it off again after the
    // case's last paint.
    // beforeShow runs once the list is read, before the order is shown (and a new one begun).
    void Start(bool newOrder, const std::function<void()>& beforeShow = {}) {
        if (db::gConn[0]) db::gConn[0]->SetFaultHook(nullptr);
        m_->setUpdatesEnabled(false);
        QApplication::processEvents();
        const bool kept = std::exchange(startKept_, false);
        if (!kept) ResetOrders(db::gsCustCode, m_->m_ordPart);
        Safely(QStringLiteral("the order shown again"), [this, newOrder, kept, &beforeShow] {
            if (!kept) m_->btnQuery_Click();
            if (beforeShow) beforeShow();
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
        } else if (action == QLatin1String("unit price, kept as standard and special price")) {
            // The option keeps it as the standard price (a price of its own: one equal to the
            // standard price changes no row); the question is answered Yes.
            testing::TypeCell(m, dc::Price, 1, QStringLiteral("1350"));
        } else if (action == QLatin1String("quantity, submitted order")) {
            // The question whether the submitted order may go back to 작성 is answered Yes.
            testing::TypeCell(m, dc::Qty, 1, QStringLiteral("7"));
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
            leaveBox(m->htField(5), [m] { m->htField(5)->txtBox()->setText(QStringLiteral("오후 배송")); });
        } else if (action == QLatin1String("state")) {
            m->optState(1)->click();
        } else if (action == QLatin1String("delivery date")) {
            m->hdField(1)->setText(delDate_);
        } else if (action == QLatin1String("order date")) {
            m->hdField(0)->setText(ordDate_);
        } else if (action == QLatin1String("receiver name")) {
            leaveBox(m->htField(7), [m] { m->htField(7)->txtBox()->setText(QStringLiteral("새 받는 분")); });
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
        } else if (action == QLatin1String("daycare centre, site changed in its dialog")) {
            gFinders->siteSearch = [this](QString& code, QWidget* anchor, int hPos, bool silent, const QString& param,
                                          QWidget* owner, bool pickOnly) {
                return WorkSiteSearch(code, anchor, hPos, silent, param, owner, pickOnly);
            };
            const auto real = qScopeGuard([] { gFinders->siteSearch = nullptr; });
            testing::ReportCellEdit(m, dc::Nursery, 1, siteName_.left(2));
        } else if (action == QLatin1String("lens data")) {
            m->spDetail_ButtonClicked(dc::Remark, 1, 0);
        }
    }

    // The site search as the user works it from the daycare cell: the customer's sites listed, 수정
    // on the window's site opens its dialog, a memo typed and saved. A site whose save was stored
    // is then picked for the line; after a save that was not, the user closes the dialog and the
    // search, and the line keeps its centre.
    QString WorkSiteSearch(QString& code, QWidget* anchor, int hPos, bool silent, const QString& param, QWidget* owner,
                           bool pickOnly) {
        bool searchDone = false, dialogDone = false, saved = false;
        // Each window is looked for by a timer of its own: a timer does not fire again while its
        // own call runs, and the dialog opens inside the search window's call.
        QTimer searchPoll, dialogPoll;
        for (QTimer* t : {&searchPoll, &dialogPoll}) t->setInterval(5);
        QObject::connect(&dialogPoll, &QTimer::timeout, &dialogPoll, [&] {
            auto* d = qobject_cast<selection::FrmConst_save*>(QApplication::activeModalWidget());
            if (!d || dialogDone) return;
            dialogDone = true;
            d->txtBigo->setPlainText(QStringLiteral("오전 등원 O'Brien"));
            d->btnSave->click();
            saved = !d->isVisible() && d->result() == QDialog::Accepted;
            if (d->isVisible()) d->close();
        });
        QObject::connect(&searchPoll, &QTimer::timeout, &searchPoll, [&] {
            auto* w = qobject_cast<selection::FrmConst_sel*>(QApplication::activeModalWidget());
            if (!w || searchDone) return;
            searchDone = true;
            const auto select = [w, this] {
                for (int r = 1; r <= w->spList->MaxRows(); ++r)
                    if (w->spList->Model()->Text(selection::kConstColCode, r) == siteCode_) w->spList->SetActiveCell(1, r);
            };
            select();
            w->btnRecEdit_Click();
            if (saved) {
                select();
                w->btnSel->click();
            } else {
                w->close();
            }
        });
        searchPoll.start();
        dialogPoll.start();
        const QString rest = selection::FindConstSite(QString(), code, anchor, hPos, silent, param, owner, pickOnly);
        searchPoll.stop();
        dialogPoll.stop();
        if (!searchDone && !code.isEmpty()) Diff(QStringLiteral("the site search"), QStringLiteral("a site taken without the list"));
        return rest;
    }

    void Diff(const QString& kind, const QString& detail) { diffs_[kind] << detail; }

    // The dates the date actions type, from the day of the sign-in (the window's clock is set to
    // the server's date then).
    void SetDates() {
        const QDate day = Env().clock->now.date();
        delDate_ = day.addDays(9).toString(Qt::ISODate);
        ordDate_ = day.addDays(-1).toString(Qt::ISODate);
    }

    // The window's clock (the test's, set to the server's date at the sign-in) stands still while
    // the server's runs on. The cases compare what they leave with the clean run of their day, whose
    // orders carry the server's date, and the window compares the two clocks' dates whenever it
    // clears an order's header: a case runs whole within the day of its sign-in and its clean run.
    bool SameDay() {
        return m_ && TestServer::Scalar(QStringLiteral("SELECT CURDATE()")) ==
                         Env().clock->now.date().toString(Qt::ISODate);
    }
    // After the server's midnight: a new sign-in takes the new date, and the clean runs are made
    // again.
    void NewDay() {
        qInfo("the server's day is not the window's: signing in again on the new day");
        testing::CloseAllWindows();
        m_ = nullptr;
        role_ = layout_ = -1;
        clean_.clear();
        startKept_ = false;
    }
    // The clean run of the row's action (act_, rowRole_) on the server's day, made again when it
    // ran into the next day. nullptr when the window cannot sign in or the clean run failed.
    const Clean* TodaysClean() {
        for (;;) {
            if (m_ && !SameDay()) NewDay();
            if (!EnsureWindow(rowRole_, act_->layout)) return nullptr;
            const Clean* c = CleanRun(QString::fromLatin1(act_->name), rowRole_, act_->newOrder);
            if (SameDay()) return c;
            NewDay();
        }
    }
    // One case of the row against the clean run of its day: a case the server's midnight ran into
    // (its orders put back on one day and checked on the next, or its window's clock a day behind
    // the server's) is dropped with what it found and run again, whole, on the new day. However
    // slow the machine, no case is judged across a midnight.
    void OneCase(const std::function<void(const Clean&)>& run) {
        for (;;) {
            const Clean* c = TodaysClean();
            if (!c) {
                Diff(QStringLiteral("clean run"), QStringLiteral("on a new day the window did not sign in again, or the action without a fault failed"));
                return;
            }
            const QMap<QString, QStringList> found = diffs_;
            const int cases = cases_, held = held_;
            run(*c);
            if (SameDay()) return;
            qInfo("the case ran into the server's next day: it runs again");
            diffs_ = found;
            cases_ = cases;
            held_ = held;
        }
    }

    // After a case: all or nothing stored; the boxes true and one for one failure; the window and
    // the order list as they show the database read afresh.
    // otherUser: another client changed the order meanwhile, which the order list shows only
    // when the user reads it again.
    // waitsBeforeBox: the waits for the server that ran out before the first box was shown.
    // serverWasAway: the server could not be reached when the box was read (frozen past it, or
    // killed and started again only afterwards): the window keeps what it showed until the
    // user's next action, which the check makes once the server is back.
    void Check(const QString& what, const Clean& c, bool waitedWithoutEnd = false, bool otherUser = false,
               long waitsBeforeBox = 0, bool serverWasAway = false) {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        // The window reads what is stored on its own once the server answers again (the server is
        // back by now): it is given a few seconds for it.
        QElapsedTimer settling;
        settling.start();
        while (m_->SettlePending() && settling.elapsed() < kSettleMs) QTest::qWait(10);
        if (db::gConn[0]) db::gConn[0]->SetFaultHook(nullptr);
        ++cases_;
        const int kindsBefore = DiffCount();
        const QStringList now = StoredOrders();
        const bool stored = now == c.after, unchanged = now == c.before, stopped = c.stops.contains(now);
        const Told told = WhatWasTold();
        // On tables that cannot roll back, a failure after a stored write leaves that write: the
        // one box says part is stored (or that it cannot tell), and the window and the list below
        // show what is stored.
        bool partSaid = false;
        for (const testing::Box& b : Env().messages->boxes) partSaid = partSaid || PartSaid(b.text);
        const bool keptPart = KeepingEngine() && !stored && !unchanged && !stopped && (partSaid || told.maybe > 0);
        if (!stored && !unchanged && !stopped && !keptPart)
            Diff(QStringLiteral("partly stored"), what + QStringLiteral(": ") + now.join(QStringLiteral(" / ")) +
                                                      QStringLiteral("\n   told: ") + told.texts.join(QStringLiteral(" // ")));
        // "Part of it is not stored" is said only where that is so; "the rest cannot be told" may
        // come with all of it stored (the answer to its last write lost).
        bool partlySaid = false;
        for (const testing::Box& b : Env().messages->boxes)
            partlySaid = partlySaid || b.text.contains(QStringLiteral("일부만 저장되었습니다"));
        if ((partSaid && unchanged) || (partlySaid && stored))
            Diff(QStringLiteral("a box says part is stored"), what + QStringLiteral(": ") + told.texts.join(QStringLiteral(" // ")));
        const QString boxes = what + QStringLiteral(": ") + told.texts.join(QStringLiteral(" // "));
        if (told.boxes > 1) Diff(QStringLiteral("boxes for one failure"), boxes);
        if (unchanged && told.boxes == 0) Diff(QStringLiteral("no box for a change not stored"), what);
        if (stopped && told.texts.isEmpty()) Diff(QStringLiteral("no box for a change stored in part"), what);
        // Stored in part: a box that says the change is stored says too what of it is not.
        if (stopped)
            for (const testing::Box& b : Env().messages->boxes) {
                const bool storedSaid =
                    b.text.contains(QStringLiteral("완료되었습니다")) || b.text.contains(QStringLiteral("저장되었습니다"));
                const bool restSaid = b.text.contains(QStringLiteral("일부만")) || b.text.contains(QStringLiteral("못했습니다")) ||
                                      b.text.contains(QStringLiteral("되지 않았습니다")) ||
                                      b.text.contains(QStringLiteral("확인할 수 없습니다"));
                if (b.buttons() == platform::vbOKOnly && storedSaid && !restSaid)
                    Diff(QStringLiteral("a box says stored for a change stored in part"), boxes);
            }
        if (unchanged && told.saved && !partSaid) Diff(QStringLiteral("a saved notice for a change not stored"), boxes);
        if (stored && told.notStored > 0) Diff(QStringLiteral("a box says not stored for a stored change"), boxes);
        if (waitedWithoutEnd) Diff(QStringLiteral("waited without end"), what);
        if (told.escaped) Diff(QStringLiteral("an error escaped the window"), boxes);
        // One read limit, then the box: no second wait (a reconnect) comes before it.
        if (waitsBeforeBox > kWaitsBeforeBox)
            Diff(QStringLiteral("waited past the read limit"),
                 what + QStringLiteral(": %1 waits ran out before the box").arg(waitsBeforeBox));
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
        // An order the action stored anew is the one shown, once the window has read again.
        // So is the part of one that tables which cannot roll back kept, its box saying so.
        if (CreatesOrder(act_ ? QString::fromLatin1(act_->name) : QString()) && (stored || (keptPart && partSaid)) &&
            m_->ShownOrdNo() != NewestNewOrder())
            Diff(QStringLiteral("the new order not shown"),
                 what + QStringLiteral(": shows %1, stored %2").arg(m_->ShownOrdNo()).arg(NewestNewOrder()));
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
        if (CreatesOrder(action) && m_->ShownOrdNo() != NewestNewOrder())
            differs << QStringLiteral("the new order not shown\n   shows %1, stored %2").arg(m_->ShownOrdNo()).arg(NewestNewOrder());
        c.stops = Stops(*FindAction(action), c.before, c.after, true);
        // The window after a clean run that differs from the order read afresh is a difference
        // of every row of the action.
        c.cleanDiffs = differs;
        clean_.insert(key, c);
        return &clean_[key];
    }

    // The states between before and after (the clean run's) where the action may stop, its box
    // saying so: a site stored in its dialog before the line takes it; a unit price stored in
    // the line before it is kept as the standard price, and before it is kept as the special
    // price; a submitted order sent back to 작성 before its line is written. Without laterToo,
    // only the stops before the line's write.
    static QList<QStringList> Stops(const ActionDef& a, const QStringList& before, const QStringList& after, bool laterToo) {
        switch (a.stops) {
            case ActionDef::kAllOrNothing:
                break;
            case ActionDef::kSiteFirst:
                return {Mixed(before, after, {QStringLiteral("site")})};
            case ActionDef::kPriceFollowUps:
                if (!laterToo) break;
                return {Mixed(before, after, {QStringLiteral("orders")}),
                        Mixed(before, after, {QStringLiteral("orders"), QStringLiteral("standard price")})};
            case ActionDef::kStateFirst: {
                QStringList reset = before;
                for (QString& e : reset)
                    if (e.startsWith(QLatin1String("kOrd#"))) {
                        QStringList fields = e.split(QLatin1Char('#'));
                        fields[3] = QString::number(kStateDraft);
                        e = fields.join(QLatin1Char('#'));
                    }
                return {reset};
            }
        }
        return {};
    }

    // The places of a slow fault's row: its run of kSlowPlacesPerRow, the last row's run all the
    // places left (rows: how many places the table expected).
    static QList<int> SlowFaultPlaces(const Clean& c, int slowRow, int expected) {
        const QList<int> all = SlowFaultPositions(c);
        const int rows = std::max(1, (expected + kSlowPlacesPerRow - 1) / kSlowPlacesPerRow);
        const int from = slowRow * kSlowPlacesPerRow;
        return all.mid(from, slowRow + 1 == rows ? -1 : kSlowPlacesPerRow);
    }

    // Where the slow faults strike: the action's first statement; the end of each of its writes
    // (a COMMIT, or a write outside a transaction), where the change is made or lost; the first
    // read after each, the change made and the window about to show it; and the first read of the
    // whole order list after each (an order that enters or leaves the list), which the action's
    // one box tells too.
    static QList<int> SlowFaultPositions(const Clean& c) {
        QList<int> at{0};
        const auto add = [&at](int i) {
            if (i >= 0 && !at.contains(i)) at << i;
        };
        bool inTransaction = false;
        for (int i = 0; i < c.statements.size(); ++i) {
            const QString s = c.statements[i].trimmed();
            const bool commit = s.compare(QLatin1String("COMMIT"), Qt::CaseInsensitive) == 0;
            if (s.startsWith(QLatin1String("START TRANSACTION"), Qt::CaseInsensitive)) inTransaction = true;
            if (commit || s.startsWith(QLatin1String("ROLLBACK"), Qt::CaseInsensitive)) inTransaction = false;
            if (!commit && (inTransaction || !IsWrite(s))) continue;
            add(i);
            for (int j = i + 1; j < c.statements.size(); ++j)
                if (c.statements[j].trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)) {
                    add(j);
                    break;
                }
            for (int j = i + 1; j < c.statements.size(); ++j)
                if (IsWholeListRead(c.statements[j])) {
                    add(j);
                    break;
                }
        }
        std::sort(at.begin(), at.end());
        return at;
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
        if (db::gConn[0]) db::gConn[0]->SetFaultHook(nullptr);
    }

    // slowRow: of a slow fault, which run of kSlowPlacesPerRow places the row takes. Each case runs
    // through OneCase, against the clean run of its day; the statements and the places of the
    // slow faults are those of the clean run the row started with (a clean run made again on a
    // new day sends the same).
    void RunFault(const QString& action, bool newOrder, int fault, int slowRow) {
        const Clean* first = TodaysClean();
        QVERIFY(first);
        const QStringList statements = first->statements;
        const QList<int> slowAt = SlowFaultPlaces(*first, slowRow, FindAction(action)->slowAt);
        keepable_ = fault == kDropped || fault == kSessionKilled || fault == kDeadlockAt || fault == kLockWaitAt ||
                    fault == kRefused || fault == kDeadlock;
        const auto notKept = qScopeGuard([this] {
            keepable_ = false;
            startKept_ = false;
        });
        switch (fault) {
        case kDropped:
            for (int i = 0; i < statements.size(); ++i)
                for (const bool afterRun : {false, true}) {
                    if (afterRun && !IsWrite(statements[i])) continue;
                    OneCase([&](const Clean& c) {
                        RunAt(action, newOrder, i, [afterRun] { return afterRun ? 2013u | db::cMySQL::kFaultAfterRun : 2013u; });
                        Check(CaseName(action, afterRun ? QStringLiteral("connection lost after") : QStringLiteral("connection lost at"), c, i), c);
                    });
                }
            break;
        case kSessionKilled:
            // Before each statement, reads included: the statement meets a session that is gone.
            for (int i = 0; i < statements.size(); ++i)
                OneCase([&](const Clean& c) {
                    RunAt(action, newOrder, i, [] {
                        TestServer::KillSession(static_cast<unsigned long>(db::gConn[0]->thread_id()));
                        return 0u;
                    });
                    Check(CaseName(action, QStringLiteral("session killed before"), c, i), c);
                });
            break;
        case kDeadlockAt:
        case kLockWaitAt:
            // A deadlock or a lock wait answered to each statement in turn, reads included:
            // before the COMMIT it fails the change, after it a read that shows the stored change.
            for (int i = 0; i < statements.size(); ++i)
                OneCase([&](const Clean& c) {
                    const unsigned answer = fault == kDeadlockAt ? 1213u : 1205u;
                    RunAt(action, newOrder, i, [answer] { return answer; });
                    Check(CaseName(action, fault == kDeadlockAt ? QStringLiteral("deadlock answer at")
                                                                : QStringLiteral("lock wait answer at"),
                                   c, i),
                          c);
                });
            break;
        case kRefused:
        case kDeadlock:
            OneCase([&](const Clean& c) {
                Start(newOrder);
                SetTriggers(fault == kRefused ? Answer::Refusal : Answer::Deadlock, fault == kDeadlock);
                const auto off = qScopeGuard([] { SetTriggers(Answer::None); });
                Act(action);
                SetTriggers(Answer::None);
                Check(action + QStringLiteral(", ") + QLatin1String(kFaultNames[fault]), c);
            });
            break;
        case kLineDeleted:
            // Another user deleted the line while the window showed it: nothing of the change
            // can be stored.
            OneCase([&](const Clean& c) {
                Start(newOrder);
                TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_d WHERE ordno = %1 AND seq = %2")
                                     .arg(kOrd)
                                     .arg(FindAction(action)->lineRow));
                Clean gone;
                gone.before = StoredOrders();
                gone.after = QStringList{QStringLiteral("(no stored change)")};
                gone.stops = Stops(*FindAction(action), gone.before, c.after, false);
                Act(action);
                Check(action + QStringLiteral(", the line deleted by another user"), gone, false, true);
            });
            break;
        case kLockWait:
            OneCase([&](const Clean& c) {
                Start(newOrder);
                std::optional<testing::OrderRowLocks> locks;
                locks.emplace();
                QVERIFY(locks->Held());
                Act(action);
                locks.reset();
                Check(action + QStringLiteral(", another client holds the rows"), c);
            });
            break;
        case kServerKilledBackInBox:
        case kServerKilledBackAfter: {
            // The server is started again while the user reads the box, so that what the window
            // does once the box is read meets a running server; or only after the box has been
            // read, so that the window keeps what it showed until the user's next action.
            const bool inBox = BackInBox(fault);
            for (const int i : slowAt)
                OneCase([&](const Clean& c) {
                    bool killed = false, started = false;
                    const auto revive = qScopeGuard([&started] {
                        if (!started) TestServer::Start();
                    });
                    const std::function<bool()> kept = Env().messages->openWhile;
                    if (inBox)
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
                    Check(CaseName(action, QStringLiteral("server killed at"), c, i), c, false, false, 0, away);
                });
            break;
        }
        case kFrozenBackInBox:
        case kFrozenBackAfter: {
            // The user waits one read limit, then reads one box. The server goes on while the user
            // reads it, so that the window finds out what is stored once the box is read; or only
            // after it has been read, so that the window keeps what it showed until the user's
            // next action.
            const bool inBox = BackInBox(fault);
            for (const int i : slowAt)
                OneCase([&](const Clean& c) {
                    std::optional<testing::ThawWatch> watch;
                    const auto thaw = qScopeGuard([&watch] {
                        watch.reset();
                        TestServer::Thaw();
                    });
                    bool frozen = false;
                    long waitsAtFreeze = 0;
                    long waitsBeforeBox = -1;  // the waits that ran out before the first box
                    unsigned long session = 0;
                    const std::function<bool()> kept = Env().messages->openWhile;
                    Env().messages->openWhile = [&, kept] {
                        if (waitsBeforeBox < 0 && frozen) {
                            waitsBeforeBox = db::cMySQL::WaitsRunOut() - waitsAtFreeze;
                            if (inBox) TestServer::Thaw();
                        }
                        return kept && kept();
                    };
                    const auto restore = qScopeGuard([kept] { Env().messages->openWhile = kept; });
                    RunAt(action, newOrder, i, [&watch, &frozen, &waitsAtFreeze, &session] {
                        session = static_cast<unsigned long>(db::gConn[0]->thread_id());
                        TestServer::Freeze();
                        frozen = true;
                        waitsAtFreeze = db::cMySQL::WaitsRunOut();
                        watch.emplace(kFreezeLimitMs);
                        return 0u;
                    });
                    const bool boxShown = waitsBeforeBox >= 0;
                    const long waits = frozen ? db::cMySQL::WaitsRunOut() - waitsAtFreeze : 0;
                    const bool waited = (watch && watch->Stop()) || waits > kWaitsInCase;
                    TestServer::Thaw();
                    // The server carries out what it had taken in once it goes on: the frozen
                    // session ends once it has (the client gave the connection up). The check
                    // reads after it.
                    if (IsWrite(c.statements.value(i))) testing::faults::FaultRun::WaitForSessionEnd(session);
                    Check(CaseName(action, QStringLiteral("server frozen at"), c, i), c, waited, false,
                          boxShown ? waitsBeforeBox : waits, !inBox || !boxShown);
                });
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
            // Tables that cannot roll back keep what was written before a failure; the box says so.
            bool partSaid = false, partlySaid = false;
            for (const testing::Box& b : Env().messages->boxes) {
                partSaid = partSaid || PartSaid(b.text);
                partlySaid = partlySaid || b.text.contains(QStringLiteral("일부만 저장되었습니다"));
            }
            const bool keptPart = KeepingEngine() && (partSaid || WhatWasTold().maybe > 0);
            QVERIFY2(now == before || now == after || keptPart,
                     qPrintable(what + QStringLiteral(": partly stored: ") + now + QStringLiteral(" // ") +
                                WhatWasTold().texts.join(QStringLiteral(" // "))));
            // "Part of it is not stored" only where that is so; "the rest cannot be told" may
            // come with all of it stored (the answer to its last write lost).
            QVERIFY2(!(partSaid && now == before) && !(partlySaid && now == after),
                     qPrintable(what + QStringLiteral(": a box says part is stored: ") + now + QStringLiteral(" // ") +
                                WhatWasTold().texts.join(QStringLiteral(" // "))));
            QVERIFY2(!said || now == after, qPrintable(what + QStringLiteral(": reported stored, but is not")));
            QVERIFY2(now == after || partSaid || !WhatWasTold().saved, qPrintable(what + QStringLiteral(": a saved notice")));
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

    // A staff user chooses the window's customer again, which reads the customer's office,
    // charge, balances and credit limit (the customer's own sign-in has nothing to choose).
    void ChooseCustomerAgain() {
        if (rowRole_ != kStaff) return;
        m_->fbCust()->setCode(gCust);
        bool found = true;
        m_->fbCust_AfterFind(found);
    }

    // The user pauses before the next action: what the window does on its own once a box is
    // read (the list row's follow, the end of a failure's quiet time) has run meanwhile.
    void UserPause() {
        QElapsedTimer t;
        t.start();
        do QTest::qWait(5);
        while ((platform::FollowUpErrorsSuppressed() || m_->ListFollowPending()) && t.elapsed() < 2000);
    }

    // One case of retryAfterFailedRead: the server away from statement i of the showing step or
    // of the action, the action tried while it is away, and again once it is back. The read is
    // found by its text (and how many times that text was sent before it): a run may leave out a
    // read a clean run made (a value read once and kept), and then cannot fail it.
    void RetryAfterAway(const QString& action, const Clean& c, bool inAction, const QStringList& statements, int i,
                        const QString& what) {
        const QString sql = statements[i];
        const int occurrence = int(std::count(statements.begin(), statements.begin() + i, sql));
        testing::SessionAway away;
        if (!away.Usable()) return Diff(QStringLiteral("no session account"), what);
        startKept_ = false;
        if (inAction) {
            Start(act_->newOrder);
            away.Arm(sql, occurrence);
        } else {
            Start(act_->newOrder, [this, &away, &sql, occurrence] {
                away.Arm(sql, occurrence);
                ChooseCustomerAgain();
            });
        }
        // The user tries while the server is away: nothing is stored, and one box says which read
        // could not be made. (A stored order the showing step could not read is not shown, nor is
        // a staff user's customer it could not read: the window offers nothing to change then.)
        const bool tryWhileAway = inAction || (act_->newOrder && !(rowRole_ == kStaff && db::gsCustCode.isEmpty()));
        Env().messages->boxes.clear();
        if (tryWhileAway) {
            UserPause();
            Env().messages->boxes.clear();
            Act(action);
        }
        if (db::gConn[0]) db::gConn[0]->SetFaultHook(nullptr);
        const bool made = away.Away();
        const QStringList whileAway = StoredOrders();
        const Told told = WhatWasTold();
        const QString boxes = what + QStringLiteral(": ") + told.texts.join(QStringLiteral(" // "));
        away.Back();
        if (!made) {
            ++notMade_;
            return;
        }
        ++cases_;
        const int before = DiffCount();
        if (whileAway != c.before)
            Diff(QStringLiteral("stored while the server was away"), what + QStringLiteral(": ") + whileAway.join(QStringLiteral(" / ")));
        if (tryWhileAway && told.boxes != 1) Diff(QStringLiteral("boxes while the server was away"), boxes);
        for (const testing::Box& b : Env().messages->boxes)
            if (tryWhileAway && b.buttons() == platform::vbOKOnly && b.text.trimmed() == db::Action::NotStoredText().trimmed())
                Diff(QStringLiteral("a refusal that names no read"), boxes);
        // The server is back; the user shows the order again where the window shows none, and
        // tries again.
        UserPause();
        if (rowRole_ == kStaff && db::gsCustCode.isEmpty())
            Safely(what + QStringLiteral(", the customer chosen again"), [this] {
                ChooseCustomerAgain();
                m_->ShowOrder(kOrd);
                if (act_->newOrder) m_->btnNew_Click();
            });
        if (!act_->newOrder && m_->ShownOrdNo() == 0)
            Safely(what + QStringLiteral(", the order shown again"), [this] { m_->ShowOrder(kOrd); });
        Env().messages->boxes.clear();
        Act(action);
        const QStringList now = StoredOrders();
        const QString retryBoxes = WhatWasTold().texts.join(QStringLiteral(" // "));
        if (now != c.after) {
            QStringList only, missing;
            for (const QString& e : now)
                if (!c.after.contains(e)) only << e;
            for (const QString& e : c.after)
                if (!now.contains(e)) missing << e;
            Diff(QStringLiteral("stored after the retry differs from a clean run"),
                 what + QStringLiteral("\n   stored: ") + only.join(QStringLiteral(" / ")) + QStringLiteral("\n   clean:  ") +
                     missing.join(QStringLiteral(" / ")) + QStringLiteral("\n   boxes of the retry: ") + retryBoxes);
        }
        if (DiffCount() == before) ++held_;
    }

  private slots:
    void initTestCase() {
        shell::SetMainWindowFactory([] { return new FrmMain; });
        auto f = std::make_unique<Finders>();
        gFinders = f.get();
        controls::SetFindBoxFinders(std::move(f));
        SetLensOrderDialogFactory([] { return new LensDialog; });
        SetRecvListOpener([](QWidget*, RecvListPick onPick) { onPick(QString::number(kRecvOrd)); });
        shell::SetZipCodeFormFactory([] { return new FakeZip; });
        selection::RegisterCustomerWindows();
        if (!TestServer::Promised()) return;
        // A server found down (left so by an earlier program, or gone by itself) is started again.
        QVERIFY2(TestServer::Answers(), "the test server was promised but does not answer");
        testing::SessionAway::UnlockLeftOver();
        SetRefusal(false);
        QVERIFY(TestServer::ProcessId() > 0);
        // The engine is the tables' own: the client reads it once a session.
        if (KeepingEngine())
            for (const char* t : kEngineTables)
                QVERIFY(TestServer::Exec(QStringLiteral("ALTER TABLE tallyn_hanbit.%1 ENGINE = MyISAM").arg(QLatin1String(t))));
        gMaxOrdNo = TestServer::Scalar(QStringLiteral("SELECT IFNULL(MAX(ordno), 0) FROM tallyn_hanbit.ordbook_m "
                                                      "WHERE ordno NOT IN (%1, %2, %3)").arg(kOrd).arg(kRecvOrd).arg(kLaterOrd)).toLong();
        QVERIFY(gMaxOrdNo < kRecvOrd);
        QVERIFY(EnsureWindow(kCustomer, kPlain));
        // What the actions write beside the orders as it is now, put back before each run: the
        // customer's sites, and the first line's product's prices and stamp (the customer's
        // special prices for it are taken away).
        const QStringList kept = {
            QStringLiteral("t_kept_sites AS SELECT * FROM tallyn_hanbit.constrt WHERE ccode = '%1'").arg(gCust),
            QStringLiteral("t_kept_product_d AS SELECT * FROM tallyn_hanbit.product_d WHERE pcode = 'A00001'"),
            QStringLiteral("t_kept_product_m AS SELECT * FROM tallyn_hanbit.product_m WHERE code = 'A00001'")};
        for (const QString& k : kept) {
            TestServer::Exec(QStringLiteral("DROP TABLE IF EXISTS tallyn_hanbit.") + k.section(QLatin1Char(' '), 0, 0));
            TestServer::Exec(QStringLiteral("CREATE TABLE tallyn_hanbit.") + k);
        }
        keptBeside_ = true;
    }
    void cleanupTestCase() {
        testing::CloseAllWindows();
        controls::SetFindBoxFinders(nullptr);
        SetLensOrderDialogFactory(nullptr);
        SetRecvListOpener(nullptr);
        shell::SetZipCodeFormFactory(nullptr);
        if (!TestServer::Promised()) return;
        TestServer::Thaw();
        testing::SessionAway::UnlockLeftOver();
        SetRefusal(false);
        DropOrders();
        PutBackBeside(gCust);
        if (siteAdded_) TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.constrt WHERE code IN (94, 95)"));
        for (const char* t : {"t_kept_sites", "t_kept_product_d", "t_kept_product_m"})
            TestServer::Exec(QStringLiteral("DROP TABLE IF EXISTS tallyn_hanbit.%1").arg(QLatin1String(t)));
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.options"));
        // The programs that get this server next find the tables as the fixture made them.
        if (KeepingEngine())
            for (const char* t : kEngineTables)
                TestServer::Exec(QStringLiteral("ALTER TABLE tallyn_hanbit.%1 ENGINE = InnoDB").arg(QLatin1String(t)));
        qInfo("fault cases run: %d, held: %d", cases_, held_);
    }
    void init() { REQUIRE_SERVER(); }

    void otherWrites_data() {
        QTest::addColumn<QString>("write");
        for (const char* w : {"customer registration", "site registration", "confirmation mark", "purchase price",
                              "standard price", "special price"})
            if (!KeepingEngine() || QByteArray(w) == "customer registration") QTest::newRow(w) << QString::fromLatin1(w);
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

    // What a row of the table costs, roughly, in seconds (as measured on the 8-core test
    // machine): a case for each statement (and each write again) of the quick faults, a lock
    // wait, or a few slow cases of a second or more.
    static double RowCost(const ActionDef& a, int fault) {
        const double perCase = 0.05;
        switch (fault) {
            case kDropped:
                return 1.6 * a.statements * perCase;
            case kSessionKilled:
            case kDeadlockAt:
            case kLockWaitAt:
                return a.statements * perCase;
            case kLockWait:
                return 1.1;
            case kServerKilledBackInBox:
            case kServerKilledBackAfter:
                return a.slowAt * 2.9;  // a start after a crash: the server recovers its log
            case kFrozenBackInBox:
                return a.slowAt * 1.15;  // the read limit
            case kFrozenBackAfter:
                return a.slowAt * 1.5;  // the read limit, and the connect limit of the reread
            default:
                return perCase;
        }
    }

    // Every write of the order window, for each role, under each fault.
    void writes_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("role");
        QTest::addColumn<int>("fault");
        // The rows in the order they run (one sign-in for each role and layout); a run that is
        // one part of the table takes the rows of its part, spread by what they cost.
        QTest::addColumn<int>("slowRow");
        // A slow fault strikes at kSlowPlacesPerRow places of an action in one row; an action of
        // more places has more rows, each of the next places (the last of the rest).
        struct Row {
            int role;
            const ActionDef* action;
            int fault, slowRow, slowRows;
        };
        QList<Row> rows;
        QList<double> costs;
        for (const int role : {kCustomer, kStaff})
            for (const int layout : {kPlain, kDaycare, kLens, kSubmitted})
                for (const ActionDef& a : kActions)
                    if (a.layout == layout && (role == kStaff ? a.forStaff : a.forCustomer))
                        for (int fault = kDropped; fault <= kFrozenBackAfter; ++fault) {
                            if (fault == kLineDeleted && a.lineRow == 0) continue;
                            // Tables without row locks hold no rows for another client; a server
                            // away past the box is the same on either engine.
                            if (KeepingEngine() && (!MultiStatement(QLatin1String(a.name)) || fault == kLockWait ||
                                                    fault == kServerKilledBackAfter || fault == kFrozenBackAfter))
                                continue;
                            const bool slow = fault >= kServerKilledBackInBox;
                            const int n = slow ? (a.slowAt + kSlowPlacesPerRow - 1) / kSlowPlacesPerRow : 1;
                            for (int k = 0; k < n; ++k) {
                                rows << Row{role, &a, fault, k, n};
                                costs << RowCost(a, fault) / n;
                            }
                        }
        const QList<bool> mine = testing::TablePart::OfThisRun().TakesInTurn(costs);
        for (int r = 0; r < rows.size(); ++r) {
            if (!mine[r]) continue;
            const Row& w = rows[r];
            const QString places =
                w.slowRows == 1 ? QString()
                : w.slowRow + 1 == w.slowRows
                    ? QStringLiteral(" (places %1 on)").arg(w.slowRow * kSlowPlacesPerRow + 1)
                    : QStringLiteral(" (places %1 to %2)").arg(w.slowRow * kSlowPlacesPerRow + 1).arg((w.slowRow + 1) * kSlowPlacesPerRow);
            QTest::addRow("%s, %s, %s%s", w.action->name, kRoleNames[w.role], kFaultNames[w.fault], qPrintable(places))
                << QString::fromLatin1(w.action->name) << w.role << w.fault << w.slowRow;
        }
    }
    void writes() {
        QFETCH(QString, action);
        QFETCH(int, role);
        QFETCH(int, fault);
        QFETCH(int, slowRow);
        const ActionDef* a = FindAction(action);
        QVERIFY(a);
        act_ = a;
        rowRole_ = role;
        diffs_.clear();
        const Clean* c = TodaysClean();
        QVERIFY2(c, "the action without a fault did not store its change whole, or the window did not show it");
        for (const QString& d : c->cleanDiffs)
            Diff(d.section(QLatin1Char('\n'), 0, 0), action + QStringLiteral(" without a fault\n") + d.section(QLatin1Char('\n'), 1));
        const int casesBefore = cases_, heldBefore = held_;
        QElapsedTimer took;
        took.start();
        RunFault(action, a->newOrder, fault, slowRow);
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

    // A write stands on what was read. For every action, each read before its first write fails
    // with the server out of reach: a read of the step that shows the order the action starts
    // from (a staff user's choice of the customer, the order shown, the new order begun), or a
    // read of the action itself. While the server is away the action is refused with one box
    // that names the read it could not make; once the server is back, the user tries the action
    // again (a window left showing no order, or no customer, is shown it again first) and the
    // database then holds what a clean run stores, nothing more and nothing less: no value a
    // failed read left empty or stale is written. The server's being away is made by the
    // session's account refusing connections (testing::SessionAway), which costs no restart.
    void retryAfterFailedRead_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("role");
        QList<std::pair<const ActionDef*, int>> rows;
        QList<double> costs;
        for (const int role : {kCustomer, kStaff})
            for (const int layout : {kPlain, kDaycare, kLens, kSubmitted})
                for (const ActionDef& a : kActions)
                    if (a.layout == layout && (role == kStaff ? a.forStaff : a.forCustomer)) {
                        rows << std::pair{&a, role};
                        costs << 10.0 + a.statements;
                    }
        const QList<bool> mine = testing::TablePart::OfThisRun().TakesInTurn(costs);
        for (int r = 0; r < rows.size(); ++r)
            if (mine[r])
                QTest::addRow("%s, %s", rows[r].first->name, kRoleNames[rows[r].second])
                    << QString::fromLatin1(rows[r].first->name) << rows[r].second;
    }
    void retryAfterFailedRead() {
        QFETCH(QString, action);
        QFETCH(int, role);
        act_ = FindAction(action);
        QVERIFY(act_);
        rowRole_ = role;
        diffs_.clear();
        const Clean* first = TodaysClean();
        QVERIFY2(first, "the action without a fault did not store its change whole");
        // The statements of the step that shows the starting point, from a run without a fault.
        QStringList shown;
        startKept_ = false;
        Start(act_->newOrder, [this, &shown] {
            testing::faults::RecordStatements(shown);
            ChooseCustomerAgain();
        });
        db::gConn[0]->SetFaultHook(nullptr);
        // The reads (of the action: those before the first statement that writes or begins a
        // transaction).
        const auto isRead = [](const QString& sql) {
            return sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) ||
                   sql.trimmed().startsWith(QLatin1String("SHOW"), Qt::CaseInsensitive);
        };
        const auto reads = [&isRead](const QStringList& statements, bool untilWrite) {
            QList<int> at;
            for (int i = 0; i < statements.size(); ++i) {
                if (isRead(statements[i]))
                    at << i;
                else if (untilWrite)
                    break;
            }
            return at;
        };
        const int casesBefore = cases_, heldBefore = held_, notMadeBefore = notMade_;
        for (const bool inAction : {false, true}) {
            const QStringList& statements = inAction ? first->statements : shown;
            for (const int i : reads(statements, inAction))
                OneCase([&](const Clean& c) {
                    RetryAfterAway(action, c, inAction, statements, i,
                                   QStringLiteral("%1, server away from %2 statement %3 (%4)")
                                       .arg(action, inAction ? QStringLiteral("the action's") : QStringLiteral("the showing step's"))
                                       .arg(i + 1)
                                       .arg(statements[i].left(70)));
                });
        }
        qInfo("%d cases, %d held; %d reads a run did not make", cases_ - casesBefore, held_ - heldBefore, notMade_ - notMadeBefore);
        QStringList found;
        for (auto it = diffs_.begin(); it != diffs_.end(); ++it)
            found << it.key() + QStringLiteral(" (") + QString::number(it.value().size()) + QStringLiteral(" cases):\n  ") +
                         it.value().mid(0, 3).join(QStringLiteral("\n  "));
        for (const QString& f : found) qInfo("%s", qPrintable(f));
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n')).left(2000)));
    }

    // The server is killed as the user presses 새 주문서: one box, and the new order's date
    // boxes stay empty. The first line, once the server is back (or at a second try after a
    // first one while it is still down, refused with one box that gives its reason, also when
    // the line comes before the program is idle again after the read's box), stores the order
    // with the dates of a clean run.
    void newOrderAfterServerKilledAtNew_data() {
        QTest::addColumn<bool>("firstTryWhileDown");
        QTest::addColumn<bool>("pause");  // the user's pause between the read's box and the first try
        QTest::newRow("server back before the first line") << false << true;
        QTest::newRow("first line while the server is down, then back") << true << true;
        QTest::newRow("first line at once while the server is down, then back") << true << false;
    }
    void newOrderAfterServerKilledAtNew() {
        QFETCH(bool, firstTryWhileDown);
        QFETCH(bool, pause);
        act_ = FindAction(QStringLiteral("new order with its first line"));
        QVERIFY(act_);
        rowRole_ = kCustomer;
        diffs_.clear();
        QStringList stored, clean, whileDownBoxes, atNewBoxes;
        QString dateShown;
        OneCase([&](const Clean& c) {
            clean = c.after;
            startKept_ = false;
            Start(false);
            bool started = false;
            const auto revive = qScopeGuard([&started] {
                if (!started) TestServer::Start();
            });
            QVERIFY(TestServer::Kill());
            Env().messages->boxes.clear();
            m_->btnNew_Click();
            atNewBoxes = WhatWasTold().texts;
            dateShown = m_->hdField(0)->Text();
            if (firstTryWhileDown) {
                if (pause) UserPause();
                Env().messages->boxes.clear();
                Act(QString::fromLatin1(act_->name));
                whileDownBoxes = WhatWasTold().texts;
            }
            started = TestServer::Start();
            QVERIFY(started);
            UserPause();
            Env().messages->boxes.clear();
            Act(QString::fromLatin1(act_->name));
            stored = StoredOrders();
        });
        QVERIFY2(diffs_.isEmpty(), qPrintable(diffs_.keys().join(QStringLiteral(", "))));
        QCOMPARE(atNewBoxes.size(), 1);
        QCOMPARE(dateShown, QString());
        if (firstTryWhileDown) {
            QCOMPARE(whileDownBoxes.size(), 1);
            // Not the bare verdict: the reason comes with it (the server out of reach).
            QVERIFY2(whileDownBoxes[0].trimmed() != db::Action::NotStoredText().trimmed(), qPrintable(whileDownBoxes[0]));
        }
        QCOMPARE(stored, clean);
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
        act_ = FindAction(action);
        QVERIFY(act_);
        rowRole_ = kCustomer;
        diffs_.clear();
        const QString rows = QStringLiteral("SELECT COUNT(*) FROM tallyn_hanbit.options WHERE optname = '온주마감시간'");
        QString rowsBefore, rowsAfter;
        int boxes = -1;
        QStringList stored, clean;
        OneCase([&](const Clean& c) {
            Start(false);
            TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.options WHERE optname = '온주마감시간'"));
            rowsBefore = TestServer::Scalar(rows);
            Act(action);
            boxes = WhatWasTold().boxes;
            rowsAfter = TestServer::Scalar(rows);
            stored = StoredOrders();
            clean = c.after;
        });
        QVERIFY2(diffs_.isEmpty(), qPrintable(diffs_.keys().join(QStringLiteral(", "))));
        QCOMPARE(rowsBefore, QStringLiteral("0"));
        QCOMPARE(boxes, 0);
        QCOMPARE(rowsAfter, QStringLiteral("1"));
        QCOMPARE(stored, clean);
    }

    // The computer's date differs from the server's (as for a moment around midnight): a new order
    // takes the server's date, shows it and stores that date; its time stamp is the computer's.
    void newOrderDatedByServerWhenClocksDiffer_data() {
        QTest::addColumn<int>("computerDays");  // the computer's date, in days from the server's
        QTest::newRow("computer a day behind") << -1;
        QTest::newRow("computer a day ahead") << 1;
    }
    void newOrderDatedByServerWhenClocksDiffer() {
        QFETCH(int, computerDays);
        act_ = FindAction(QStringLiteral("new order with its first line"));
        QVERIFY(act_);
        QVERIFY(EnsureWindow(kCustomer, kPlain));
        const QDateTime signedIn = Env().clock->now;
        const auto clockBack = qScopeGuard([this, signedIn] {
            Env().clock->now = signedIn;
            startKept_ = false;
        });
        QString server, computer, told, shown, stored, shownAfter;
        long ordNo = 0, shownOrdNo = -1;
        // Made again when the server's midnight comes between its reads.
        do {
            server = TestServer::Scalar(QStringLiteral("SELECT CURDATE()"));
            Start(false);
            Env().clock->now = QDateTime(QDate::fromString(server, Qt::ISODate).addDays(computerDays), QTime(23, 59, 50));
            computer = Env().clock->now.date().toString(Qt::ISODate);
            m_->btnNew_Click();
            told.clear();
            for (const testing::Box& b : Env().messages->boxes)
                if (b.text.contains(QStringLiteral("서버컴퓨터의 일자"))) told = b.text;
            shown = m_->hdField(0)->Text();
            Env().messages->boxes.clear();
            Act(QString::fromLatin1(act_->name));
            ordNo = NewestNewOrder();
            stored = TestServer::Scalar(
                QStringLiteral("SELECT CONCAT(orddate, ' ', ordtime) FROM tallyn_hanbit.ordbook_m WHERE ordno = %1").arg(ordNo));
            shownOrdNo = m_->ShownOrdNo();
            shownAfter = m_->hdField(0)->Text();
            Env().clock->now = signedIn;
        } while (TestServer::Scalar(QStringLiteral("SELECT CURDATE()")) != server);
        QVERIFY2(told.contains(QStringLiteral("내컴퓨터 일자: ") + computer) &&
                     told.contains(QStringLiteral("서버     일자: ") + server),
                 qPrintable(told));
        QCOMPARE(shown, server);
        QVERIFY(ordNo > 0);
        QCOMPARE(stored, server + QLatin1Char(' ') + QDate::fromString(computer, Qt::ISODate).toString(QStringLiteral("yyMMdd")) +
                             QStringLiteral("2359"));
        QCOMPARE(shownOrdNo, ordNo);
        QCOMPARE(shownAfter, server);
    }
};

// The program's own application object, which turns an error that escapes an event handler into
// its error box, as it does for the user; the server the table froze or killed is left running.
ORDAVO_FAULT_TABLE_MAIN(TestWriteFaults)
#include "tst_writefaults.moc"
