// Cost of the SQL statement log: ExecSQL of a single-row UPDATE on the test server with log level
// 1 (every executed statement written to the daily log) against level 0 (slow statements only),
// on a MEMORY table and on an InnoDB table with autocommit, and the log line written alone.
// The logged and unlogged runs alternate within each round, all in one process; the summary
// gives the medians over the rounds. Needs the server of scripts/devdb:
//   eval "$(scripts/devdb start /tmp/devdb)"; build/bin/bench_sqllog
#include <benchmark/benchmark.h>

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

constexpr int kRounds = 5;
const char* const kTables[] = {"h3_bench_memory", "h3_bench_innodb"};
const char* const kEngines[] = {"MEMORY", "InnoDB"};


QString update(int table) {
    return QStringLiteral("UPDATE %1 SET n = n + 1 WHERE id = 1")
        .arg(QLatin1String(kTables[table]));
}

void BM_ExecSQL(benchmark::State& state) {
    const int table = int(state.range(0));
    const int logged = int(state.range(1));
    const QString sql = update(table);
    if (!db::DBInit(TestServer::Host(), QStringLiteral("hanbit_ord"), QStringLiteral("zk391648"),
                    QStringLiteral("ordavo_scratch"), QString(), logged ? 1 : 0,
                    QStringLiteral("euckr"))) {
        state.SkipWithError("cannot connect");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(db::ExecSQL(sql));
    db::DBClose();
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

// Each round runs, per table, the unlogged and the logged statement back to back, then the line
// alone.
void Rounds(benchmark::internal::Benchmark* b) {
    b->ArgNames({"innodb", "logged"});
    for (int table = 0; table < 2; ++table)
        for (int logged = 0; logged < 2; ++logged) b->Args({table, logged});
}

// Wall and processor microseconds per iteration of every run, by benchmark and arguments.
class RoundReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            auto& s = byName[r.run_name.function_name + "/" + r.run_name.args];
            s.wall.push_back(r.GetAdjustedRealTime());
            s.cpu.push_back(r.GetAdjustedCPUTime());
        }
        ConsoleReporter::ReportRuns(runs);
    }
    struct Series {
        std::vector<double> wall, cpu;
    };
    std::map<std::string, Series> byName;
};

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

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

    for (int round = 0; round < kRounds; ++round) {
        benchmark::RegisterBenchmark("BM_ExecSQL", BM_ExecSQL)
            ->Apply(Rounds)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime()
            ->MinTime(0.5);
        benchmark::RegisterBenchmark("BM_WriteSQLLog", BM_WriteSQLLog)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime()
            ->MinTime(0.5);
    }
    benchmark::Initialize(&argc, argv);
    RoundReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nMedians over %d rounds (logged and unlogged runs interleaved), microseconds:\n",
                kRounds);
    for (int t = 0; t < 2; ++t) {
        TestServer::Exec(QStringLiteral("DROP TABLE IF EXISTS ordavo_scratch.") +
                         QLatin1String(kTables[t]));
        const auto off = reporter.byName[std::string("BM_ExecSQL/innodb:") + char('0' + t) +
                                         "/logged:0"];
        const auto on = reporter.byName[std::string("BM_ExecSQL/innodb:") + char('0' + t) +
                                        "/logged:1"];
        if (off.wall.empty() || off.wall.size() != on.wall.size()) continue;
        // The log's cost per statement: the difference of each round's adjacent runs.
        std::vector<double> wall, cpu;
        for (size_t i = 0; i < off.wall.size(); ++i) {
            wall.push_back(on.wall[i] - off.wall[i]);
            cpu.push_back(on.cpu[i] - off.cpu[i]);
        }
        std::printf(
            "ExecSQL, %-6s table: unlogged %.1f wall / %.1f processor, logged %.1f / %.1f; "
            "the log adds %.1f wall (%+.1f%%) / %.1f processor per statement\n",
            kEngines[t], median(off.wall), median(off.cpu), median(on.wall), median(on.cpu),
            median(wall), median(wall) / median(off.wall) * 100, median(cpu));
    }
    const auto line = reporter.byName["BM_WriteSQLLog/"];
    std::printf("One log line written alone: %.2f wall / %.2f processor\n", median(line.wall),
                median(line.cpu));
    return 0;
}
