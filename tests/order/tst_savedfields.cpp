// What the order window remembers of a field after a save that failed: every editable control
// and cell of the order (the header's text boxes, the courier choices, the delivery date, a
// line's quantity) is changed by the user and saved, by leaving it or by a command (F5), while
// the server refuses the write (a trigger), kills the session, freezes past the read limit, holds
// the row in another session until the lock wait ends, or carries the write out and its answer
// is lost. Once the window has settled, a
// second client stores another value; the user then only moves the focus and presses the next
// command. The other client's value stays stored, the window sends no write the user did not
// cause, and the control shows what is stored. A save that was not stored gives the typed value
// up: the control shows what is stored, and the failure's one box names the value typed.
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <optional>

#include "controls/DateBox.h"
#include "controls/DateMaskEdit.h"
#include "controls/YQText.h"
#include "db/Action.h"
#include "db/cMySQL.h"
#include "db/modMySQL_Func.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "order/FrmMain.h"
#include "order/OrderGrids.h"
#include "platform/Config.h"
#include "platform/NumberFormat.h"
#include "support/FaultTable.h"
#include "FaultKit.h"
#include "KeptSignIn.h"
#include "LineEntryKit.h"
#include "OrderWindowKit.h"

using namespace order;
using testing::Env;
using testing::TestServer;

namespace {

const long kOrd = 9441;

enum Kind { kBox, kCombo, kDate, kQty };
// An editable control of the order: its kind, the header box's index (a combo: 0 delivery, 1
// shipping), the column it is stored in, the value the user enters, the one another client stores
// once the window has settled, and the one another client stores while the window cannot tell.
struct Field {
    const char* name;
    Kind kind;
    int index;
    const char* column;
    const char* typed;
    const char* other;
    const char* midway;
};
const Field kFields[] = {
    {"memo", kBox, 5, "bigo", "typed memo", "other memo", "midway memo"},
    {"receiver", kBox, 7, "shop_receiver_uname", "Kim Minsu", "Lee Jiwoo", "Choi Yuna"},
    {"phone", kBox, 0, "shop_receiver_phone01", "02-555-0101", "02-777-0303", "02-888-0404"},
    {"mobile", kBox, 4, "shop_receiver_phone02", "010-5555-0102", "010-7777-0304", "010-8888-0405"},
    {"zip code", kBox, 1, "shop_receiver_zipcode", "06236", "04524", "03154"},
    {"address", kBox, 2, "shop_receiver_address", "Teheran-ro 1", "Sejong-daero 9", "Jong-ro 3"},
    {"delivery memo", kBox, 3, "shop_memo", "leave-at-door", "call-first", "by-noon"},
    {"courier", kCombo, 0, "ask_delivery_type", "4", "2", "3"},
    {"shipping kind", kCombo, 1, "ask_shipping_type", "1", "2", "3"},
    {"delivery date", kDate, 1, "deldate", "3", "5", "7"},  // days after the server's date
    {"quantity", kQty, 1, "ordqnt", "37", "41", "43"},
};

enum Fault { kRefused, kSessionKilled, kFrozen, kLockWait, kAnswerLost, kOverwritten };
const char* const kFaultNames[] = {"refused", "session killed", "frozen past the read limit", "lock wait",
                                   "answer lost after the write ran",
                                   "answer lost, another value stored before the window reads"};

QString ServerDatePlus(const QString& days) {
    return TestServer::Scalar(QStringLiteral("SELECT CURDATE() + INTERVAL %1 DAY").arg(days));
}

// The value stored for the field, as its control shows it (a combo: its index).
QString Stored(const Field& f) {
    if (f.kind == kQty)
        return QString::number(TestServer::Scalar(QStringLiteral("SELECT ordqnt FROM tallyn_hanbit.ordbook_d WHERE "
                                                                 "ordno = %1 AND seq = 1")
                                                      .arg(kOrd))
                                   .toDouble());
    const QString v = testing::StoredHeader(kOrd, QString::fromLatin1(f.column));
    return f.kind == kCombo ? QString::number(v.toInt()) : v;
}

// The value a field's entry means as stored.
QString Meant(const Field& f, const char* value) {
    return f.kind == kDate ? ServerDatePlus(QString::fromLatin1(value)) : QString::fromUtf8(value);
}

// Another client stores value for the field.
bool StoreElsewhere(const Field& f, const QString& value) {
    if (f.kind == kQty)
        return TestServer::Exec(
            QStringLiteral("UPDATE tallyn_hanbit.ordbook_d SET ordqnt = %1 WHERE ordno = %2 AND seq = 1").arg(value).arg(kOrd));
    return TestServer::Exec(QStringLiteral("UPDATE tallyn_hanbit.ordbook_m SET %1 = %2 WHERE ordno = %3")
                                .arg(QString::fromLatin1(f.column), db::SQLQuote(value))
                                .arg(kOrd));
}

QComboBox* Combo(FrmMain* m, const Field& f) { return f.index == 0 ? m->cmb_ack_del_type() : m->cmb_ack_ship_type(); }

// What the field's control shows, as Stored reads it.
QString Shown(FrmMain* m, const Field& f) {
    switch (f.kind) {
    case kBox: return m->htField(f.index)->Text();
    case kCombo: return QString::number(Combo(m, f)->currentIndex());
    case kDate: return m->hdField(1)->Text();
    case kQty: return QString::number(platform::Val(grid::GetCellText(m->spDetail(), dc::Qty, 1)));
    }
    return QString();
}

// The typed value as the box that gives it up names it.
QString Named(FrmMain* m, const Field& f) {
    if (f.kind == kCombo) return Combo(m, f)->itemText(QString::fromLatin1(f.typed).toInt());
    return Meant(f, f.typed);
}

// The control of the field, with the focus in it (a cell: its editor).
QWidget* FocusedControl(FrmMain* m, const Field& f) {
    switch (f.kind) {
    case kBox: return m->htField(f.index)->txtBox();
    case kCombo: return Combo(m, f);
    case kDate: return m->hdField(1)->meDate();
    case kQty: return m->spDetail()->Editor();
    }
    return nullptr;
}

// The user enters the field and changes it, without leaving it.
void Enter(FrmMain* m, const Field& f) {
    switch (f.kind) {
    case kBox: {
        controls::YQText* t = m->htField(f.index);
        t->setFocus(Qt::TabFocusReason);
        t->txtBox()->selectAll();
        QTest::keyClicks(t->txtBox(), QString::fromUtf8(f.typed));
        break;
    }
    case kCombo: {
        QComboBox* c = Combo(m, f);
        c->setFocus(Qt::TabFocusReason);
        c->setCurrentIndex(QString::fromLatin1(f.typed).toInt());
        break;
    }
    case kDate: {
        controls::DateBoxBase* box = m->hdField(1);
        box->meDate()->setFocus(Qt::TabFocusReason);
        box->meDate()->setCursorPosition(0);
        const QString digits = Meant(f, f.typed).remove(QLatin1Char('-'));
        for (QChar c : digits) QTest::keyClicks(box->meDate(), QString(c));
        break;
    }
    case kQty: testing::StartTypingCell(m, dc::Qty, 1, QString::fromLatin1(f.typed)); break;
    }
    QApplication::processEvents();
}

// The user ends the edit: by leaving the field (Tab; Enter in a cell), or by F5 with the edit
// open.
void Save(FrmMain* m, const Field& f, bool byCommand) {
    QWidget* w = FocusedControl(m, f);
    if (byCommand)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_F5);
    else if (f.kind == kQty)
        QTest::keyClick(w, Qt::Key_Return);
    else
        QTest::keyClick(w, Qt::Key_Tab);
    if (f.kind == kQty) m->spDetail()->FlushEvents();
    QApplication::processEvents();
}

bool IsWrite(const QString& sql) {
    const QString s = sql.trimmed().toUpper();
    return s.startsWith(QLatin1String("UPDATE")) || s.startsWith(QLatin1String("INSERT")) ||
           s.startsWith(QLatin1String("DELETE")) || s.startsWith(QLatin1String("REPLACE"));
}

bool IsFieldWrite(const QString& sql) {
    return sql.startsWith(QLatin1String("UPDATE ordbook_m")) || sql.startsWith(QLatin1String("UPDATE ordbook_d"));
}

}  // namespace

class TestSavedFields : public QObject {
    Q_OBJECT

    testing::KeptSignIn kept_;
    std::optional<testing::OrderRowLocks> locks_;
    std::optional<testing::ThawWatch> watch_;

    // The customer's window with the delivery panel and the courier choices, order kOrd shown.
    FrmMain* Open() {
        FrmMain* m = testing::ShowOrderOfKana(kept_, kOrd);
        testing::faults::ResetBoxes();
        return m;
    }

    static void DropTriggers() {
        TestServer::Exec(QStringLiteral("DROP TRIGGER IF EXISTS tallyn_hanbit.refuse_header"));
        TestServer::Exec(QStringLiteral("DROP TRIGGER IF EXISTS tallyn_hanbit.refuse_line"));
    }

  private slots:
    void initTestCase() { shell::SetMainWindowFactory([] { return new FrmMain; }); }
    void cleanupTestCase() { kept_.Drop(); }
    void init() {
        REQUIRE_SERVER();
        // A write that waits for another client's lock gives up well before the answer's time
        // limit, as with the settings' defaults: a busy machine never turns the lock wait ended
        // into an answer given up, whose write the lock let go would then carry out.
        const bool lockWait =
            QString::fromUtf8(QTest::currentDataTag()).contains(QLatin1String(kFaultNames[kLockWait]));
        kept_.Begin(lockWait ? QStringLiteral("customer, flag B, delivery panel, short limits, lock wait")
                             : QStringLiteral("customer, flag B, delivery panel, short limits"));
        testing::faults::UseShortLimits();
        if (lockWait)
            platform::SetConfigValue(QStringLiteral("database"), QStringLiteral("read_timeout_seconds"), QStringLiteral("4"));
        FrmMain::gListFollowMs = 20;
        QVERIFY(testing::UseCourierAndDeliveryPanel());
        DropTriggers();  // left by a run that ended midway
        testing::DropTestOrders();
        QVERIFY(testing::AddTestOrder(kOrd, QStringLiteral("000001"), 0,
                                      {QStringLiteral("A00001:5"), QStringLiteral("A00003:2")}));
        QVERIFY(TestServer::Exec(QStringLiteral("UPDATE tallyn_hanbit.ordbook_m SET deldate = CURDATE() + INTERVAL 1 DAY, "
                                                "bigo = 'old memo', shop_receiver_uname = 'Park', shop_memo = 'old' "
                                                "WHERE ordno = %1")
                                     .arg(kOrd)));
    }
    void cleanup() {
        watch_.reset();
        TestServer::Thaw();
        locks_.reset();
        testing::UnhookSessions();
        Env().messages->openWhile = nullptr;
        DropTriggers();
        kept_.End();
        FrmMain::gListFollowMs = FrmMain::kListFollowMs;
        if (!TestServer::Promised()) return;
        testing::DropTestOrders();
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.options"));
    }

    void failedSaveLeavesNothingToWrite_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("fault");
        QTest::addColumn<bool>("byCommand");
        for (int f = 0; f < int(std::size(kFields)); ++f)
            for (int fault = kRefused; fault <= kOverwritten; ++fault)
                for (bool byCommand : {false, true})
                    QTest::addRow("%s, %s, %s", kFields[f].name, kFaultNames[fault], byCommand ? "F5" : "left")
                        << f << fault << byCommand;
    }
    void failedSaveLeavesNothingToWrite() {
        QFETCH(int, field);
        QFETCH(int, fault);
        QFETCH(bool, byCommand);
        const Field& f = kFields[field];
        if (fault == kFrozen) kept_.Forbid();
        FrmMain* m = Open();
        QVERIFY(m);
        if (f.kind == kCombo) QVERIFY(Combo(m, f)->count() > 4);
        const QString before = Stored(f);
        QCOMPARE(Shown(m, f), before);

        // The fault meets the field's write; the server is back while its box is read.
        bool hit = false, midway = false;
        unsigned long writer = 0;  // the session the write was sent on
        const auto atWrite = [&hit, &midway, &writer, &f, fault](db::cMySQL* conn, const QString& sql) -> unsigned {
            // The first read after the lost answer finds another client's value.
            if (hit && fault == kOverwritten && !midway && sql.startsWith(QLatin1String("SELECT")))
                midway = StoreElsewhere(f, Meant(f, f.midway));
            if (hit || !IsFieldWrite(sql)) return 0u;
            hit = true;
            writer = static_cast<unsigned long>(conn->thread_id());
            if (fault == kSessionKilled) TestServer::KillSession(static_cast<unsigned long>(conn->thread_id()));
            if (fault == kFrozen) TestServer::Freeze();
            return fault == kAnswerLost || fault == kOverwritten ? 2013u | db::cMySQL::kFaultAfterRun : 0u;
        };
        if (fault == kRefused) {
            QVERIFY(TestServer::Exec(QStringLiteral("CREATE TRIGGER tallyn_hanbit.refuse_header BEFORE UPDATE ON "
                                                    "tallyn_hanbit.ordbook_m FOR EACH ROW SIGNAL SQLSTATE '45000' "
                                                    "SET MESSAGE_TEXT = 'refused'")));
            QVERIFY(TestServer::Exec(QStringLiteral("CREATE TRIGGER tallyn_hanbit.refuse_line BEFORE UPDATE ON "
                                                    "tallyn_hanbit.ordbook_d FOR EACH ROW SIGNAL SQLSTATE '45000' "
                                                    "SET MESSAGE_TEXT = 'refused'")));
        }
        Enter(m, f);
        QCOMPARE(Stored(f), before);
        if (fault == kLockWait) {
            locks_.emplace();
            QVERIFY(locks_->Held());
        }
        if (fault == kFrozen) watch_.emplace(testing::faults::kFreezeLimitMs);
        for (const auto& c : db::gConn)
            if (c) c->SetFaultHook([atWrite, conn = c.get()](const QString& sql) { return atWrite(conn, sql); });
        Env().messages->openWhile = [this] {
            TestServer::Thaw();
            locks_.reset();
            return false;
        };
        Save(m, f, byCommand);
        QTRY_VERIFY(hit);
        // The failure's one box (none where a look-up found the change stored), and then the
        // window settles on what is stored.
        if (fault != kAnswerLost) QTRY_VERIFY_WITH_TIMEOUT(!Env().messages->boxes.isEmpty(), 20000);
        watch_.reset();
        TestServer::Thaw();
        locks_.reset();
        DropTriggers();
        testing::UnhookSessions();
        // A frozen write goes on once the server does: what is stored is known for good once its
        // session has ended, and the window is to settle on that, whenever the write lands.
        if (fault == kFrozen) testing::faults::FaultRun::WaitForSessionEnd(writer);
        const QString settled = Stored(f);
        QTRY_COMPARE_WITH_TIMEOUT(Shown(m, f), settled, 10000);
        QTest::qWait(200);  // the window's own work after the box (a reread) is done
        QCOMPARE(Shown(m, f), Stored(f));
        const qsizetype told = Env().messages->boxes.size();
        QVERIFY(told == 1 || (fault == kAnswerLost && told == 0));
        const QString box = told > 0 ? Env().messages->boxes.first().text : QString();
        // Carried out, its answer lost: the window shows it stored once the box is read. Not
        // stored: the box names the value given up.
        if (fault == kAnswerLost) {
            QCOMPARE(settled, Meant(f, f.typed));
        } else if (fault == kOverwritten) {
            QVERIFY(midway);
            QCOMPARE(settled, Meant(f, f.midway));
        } else if (fault != kFrozen) {
            QCOMPARE(settled, before);
            QVERIFY2(box.contains(db::Action::GivenUpText({Named(m, f)})), qPrintable(box));
        }

        // Another client stores a value; the user moves the focus and presses the next command.
        const QString other = Meant(f, f.other);
        QVERIFY(StoreElsewhere(f, other));
        QStringList sent;
        testing::RecordEveryStatement(&sent);
        QWidget* elsewhere = f.kind == kBox && f.index == 5 ? m->htField(3)->txtBox() : m->htField(5)->txtBox();
        elsewhere->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        QCOMPARE(Shown(m, f), settled);
        QTest::keyClick(elsewhere, Qt::Key_F5);
        QApplication::processEvents();
        for (const QString& s : sent) QVERIFY2(!IsWrite(s), qPrintable(s));
        QCOMPARE(Stored(f), other);
        QTRY_COMPARE(Shown(m, f), other);
        QCOMPARE(Env().messages->boxes.size(), told);
    }

    // A header text the user types again as it is stored is no change: leaving the box, or F5 with
    // the box open, sends no write.
    void storedTextTypedAgainSendsNothing_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<bool>("byCommand");
        for (int f = 0; f < int(std::size(kFields)); ++f)
            if (kFields[f].kind == kBox)
                for (bool byCommand : {false, true})
                    QTest::addRow("%s, %s", kFields[f].name, byCommand ? "F5" : "left") << f << byCommand;
    }
    void storedTextTypedAgainSendsNothing() {
        QFETCH(int, field);
        QFETCH(bool, byCommand);
        const Field& f = kFields[field];
        QVERIFY(StoreElsewhere(f, QString::fromUtf8(f.typed)));
        FrmMain* m = Open();
        QVERIFY(m);
        QCOMPARE(Shown(m, f), QString::fromUtf8(f.typed));
        QStringList sent;
        testing::RecordEveryStatement(&sent);
        Enter(m, f);
        QVERIFY(m->htField(f.index)->bChanged());
        Save(m, f, byCommand);
        testing::UnhookSessions();
        for (const QString& s : sent) QVERIFY2(!IsWrite(s), qPrintable(s));
        QCOMPARE(Env().messages->boxes.size(), 0);
    }
};

ORDAVO_TEST_MAIN(TestSavedFields)
#include "tst_savedfields.moc"
