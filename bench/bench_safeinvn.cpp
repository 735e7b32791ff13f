// The safe-stock shortage report over 20,000 stock-managed products with a year of sales (12 sales
// and 4 purchases a product, set production consuming components every month, a fifth of the
// products of expected exhaustion), and over the quarter of them one supplier supplies, each
// filled into its list grid with order quantities, box splits and the total row, against the same
// six statements run alone through the bare client library. The difference is the client's share:
// reading the five aggregates into maps keyed by product code and filling the rows, which should
// grow with the rows alone (the same time a row at both sizes).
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
constexpr int kRounds = 5;

bool Exec(const QString& sql) { return TestServer::Exec(sql); }

// Products P00001..P20000 of office 1, every fourth supplied by BQ (5,000), the others by BA.
bool Prepare() {
    const std::initializer_list<const char*> tables = {"product_m", "product_d", "invn_real", "pclass", "customer",
                                                       "buy", "sale", "makelist_m", "makelist_d", "options"};
    if (!bench::CreateScratchDb(kDb, tables)) return false;
    const QString d = kDb + QLatin1Char('.');
    const QString products = QStringLiteral(
        "(SELECT a.seq + 1000 * (b.seq - 1) AS seq FROM tallyn_hanbit.seq_1_to_1000 AS a "
        "JOIN tallyn_hanbit.seq_1_to_20 AS b)");
    const QStringList rows = {
        "INSERT INTO " + d + "pclass (code, name, fullpath, plevel) VALUES ('BS1', '소분류 하나', '50100001', 2), "
        "('BS2', '소분류 둘', '50100002', 2)",
        "INSERT INTO " + d + "customer (code, compalias, ocode) VALUES ('BA', '공급 가', 1), ('BQ', '공급 큐', 1)",
        "INSERT INTO " + d + "product_m (code, code2, name, norm, bcode, packqnt, classcode, ccode, stockuseup, bigo) "
        "SELECT CONCAT('P', LPAD(seq, 5, '0')), CONCAT('K-', seq), CONCAT('상품 ', seq, ' 한글이름'), "
        "CONCAT('규격 ', seq), CONCAT('88', seq), seq MOD 13, IF(seq MOD 2, 'BS1', 'BS2'), "
        "IF(seq MOD 4 = 0, 'BQ', 'BA'), IF(seq MOD 5 = 0, 1, 0), '비고' FROM " + products + " AS s",
        "INSERT INTO " + d + "product_d (pcode, ocode, buyprice, loadplace, safeqnt, safeqntmax) SELECT code, 1, 800, "
        "CONCAT('L-', RIGHT(code, 3)), RIGHT(code, 2) MOD 40, IF(RIGHT(code, 1) < '5', 60, 0) FROM " + d + "product_m",
        "INSERT INTO " + d + "invn_real (pcode, ocode, scode, qnt) SELECT code, 1, 1, RIGHT(code, 2) - 20 FROM " + d +
            "product_m",
        // A year of sales: one a month per product; purchases each quarter.
        "INSERT INTO " + d + "sale (ccode, ocode, scode, dealdate, pcode, qnt) SELECT 'C1', 1, 1, "
        "CONCAT('2026-', LPAD(m.seq, 2, '0'), '-15'), CONCAT('P', LPAD(s.seq, 5, '0')), 1 + (s.seq + m.seq) MOD 30 "
        "FROM " + products + " AS s JOIN tallyn_hanbit.seq_1_to_12 AS m",
        "INSERT INTO " + d + "buy (ccode, ocode, scode, dealdate, pcode, qnt) SELECT 'BA', 1, 1, "
        "CONCAT('2026-', LPAD(3 * m.seq, 2, '0'), '-10'), CONCAT('P', LPAD(s.seq, 5, '0')), 40 "
        "FROM " + products + " AS s JOIN tallyn_hanbit.seq_1_to_4 AS m",
        // Set production on the 20th of each month, consuming 2,000 components.
        "INSERT INTO " + d + "makelist_m (code, dealdate, ocode, scode, maketype) SELECT seq, "
        "CONCAT('2026-', LPAD(seq, 2, '0'), '-20'), 1, 1, 3 FROM tallyn_hanbit.seq_1_to_12",
        "INSERT INTO " + d + "makelist_d (code, seq, pcode, qnt) SELECT m.seq, s.seq, "
        "CONCAT('P', LPAD(1 + (s.seq * 7 + m.seq) MOD 20000, 5, '0')), 2 FROM tallyn_hanbit.seq_1_to_12 AS m "
        "JOIN tallyn_hanbit.seq_1_to_2000 AS s",
    };
    for (const QString& r : rows)
        if (!Exec(r)) return false;
    return true;
}

reports::SafeInvnFilter Filter(bool quarter) {
    reports::SafeInvnFilter f;
    f.mode = 0;
    f.officeCode = 1;
    f.sessionOffice = 1;
    f.from = QStringLiteral("2026-12-01");
    f.to = QStringLiteral("2026-12-31");
    f.boxOption = 1;
    f.setConsumption = true;
    if (quarter) f.supplierCode = QStringLiteral("BQ");
    return f;
}

grid::SpreadGrid* g_grid = nullptr;
reports::SafeInvnReport g_report;
MYSQL* g_bare = nullptr;
std::map<int, std::vector<QByteArray>> g_statements;  // by size, in CP949 as sent
std::map<int, long> g_rows;

void Run(int quarter) { g_rows[quarter] = g_report.Refresh(g_grid, Filter(quarter != 0)); }

void BM_Report(benchmark::State& state) {
    for (auto _ : state) Run(int(state.range(0)));
}

void BM_Bare(benchmark::State& state) {
    const auto& stmts = g_statements[int(state.range(0))];
    size_t rows = 0;
    for (auto _ : state) rows += bench::RunBare(g_bare, stmts);
    benchmark::DoNotOptimize(rows);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!bench::ServerReady()) return 1;
    if (!bench::PrepareSession(kDb, &Prepare)) return 1;
    g_grid = new grid::SpreadGrid;
    reports::SafeInvnReport::InitSheet(g_grid, 1, false, 0);

    // Compressed, as the session's connection talks to the server.
    g_bare = bench::ConnectBare(kDb, CLIENT_COMPRESS);
    if (!g_bare) return 1;

    std::printf("Statements of one query:\n");
    for (int quarter : {0, 1}) {
        const std::vector<QString> sent = bench::SentStatements([quarter] { Run(quarter); });
        std::printf("  %s: %zu sent, %ld listed rows, %d grid rows\n", quarter ? "one supplier" : "all", sent.size(),
                    g_rows[quarter], g_grid->MaxRows());
        for (const QString& s : sent) g_statements[quarter].push_back(platform::ToAnsi(s));
    }

    // The report and its bare statements take turns within each round.
    for (int round = 0; round < kRounds; ++round) {
        for (int quarter : {0, 1}) {
            for (auto* f : {&BM_Bare, &BM_Report})
                benchmark::RegisterBenchmark(f == &BM_Bare ? "BM_Bare" : "BM_Report", f)
                    ->Arg(quarter)
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime()
                    ->Iterations(1);
        }
    }
    bench::RoundReporter reporter;
    bench::RunBenchmarks(argc, argv, reporter);

    std::printf("\nMedians over %d rounds, ms per query (wall):\n", kRounds);
    for (int quarter : {0, 1}) {
        const std::string suffix = "/" + std::to_string(quarter) + "/iterations:1/real_time";
        const double report = bench::Median(reporter.byName["BM_Report" + suffix]);
        const double bare = bench::Median(reporter.byName["BM_Bare" + suffix]);
        const long rows = g_rows[quarter];
        std::printf("  %-13s %6ld rows: report %9.2f   statements alone %9.2f   beyond the server %9.2f"
                    " (%.1f us a row, %.2fx)\n",
                    quarter ? "one supplier" : "all products", rows, report, bare, report - bare,
                    rows > 0 ? 1000.0 * (report - bare) / rows : 0.0, bare > 0 ? report / bare : 0.0);
    }
    delete g_grid;
    mysql_close(g_bare);
    db::DBClose();
    Exec("DROP DATABASE IF EXISTS " + kDb);
    return 0;
}
