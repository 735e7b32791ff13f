#pragma once
// Helpers shared by the benchmark programs.
#include <benchmark/benchmark.h>
#include <mysql.h>

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "db/Recordset.h"
#include "db/cMySQL.h"
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "platform/Services.h"
#include "support/TestSupport.h"

namespace bench {

// What failed in a benchmark program's run: statements the server refused (on the session's
// connection or on a bare one), benchmarks that stopped with an error, and checks of what a run
// read or made that did not hold. A run with a failure has measured other work than it set out
// to (a refused statement is quick), so its figures get no verdict on their aims.
class Failures {
  public:
    // Records a failure (once, however often it recurs) and says it at once on stderr.
    void Note(const std::string& what) {
        ++count_;
        if (std::find(what_.begin(), what_.end(), what) != what_.end()) return;
        std::fprintf(stderr, "FAILED: %s\n", what.c_str());
        if (what_.size() < 20) what_.push_back(what);
    }
    // Records a failure when the check does not hold.
    void Check(bool holds, const std::string& what) {
        if (!holds) Note(what);
    }
    // Records the statements the session's connection has reported failed since it connected.
    void NoteSession() {
        const long n = db::gConn[0] ? db::gConn[0]->failures() : 0;
        if (n > sessionSeen_) {
            Note(std::to_string(n) + " statement(s) of the session failed (last error " +
                 std::to_string(db::gConn[0]->last_error()) + ")");
            sessionSeen_ = n;
            // The boxes the program showed tell what failed (a failed statement shows one unless
            // it is read quietly).
            if (testing::Env().messages) {
                const QList<testing::Box>& boxes = testing::Env().messages->boxes;
                for (qsizetype i = boxesSeen_; i < boxes.size(); ++i)
                    Note("box shown: " + boxes[i].text.left(300).simplified().toStdString());
                boxesSeen_ = boxes.size();
            }
        }
    }
    bool Any() const { return count_ > 0; }
    // Prints every failure recorded (nothing when there is none).
    void Print() const {
        if (what_.empty()) return;
        std::printf("\nThe run FAILED (%ld failure(s)); its figures measure other work and get no verdict:\n", count_);
        for (const std::string& w : what_) std::printf("  %s\n", w.c_str());
    }

  private:
    std::vector<std::string> what_;
    long count_ = 0;
    long sessionSeen_ = 0;
    qsizetype boxesSeen_ = 0;
};

// The program's failures.
inline Failures& RunFailures() {
    static Failures f;
    return f;
}

// The verdict on an aim as printed: "met" or "not met", and no verdict when anything in the run
// failed (the failures are printed where the figures end: see Failures::Print).
inline const char* Verdict(bool met, const Failures& failures) {
    return failures.Any() ? "no verdict: the run failed" : met ? "met" : "not met";
}
inline const char* Verdict(bool met) { return Verdict(met, RunFailures()); }

// Ends the figures of a run: the session's failed statements are recorded and every failure
// printed. Call before printing verdicts.
inline void CloseRun(Failures& failures = RunFailures()) {
    failures.NoteSession();
    failures.Print();
}

// The median of the samples (the mean of the middle two for an even count); 0 for none.
inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t k = v.size() / 2;
    return v.size() % 2 ? v[k] : (v[k - 1] + v[k]) / 2;
}

// The median of the per-round ratios a[i] / b[i] of two measurements taken in interleaved rounds
// (round i of each side by side): a busy machine slows both of a round alike, so their ratio
// holds where the ratio of the two medians can land either side of an aim. Rounds missing on
// either side, or with nothing measured on b, are left out; 0 when no round is left.
inline double MedianOfRatios(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> ratios;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (b[i] > 0) ratios.push_back(a[i] / b[i]);
    return Median(ratios);
}

// Console output as usual, and each run's adjusted wall and processor times kept by its full
// benchmark name, for medians over interleaved rounds. The processor time is this process's own,
// which a busy machine disturbs less than the wall time.
class RoundReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.error_occurred) {
                RunFailures().Note(r.benchmark_name() + ": " + r.error_message);
            } else {
                byName[r.benchmark_name()].push_back(r.GetAdjustedRealTime());
                cpuByName[r.benchmark_name()].push_back(r.GetAdjustedCPUTime());
            }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, std::vector<double>> byName, cpuByName;
};

// A measurement and its bare counterpart (the same statements alone), round by round as the
// reporter kept them: wall and processor times in milliseconds.
struct PairedRounds {
    PairedRounds(RoundReporter& r, const std::string& name, const std::string& bareName)
        : wall(r.byName[name]), bareWall(r.byName[bareName]), cpu(r.cpuByName[name]), bareCpu(r.cpuByName[bareName]) {}
    // The median of each round's wall time against the bare one's.
    double Ratio() const { return MedianOfRatios(wall, bareWall); }
    // The median processor time beyond the bare one's.
    double CpuBeyondBare() const { return Median(cpu) - Median(bareCpu); }
    // Each round's processor time per row beyond the bare one's, in microseconds (0 for every
    // round when no row was listed).
    std::vector<double> CpuPerRowRounds(long rows) const {
        std::vector<double> perRow;
        for (size_t i = 0; i < cpu.size() && i < bareCpu.size(); ++i)
            perRow.push_back(rows > 0 ? 1000.0 * (cpu[i] - bareCpu[i]) / rows : 0.0);
        return perRow;
    }
    std::vector<double> wall, bareWall, cpu, bareCpu;
};

// The statements the server has been sent on the session's connection (the asking one included).
inline long ServerQuestions() {
    db::RecordsetPtr rs;
    db::OpenRS(rs, QStringLiteral("SHOW SESSION STATUS LIKE 'Questions'"));
    const long n = rs && !rs->EOF_() ? rs->Fields(1).Value().toLong() : 0;
    db::CloseRS(rs);
    return n;
}

// The server's time: read from it once, then moved on by the time that has passed since. It is
// kept at the local zone's offset of its start, so that moving it on is arithmetic: a local time
// moved on asks the system's zone twice (two looks at /etc/localtime), and with a stand-in clock
// the SQL log asks the clock at every statement, where the desktop clock's stamp is kept for its
// second. The benchmarks would time this stand-in's work as the window's.
class ServerClock : public platform::Clock {
  public:
    explicit ServerClock(const QDateTime& start) : start_(start.toOffsetFromUtc(start.offsetFromUtc())) {
        since_.start();
    }
    QDateTime Now() override { return start_.addMSecs(since_.elapsed()); }

  private:
    QDateTime start_;
    QElapsedTimer since_;
};

// The program's clock set to follow the server's time, so that the order window's check of its
// own date against the server's finds them equal on any day the benchmark runs, also after
// midnight UTC and in a run that goes on past midnight. The test's fixed clock is gone then.
inline void FollowServerClock() {
    const QDateTime now =
        QDateTime::fromString(testing::TestServer::Scalar(QStringLiteral("SELECT NOW()")), Qt::ISODate);
    if (!now.isValid()) return;
    testing::Env().clock = nullptr;
    platform::SetClock(std::make_unique<ServerClock>(now));
}

// The machine's load averages as /proc/loadavg gives them (the first three figures), printed beside
// the figures of a run: on a shared machine they say how far to trust them.
inline std::string LoadAverage() {
    std::string line;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        char buf[128] = {};
        if (std::fgets(buf, sizeof buf, f)) line = buf;
        std::fclose(f);
    }
    size_t end = 0;
    for (int fields = 0; fields < 3 && end != std::string::npos; ++fields) end = line.find(' ', end + (fields > 0));
    return line.substr(0, end);
}

// Prepares the benchmark program like a test program, with its clock on the server's time; false,
// after saying how to start one, when no test server was started.
// The session globals as the sign-in of customer 000001 of the hanbit subscriber leaves them (the
// session connection is made by the caller).
inline void HanbitCustomerSession() {
    db::gsMembID = QStringLiteral("hanbit");
    db::gsDBUser = QStringLiteral("hanbit_ord");
    db::gsDBName = QStringLiteral("tallyn_hanbit");
    db::gsCustCode = QStringLiteral("000001");
    db::giCustPart = 1;
    db::giOCode = 1;
}

inline bool ServerReady() {
    testing::Setup();
    if (testing::TestServer::Promised()) {
        FollowServerClock();
        return true;
    }
    std::fprintf(stderr, "Start a server first: eval \"$(scripts/devdb start /tmp/devdb)\"\n");
    return false;
}

// A connection of the bare client library to the database as the server's admin user, in euckr;
// nullptr, after saying so, when it cannot connect.
inline MYSQL* ConnectBare(const QString& database, unsigned long flags) {
    using testing::TestServer;
    MYSQL* bare = mysql_init(nullptr);
    mysql_options(bare, MYSQL_SET_CHARSET_NAME, "euckr");
    const QByteArray host = TestServer::Host().toUtf8(), user = TestServer::AdminUser().toUtf8(),
                     pwd = TestServer::AdminPassword().toUtf8(), dbName = database.toUtf8();
    if (!mysql_real_connect(bare, host.constData(), user.constData(), pwd.constData(), dbName.constData(),
                            TestServer::Port(), nullptr, flags)) {
        std::fprintf(stderr, "bare connect failed\n");
        return nullptr;
    }
    return bare;
}

// Records a failure of the bare connection's last statement, with the start of the statement.
inline void NoteBareFailure(MYSQL* bare, const QByteArray& sql) {
    RunFailures().Note("bare statement failed: " + std::string(mysql_error(bare)) + " in: " +
                       sql.left(100).toStdString());
}

// Runs the statements through a bare connection, reading every result in full; the rows read. A
// statement the server refuses, or whose rows cannot be read, is recorded as a failure.
inline size_t RunBare(MYSQL* bare, const std::vector<QByteArray>& statements) {
    size_t rows = 0;
    for (const QByteArray& sql : statements) {
        if (mysql_real_query(bare, sql.constData(), (unsigned long)sql.size()) != 0) {
            NoteBareFailure(bare, sql);
            continue;
        }
        MYSQL_RES* res = mysql_store_result(bare);
        if (!res) {
            if (mysql_field_count(bare) > 0) NoteBareFailure(bare, sql);
            continue;
        }
        while (mysql_fetch_row(res)) ++rows;
        mysql_free_result(res);
    }
    return rows;
}

// Creates the database anew with empty copies of the tables of tallyn_hanbit; false when a
// statement failed.
inline bool CreateScratchDb(const QString& database, std::initializer_list<const char*> tables) {
    using testing::TestServer;
    if (!TestServer::Exec("DROP DATABASE IF EXISTS " + database) ||
        !TestServer::Exec("CREATE DATABASE " + database + " CHARACTER SET euckr COLLATE euckr_korean_ci"))
        return false;
    for (const char* t : tables)
        if (!TestServer::Exec(QStringLiteral("CREATE TABLE %1.%2 LIKE tallyn_hanbit.%2").arg(database, QLatin1String(t))))
            return false;
    return true;
}

// Connects the session to the database at office 1 as the sign-in connects (euckr).
inline bool ConnectSession(const QString& database) {
    using testing::TestServer;
    db::gsDBName = database;
    db::giOCode = 1;
    return db::DBInit(TestServer::Host(), TestServer::AdminUser(), TestServer::AdminPassword(), database, QString(),
                      1, QStringLiteral("euckr"));
}

// Fills the scratch database with prepare and connects the session to it; false, after saying
// so, when either failed.
inline bool PrepareSession(const QString& database, bool (*prepare)()) {
    std::printf("Preparing %s ...\n", qPrintable(database));
    if (prepare() && ConnectSession(database)) return true;
    std::fprintf(stderr, "preparing the data failed\n");
    return false;
}

// The statements one run of f sends on the session's connection, in order.
template <class F>
std::vector<QString> SentStatements(F f) {
    std::vector<QString> sent;
    db::gConn[0]->SetFaultHook([&sent](const QString& sql) {
        sent.push_back(sql);
        return 0u;
    });
    f();
    db::gConn[0]->SetFaultHook(nullptr);
    return sent;
}

// Runs the registered benchmarks, reporting to reporter.
inline void RunBenchmarks(int& argc, char** argv, RoundReporter& reporter) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}

}  // namespace bench
