// Reading a large result: the connection class building a Recordset, against a bare client loop
// that only fetches and decodes the same rows, and against Qt's own MySQL driver.
// Needs the environment of scripts/devdb (ORDAVO_TEST_DB_*). Run:
//   eval "$(scripts/devdb start /tmp/devdb)"; build/bin/bench_recordset
#include <benchmark/benchmark.h>
#include <mysql.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "db/cMySQL.h"
#include "platform/Cp949.h"
#include "support/TestSupport.h"

#include "BenchSupport.h"

using testing::TestServer;

namespace {

// The expected size of the table and of every result read: the readers check their row counts
// against it. The INSERT below takes its 100,000 rows from a sequence named by a literal, so the
// two must change together. With a different kRows the table would be rebuilt on each run and the
// checks would still not match.
constexpr int kRows = 100000;
// The three readers and the memory report send this same text. The Qt reader's loop and the memory
// line count on its ten columns by a literal 10.
const char* kSelect = "SELECT c0, c1, c2, c3, c4, c5, c6, c7, c8, c9 FROM bench_rows";

// Keeps the table from an earlier run when its row count equals kRows, and otherwise drops and
// refills it. The count is the sole test, so after a change to the columns or the inserted values
// an existing table has to be dropped by hand to take effect.
bool prepareTable() {
    if (TestServer::Scalar(QStringLiteral("SELECT COUNT(*) FROM ordavo_scratch.bench_rows")) ==
        QString::number(kRows))
        return true;
    TestServer::Exec(QStringLiteral("DROP TABLE IF EXISTS ordavo_scratch.bench_rows"));
    QString cols;
    // Builds "c0 VARCHAR(40), c1 VARCHAR(40), ..." with the comma before every column but the
    // first. Numbers and dates are stored as text too, so no reader has to format a typed value.
    for (int i = 0; i < 10; ++i)
        cols += QStringLiteral("%1c%2 VARCHAR(40)").arg(i ? ", " : "").arg(i);
    if (!TestServer::Exec(
            QStringLiteral("CREATE TABLE ordavo_scratch.bench_rows (%1) CHARACTER SET euckr")
                .arg(cols)))
        return false;
    // Mixed columns: codes, Korean names, numbers, dates.
    return TestServer::Exec(QStringLiteral(
        "INSERT INTO ordavo_scratch.bench_rows SELECT LPAD(seq, 6, '0'), CONCAT('상품', seq, ' "
        "한글이름'), "
        "CONCAT('규격 ', seq MOD 100, 'mm'), seq * 10, CONCAT('거래처', seq MOD 97), '2026-12-14', "
        "CONCAT('비고 memo ', seq), seq MOD 7, 'EA', CONCAT('창고', seq MOD 5) FROM "
        "ordavo_scratch.seq_1_to_100000"));
}

// The highest resident size the process has reached so far, in kB on Linux. It never falls, so a
// difference of two readings shows only growth beyond the earlier peak.
long peakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Resident memory now, in kB.
long residentKb() {
    long pages = 0, resident = 0;
    // The first two numbers of statm are the total and the resident size, counted in pages. If
    // they can't be read the result is 0.
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    // Pages to kB: with 4096-byte pages the factor is 4, so 2,500 resident pages give 10,000 kB.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// How much memory one Recordset of the 100,000 rows holds, and the peak while it is built (the
// client's own copy of the result exists until the conversion ends).
void reportMemory() {
    db::cMySQL c;
    if (!c.real_connect(TestServer::Host(), QStringLiteral("hanbit_ord"),
                        QStringLiteral("zk391648"), QStringLiteral("ordavo_scratch"),
                        TestServer::Port(), QString(), 0, true, QStringLiteral("euckr")))
        return;
    // Both baselines are taken after connecting, so the connection's own memory is not counted as
    // the Recordset's.
    const long before = residentKb();
    const long peakBefore = peakKb();
    db::RecordsetPtr rs = c.query(QString::fromLatin1(kSelect));
    // Read while rs is still alive, or its rows would already be released. Resident size also
    // includes freed memory the allocator has not returned to the system.
    const long held = residentKb() - before;
    std::printf(
        "Recordset of %d rows x 10 columns: holds %.1f MB; peak grew by %.1f MB while building\n",
        rs ? rs->RecordCount() : 0, held / 1024.0, (peakKb() - peakBefore) / 1024.0);
}

// Every benchmark reads every value of every row as text, so the three do the same work.
void BM_Recordset(benchmark::State& state) {
    db::cMySQL c;
    if (!c.real_connect(TestServer::Host(), QStringLiteral("hanbit_ord"),
                        QStringLiteral("zk391648"), QStringLiteral("ordavo_scratch"),
                        TestServer::Port(), QString(), 0, true, QStringLiteral("euckr"))) {
        state.SkipWithError("connect failed");
        return;
    }
    // Only the loop is timed; the connection above is made once per call of this function and
    // stays out of the figures.
    for (auto _ : state) {
        db::RecordsetPtr rs = c.query(QString::fromLatin1(kSelect));
        if (!rs) {
            state.SkipWithError("the connection class could not read the rows");
            break;
        }
        const int n = rs->FieldCount();
        // Summing the text lengths uses each value, and DoNotOptimize below keeps the compiler
        // from dropping the sum and with it the reads.
        size_t chars = 0;
        long rows = 0;
        for (; !rs->EOF_(); rs->MoveNext(), ++rows)
            for (int i = 0; i < n; ++i) chars += size_t(rs->Fields(i).Value().size());
        benchmark::DoNotOptimize(chars);
        // Closing is inside the timed loop, as mysql_free_result is in the bare loop, so both pay
        // for releasing their rows.
        rs->Close();
        bench::RunFailures().Check(rows == kRows, "the Recordset held " + std::to_string(rows) + " rows");
    }
}

void BM_BareClientLoop(benchmark::State& state) {
    MYSQL* m = mysql_init(nullptr);
    mysql_options(m, MYSQL_SET_CHARSET_NAME, "euckr");
    const QByteArray host = TestServer::Host().toUtf8();
    if (!mysql_real_connect(m, host.constData(), "hanbit_ord", "zk391648", "ordavo_scratch",
                            TestServer::Port(), nullptr, CLIENT_COMPRESS)) {
        state.SkipWithError("connect failed");
        return;
    }
    for (auto _ : state) {
        // A failed query and a failed transfer both leave res null and share the branch below.
        MYSQL_RES* res = mysql_query(m, kSelect) == 0 ? mysql_store_result(m) : nullptr;
        if (!res) {
            bench::NoteBareFailure(m, kSelect);
            state.SkipWithError("the bare loop could not read the rows");
            break;
        }
        // The count is valid before any row is fetched because mysql_store_result has already
        // brought the whole result to the client.
        bench::RunFailures().Check(mysql_num_rows(res) == kRows, "the bare loop read " +
                                                                   std::to_string(mysql_num_rows(res)) + " rows");
        const unsigned n = mysql_num_fields(res);
        size_t chars = 0;
        while (MYSQL_ROW row = mysql_fetch_row(res)) {
            // The lengths belong to the row just fetched, so they are asked for again after each
            // fetch.
            const unsigned long* len = mysql_fetch_lengths(res);
            for (unsigned i = 0; i < n; ++i)
                chars += size_t(platform::FromAnsi(row[i], qsizetype(len[i])).size());
        }
        benchmark::DoNotOptimize(chars);
        mysql_free_result(res);
    }
    mysql_close(m);
}

void BM_QtMySqlDriver(benchmark::State& state) {
    const QString name = QStringLiteral("bench");
    // The library may call this function several times in one process, and the named connection
    // outlives each call. The old one is removed before a new handle to it exists.
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase::removeDatabase(name);
    }
    QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
    d.setHostName(TestServer::Host());
    d.setPort(TestServer::Port());
    d.setUserName(QStringLiteral("hanbit_ord"));
    d.setPassword(QStringLiteral("zk391648"));
    d.setDatabaseName(QStringLiteral("ordavo_scratch"));
    d.setConnectOptions(QStringLiteral("CLIENT_COMPRESS"));
    if (!d.open()) {
        state.SkipWithError("QMYSQL driver not available or connect failed");
        return;
    }
    for (auto _ : state) {
        QSqlQuery q(d);
        // The rows must stay reachable in both directions, so this reader is not spared from
        // holding its result.
        q.setForwardOnly(false);
        if (!q.exec(QString::fromLatin1(kSelect))) {
            state.SkipWithError(qPrintable(q.lastError().text()));
            break;
        }
        size_t chars = 0;
        long rows = 0;
        for (; q.next(); ++rows)
            for (int i = 0; i < 10; ++i) chars += size_t(q.value(i).toString().size());
        benchmark::DoNotOptimize(chars);
        bench::RunFailures().Check(rows == kRows, "Qt's driver read " + std::to_string(rows) + " rows");
    }
    d.close();
}

// Wall and processor time per result of every run, by benchmark.
class RoundReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            // A skipped run has no usable time: it is noted as a failure and kept out of the
            // medians.
            if (r.error_occurred) {
                bench::RunFailures().Note(r.benchmark_name() + ": " + r.error_message);
                continue;
            }
            // The function name comes without suffixes for the minimum time or clock, so the runs
            // of all rounds gather under one key, such as "BM_Recordset", in the order they ran.
            auto& s = byName[r.run_name.function_name];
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

// Works on a copy, so the caller's series keeps its round order for the paired ratios. An even
// count averages the middle two: 4, 1, 3, 2 sorts to 1, 2, 3, 4 and gives 2.5. An empty series
// gives 0.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

constexpr int kRounds = 5;
constexpr double kAimRatio = 1.05;  // the Recordset against the bare loop

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (!TestServer::Promised() || !prepareTable()) {
        std::fprintf(stderr, "Start a server first: eval \"$(scripts/devdb start /tmp/devdb)\"\n");
        return 1;
    }
    // Runs before the benchmarks, whose results would already have raised the process's peak and
    // hidden the growth measured here.
    reportMemory();
    // The three readers take turns within each round; processor time counts the whole process
    // (page faults and the client library included), wall time the elapsed time.
    for (int round = 0; round < kRounds; ++round) {
        // Registering inside the round loop is what interleaves the readers, since the library
        // runs benchmarks in the order of registration: 5 rounds of 3 make 15 entries.
        for (auto [name, fn] : {std::pair{"BM_BareClientLoop", &BM_BareClientLoop},
                                std::pair{"BM_Recordset", &BM_Recordset},
                                std::pair{"BM_QtMySqlDriver", &BM_QtMySqlDriver}})
            benchmark::RegisterBenchmark(name, fn)
                ->Unit(benchmark::kMillisecond)
                ->MeasureProcessCPUTime()
                ->UseRealTime()
                ->MinTime(1.5);
    }
    benchmark::Initialize(&argc, argv);
    RoundReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // A reader that was filtered out on the command line or failed in every round has no entry; it
    // yields an empty series, which the prints below leave out.
    auto series = [&](const char* name) {
        auto it = reporter.byName.find(name);
        return it == reporter.byName.end() ? RoundReporter::Series{} : it->second;
    };
    const auto rs = series("BM_Recordset"), bare = series("BM_BareClientLoop"),
               qt = series("BM_QtMySqlDriver");
    bench::CloseRun();
    std::printf("\nMedians over %d rounds, ms per result of %d rows (wall / processor); load average %s:\n",
                kRounds, kRows, bench::LoadAverage().c_str());
    for (auto [name, s] : {std::pair{"bare client loop", bare}, std::pair{"Recordset", rs},
                           std::pair{"Qt MySQL driver", qt}})
        if (!s.wall.empty())
            std::printf("  %-17s %8.2f / %8.2f\n", name, median(s.wall), median(s.cpu));
    // The readers take turns in each round: the ratios are the medians of the per-round ratios.
    if (!rs.wall.empty() && !bare.wall.empty()) {
        // The aim is judged on wall time alone. A round of 210 ms against 200 ms gives 1.05, which
        // just meets it.
        const double ratio = bench::MedianOfRatios(rs.wall, bare.wall);
        std::printf("Recordset / bare loop, paired by round:  wall %.2f (aim: at most %.2f: %s), processor %.2f\n",
                    ratio, kAimRatio, bench::Verdict(ratio <= kAimRatio), bench::MedianOfRatios(rs.cpu, bare.cpu));
    }
    if (!rs.wall.empty() && !qt.wall.empty()) {
        const double ratio = bench::MedianOfRatios(rs.wall, qt.wall);
        std::printf("Recordset / Qt driver, paired by round:  wall %.2f (aim: at most 1: %s), processor %.2f\n", ratio,
                    bench::Verdict(ratio <= 1), bench::MedianOfRatios(rs.cpu, qt.cpu));
    }
    return 0;
}
