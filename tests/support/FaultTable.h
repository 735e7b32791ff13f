#pragma once
// What the fault tables of the dialogs and the report windows share: the short time limits they
// run with, the faults and their names, and the loops that make one fault at each statement of a
// clean run in turn. Each program brings its own fixture, action and checks as call-backs.
#include <mysql.h>

#include <QElapsedTimer>
#include <QList>
#include <QScopeGuard>
#include <QString>
#include <QStringList>
#include <QTest>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <algorithm>
#include <numeric>
#include <optional>
#include <thread>

#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "platform/Application.h"
#include "platform/Config.h"
#include "support/TestSupport.h"

// The main of a fault table: the program's own application object, which turns an error that
// escapes an event handler into its error box, as it does for the user. The server the table
// froze or killed is left running for the programs that get it next.
#define ORDAVO_FAULT_TABLE_MAIN(TestClass)                \
    int main(int argc, char** argv) {                     \
        platform::Application app(argc, argv);            \
        testing::Setup();                                 \
        int status;                                       \
        {                                                 \
            TestClass tc;                                 \
            status = QTest::qExec(&tc, argc, argv);       \
        }                                                 \
        return testing::LeaveServerRunning() ? status : 1; \
    }

namespace testing {

// At the end of a program that freezes, kills or restarts its server: the server thawed and, when
// it does not answer, started again, so that the next program handed the same server finds it
// running. False when it could not be started.
inline bool LeaveServerRunning() {
    if (!TestServer::Promised()) return true;
    TestServer::Thaw();
    if (TestServer::Exec(QStringLiteral("SELECT 1"))) return true;
    qWarning("test server: down at the end of the program; started again");
    return TestServer::Start();
}

// The rows a plain SELECT gives, each field as text (a NULL as a null QString), read on an admin
// connection of its own. Statements that assemble the text on the server (GROUP_CONCAT in a
// derived table with a correlated GROUP_CONCAT ... ORDER BY inside) have crashed the test server:
// the tables read back their rows this way and build the text themselves. A read that fails
// fails the test (an empty list, and the server's words in the log).
class PlainReads {
  public:
    // Every statement of reads runs in one transaction with a consistent snapshot, so that rows
    // of several tables are read as of one moment.
    static QList<QList<QStringList>> Snapshot(const QStringList& reads) {
        QList<QList<QStringList>> all;
        MYSQL* m = Connection();
        if (!m) return all;
        if (reads.size() > 1 && !Run(m, QStringLiteral("START TRANSACTION WITH CONSISTENT SNAPSHOT"), nullptr))
            return all;
        for (const QString& sql : reads) {
            QList<QStringList> rows;
            if (!Run(m, sql, &rows)) {
                all.clear();
                break;
            }
            all << rows;
        }
        if (reads.size() > 1) Run(m, QStringLiteral("COMMIT"), nullptr);
        return all;
    }
    static QList<QStringList> Rows(const QString& sql) { return Snapshot({sql}).value(0); }
    // A row's fields joined by separator, a NULL written as \N.
    static QString Joined(const QStringList& row, QChar separator) {
        QStringList fields;
        for (const QString& f : row) fields << (f.isNull() ? QStringLiteral("\\N") : f);
        return fields.join(separator);
    }

  private:
    static MYSQL*& Held() {
        static MYSQL* m = nullptr;
        return m;
    }
    // The connection, made again when the server has gone away (a killed and restarted server).
    static MYSQL* Connection() {
        MYSQL*& m = Held();
        if (m && mysql_ping(m) != 0) {
            mysql_close(m);
            m = nullptr;
        }
        if (!m) m = TestServer::Connect();
        return m;
    }
    static bool Run(MYSQL* m, const QString& sql, QList<QStringList>* rows) {
        const QByteArray q = sql.toUtf8();
        if (mysql_real_query(m, q.constData(), static_cast<unsigned long>(q.size())) != 0) {
            qWarning("test server: %s in %s", mysql_error(m), q.constData());
            return false;
        }
        MYSQL_RES* r = mysql_store_result(m);
        if (!r) return mysql_field_count(m) == 0;
        const unsigned n = mysql_num_fields(r);
        while (MYSQL_ROW row = mysql_fetch_row(r)) {
            const unsigned long* lengths = mysql_fetch_lengths(r);
            QStringList fields;
            for (unsigned i = 0; i < n; ++i)
                fields << (row[i] ? QString::fromUtf8(row[i], int(lengths[i])) : QString());
            if (rows) *rows << fields;
        }
        mysql_free_result(r);
        return true;
    }
};

// A long table runs as several ctest tests side by side, each on a server of its own
// (tests/CMakeLists.txt): ORDAVO_TEST_PART "k/n" names the part this run takes, k from 0; unset,
// the run takes every row.
struct TablePart {
    int index = 0, count = 1;
    static TablePart OfThisRun() {
        TablePart p;
        const QStringList kn = qEnvironmentVariable("ORDAVO_TEST_PART").split(QLatin1Char('/'));
        if (kn.size() == 2 && kn[1].toInt() > 0) {
            p.count = kn[1].toInt();
            p.index = qBound(0, kn[0].toInt(), p.count - 1);
        }
        return p;
    }
    // Which of the groups (each of the weight given: what it costs to run, roughly) this part
    // takes: each group in turn, the heaviest first, goes to the part that holds the least so far.
    // Every part of a run computes the same spread, so each group runs in exactly one.
    QList<bool> Takes(const QList<double>& weights) const {
        QList<int> order(weights.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return weights[a] > weights[b]; });
        QList<double> load(count, 0.0);
        QList<bool> mine(weights.size(), false);
        for (const int g : order) {
            const int least = int(std::min_element(load.begin(), load.end()) - load.begin());
            load[least] += weights[g];
            mine[g] = least == index;
        }
        return mine;
    }
    // The same, the groups kept in their order: each part takes a run of neighbouring groups of
    // about an equal share of the weight (each at least one group, when there are as many), so
    // that groups that share a set-up (a sign-in, a clean run) run in one part as far as they can.
    QList<bool> TakesInTurn(const QList<double>& weights) const {
        const double total = std::accumulate(weights.begin(), weights.end(), 0.0);
        QList<bool> mine(weights.size(), false);
        double before = 0;
        int part = 0;
        for (int g = 0; g < weights.size(); ++g) {
            mine[g] = part == index;
            before += weights[g];
            const int groupsLeft = int(weights.size()) - g - 1, partsLeft = count - part - 1;
            if (partsLeft > 0 && (before >= total * (part + 1) / count || groupsLeft <= partsLeft)) ++part;
        }
        return mine;
    }
};

// Thaws a frozen server after a limit, from a thread of its own: the window's thread may be the
// one waiting on the server. Fired() tells whether the limit was reached before Stop().
class ThawWatch {
  public:
    explicit ThawWatch(int ms)
        : thread_([this, ms] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!cv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return done_; })) {
                  fired_ = true;
                  TestServer::Thaw();
              }
          }) {}
    ~ThawWatch() { Stop(); }
    // Ends the watch; true when it had to thaw the server itself (the test row then freezes the
    // server no more: each further frozen case would wait as long).
    bool Stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        cv_.notify_all();
        if (thread_.joinable()) {
            thread_.join();
            if (fired_) TestServer::NoteFrozenPastLimit();
        }
        return fired_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool done_ = false;
    bool fired_ = false;
    std::thread thread_;
};

namespace faults {

// The connection's time limits, in seconds: short, so that a frozen server costs the test little.
constexpr int kConnectTimeout = 1, kReadTimeout = 1, kWriteTimeout = 1;
// How long a frozen server is left frozen before the test thaws it, so that a client that would
// wait without end lets the case end: far past the limits above. A case is judged by the waits
// that ran out from the freeze to its end (db::cMySQL::WaitsRunOut), which a busy machine does not
// change: the statement's read limit, and the connect limit of the look-up once the box is read.
// One more is a client waiting again and again.
constexpr int kFreezeLimitMs = 15000;
constexpr long kWaitsAllowed = 2;
// A frozen server costs a case its read limit, at every statement: the row of that fault is made
// of this many rows, each freezing the server at every this many-th statement of the clean run
// (the first at statements 1, 4, 7 ..., the second at 2, 5, 8 ...), so that a table run in parts
// spreads them over its parts too. Together they fault every statement, as one row would.
constexpr int kFrozenRows = 3;
// How long each box stays open with the event loop running, as while a person reads it: the
// dialogs' and windows' own timers that fire meanwhile are due at once (zero delays), and the
// box's time is most of what a case costs.
constexpr int kBoxReadMs = 15;

// The slow faults (a server killed or frozen) come in two kinds: the server stays away until the
// box is answered, or it comes back while the user still reads the box, before the program looks
// up what the box could not tell.
enum Fault {
    kRefused,
    kLockWaitAt,
    kDeadlockAt,
    kLostAt,
    kLostAfter,
    kSessionKilled,
    kRowsHeld,
    kServerKilled,
    kFrozenAt,
    kKilledBackInBox,
    kFrozenBackInBox,
    kFaultCount
};
inline const char* const kFaultNames[] = {
    "refused",         "lock wait answered",    "deadlock answered",
    "connection lost", "answer lost after run", "session killed",
    "rows held",       "server killed",         "server frozen",
    "server killed, back while the box is open", "server frozen, back while the box is open"};

// The short limits above, and a lock wait of a second; taken when the session connects.
inline void UseShortLimits() {
    const QString group = QStringLiteral("database");
    platform::SetConfigValue(group, QStringLiteral("connect_timeout_seconds"),
                             QString::number(kConnectTimeout));
    platform::SetConfigValue(group, QStringLiteral("read_timeout_seconds"),
                             QString::number(kReadTimeout));
    platform::SetConfigValue(group, QStringLiteral("write_timeout_seconds"),
                             QString::number(kWriteTimeout));
    platform::SetConfigValue(group, QStringLiteral("lock_wait_seconds"), QStringLiteral("1"));
}

// The rows of a table: each of the count names (the dialogs or the actions, the column column)
// under each fault that skip does not leave out.
// A table run in parts (TablePart) adds the rows of its own part only, spread by what each fault
// costs: a frozen server, a restart or a lock wait a second or more, one case a statement for
// most others.
// The frozen server's rows (kFrozenRows) carry which of them they are in the column
// "frozenRow", which FaultRun reads; every other row carries 0 there.
inline void AddFaultRows(const char* column, const char* const* names, int count,
                         const std::function<bool(int, int)>& skip = {}) {
    QTest::addColumn<int>(column);
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("frozenRow");
    struct Row {
        int row, fault, frozenRow;
    };
    QList<Row> rows;
    QList<double> weights;
    for (int row = 0; row < count; ++row)
        for (int fault = kRefused; fault < kFaultCount; ++fault)
            if (!skip || !skip(row, fault)) {
                for (int k = 0; k < (fault == kFrozenAt ? kFrozenRows : 1); ++k) {
                    rows << Row{row, fault, k};
                    weights << (fault == kServerKilled || fault == kKilledBackInBox ? 8.0
                                : fault == kFrozenAt                                   ? 6.0
                                : fault == kRowsHeld || fault == kFrozenBackInBox      ? 4.0
                                : fault == kRefused                                    ? 1.0
                                                                                       : 2.0);
                }
            }
    const QList<bool> mine = TablePart::OfThisRun().Takes(weights);
    for (int i = 0; i < rows.size(); ++i) {
        if (!mine[i]) continue;
        const Row& r = rows[i];
        if (r.fault == kFrozenAt)
            QTest::addRow("%s, %s (statements %d, %d ...)", names[r.row], kFaultNames[r.fault], r.frozenRow + 1,
                          r.frozenRow + 1 + kFrozenRows)
                << r.row << r.fault << r.frozenRow;
        else
            QTest::addRow("%s, %s", names[r.row], kFaultNames[r.fault]) << r.row << r.fault << 0;
    }
}

// No box recorded yet; each box shown stays open a while with the event loop running.
inline void ResetBoxes() {
    Env().messages->boxes.clear();
    Env().messages->floats.clear();
    Env().messages->readMs = kBoxReadMs;
}

// What the boxes shown told: each box on one line (its first 120 characters), and the verdicts
// their first paragraphs gave (what follows is the server's words): cannot tell, or not stored
// (a first paragraph that holds one of notStoredWords). A box that cannot tell promises a look-up
// once it is read: the boxes after it are the look-up's (followUps), and one of them may say
// that nothing was stored after all.
struct Told {
    QStringList tells, followUps;
    bool unknown = false, notStored = false, followUpNotStored = false;
    QString Text() const { return (tells + followUps).join(QStringLiteral(" // ")); }
};
inline Told ToldByBoxes(const QStringList& notStoredWords) {
    Told t;
    for (const Box& b : Env().messages->boxes) {
        const QString line = b.text.left(120).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        const QString head = b.text.section(QStringLiteral("\r\n\r\n"), 0, 0);
        bool notStored = false;
        for (const QString& word : notStoredWords)
            if (head.contains(word)) notStored = true;
        if (t.unknown) {
            t.followUps << line;
            t.followUpNotStored = t.followUpNotStored || notStored;
            continue;
        }
        t.tells << line;
        if (head.contains(QStringLiteral("확인할 수 없습니다")))
            t.unknown = true;
        else
            t.notStored = t.notStored || notStored;
    }
    return t;
}

// Each case needs the server, and connects with the short limits.
inline void StartCase() {
    REQUIRE_SERVER();
    UseShortLimits();
}

// Drops the session's fault hook and the session.
inline void EndSession() {
    if (db::gConn[0]) db::gConn[0]->SetFaultHook(nullptr);
    db::DBClose();
}

// Every statement the session sends from now on is added to into.
inline void RecordStatements(QStringList& into) {
    db::gConn[0]->SetFaultHook([&into](const QString& sql) -> unsigned {
        into << sql;
        return 0u;
    });
}

// The differences of one row of a table, gathered and reported together at its end, and the count
// of cases run and of cases that held, over the whole table.
struct Tally {
    int cases = 0, held = 0;
    QStringList diffs;
    int casesAtRow = 0, heldAtRow = 0;

    void Diff(const QString& what, const QString& kind) {
        diffs << what + QStringLiteral(": ") + kind;
    }
    // A case's checks lie between Open and Close: it held when they found no difference.
    int Open() {
        ++cases;
        return int(diffs.size());
    }
    void Close(int opened) {
        if (diffs.size() == opened) ++held;
    }
    void StartRow() {
        diffs.clear();
        casesAtRow = cases;
        heldAtRow = held;
    }
    // Prints the row's counts; the text of its differences, empty when there are none.
    QString EndRow() const {
        qInfo("%d cases, %d held", cases - casesAtRow, held - heldAtRow);
        if (diffs.isEmpty()) return {};
        return QStringLiteral("%1 differences:\n  ").arg(diffs.size()) +
               diffs.join(QStringLiteral("\n  "));
    }
};

// Ends the session of the last case; after a table run against the server, thaws it and prints the
// table's counts. False: no server, nothing to clean up.
inline bool EndTable(const Tally& tally) {
    EndSession();
    if (!TestServer::Promised()) return false;
    TestServer::Thaw();
    qInfo("fault cases run: %d, held: %d", tally.cases, tally.held);
    return true;
}

// One row of a table: a fault made at the statements of the clean run. reset gives a fresh
// fixture and session (false: none); act does the user's action, calling arm just before it;
// check compares what became of it with the database (definite: the server could still be asked
// whether a lost write landed).
struct FaultRun {
    Tally* tally = nullptr;
    QStringList statements;  // of the clean run
    QStringList writeVerbs;  // a statement that begins with one of them is a write
    int nameWidth = 70;      // how much of a statement a case's name shows
    // A lost answer to a write (or a session killed before it) can be looked up afterwards.
    bool lostWriteLookedUp = true;
    std::function<bool()> reset;
    std::function<void(const std::function<void()>& arm)> act;
    std::function<void(const QString& what, bool definite, bool waitedWithoutEnd)> check;
    std::function<void(bool on)> setRefusal;
    // What the database holds of what the action writes; for Clean.
    std::function<QString()> stored;
    // After check, in the cases whose server came back while the box was open: what the window
    // shows once the program has looked up what the box could not tell. Optional.
    std::function<void(const QString& what)> checkBack;
    // A fault the program makes its own way: true when it did.
    std::function<bool(FaultRun& run, int fault)> own;

    // The clean run: what the database holds before, the statements the action sends, and what
    // it holds after. False: no session.
    bool Clean(QString* before, QString* after) {
        if (!reset()) return false;
        *before = stored();
        statements.clear();
        act([this] { RecordStatements(statements); });
        *after = stored();
        return true;
    }

    bool IsWrite(int i) const {
        for (const QString& verb : writeVerbs)
            if (statements.value(i).trimmed().startsWith(verb, Qt::CaseInsensitive)) return true;
        return false;
    }
    // Statement i comes after a write carried out in the transaction it belongs to: should the
    // server be frozen or killed there, the engines the written tables have then cannot be read,
    // and what was written before cannot be told (no roll-back is assumed).
    bool AfterWriteInTransaction(int i) const {
        for (int k = i - 1; k >= 0; --k) {
            const QString s = statements.value(k).trimmed();
            if (s.startsWith(QLatin1String("START TRANSACTION"), Qt::CaseInsensitive)) return false;
            if (s.compare(QLatin1String("COMMIT"), Qt::CaseInsensitive) == 0 ||
                s.compare(QLatin1String("ROLLBACK"), Qt::CaseInsensitive) == 0)
                return false;
            if (IsWrite(k)) {
                for (int j = k - 1; j >= 0; --j) {
                    const QString t = statements.value(j).trimmed();
                    if (t.startsWith(QLatin1String("START TRANSACTION"), Qt::CaseInsensitive)) return true;
                    if (t.compare(QLatin1String("COMMIT"), Qt::CaseInsensitive) == 0) return false;
                }
                return false;
            }
        }
        return false;
    }
    QString CaseName(int fault, int i) const {
        return QStringLiteral("%1 at statement %2 (%3)")
            .arg(QLatin1String(kFaultNames[fault]))
            .arg(i + 1)
            .arg(statements.value(i).left(nameWidth));
    }
    // Statement i is answered with what atI gives (0: sent as it is).
    void RunAt(const QString& what, int i, bool definite, const std::function<unsigned()>& atI) {
        if (!reset()) return tally->Diff(what, QStringLiteral("no session"));
        int n = 0;
        act([&] {
            db::gConn[0]->SetFaultHook(
                [&n, i, &atI](const QString&) -> unsigned { return n++ == i ? atI() : 0u; });
        });
        check(what, definite, false);
    }
    void EachStatement(int fault, const std::function<unsigned()>& atI) {
        for (int i = 0; i < statements.size(); ++i)
            RunAt(CaseName(fault, i), i, lostWriteLookedUp || !IsWrite(i), atI);
    }
    void Refused() {
        if (!reset()) return tally->Diff(QStringLiteral("refused"), QStringLiteral("no session"));
        setRefusal(true);
        const auto off = qScopeGuard([this] { setRefusal(false); });
        act([] {});
        setRefusal(false);
        check(QLatin1String(kFaultNames[kRefused]), true, false);
    }
    // Waits, with the event loop running, until the server's session id is no longer in its
    // process list, at most kSessionEndLimitMs (then the check goes on, with a warning).
    static constexpr int kSessionEndLimitMs = 5000;
    static void WaitForSessionEnd(unsigned long session) {
        if (!session) return;
        const QString sql =
            QStringLiteral("SELECT COUNT(*) FROM information_schema.processlist WHERE id = %1").arg(session);
        QElapsedTimer t;
        t.start();
        while (TestServer::Scalar(sql) != QLatin1String("0")) {
            if (t.elapsed() > kSessionEndLimitMs) {
                qWarning("session %lu: still on the server %d ms after the thaw", session, kSessionEndLimitMs);
                return;
            }
            QTest::qWait(5);
        }
    }
    // Statement i is sent to a server that stops answering, thawed past the limits.
    void FrozenAt(int i) {
        if (!reset()) return tally->Diff(CaseName(kFrozenAt, i), QStringLiteral("no session"));
        std::optional<ThawWatch> watch;
        const auto thaw = qScopeGuard([&watch] {
            watch.reset();
            TestServer::Thaw();
        });
        int n = 0;
        unsigned long session = 0;
        long waitsAtFreeze = 0;
        act([&] {
            db::gConn[0]->SetFaultHook([&n, i, &watch, &session, &waitsAtFreeze](const QString&) -> unsigned {
                if (n++ != i) return 0u;
                session = static_cast<unsigned long>(db::gConn[0]->thread_id());
                TestServer::Freeze();
                waitsAtFreeze = db::cMySQL::WaitsRunOut();
                watch.emplace(kFreezeLimitMs);
                return 0u;
            });
        });
        const bool waited = watch && (watch->Stop() || db::cMySQL::WaitsRunOut() - waitsAtFreeze > kWaitsAllowed);
        TestServer::Thaw();
        // The server carries out what it had taken in once it goes on: the write's fate could not
        // be told when the box was shown. The frozen session ends once the server has read and
        // carried out what it had been sent (the client gave the connection up).
        if (IsWrite(i)) WaitForSessionEnd(session);
        check(CaseName(kFrozenAt, i), !IsWrite(i) && !AfterWriteInTransaction(i), waited);
    }

    // The statements where a slow fault (a server killed or frozen) is made: the action's first,
    // its COMMIT (or, without one, its first write) and the first read after that.
    QList<int> SlowPoints() const {
        QList<int> at;
        if (statements.isEmpty()) return at;
        at << 0;
        const auto begins = [this](int k, const char* verb) {
            return statements.value(k).trimmed().startsWith(QLatin1String(verb), Qt::CaseInsensitive);
        };
        int write = -1;
        for (int k = 0; k < statements.size() && write < 0; ++k)
            if (begins(k, "COMMIT")) write = k;
        for (int k = 0; k < statements.size() && write < 0; ++k)
            if (IsWrite(k)) write = k;
        if (write < 0) return at;
        if (!at.contains(write)) at << write;
        for (int k = write + 1; k < statements.size(); ++k)
            if (begins(k, "SELECT") || begins(k, "SHOW")) {
                at << k;
                break;
            }
        return at;
    }

    // A slow fault at statement i: the server killed (and started again) or frozen (and thawed),
    // once the action's box has been answered, or while the box is still open (inBox) so that
    // the program's look-up after it finds the server answering.
    void SlowAt(int fault, int i) {
        const QString what = CaseName(fault, i);
        if (!reset()) return tally->Diff(what, QStringLiteral("no session"));
        const bool killed = fault == kServerKilled || fault == kKilledBackInBox;
        const bool inBox = fault == kKilledBackInBox || fault == kFrozenBackInBox;
        bool tried = false, made = false, back = false, waited = false, started = true;
        std::optional<ThawWatch> watch;
        unsigned long session = 0;
        long waitsAtFreeze = 0;
        const auto bringBack = [&] {
            if (back || !made) return;
            back = true;
            if (killed) {
                started = TestServer::Start();
            } else {
                // Counted when the server comes back: the look-up after the box may wait for it.
                waited = watch && (watch->Stop() || db::cMySQL::WaitsRunOut() - waitsAtFreeze > kWaitsAllowed);
                watch.reset();
                TestServer::Thaw();
            }
        };
        ScriptedMessages* boxes = Env().messages;
        const auto restore = qScopeGuard([&] {
            boxes->openWhile = {};
            watch.reset();
            if (!killed) {
                TestServer::Thaw();
            } else if (tried && (!made || !back || !started)) {
                TestServer::Start();
            }
        });
        if (inBox)
            boxes->openWhile = [&] {
                bringBack();
                return false;
            };
        int n = 0;
        act([&] {
            db::gConn[0]->SetFaultHook([&, i](const QString&) -> unsigned {
                if (n++ != i) return 0u;
                tried = true;
                session = static_cast<unsigned long>(db::gConn[0]->thread_id());
                if (killed) {
                    made = TestServer::Kill();
                } else {
                    made = TestServer::Freeze();
                    waitsAtFreeze = db::cMySQL::WaitsRunOut();
                    watch.emplace(kFreezeLimitMs);
                }
                return 0u;
            });
        });
        boxes->openWhile = {};
        if (tried && !made) return tally->Diff(what, QStringLiteral("the fault could not be made"));
        // The clean run may have sent a statement of the program's own (a timer's) that this run
        // did not: nothing was made to fail, and the action is checked as it ran.
        if (!tried) return check(what, true, false);
        const bool backInBox = back;
        bringBack();
        if (!started) return tally->Diff(what, QStringLiteral("the server did not start again"));
        // A frozen server carries out what it had taken in once it goes on (see FrozenAt).
        if (!killed && IsWrite(i)) WaitForSessionEnd(session);
        check(what, !IsWrite(i) && !AfterWriteInTransaction(i), waited);
        if (backInBox && checkBack) checkBack(what);
    }
    void SlowPointsOf(int fault) {
        for (const int i : SlowPoints()) SlowAt(fault, i);
    }

    // One row of the table: the fault made in every case, the differences of the row reported
    // together.
    void Row(int fault) {
        tally->StartRow();
        if (!own || !own(*this, fault)) Run(fault);
        const QString differences = tally->EndRow();
        QVERIFY2(differences.isEmpty(), qPrintable(differences));
    }

    // Every fault but the rows held, whose locks each program takes on its own tables.
    void Run(int fault) {
        switch (fault) {
            case kRefused:
                Refused();
                break;
            case kLockWaitAt:
            case kDeadlockAt:
                for (int i = 0; i < statements.size(); ++i)
                    RunAt(CaseName(fault, i), i, true,
                          [fault] { return fault == kLockWaitAt ? 1205u : 1213u; });
                break;
            case kLostAt:
            case kLostAfter:
                for (int i = 0; i < statements.size(); ++i) {
                    if (fault == kLostAfter && !IsWrite(i)) continue;
                    RunAt(CaseName(fault, i), i, lostWriteLookedUp || !IsWrite(i), [fault] {
                        return fault == kLostAfter ? 2013u | db::cMySQL::kFaultAfterRun : 2013u;
                    });
                }
                break;
            case kSessionKilled:
                EachStatement(fault, [] {
                    TestServer::KillSession(static_cast<unsigned long>(db::gConn[0]->thread_id()));
                    return 0u;
                });
                break;
            case kServerKilled:
            case kKilledBackInBox:
            case kFrozenBackInBox:
                // A restart costs seconds: at the slow points only (the statements between meet a
                // lost connection in the quick faults).
                SlowPointsOf(fault);
                break;
            case kFrozenAt: {
                QFETCH(int, frozenRow);
                for (int i = frozenRow; i < statements.size(); i += kFrozenRows) FrozenAt(i);
                break;
            }
        }
    }
};

}  // namespace faults
}  // namespace testing
