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

// (table, log level) -> best seconds per statement over the repetitions
std::map<std::pair<int, int>, double> g_perStatement;
double g_lineCost = 0;  // seconds per log line written alone
const char* const kTables[] = {"h3_bench_memory", "h3_bench_innodb"};

QString update(int table) {
    return QStringLiteral("UPDATE %1 SET n = n + 1 WHERE id = 1")
        .arg(QLatin1String(kTables[table]));
}

void BM_ExecSQL(benchmark::State& state) {
    const int level = int(state.range(0));
    const int table = int(state.range(1));
    const QString sql = update(table);
    if (!db::DBInit(TestServer::Host(), QStringLiteral("hanbit_ord"), QStringLiteral("zk391648"),
                    QStringLiteral("ordavo_scratch"), QString(), level, QStringLiteral("euckr"))) {
        state.SkipWithError("cannot connect");
        return;
    }
    int64_t n = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(db::ExecSQL(sql));
        ++n;
    }
    const double secs =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (n > 0) {
        const double per = secs / double(n);
        const auto key = std::make_pair(table, level);
        auto it = g_perStatement.find(key);
        if (it == g_perStatement.end() || per < it->second) g_perStatement[key] = per;
    }
    db::DBClose();
}
// Levels 0 and 1 alternate, three rounds each, on a memory table (little server work) and on an
// InnoDB table (the engine of the subscriber tables).
void ExecSQLArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"level", "innodb"});
    for (int table = 0; table < 2; ++table)
        for (int round = 0; round < 3; ++round)
            for (int level = 0; level < 2; ++level) b->Args({level, table});
}
BENCHMARK(BM_ExecSQL)->Apply(ExecSQLArgs)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// The log line alone: build, encode and append to the daily file.
void BM_WriteSQLLog(benchmark::State& state) {
    db::giSQLLogLevel = 1;
    db::gdSQLSlowTime = 3;
    const QString sql = update(0);
    int64_t n = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        db::WriteSQLLog(sql, QStringLiteral("1"), 0.001);
        ++n;
    }
    const double secs =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (n > 0) g_lineCost = secs / double(n);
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
    // The memory table keeps the server's own work small, so the log's share shows plainly.
    const char* const engines[] = {"MEMORY", "InnoDB"};
    for (int t = 0; t < 2; ++t) {
        const QString table = QStringLiteral("ordavo_scratch.") + QLatin1String(kTables[t]);
        TestServer::Exec(QStringLiteral("DROP TABLE IF EXISTS ") + table);
        TestServer::Exec(QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY, n INT) ENGINE=%2")
                             .arg(table, QLatin1String(engines[t])));
        TestServer::Exec(QStringLiteral("INSERT INTO %1 VALUES (1, 0)").arg(table));
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    for (int t = 0; t < 2; ++t) {
        TestServer::Exec(QStringLiteral("DROP TABLE IF EXISTS ordavo_scratch.") +
                         QLatin1String(kTables[t]));
        const auto off = g_perStatement.find({t, 0}), on = g_perStatement.find({t, 1});
        if (off == g_perStatement.end() || on == g_perStatement.end()) continue;
        const double ratio = on->second / off->second;
        std::printf(
            "ExecSQL on the %s table: level 0 %.1f us, level 1 %.1f us per statement, ratio %.3f "
            "(the log adds %.1f%%)\n",
            engines[t], off->second * 1e6, on->second * 1e6, ratio, (ratio - 1) * 100);
        if (g_lineCost > 0)
            std::printf("  one log line written alone: %.1f us, %.1f%% of a level-0 statement\n",
                        g_lineCost * 1e6, g_lineCost / off->second * 100);
    }
    return 0;
}
