// Cost of the SQL statement log on a statement: ExecSQL of a trivial UPDATE on the test server
// with log level 1 (every executed statement written to the daily log) against level 0 (slow
// statements only), and the log write on its own. Needs the server of scripts/devdb.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <map>

#include "db/SqlLog.h"
#include "db/modMySQL_Func.h"
#include "support/TestSupport.h"

using testing::TestServer;

namespace {

std::map<int, double> g_perStatement;  // log level -> best seconds per statement

const QString kUpdate = QStringLiteral("UPDATE h3_bench SET n = n + 1 WHERE id = 1");

void BM_ExecSQL(benchmark::State& state) {
    const int level = int(state.range(0));
    if (!db::DBInit(TestServer::Host(), QStringLiteral("hanbit_ord"), QStringLiteral("zk391648"),
                    QStringLiteral("ordavo_scratch"), QString(), level, QStringLiteral("euckr"))) {
        state.SkipWithError("cannot connect");
        return;
    }
    int64_t n = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(db::ExecSQL(kUpdate));
        ++n;
    }
    const double secs =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (n > 0) {
        const double per = secs / double(n);
        auto it = g_perStatement.find(level);
        if (it == g_perStatement.end() || per < it->second) g_perStatement[level] = per;
    }
    db::DBClose();
}
BENCHMARK(BM_ExecSQL)
    ->Arg(0)
    ->Arg(1)
    ->Arg(0)
    ->Arg(1)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0);

// The log line alone: build, encode and append to the daily file.
void BM_WriteSQLLog(benchmark::State& state) {
    db::giSQLLogLevel = 1;
    db::gdSQLSlowTime = 3;
    for (auto _ : state) db::WriteSQLLog(kUpdate, QStringLiteral("1"), 0.001);
}
BENCHMARK(BM_WriteSQLLog)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    testing::ResetEnvironment();
    platform::SetClock(nullptr);  // the real clock, as the program stamps its lines
    if (!TestServer::Promised()) {
        std::fprintf(stderr, "no test server: run eval \"$(scripts/devdb start DIR)\" first\n");
        return 1;
    }
    // A memory table keeps the server's own work small, so the log's share shows plainly.
    TestServer::Exec(QStringLiteral("DROP TABLE IF EXISTS ordavo_scratch.h3_bench"));
    TestServer::Exec(QStringLiteral(
        "CREATE TABLE ordavo_scratch.h3_bench (id INT PRIMARY KEY, n INT) ENGINE=MEMORY"));
    TestServer::Exec(QStringLiteral("INSERT INTO ordavo_scratch.h3_bench VALUES (1, 0)"));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TestServer::Exec(QStringLiteral("DROP TABLE IF EXISTS ordavo_scratch.h3_bench"));

    if (g_perStatement.count(0) && g_perStatement.count(1)) {
        const double off = g_perStatement[0], on = g_perStatement[1];
        std::printf(
            "ExecSQL per statement: level 0 %.1f us, level 1 %.1f us, ratio %.3f (log adds "
            "%.1f%%)\n",
            off * 1e6, on * 1e6, on / off, (on / off - 1) * 100);
    }
    return 0;
}
