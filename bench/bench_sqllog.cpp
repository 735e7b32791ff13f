// Cost of the SQL statement log: ExecSQL of a single-row UPDATE on the test server with log level
// 1 (every executed statement written to the daily log) against level 0 (slow statements only),
// on a MEMORY table and on an InnoDB table with autocommit, and the log line written alone, back
// to back and after the thread slept as long as a statement may take.
// Logged and unlogged statements alternate one by one on the same connection, so that both see
// the same server and machine; each run gives the mean time of either kind, and the summary the
// medians over the runs. Needs the server of scripts/devdb:
//   eval "$(scripts/devdb start /tmp/devdb)"; build/bin/bench_sqllog
#include <benchmark/benchmark.h>
#include <time.h>

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "db/SqlLog.h"
#include "db/modMySQL_Func.h"
#include "support/TestSupport.h"

using testing::TestServer;

namespace {

constexpr int kRuns = 5;
const char* const kTables[] = {"h3_bench_memory", "h3_bench_innodb"};
const char* const kEngines[] = {"MEMORY", "InnoDB"};

QString update(int table) {
    return QStringLiteral("UPDATE %1 SET n = n + 1 WHERE id = 1")
        .arg(QLatin1String(kTables[table]));
}

double nowUs(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) * 1e6 + double(ts.tv_nsec) / 1e3;
}

void BM_ExecSQL(benchmark::State& state) {
    const int table = int(state.range(0));
    const QString sql = update(table);
    if (!db::DBInit(TestServer::Host(), QStringLiteral("hanbit_ord"), QStringLiteral("zk391648"),
                    QStringLiteral("ordavo_scratch"), QString(), 1, QStringLiteral("euckr"))) {
        state.SkipWithError("cannot connect");
        return;
    }
    double wall[2] = {0, 0}, cpu[2] = {0, 0};
    int64_t n = 0;
    for (auto _ : state) {
        // Each iteration runs one statement of either kind, in alternating order.
        for (int k = 0; k < 2; ++k) {
            const int logged = (k + int(n)) % 2;
            db::giSQLLogLevel = logged;
            const double w0 = nowUs(CLOCK_MONOTONIC), c0 = nowUs(CLOCK_THREAD_CPUTIME_ID);
            benchmark::DoNotOptimize(db::ExecSQL(sql));
            cpu[logged] += nowUs(CLOCK_THREAD_CPUTIME_ID) - c0;
            wall[logged] += nowUs(CLOCK_MONOTONIC) - w0;
        }
        ++n;
    }
    db::DBClose();
    if (n == 0) return;
    for (int logged = 0; logged < 2; ++logged) {
        state.counters[logged ? "logged_us" : "unlogged_us"] = wall[logged] / double(n);
        state.counters[logged ? "logged_cpu_us" : "unlogged_cpu_us"] = cpu[logged] / double(n);
    }
}

// The log line alone: build, encode and append to the daily file.
void BM_WriteSQLLog(benchmark::State& state) {
    db::SQLLogSetup();
    db::giSQLLogLevel = 1;
    db::gdSQLSlowTime = 3;
    const QString sql = update(0);
    for (auto _ : state) db::WriteSQLLog(sql, QStringLiteral("1"), 0.001);
    db::DBClose();
}

// The log line alone after the thread has slept for a while, as it does while a statement runs
// on the server: the processor time of building and writing the line (the pause not counted).
// The kernel's part of a write grows with the time since the thread's last write, which is
// what a slower statement (an InnoDB commit that waits for the disk) adds to its line.
void BM_WriteSQLLogAfterPause(benchmark::State& state) {
    db::SQLLogSetup();
    db::giSQLLogLevel = 1;
    db::gdSQLSlowTime = 3;
    const QString sql = update(1);
    const timespec pause{0, long(state.range(0)) * 1000};
    double cpu = 0;
    int64_t n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        nanosleep(&pause, nullptr);
        state.ResumeTiming();
        const double c0 = nowUs(CLOCK_THREAD_CPUTIME_ID);
        db::WriteSQLLog(sql, QStringLiteral("1"), 0.001);
        cpu += nowUs(CLOCK_THREAD_CPUTIME_ID) - c0;
        ++n;
    }
    db::DBClose();
    if (n) state.counters["line_cpu_us"] = cpu / double(n);
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// Collects the figures of every reported run: per statement of either kind and table
// ([table][logged], wall and processor), and per line written alone.
class Collector : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            if (r.run_name.function_name == "BM_WriteSQLLogAfterPause") {
                const auto it = r.counters.find("line_cpu_us");
                if (it != r.counters.end()) afterPause[r.run_name.args].push_back(double(it->second.value));
                continue;
            }
            if (r.run_name.function_name == "BM_WriteSQLLog") {
                lineWall.push_back(r.GetAdjustedRealTime());
                lineCpu.push_back(r.GetAdjustedCPUTime());
                continue;
            }
            const int t = r.run_name.args == "innodb:1" ? 1 : 0;
            const auto value = [&](const char* name) {
                const auto it = r.counters.find(name);
                return it == r.counters.end() ? 0.0 : double(it->second.value);
            };
            wall[t][0].push_back(value("unlogged_us"));
            wall[t][1].push_back(value("logged_us"));
            cpu[t][0].push_back(value("unlogged_cpu_us"));
            cpu[t][1].push_back(value("logged_cpu_us"));
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::vector<double> wall[2][2], cpu[2][2], lineWall, lineCpu;
    std::map<std::string, std::vector<double>> afterPause;  // by "pause_us:N"
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    testing::ResetEnvironment();
    platform::SetClock(nullptr);  // the real clock, as the program stamps its lines
    if (!TestServer::Promised()) {
        std::fprintf(stderr, "no test server: run eval \"$(scripts/devdb start DIR)\" first\n");
        return 1;
    }
    for (int t = 0; t < 2; ++t) {
        const QString table = QStringLiteral("ordavo_scratch.") + QLatin1String(kTables[t]);
        TestServer::Exec(QStringLiteral("DROP TABLE IF EXISTS ") + table);
        TestServer::Exec(QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY, n INT) ENGINE=%2")
                             .arg(table, QLatin1String(kEngines[t])));
        TestServer::Exec(QStringLiteral("INSERT INTO %1 VALUES (1, 0)").arg(table));
    }

    for (int run = 0; run < kRuns; ++run) {
        for (int table = 0; table < 2; ++table)
            benchmark::RegisterBenchmark("BM_ExecSQL", BM_ExecSQL)
                ->Arg(table)
                ->ArgName("innodb")
                ->Unit(benchmark::kMicrosecond)
                ->UseRealTime()
                ->MinTime(table ? 2.0 : 1.0);
        benchmark::RegisterBenchmark("BM_WriteSQLLog", BM_WriteSQLLog)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime()
            ->MinTime(0.5);
        for (const int pauseUs : {0, 50, 1000, 4000})
            benchmark::RegisterBenchmark("BM_WriteSQLLogAfterPause", BM_WriteSQLLogAfterPause)
                ->Arg(pauseUs)
                ->ArgName("pause_us")
                ->Unit(benchmark::kMicrosecond)
                ->Iterations(pauseUs >= 1000 ? 200 : 2000);
    }
    benchmark::Initialize(&argc, argv);
    Collector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nMedians over %d runs (logged and unlogged statements alternating), us:\n",
                kRuns);
    for (int t = 0; t < 2; ++t) {
        TestServer::Exec(QStringLiteral("DROP TABLE IF EXISTS ordavo_scratch.") +
                         QLatin1String(kTables[t]));
        const auto& off = reporter.wall[t][0];
        const auto& on = reporter.wall[t][1];
        if (off.empty()) continue;
        std::vector<double> added, addedCpu;
        for (size_t i = 0; i < off.size(); ++i) {
            added.push_back(on[i] - off[i]);
            addedCpu.push_back(reporter.cpu[t][1][i] - reporter.cpu[t][0][i]);
        }
        std::printf(
            "ExecSQL, %-6s table: unlogged %.1f, logged %.1f per statement; the log adds %.1f "
            "(%+.1f%%), processor %.1f\n",
            kEngines[t], median(off), median(on), median(added),
            median(added) / median(off) * 100, median(addedCpu));
    }
    std::printf("One log line written alone: %.2f (processor %.2f)\n", median(reporter.lineWall),
                median(reporter.lineCpu));
    std::printf("One log line after the thread slept, processor:");
    for (const int pauseUs : {0, 50, 1000, 4000})
        std::printf("  %d us: %.2f", pauseUs,
                    median(reporter.afterPause["pause_us:" + std::to_string(pauseUs)]));
    std::printf("\n");
    return 0;
}
