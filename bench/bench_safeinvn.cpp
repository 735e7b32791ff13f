// The safe-stock shortage report over 1,000, 10,000 and 100,000 stock-managed products, each with
// a year of sales (12 sales and 4 purchases a product, set production consuming components every
// month, a fifth of the products of expected exhaustion), each filled into its list grid with
// order quantities, box splits and the total row, against the same statements run alone through
// the bare client library. The difference is the client's share: reading the five aggregates into
// maps keyed by product code and filling the rows. Each size has a database of its own and is
// measured right after a list of its own size; the sizes take turns in each round. Aims: at most
// 1.5 times the statements alone at every size, and the client's processor time per row as flat
// as the work, at most 1.5 times the smallest size's; "not met" where missed, and no verdict at
// all when a statement or a check of the run failed.
// Needs the environment of scripts/devdb (ORDAVO_TEST_DB_*). Run:
//   eval "$(scripts/devdb start /tmp/devdb)"; build/bin/bench_safeinvn
#include <benchmark/benchmark.h>
#include <mysql.h>

#include <QApplication>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "grid/SpreadGrid.h"
#include "platform/Cp949.h"
#include "reports/SafeInvnQuery.h"
#include "support/TestSupport.h"

#include "BenchSupport.h"

using testing::TestServer;

namespace {

const QString kDb = QStringLiteral("qbench_safeinvn");
constexpr int kSizes[] = {1000, 10000, 100000};
constexpr int kRounds = 5;
constexpr double kAimRatio = 1.5, kAimGrowth = 1.5;

QString SizeDb(int products) { return kDb + QStringLiteral("_%1").arg(products); }

bool Exec(const QString& sql) { return TestServer::Exec(sql); }

// Products P000001.. of office 1 in the database of the size, every fourth supplied by BQ, the
// others by BA.
bool PrepareSize(int size) {
    const std::initializer_list<const char*> tables = {"product_m", "product_d", "invn_real", "pclass", "customer",
                                                       "buy", "sale", "makelist_m", "makelist_d", "options"};
    const QString db = SizeDb(size);
    if (!bench::CreateScratchDb(db, tables)) return false;
    const QString d = db + QLatin1Char('.'), n = QString::number(size);
    const QString products = d + "seq_1_to_" + n;
    const QStringList rows = {
        "INSERT INTO " + d + "pclass (code, name, fullpath, plevel) VALUES ('BS1', '소분류 하나', '50100001', 2), "
        "('BS2', '소분류 둘', '50100002', 2)",
        "INSERT INTO " + d + "customer (code, compalias, ocode) VALUES ('BA', '공급 가', 1), ('BQ', '공급 큐', 1)",
        "INSERT INTO " + d + "product_m (code, code2, name, norm, bcode, packqnt, classcode, ccode, stockuseup, bigo) "
        "SELECT CONCAT('P', LPAD(seq, 6, '0')), CONCAT('K-', seq), CONCAT('상품 ', seq, ' 한글이름'), "
        "CONCAT('규격 ', seq), CONCAT('88', seq), seq MOD 13, IF(seq MOD 2, 'BS1', 'BS2'), "
        "IF(seq MOD 4 = 0, 'BQ', 'BA'), IF(seq MOD 5 = 0, 1, 0), '비고' FROM " + products + " AS s",
        "INSERT INTO " + d + "product_d (pcode, ocode, buyprice, loadplace, safeqnt, safeqntmax) SELECT code, 1, 800, "
        "CONCAT('L-', RIGHT(code, 3)), RIGHT(code, 2) MOD 40, IF(RIGHT(code, 1) < '5', 60, 0) FROM " + d + "product_m",
        "INSERT INTO " + d + "invn_real (pcode, ocode, scode, qnt) SELECT code, 1, 1, RIGHT(code, 2) - 20 FROM " + d +
            "product_m",
        // A year of sales: one a month per product; purchases each quarter.
        "INSERT INTO " + d + "sale (ccode, ocode, scode, dealdate, pcode, qnt) SELECT 'C1', 1, 1, "
        "CONCAT('2026-', LPAD(m.seq, 2, '0'), '-15'), CONCAT('P', LPAD(s.seq, 6, '0')), 1 + (s.seq + m.seq) MOD 30 "
        "FROM " + products + " AS s JOIN " + d + "seq_1_to_12 AS m",
        "INSERT INTO " + d + "buy (ccode, ocode, scode, dealdate, pcode, qnt) SELECT 'BA', 1, 1, "
        "CONCAT('2026-', LPAD(3 * m.seq, 2, '0'), '-10'), CONCAT('P', LPAD(s.seq, 6, '0')), 40 "
        "FROM " + products + " AS s JOIN " + d + "seq_1_to_4 AS m",
        // Set production on the 20th of each month, consuming a tenth of the products.
        "INSERT INTO " + d + "makelist_m (code, dealdate, ocode, scode, maketype) SELECT seq, "
        "CONCAT('2026-', LPAD(seq, 2, '0'), '-20'), 1, 1, 3 FROM " + d + "seq_1_to_12",
        "INSERT INTO " + d + "makelist_d (code, seq, pcode, qnt) SELECT m.seq, s.seq, "
        "CONCAT('P', LPAD(1 + (s.seq * 7 + m.seq) MOD " + n + ", 6, '0')), 2 FROM " + d + "seq_1_to_12 AS m "
        "JOIN " + d + "seq_1_to_" + QString::number(size / 10) + " AS s",
        "ANALYZE TABLE " + d + "product_m, " + d + "product_d, " + d + "invn_real, " + d + "sale, " + d + "buy, " + d +
            "makelist_d",
    };
    for (const QString& r : rows)
        if (!Exec(r)) return false;
    return true;
}

bool Prepare() {
    for (int size : kSizes)
        if (!PrepareSize(size)) return false;
    return true;
}

reports::SafeInvnFilter Filter() {
    reports::SafeInvnFilter f;
    f.mode = 0;
    f.officeCode = 1;
    f.sessionOffice = 1;
    f.from = QStringLiteral("2026-12-01");
    f.to = QStringLiteral("2026-12-31");
    f.boxOption = 1;
    f.setConsumption = true;
    return f;
}

grid::SpreadGrid* g_grid = nullptr;
reports::SafeInvnReport g_report;
MYSQL* g_bare = nullptr;
std::map<int, std::vector<QByteArray>> g_statements;  // by size, in CP949 as sent
std::map<int, long> g_rows;

// The session and the bare connection on the database of a size.
void UseDb(int size) {
    db::gsDBName = SizeDb(size);
    db::gConn[0]->select_db(SizeDb(size));
    if (g_bare) mysql_select_db(g_bare, SizeDb(size).toUtf8().constData());
}

void Run(int size) { g_rows[size] = g_report.Refresh(g_grid, Filter()); }

void BM_Report(benchmark::State& state) {
    const int size = int(state.range(0));
    UseDb(size);
    for (auto _ : state) {
        // Untimed first: the list the timed run clears is one of the same size.
        state.PauseTiming();
        Run(size);
        state.ResumeTiming();
        Run(size);
    }
}

void BM_Bare(benchmark::State& state) {
    const int size = int(state.range(0));
    UseDb(size);
    const auto& stmts = g_statements[size];
    size_t rows = bench::RunBare(g_bare, stmts);  // after a run of the same size, as the report
    for (auto _ : state) rows += bench::RunBare(g_bare, stmts);
    benchmark::DoNotOptimize(rows);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!bench::ServerReady()) return 1;
    if (!bench::PrepareSession(SizeDb(kSizes[0]), &Prepare)) return 1;
    g_grid = new grid::SpreadGrid;
    reports::SafeInvnReport::InitSheet(g_grid, 1, false, 0);

    // Compressed, as the session's connection talks to the server.
    g_bare = bench::ConnectBare(SizeDb(kSizes[0]), CLIENT_COMPRESS);
    if (!g_bare) return 1;

    bench::Failures& failed = bench::RunFailures();
    std::printf("Statements of one query:\n");
    for (int size : kSizes) {
        UseDb(size);
        const std::vector<QString> sent = bench::SentStatements([size] { Run(size); });
        std::printf("  %6d products: %zu sent, %ld listed rows, %d grid rows\n", size, sent.size(), g_rows[size],
                    g_grid->MaxRows());
        failed.Check(g_rows[size] > 0, std::to_string(size) + " products: the report listed no rows");
        for (const QString& s : sent) g_statements[size].push_back(platform::ToAnsi(s));
    }
    failed.NoteSession();

    // The report and its bare statements take turns within each round.
    for (int round = 0; round < kRounds; ++round) {
        for (int size : kSizes) {
            for (auto* f : {&BM_Bare, &BM_Report})
                benchmark::RegisterBenchmark(f == &BM_Bare ? "BM_Bare" : "BM_Report", f)
                    ->Arg(size)
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime()
                    ->Iterations(1);
        }
    }
    bench::RoundReporter reporter;
    bench::RunBenchmarks(argc, argv, reporter);
    bench::CloseRun(failed);

    std::printf("\nMedians over %d rounds, ms per query (wall); cat /proc/loadavg at the end: %s\n", kRounds,
                bench::LoadAverage().c_str());
    // The growth is judged on the client's processor time per row (the process's time beyond that
    // of fetching the rows bare), which the machine's other work disturbs least. Both aims are
    // judged on the rounds' pairs, as the medians of per-round ratios: the report against its
    // statements of the same round, and a size's time per row against the smallest size's of the
    // same round (the sizes take turns in each round).
    std::vector<double> firstPerRow;
    bool allMet = true;
    for (int size : kSizes) {
        const std::string suffix = "/" + std::to_string(size) + "/iterations:1/real_time";
        const bench::PairedRounds rounds(reporter, "BM_Report" + suffix, "BM_Bare" + suffix);
        const double report = bench::Median(rounds.wall), bare = bench::Median(rounds.bareWall);
        const double cpu = rounds.CpuBeyondBare();
        const long rows = g_rows[size];
        const std::vector<double> perRowRounds = rounds.CpuPerRowRounds(rows);
        const double perRow = rows > 0 ? 1000.0 * cpu / rows : 0.0;
        const double ratio = rounds.Ratio();
        if (firstPerRow.empty()) firstPerRow = perRowRounds;
        const double growth = bench::MedianOfRatios(perRowRounds, firstPerRow);
        const bool met = ratio <= kAimRatio && growth <= kAimGrowth;
        allMet = allMet && met;
        std::printf("  %6d products, %6ld rows: report %9.2f   statements alone %9.2f   (paired %.2fx)   client "
                    "processor time beyond the bare fetch %8.2f (%.2f us a row, paired %.2fx the smallest's)  %s\n",
                    size, rows, report, bare, ratio, cpu, perRow, growth, bench::Verdict(met));
    }
    std::printf("  aims: at most %.1fx the statements at every size, time per row at most %.1fx the smallest's: %s\n",
                kAimRatio, kAimGrowth, bench::Verdict(allMet));
    delete g_grid;
    mysql_close(g_bare);
    db::DBClose();
    for (int size : kSizes) Exec("DROP DATABASE IF EXISTS " + SizeDb(size));
    return 0;
}
