// A server that stops answering (its process stopped, as a hung server or a network path that
// silently drops looks to the client) ends each kind of statement within the connection's time
// limits, with the outcome of a lost connection and one box; input made meanwhile is not carried
// out afterwards. A COMMIT whose answer is lost is looked up only after the old session has ended.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <thread>

#include "db/Transaction.h"
#include "db/modMySQL_Func.h"
#include "platform/AppError.h"
#include "platform/Config.h"
#include "platform/InputDiscard.h"
#include "support/FaultTable.h"
#include "support/TestSupport.h"

using db::Transaction;
using testing::Env;
using testing::TestServer;

namespace {

// The limits the tests run with, in seconds.
constexpr int kConnectLimit = 1;
constexpr int kReadLimit = 1;
constexpr int kWriteLimit = 1;
// The connect and read limits of the long write: far past its write limit, so that only the write
// limit can end its wait before the server is thawed (at a third of them).
constexpr int kFarLimit = 30;

// The write limit is the read limit unless given.
void SetLimits(int connect, int read, int write = 0) {
    platform::SetConfigValue(QStringLiteral("database"), QStringLiteral("connect_timeout_seconds"), QString::number(connect));
    platform::SetConfigValue(QStringLiteral("database"), QStringLiteral("read_timeout_seconds"), QString::number(read));
    platform::SetConfigValue(QStringLiteral("database"), QStringLiteral("write_timeout_seconds"),
                             QString::number(write > 0 ? write : read));
}

QString StoredRows() { return TestServer::Scalar(QStringLiteral("SELECT COUNT(*) FROM ordavo_scratch.t_tl")); }

// A table of the ten digits, from which a statement makes a thousand rows.
bool MakeDigits() {
    return TestServer::Exec(QStringLiteral("CREATE TABLE IF NOT EXISTS ordavo_scratch.t_digits (d INT PRIMARY KEY)")) &&
           TestServer::Exec(QStringLiteral("REPLACE INTO ordavo_scratch.t_digits VALUES (0),(1),(2),(3),(4),(5),(6),(7),(8),(9)"));
}
// Lifts a global read lock a test left and drops the digits.
void DropDigits() {
    TestServer::Exec(QStringLiteral("UNLOCK TABLES"));
    TestServer::Exec(QStringLiteral("DROP TABLE IF EXISTS ordavo_scratch.t_digits"));
}

// The thousand rows of t_tl from high * 1000 on.
QString ThousandRows(int high) {
    return QStringLiteral("INSERT INTO t_tl SELECT a.d + 10 * b.d + 100 * c.d + 1000 * %1 "
                          "FROM t_digits a, t_digits b, t_digits c")
        .arg(high);
}

// Whether the server still lists the session.
bool SessionListed(unsigned long id) {
    return TestServer::Scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = %1").arg(id)) !=
           QLatin1String("0");
}

// Waits until the server lists no session of the subscriber account but the one given (the
// sessions the tests gave up have ended and rolled back what they held).
bool OnlySessionLeft(unsigned long own) {
    for (int i = 0; i < 100; ++i) {
        if (TestServer::Scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST "
                                              "WHERE USER = 'hanbit_ord' AND ID <> %1")
                                   .arg(own)) == QLatin1String("0"))
            return true;
        QThread::msleep(50);
    }
    return false;
}

QString BoxTexts() {
    QStringList t;
    for (const testing::Box& b : Env().messages->boxes) t << b.text;
    return t.join(QStringLiteral(" | "));
}

const QString kNoAnswer = QStringLiteral("응답하지 않아");
const QString kNotStored = QStringLiteral("저장되지 않았습니다");
const QString kCannotTell = QStringLiteral("확인할 수 없습니다");

}  // namespace

class TestTimeLimits : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        testing::ResetEnvironment();
        REQUIRE_SERVER();
        TestServer::Configure();
        SetLimits(kConnectLimit, kReadLimit);
        QVERIFY(TestServer::Exec(QStringLiteral("DROP TABLE IF EXISTS ordavo_scratch.t_tl")));
        QVERIFY(TestServer::Exec(QStringLiteral("CREATE TABLE ordavo_scratch.t_tl (id INT PRIMARY KEY) ENGINE=InnoDB")));
        QVERIFY(TestServer::ConnectSession(QStringLiteral("ordavo_scratch")));
    }
    void cleanup() {
        TestServer::Thaw();
        TestServer::Exec(QStringLiteral("UNLOCK TABLES"));
        if (db::gConn[0]) db::gConn[0]->SetFaultHook(nullptr);
        db::DBClose();
        TestServer::Exec(QStringLiteral("DROP TABLE IF EXISTS ordavo_scratch.t_tl"));
        // The input of a test is dropped or delivered before the next: what is queued is handed
        // out, and a discard under way has run its passes of the event loop.
        QCoreApplication::processEvents();
        QTRY_VERIFY(!platform::DiscardingInput());
    }

    // Each kind of statement ends within its limit while the server does not answer: a read and
    // a write outside a transaction, a write inside one and the COMMIT. The outcome is that of a
    // lost connection; one box at most, and what it says is true once the server goes on.
    void frozenServer_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("outcome");  // of a transaction; -1 for a statement outside one
        QTest::addColumn<QString>("note");  // what the box says about the change ("" no box)
        QTest::addColumn<QString>("rows");  // stored once the server has gone on ("" either)
        QTest::newRow("read") << "read" << -1 << kNoAnswer << "0";
        // A quiet read (its caller handles the failure) and the caller's own read after it: one
        // wait, and the box of the time-out, not a connect limit more and a connect box.
        QTest::newRow("quiet read, then a read") << "quiet read" << -1 << kNoAnswer << "0";
        QTest::newRow("write") << "write" << -1 << kCannotTell << "";
        // A statement longer than the network's buffers hold: its sending waits for the server,
        // and the write limit ends that wait while the read and connect limits are far off.
        QTest::newRow("write larger than the buffers") << "long write" << -1 << kCannotTell << "";
        QTest::newRow("write in a transaction") << "transaction" << int(Transaction::Outcome::NotStored) << kNotStored << "0";
        // The lost COMMIT cannot be looked up while the server does not answer: nobody can tell,
        // and the caller says so (the connection adds no box).
        QTest::newRow("commit") << "commit" << int(Transaction::Outcome::Unknown) << "" << "";
    }
    void frozenServer() {
        QFETCH(QString, kind);
        QFETCH(int, outcome);
        QFETCH(QString, note);
        QFETCH(QString, rows);
        const auto thaw = qScopeGuard([] { TestServer::Thaw(); });
        std::optional<Transaction> t;
        if (kind == QLatin1String("transaction") || kind == QLatin1String("commit")) {
            t.emplace();
            QVERIFY(t->ok());
            if (kind == QLatin1String("commit")) QVERIFY(t->Exec(QStringLiteral("INSERT INTO t_tl VALUES (1)"), 1));
        }
        QString write = QStringLiteral("INSERT INTO t_tl VALUES (1)");
        const bool longWrite = kind == QLatin1String("long write");
        if (longWrite) {
            SetLimits(kFarLimit, kFarLimit, kWriteLimit);
            QVERIFY(TestServer::ConnectSession(QStringLiteral("ordavo_scratch")));
            // 12 MB of letters and digits at random: more than the sending and receiving sockets
            // take in (a few MB) also after the connection's compression, and within the server's
            // packet limit (16 MB).
            static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
            QRandomGenerator random(7);
            QString text(12 << 20, Qt::Uninitialized);
            for (QChar& c : text) c = QLatin1Char(kChars[random.bounded(int(sizeof kChars) - 1)]);
            write = QStringLiteral("INSERT INTO t_tl SELECT LENGTH('%1')").arg(text);
        }
        QVERIFY(TestServer::Freeze());
        // A write that no limit ends goes through once the server is thawed.
        std::optional<testing::ThawWatch> watch;
        if (longWrite) watch.emplace(kFarLimit * 1000 / 3);
        const long runOutBefore = db::cMySQL::WaitsRunOut();
        QElapsedTimer clock;
        clock.start();
        int got = -1;
        if (kind == QLatin1String("read") || kind == QLatin1String("quiet read")) {
            if (kind == QLatin1String("quiet read")) {
                QVERIFY(!db::gConn[0]->query(QStringLiteral("SELECT COUNT(*) FROM t_tl"), true));
                QVERIFY(Env().messages->boxes.isEmpty());
            }
            bool raised = false;
            try {
                db::GetScalar(QStringLiteral("SELECT COUNT(*) FROM t_tl"));
            } catch (const platform::AppError&) {
                raised = true;
            }
            QVERIFY(raised);
        } else if (kind.endsWith(QLatin1String("write"))) {
            db::ExecSQL(write);
            if (watch) QVERIFY2(!watch->Stop(), "the write went on until the server was thawed: no limit ended its wait");
            QVERIFY(db::gConn[0]->affected_rows() < 0);
            QCOMPARE(db::gConn[0]->last_error(), 2013L);
        } else if (kind == QLatin1String("transaction")) {
            QVERIFY(!t->Exec(QStringLiteral("INSERT INTO t_tl VALUES (1)"), 1));
            QVERIFY(t->lost());
            got = int(t->Commit());
        } else {
            got = int(t->Commit([] {
                return Transaction::CountAtLeastOne(QStringLiteral("SELECT COUNT(*) FROM t_tl WHERE id = 1"));
            }));
        }
        const qint64 waited = clock.elapsed();
        QVERIFY(db::gConn[0]->TimedOut() || kind == QLatin1String("commit"));
        // The read limit, and for the COMMIT's look-up the connect limit as well; the margin is for
        // a busy machine and stays under a second limit more. The long write: one wait ran out,
        // before the watch thawed the server, which only its write limit can end so soon.
        const int limit = longWrite ? kWriteLimit : kReadLimit;
        if (longWrite) QCOMPARE(db::cMySQL::WaitsRunOut() - runOutBefore, 1L);
        const qint64 most = longWrite ? kFarLimit * 1000 / 3
                                      : (limit + (kind == QLatin1String("commit") ? kConnectLimit : 0)) * 1000 + 900;
        qInfo("%s: ended after %lld ms (limit %d s)", qPrintable(kind), waited, limit);
        QVERIFY2(waited >= limit * 1000 - 50 && waited <= most, qPrintable(QString::number(waited)));
        QCOMPARE(got, outcome);
        if (note.isEmpty()) {
            QVERIFY2(Env().messages->boxes.isEmpty(), qPrintable(BoxTexts()));
        } else {
            QCOMPARE(Env().messages->boxes.size(), 1);
            const QString box = Env().messages->boxes[0].text;
            QVERIFY2(box.contains(kNoAnswer) && box.contains(note), qPrintable(box));
            if (kind.endsWith(QLatin1String("read"))) QVERIFY2(!box.contains(QStringLiteral("저장")), qPrintable(box));
        }
        // What follows in the same action waits for nothing and shows nothing.
        Env().messages->boxes.clear();
        clock.restart();
        db::ExecSQL(QStringLiteral("INSERT INTO t_tl VALUES (2)"));
        QVERIFY(clock.elapsed() < kConnectLimit * 1000 - 300);
        QVERIFY2(Env().messages->boxes.isEmpty(), qPrintable(BoxTexts()));

        // The server goes on; the next action connects anew and ends the old session.
        QVERIFY(TestServer::Thaw());
        QCoreApplication::processEvents();
        QCOMPARE(db::GetScalar(QStringLiteral("SELECT 7")), QStringLiteral("7"));
        QVERIFY(OnlySessionLeft(db::gConn[0]->thread_id()));
        if (!rows.isEmpty()) QCOMPARE(StoredRows(), rows);
        QVERIFY2(Env().messages->boxes.isEmpty(), qPrintable(BoxTexts()));
    }

    // A read that is known to be long waits up to its own limit; every other statement keeps the
    // short one. The limits and the read's length lie far apart, so that what is seen is the limit
    // the connection set, however late the test or the server gets its turn on a busy machine: the
    // long read takes three short limits and a twentieth of its own; the statement after it meets
    // a server that does not answer at all and is given up long before the long limit.
    void longRead() {
        constexpr int kLongLimit = 60;
        platform::SetConfigValue(QStringLiteral("database"), QStringLiteral("long_read_timeout_seconds"),
                                 QString::number(kLongLimit));
        const auto read = [](const QString& sql) {
            try {
                return db::GetScalar(sql);
            } catch (const platform::AppError&) {
                return QStringLiteral("failed");
            }
        };
        {
            db::LongRead wait;
            QCOMPARE(read(QStringLiteral("SELECT SLEEP(%1) + 1").arg(3 * kReadLimit)), QStringLiteral("1"));
        }
        QVERIFY(Env().messages->boxes.isEmpty());
        const auto thaw = qScopeGuard([] { TestServer::Thaw(); });
        QVERIFY(TestServer::Freeze());
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(read(QStringLiteral("SELECT 1")), QStringLiteral("failed"));
        const qint64 waited = clock.elapsed();
        QVERIFY(db::gConn[0]->TimedOut());
        QVERIFY2(waited >= kReadLimit * 1000 - 50 && waited < kLongLimit * 1000 / 2, qPrintable(QString::number(waited)));
    }

    // A key or a click made while a statement kept the window from answering is not carried out
    // afterwards; one made after it is. Paint and timers are not held back.
    void inputWhileUnanswered_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("frozen");  // else: the server answers, slowly
        QTest::newRow("click, server stopped") << "click" << true;
        QTest::newRow("key, server stopped") << "key" << true;
        QTest::newRow("click, slow answer") << "click" << false;
    }
    void inputWhileUnanswered() {
        QFETCH(QString, input);
        QFETCH(bool, frozen);
        // The slow answer takes longer than the user waits (platform::kUnresponsiveMs) and ends
        // well within its limit; the stopped server's statement ends at the short limit.
        SetLimits(kConnectLimit, frozen ? kReadLimit : 3);
        QVERIFY(TestServer::ConnectSession(QStringLiteral("ordavo_scratch")));
        QPushButton button(QStringLiteral("신청"));
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        int clicks = 0;
        connect(&button, &QPushButton::clicked, [&] { ++clicks; });
        int timers = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, [&] { ++timers; });

        const auto thaw = qScopeGuard([] { TestServer::Thaw(); });
        if (frozen) QVERIFY(TestServer::Freeze());
        // The user clicks (or presses Space on) the button while the window does not answer; the
        // window system queues the input. (The events are made here: making the first one sets up
        // the input devices, which belong to this thread.)
        const QPointF at(5, 5);
        QList<QEvent*> events;
        if (input == QLatin1String("click")) {
            events << new QMouseEvent(QEvent::MouseButtonPress, at, button.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                                      Qt::NoModifier)
                   << new QMouseEvent(QEvent::MouseButtonRelease, at, button.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                                      Qt::NoModifier);
        } else {
            events << new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "))
                   << new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        }
        std::thread user([&button, events] {
            QThread::msleep(300);
            for (QEvent* e : events) QCoreApplication::postEvent(&button, e);
        });
        timer.start(10);
        try {
            db::GetScalar(frozen ? QStringLiteral("SELECT 1") : QStringLiteral("SELECT SLEEP(1.25)"));
        } catch (const platform::AppError&) {
            QVERIFY(frozen);
        }
        user.join();
        QVERIFY(TestServer::Thaw());
        // The queued input is handed out (to be eaten) in the event loop's next passes.
        QCoreApplication::processEvents();
        QTRY_VERIFY(!platform::DiscardingInput());
        QCOMPARE(clicks, 0);
        QVERIFY(timers > 0);
        QVERIFY(!platform::DiscardingInput());
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicks, 1);
    }

    // A statement answered at once lets type-ahead through.
    void quickStatementKeepsInput() {
        QPushButton button(QStringLiteral("신청"));
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        int clicks = 0;
        connect(&button, &QPushButton::clicked, [&] { ++clicks; });
        const QPointF at(5, 5);
        QCoreApplication::postEvent(&button, new QMouseEvent(QEvent::MouseButtonPress, at, button.mapToGlobal(at),
                                                             Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(&button, new QMouseEvent(QEvent::MouseButtonRelease, at, button.mapToGlobal(at),
                                                             Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        QCOMPARE(db::GetScalar(QStringLiteral("SELECT 1")), QStringLiteral("1"));
        QTest::qWait(50);
        QCOMPARE(clicks, 1);
    }

    // After a lost answer to COMMIT, the look on a new session waits until the old session has
    // ended: here the old session's COMMIT waits behind a global read lock, and when the new
    // session ends it, the old one still rolls back a large change for a while. The look is never
    // sent while the old session is still there, and its answer is the stored state.
    void lostCommitLookedUpAfterOldSessionEnded() {
        platform::SetSleeper(nullptr);  // the waits between looks at the process list are real
        const auto digits = qScopeGuard(DropDigits);
        QVERIFY(MakeDigits());
        // The session of init, with the short read limit: the COMMIT's answer is lost after a
        // second. The 100 000 rows go in as a hundred statements of a thousand rows, each far
        // within that limit even on a machine busy with the other tests' servers.
        Transaction t;
        for (int high = 0; high < 100; ++high)
            QVERIFY(t.Exec(ThousandRows(high), 1));
        // The new session waits for the old one's end as long as the read limit the settings name
        // when it looks: room for the old session's roll-back on a busy machine.
        SetLimits(kConnectLimit, 5);
        const unsigned long oldSession = db::gConn[0]->thread_id();
        QVERIFY(TestServer::Exec(QStringLiteral("FLUSH TABLES WITH READ LOCK")));
        int lookups = 0, tooEarly = 0;
        db::gConn[0]->SetFaultHook([&](const QString& sql) -> unsigned {
            if (sql.contains(QLatin1String("WHERE id = 1"))) {
                ++lookups;
                if (SessionListed(oldSession)) ++tooEarly;
            }
            return 0;
        });
        const Transaction::Outcome got = t.Commit(
            [] { return Transaction::CountAtLeastOne(QStringLiteral("SELECT COUNT(*) FROM t_tl WHERE id = 1")); });
        QVERIFY(TestServer::Exec(QStringLiteral("UNLOCK TABLES")));
        QVERIFY(OnlySessionLeft(db::gConn[0]->thread_id()));
        QCOMPARE(tooEarly, 0);
        const QString stored = StoredRows();
        QVERIFY2(got == Transaction::Outcome::Unknown ||
                     (got == Transaction::Outcome::Stored) == (stored == QLatin1String("100000")),
                 qPrintable(QStringLiteral("outcome %1, %2 rows stored").arg(int(got)).arg(stored)));
        if (got != Transaction::Outcome::Unknown) QCOMPARE(lookups, 1);
    }

    // A session given up while it still works (here its COMMIT waits, and then rolls 100 000 rows
    // back once it is ended) and a connection made anew by the next plain statement, which asks
    // the old session to end but does not wait: the window's look-up after the box
    // (ConnectAgainIfLost) still waits until the old session is gone, so that what it reads is
    // what is stored for good.
    void connectedAgainElsewhereStillWaitsForLostSession() {
        platform::SetSleeper(nullptr);  // the waits between looks at the old session are real
        const auto digits = qScopeGuard(DropDigits);
        QVERIFY(MakeDigits());
        db::ExecSQL(QStringLiteral("START TRANSACTION"), true);
        for (int high = 0; high < 100; ++high)
            db::ExecSQL(ThousandRows(high), true);
        const unsigned long oldSession = db::gConn[0]->thread_id();
        QVERIFY(TestServer::Exec(QStringLiteral("FLUSH TABLES WITH READ LOCK")));
        db::ExecSQL(QStringLiteral("COMMIT"), true);  // its answer does not come within the limit
        QVERIFY(db::gConn[0]->MustReconnect());
        SetLimits(kConnectLimit, 5);
        QCoreApplication::processEvents();  // a later turn of the event loop
        db::RecordsetPtr rs;
        QVERIFY(db::Read(rs, QStringLiteral("SELECT 1"), true).ok());  // connects anew
        QVERIFY(TestServer::Exec(QStringLiteral("UNLOCK TABLES")));
        QVERIFY(db::gConn[0]->ConnectAgainIfLost());
        QCOMPARE(SessionListed(oldSession), false);
        // Whether the end asked for stopped its COMMIT or came too late to, what is read now is
        // all of it or none, and stays so.
        const QString rows = StoredRows();
        QVERIFY2(rows == QLatin1String("0") || rows == QLatin1String("100000"), qPrintable(rows));
    }

    // The client never loads a local file for the server, even where the server allows it.
    void localFilesRefused() {
        QVERIFY(TestServer::Exec(QStringLiteral("SET GLOBAL local_infile = 1")));
        QFile f(Env().dataDir + QStringLiteral("/ids.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("1\n2\n3\n");
        f.close();
        db::ExecSQL(QStringLiteral("LOAD DATA LOCAL INFILE '") + f.fileName() + QStringLiteral("' INTO TABLE t_tl"));
        QVERIFY(db::gConn[0]->affected_rows() < 0);
        QCOMPARE(StoredRows(), QStringLiteral("0"));
        QCOMPARE(Env().messages->boxes.size(), 1);
    }
};

ORDAVO_TEST_MAIN(TestTimeLimits)
#include "tst_timelimits.moc"
