// New order lines as the order window writes them, against the same statements sent through the
// bare client library: the first line of a new order (header and line), a later line, a changed
// quantity and a five-product multi-pick. The statements of each are caught as the window sends
// them, counted (and checked against the server's own count), and replayed as sent on a
// connection of their own, commits included (the server's commit is part of its time); the lines
// a replay writes are removed again untimed before the next one, once uncompressed and once
// compressed. The difference from the compressed replay (the session's connection is compressed)
// is the client's share. The product window is answered by a fixed pick.
//
// The window runs three times per round: with the heap trimmed back to the system after every
// free (glibc's default, under which the compressed protocol's per-packet zlib state was handed
// back and faulted in again for every statement), with freed memory kept, as the connection class
// now sets it, and kept without the SQL log's line per statement (log level 0), which shows what
// the log's writes cost on this machine's file system.
// Needs the environment of scripts/devdb (ORDAVO_TEST_DB_*). Run:
//   eval "$(scripts/devdb start /tmp/devdb)"; build/bin/bench_orderline
#include <benchmark/benchmark.h>
#include <mysql.h>

#include <QApplication>
#include <cstdio>
#include <malloc.h>
#include <sys/resource.h>
#include <map>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "OrderLineScenarios.h"
#include "controls/FindBoxFinders.h"
#include "db/Recordset.h"
#include "db/SessionState.h"
#include "db/SqlLog.h"
#include "db/modMySQL_Func.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "order/FrmMain.h"
#include "order/OrderGrids.h"
#include "platform/Cp949.h"
#include "order/OrderWindows.h"
#include "shell/SSPanel.h"
#include "support/TestSupport.h"

#include "BenchSupport.h"

using testing::TestServer;

namespace {

order::FrmMain* g_window = nullptr;
MYSQL* g_bare = nullptr;
MYSQL* g_bareCompressed = nullptr;  // the same with the compressed protocol the session uses
long g_maxOrdNo = 0;
std::map<int, std::vector<QByteArray>> g_statements;

void Edit(int col, int row, const QString& text) {
    g_window->spDetail_EditMode(col, row, 1, false);
    g_window->spDetail()->SetText(col, row, text);
    g_window->spDetail_EditMode(col, row, 0, true);
}

long g_ordNo = 0;

// A statement of the bare connection that sets the stage; a refused one is a failure of the run.
void Bare(const QString& sql) {
    const QByteArray q = sql.toLatin1();
    if (mysql_query(g_bare, q.constData()) != 0) bench::NoteBareFailure(g_bare, q);
}

// Untimed: the window back at the same start for every action, a new order or the order of the
// first action with its first line only, so that the grid does not grow from one run to the next.
void Reset(int s) {
    // The orders earlier runs wrote after the benchmark's order go, so that the customer's open
    // orders (and so the credit check) stay the same from run to run.
    if (g_ordNo > 0) {
        Bare(QStringLiteral("DELETE FROM ordbook_d WHERE ordno > %1").arg(g_ordNo));
        Bare(QStringLiteral("DELETE FROM ordbook_m WHERE ordno > %1").arg(g_ordNo));
    }
    if (s == kFirstLine) {
        g_window->btnNew_Click();
        return;
    }
    Bare(QStringLiteral("DELETE FROM ordbook_d WHERE ordno = %1 AND seq > 1").arg(g_ordNo));
    g_window->ShowOrder(g_ordNo);
}

void Run(int s) {
    grid::SpreadGrid* d = g_window->spDetail();
    switch (s) {
    case kFirstLine:
        g_picks = 1;
        Edit(order::dc::Name, d->MaxRows(), QStringLiteral("상품"));
        break;
    case kLaterLine:
        g_picks = 1;
        Edit(order::dc::Name, d->MaxRows(), QStringLiteral("상품"));
        break;
    case kQuantity: {
        static int q = 3;
        q = q == 3 ? 4 : 3;
        Edit(order::dc::Qty, 1, QString::number(q));
        break;
    }
    case kMultiPick:
        g_picks = 5;
        Edit(order::dc::Name, d->MaxRows(), QStringLiteral("상품"));
        break;
    }
}

std::vector<QString> CatchStatements(int s) {
    std::vector<QString> sent;
    for (auto& c : db::gConn)
        if (c) c->SetFaultHook([&sent](const QString& sql) {
                sent.push_back(sql);
                return 0u;
            });
    Run(s);
    for (auto& c : db::gConn)
        if (c) c->SetFaultHook(nullptr);
    if (s == kFirstLine) g_ordNo = g_window->ShownOrdNo();
    return sent;
}

using bench::ServerQuestions;

// glibc's default trim threshold, and the one the connection class sets.
constexpr int kTrimDefault = 128 * 1024;
constexpr int kTrimKept = 32 * 1024 * 1024;

void BM_Window(benchmark::State& state) {
    const int s = int(state.range(0));
    const int logLevel = db::giSQLLogLevel;
    mallopt(M_TRIM_THRESHOLD, state.range(1) ? kTrimKept : kTrimDefault);
    if (state.range(1) == 2) db::giSQLLogLevel = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Reset(s);
        state.ResumeTiming();
        Run(s);
    }
    mallopt(M_TRIM_THRESHOLD, kTrimKept);
    db::giSQLLogLevel = logLevel;
}

// Before a replay, the lines it writes again (the first line of the order, or the lines after
// it) are removed; before a replayed quantity the line gets another one, so that the update
// changes the row (and commits a change) as the window's does.
void Undo(MYSQL* bare, int s) {
    const QByteArray undo =
        (s == kQuantity ? QStringLiteral("UPDATE ordbook_d SET ordqnt = 99 WHERE ordno = %1 AND seq = 1").arg(g_ordNo)
                        : QStringLiteral("DELETE FROM ordbook_d WHERE ordno = %1 AND seq >= %2")
                              .arg(g_ordNo)
                              .arg(s == kFirstLine ? 1 : 2))
            .toLatin1();
    if (mysql_query(bare, undo.constData()) != 0) bench::NoteBareFailure(bare, undo);
}

void Replay(MYSQL* bare, const std::vector<QByteArray>& stmts) {
    for (const QByteArray& sql : stmts) {
        if (mysql_real_query(bare, sql.constData(), (unsigned long)sql.size()) != 0) {
            bench::NoteBareFailure(bare, sql);
            continue;
        }
        if (MYSQL_RES* res = mysql_store_result(bare)) {
            while (mysql_fetch_row(res)) {
            }
            mysql_free_result(res);
        }
    }
}

void BM_BareStatements(benchmark::State& state) {
    const int s = int(state.range(0));
    MYSQL* bare = state.range(1) ? g_bareCompressed : g_bare;
    const auto& stmts = g_statements[s];
    for (auto _ : state) {
        state.PauseTiming();
        Undo(bare, s);
        state.ResumeTiming();
        Replay(bare, stmts);
    }
}

constexpr int kRounds = 5;

// For an instruction profile of the window's actions and of their compressed replays alone
// (callgrind with --collect-atstart=no --toggle-collect='*Profiled*Action*'
// --dump-after='*ProfiledScenario*'): with ORDAVO_ORDERLINE_PROFILE=N each action runs N times
// after its warm-up, then its replay N times, each set-up outside the collected functions, one
// dump per action and per replay; the benchmarks are skipped.
__attribute__((noinline)) void ProfiledAction(int s) { Run(s); }
__attribute__((noinline)) void ProfiledReplayAction(int s) { Replay(g_bareCompressed, g_statements[s]); }
// The thread's user and system time in microseconds, and its minor page faults.
struct Usage {
    double user = 0, sys = 0, faults = 0;
};
Usage ThreadUsage() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return {u.ru_utime.tv_sec * 1e6 + u.ru_utime.tv_usec, u.ru_stime.tv_sec * 1e6 + u.ru_stime.tv_usec,
            double(u.ru_minflt)};
}

__attribute__((noinline)) void ProfiledScenario(int s, int n, bool replay) {
    Usage sum;
    for (int i = 0; i < n; ++i) {
        if (replay)
            Undo(g_bareCompressed, s);
        else
            Reset(s);
        const Usage u0 = ThreadUsage();
        if (replay)
            ProfiledReplayAction(s);
        else
            ProfiledAction(s);
        const Usage u1 = ThreadUsage();
        sum.user += u1.user - u0.user;
        sum.sys += u1.sys - u0.sys;
        sum.faults += u1.faults - u0.faults;
    }
    std::printf("  %-24s %-7s per action: user %7.1f us, system %7.1f us, minor faults %.1f\n", kNames[s],
                replay ? "replay" : "window", sum.user / n, sum.sys / n, sum.faults / n);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!bench::ServerReady()) return 1;
    g_maxOrdNo = TestServer::Scalar(QStringLiteral("SELECT IFNULL(MAX(ordno), 0) FROM tallyn_hanbit.ordbook_m")).toLong();
    if (!TestServer::ConnectSession()) return 1;
    g_window = OpenOrderLineWindow();

    g_bare = TestServer::Connect(QStringLiteral("tallyn_hanbit"));
    g_bareCompressed = mysql_init(nullptr);
    mysql_options(g_bareCompressed, MYSQL_SET_CHARSET_NAME, "euckr");
    if (g_bareCompressed &&
        !mysql_real_connect(g_bareCompressed, qPrintable(TestServer::Host()), qPrintable(TestServer::AdminUser()),
                            qPrintable(TestServer::AdminPassword()), "tallyn_hanbit", unsigned(TestServer::Port()), nullptr,
                            CLIENT_COMPRESS)) {
        mysql_close(g_bareCompressed);
        g_bareCompressed = nullptr;
    }
    if (!g_bare || !g_bareCompressed || mysql_set_character_set(g_bare, "euckr") != 0) {
        std::fprintf(stderr, "bare connect failed\n");
        return 1;
    }

    // The server's flush of its log at each commit waits on this machine's disk, which is neither
    // side's work and, on a shared machine, varies by milliseconds: it is switched off for the
    // run (both sides commit the same number of times) and put back at the end.
    const QString flush = TestServer::Scalar(QStringLiteral("SELECT @@GLOBAL.innodb_flush_log_at_trx_commit"));
    TestServer::Exec(QStringLiteral("SET GLOBAL innodb_flush_log_at_trx_commit = 2"));

    std::printf("Statements of each action (sent by the window / counted by the server):\n");
    for (int s = 0; s < kScenarios; ++s) {
        // Once before its statements are caught: what a session writes once (the option rows
        // missing from a database that has none yet) is no part of the action, and replayed it
        // would be refused.
        Reset(s);
        Run(s);
        Reset(s);
        const long q0 = ServerQuestions();
        const std::vector<QString> sent = CatchStatements(s);
        const long q1 = ServerQuestions();
        std::printf("  %-24s %zu / %ld, grid rows %d\n", kNames[s], sent.size(), q1 - q0 - 1,
                    g_window->spDetail()->MaxRows());
        for (const QString& q : sent) {
            std::printf("    %s\n", qPrintable(q.left(120)));
            g_statements[s].push_back(platform::ToAnsi(q));
        }
    }

    if (const int n = qEnvironmentVariableIntValue("ORDAVO_ORDERLINE_PROFILE"); n > 0) {
        for (int s = 0; s < kScenarios; ++s) {
            ProfiledScenario(s, n, false);
            ProfiledScenario(s, n, true);
        }
        delete g_window;
        db::DBClose();
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_d WHERE ordno > %1").arg(g_maxOrdNo));
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_m WHERE ordno > %1").arg(g_maxOrdNo));
        TestServer::Exec(QStringLiteral("SET GLOBAL innodb_flush_log_at_trx_commit = %1").arg(flush.toInt()));
        return 0;
    }

    for (int round = 0; round < kRounds; ++round)
        for (int s = 0; s < kScenarios; ++s) {
            for (int compressed = 0; compressed <= 1; ++compressed)
                benchmark::RegisterBenchmark("BM_BareStatements", BM_BareStatements)->Args({s, compressed})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
            for (int kept = 0; kept <= 2; ++kept)
                benchmark::RegisterBenchmark("BM_Window", BM_Window)->Args({s, kept})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
        }
    benchmark::Initialize(&argc, argv);
    bench::RoundReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // A refused action (a message box) would be timed as a short one.
    for (const auto& box : testing::Env().messages->boxes)
        bench::RunFailures().Note("box shown: " + box.text.left(300).simplified().toStdString());
    bench::CloseRun();
    // The client's share is judged on the rounds' pairs: in each round the window's action and
    // the same statements sent compressed (as the session's connection sends them) ran side by
    // side, so a busy stretch of the machine slows both; the share is 1 - the median of the
    // per-round ratios statements / window. The aim is on the processor time, the window's own
    // work beyond the client library's, which the machine's other work disturbs least.
    std::printf("\nMedians over %d rounds, ms per action (wall, and processor time of this process); load average %s:\n",
                kRounds, bench::LoadAverage().c_str());
    for (int s = 0; s < kScenarios; ++s) {
        const std::string bareName = "BM_BareStatements/" + std::to_string(s);
        const std::vector<double>& bRounds = reporter.byName[bareName + "/0/min_time:0.500/real_time"];
        const std::vector<double>& bcRounds = reporter.byName[bareName + "/1/min_time:0.500/real_time"];
        const std::vector<double>& bcCpuRounds = reporter.cpuByName[bareName + "/1/min_time:0.500/real_time"];
        const double b = bench::Median(bRounds), bc = bench::Median(bcRounds), bcCpu = bench::Median(bcCpuRounds);
        for (int kept = 0; kept <= 2; ++kept) {
            const std::string name = "BM_Window/" + std::to_string(s) + "/" + std::to_string(kept) + "/min_time:0.500/real_time";
            const std::vector<double>& wRounds = reporter.byName[name];
            const std::vector<double>& wCpuRounds = reporter.cpuByName[name];
            const double w = bench::Median(wRounds), wCpu = bench::Median(wCpuRounds);
            if (w <= 0) continue;
            const double share = 100.0 * (1 - bench::MedianOfRatios(bcRounds, wRounds));
            const double shareUncompressed = 100.0 * (1 - bench::MedianOfRatios(bRounds, wRounds));
            const double cpuShare = 100.0 * (1 - bench::MedianOfRatios(bcCpuRounds, wCpuRounds));
            std::printf("  %-24s %-13s window %7.3f   compressed statements alone %7.3f (uncompressed %7.3f)\n", kNames[s],
                        kept == 0 ? "heap trimmed" : kept == 1 ? "heap kept" : "kept, no log", w, bc, b);
            std::printf("  %-24s %-13s processor: window %7.3f   compressed statements alone %7.3f\n", "", "", wCpu, bcCpu);
            std::printf("  %-24s %-13s client's share, paired by round: %4.0f%% of the processor time (aim: at most "
                        "25%%, %s); %4.0f%% of the wall time (against uncompressed statements %4.0f%%)\n",
                        "", "", cpuShare, bench::Verdict(cpuShare <= 25), share, shareUncompressed);
        }
    }
    delete g_window;
    mysql_close(g_bare);
    mysql_close(g_bareCompressed);
    db::DBClose();
    TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_d WHERE ordno > %1").arg(g_maxOrdNo));
    TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_m WHERE ordno > %1").arg(g_maxOrdNo));
    TestServer::Exec(QStringLiteral("SET GLOBAL innodb_flush_log_at_trx_commit = %1").arg(flush.toInt()));
    return 0;
}
