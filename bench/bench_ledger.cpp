// The customer ledger at three sizes (about 1,000, 10,000 and 100,000 list rows, four goods rows
// to one money row, over 250 days), through the ledger window's query: the carried-forward
// balance, both statements, the one-pass merge with the running balance, and the list with its
// subtotal and total rows. Next to it the statements the window sends, caught as it sends them,
// counted by the server, and replayed on a bare connection of the client library that only
// fetches the rows (the server's and the transfer's share); and the merge against the placement
// rule it replaces (each money row placed by a search from the top of the list, at the smallest
// size only: it grows with the square of the rows), and the goods rows' reader (with the merge
// that grows its storage by the money rows) against the reader before it made each row in its
// place in storage asked for in large pages, by processor time per list row at each size. Each
// size is measured right after a list of the same size, so that no size pays for clearing a list
// of another; the sizes and kinds take turns in each round, and the closing lines give the
// medians, the ratio to the statements alone (aim: at most 1.5 at every size) and the client's
// time per row (aim: as flat from 1,000 to 100,000 rows as the work, at most 1.5 times the
// smallest size's), with "not met" where missed. Both are judged by the median of each round's
// own ratio, so that a busy stretch of the machine that slows one round's pair alike leaves them
// be.
// Needs the environment of scripts/devdb (ORDAVO_TEST_DB_*). Run (a Release build):
//   eval "$(scripts/devdb start /tmp/devdb)"; build/bin/bench_ledger
#include <benchmark/benchmark.h>
#include <mysql.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "controls/YQTerm.h"
#include "db/CustBalance.h"
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "platform/Cp949.h"
#include "grid/SpreadGrid.h"
#include "reports/FrmRPT_ledger.h"
#include "reports/LedgerQuery.h"
#include "support/TestSupport.h"

#include "BenchSupport.h"

using testing::TestServer;

namespace {

const QString kDb = QStringLiteral("qbench_ledger");
constexpr int kDays = 250;
constexpr int kRounds = 5;
// List rows per size; a fifth of them money rows.
constexpr int kSizes[] = {1000, 10000, 100000};
constexpr int Goods(int rows) { return rows - rows / 5; }
constexpr int Money(int rows) { return rows / 5; }
// Each round runs a size as many times as make about 100,000 list rows (once at the largest), and
// its figures are the mean of those runs: one run of a small list takes milliseconds, which one
// busy moment of the machine can double, and a round's verdict then says more of the moment than
// of the ledger.
constexpr int kRowsPerRound = 100000;
constexpr int Iterations(int rows) { return rows < kRowsPerRound ? kRowsPerRound / rows : 1; }
// The name the reporter keeps a benchmark's rounds under.
std::string RunName(const std::string& base, int iterations) {
    return base + "/iterations:" + std::to_string(iterations) + "/real_time";
}

bool Exec(const QString& sql) { return TestServer::Exec(sql); }

// Customer L<rows> for each size: its sale lines and receipts spread over 250 days of 2026.
QString Cust(int rows) { return QStringLiteral("L%1").arg(rows); }

bool Prepare() {
    const std::initializer_list<const char*> tables = {"sale", "receive", "buy", "payment", "cust_base", "product_m",
                                                       "options"};
    if (!bench::CreateScratchDb(kDb, tables)) return false;
    const QString d = kDb + QLatin1Char('.');
    const QStringList rows = {
        "INSERT INTO " + d + "product_m (code, code2, name, norm, bcode) SELECT CONCAT('P', LPAD(seq, 4, '0')), "
        "CONCAT('K-', seq), CONCAT('상품 ', seq), CONCAT('규격 ', seq), CONCAT('88', seq) FROM " + d + "seq_1_to_500",
    };
    for (const QString& r : rows)
        if (!Exec(r)) return false;
    for (int size : kSizes) {
        const QString code = Cust(size);
        if (!Exec("INSERT INTO " + d + "cust_base (yyyymm, ccode, baln_buy, baln_sale) VALUES ('202601', '" + code +
                  "', 0, 1000000)"))
            return false;
        const QString goods = QStringLiteral(
            "INSERT INTO %1sale (ccode, dealdate, pcode, pname, pnorm, price, qnt, amount, tax, dc, total, taxlistno) "
            "SELECT '%2', DATE_FORMAT(DATE_ADD('2026-01-01', INTERVAL (seq * %3 MOD %4) DAY), '%Y-%m-%d'), "
            "CONCAT('P', LPAD(seq MOD 500 + 1, 4, '0')), CONCAT('상품 ', seq MOD 500 + 1), '규격', 1000, seq MOD 7 + 1, "
            "(seq MOD 7 + 1) * 1000, (seq MOD 7 + 1) * 100, 0, (seq MOD 7 + 1) * 1100, IF(seq MOD 3 = 0, 'T', '') "
            "FROM %1seq_1_to_%5").arg(d, code).arg(7).arg(kDays).arg(Goods(size));
        const QString money = QStringLiteral(
            "INSERT INTO %1receive (ccode, dealdate, type, amount, dc, bigo) "
            "SELECT '%2', DATE_FORMAT(DATE_ADD('2026-01-01', INTERVAL (seq * %3 MOD %4) DAY), '%Y-%m-%d'), "
            "seq MOD 8, 3000 + seq MOD 11, seq MOD 5, '' FROM %1seq_1_to_%5").arg(d, code).arg(7).arg(kDays).arg(Money(size));
        if (!Exec(goods) || !Exec(money)) return false;
    }
    return true;
}

reports::LedgerParams Params(const QString& cust) {
    reports::LedgerParams p;
    p.busiMode = 1;
    p.from = QStringLiteral("2026-01-01");
    p.to = QStringLiteral("2026-12-31");
    p.custCode = cust;
    return p;
}

reports::FrmRPT_ledger* g_window = nullptr;
std::map<int, long> g_rows;
std::vector<reports::LedgerRow> g_goods, g_money;
MYSQL* g_bare = nullptr;
std::map<int, std::vector<QByteArray>> g_statements;  // by customer, in CP949 as sent

void BM_Ledger(benchmark::State& state) {
    const int size = int(state.range(0));
    for (auto _ : state) {
        // Untimed first: the list the timed run clears is one of the same size.
        state.PauseTiming();
        db::gsCustCode = Cust(size);
        g_window->QueryLedger();
        state.ResumeTiming();
        g_window->QueryLedger();
        state.PauseTiming();
        g_rows[size] = g_window->List()->MaxRows();
        state.ResumeTiming();
    }
}

// The window's statements alone, on the bare connection.
void BM_Statements(benchmark::State& state) {
    const auto& stmts = g_statements[int(state.range(0))];
    size_t rows = bench::RunBare(g_bare, stmts);  // after a run of the same size, as the window
    for (auto _ : state) rows += bench::RunBare(g_bare, stmts);
    benchmark::DoNotOptimize(rows);
}

void BM_Merge(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(reports::MergeLedgerRows(0, g_goods, g_money).size());
}

// The goods rows read as the reader read them before it made each row in its place in storage
// asked for in large pages: each row made aside and moved into the reserved storage.
std::vector<reports::LedgerRow> ReadGoodsRowsBefore(db::Recordset& rs, size_t room) {
    std::vector<reports::LedgerRow> out;
    out.reserve(size_t(rs.RecordCount()) + room);
    const auto field = [&rs](const char* name) { return rs.FieldIndex(QLatin1String(name)); };
    const int fDate = field("dealdate"), fCode = field("pcode"), fCode2 = field("pcode2"), fBar = field("barcode"),
              fName = field("pname"), fNorm = field("pnorm"), fQnt = field("qnt"), fPrice = field("price"),
              fAmount = field("amount"), fTax = field("tax"), fDc = field("dc"), fTotal = field("total"),
              fTaxNo = field("taxlistno");
    for (; !rs.EOF_(); rs.MoveNext()) {
        reports::LedgerRow r;
        r.kind = reports::LedgerRow::Goods;
        r.date = rs[fDate];
        r.pcode = rs[fCode];
        r.pcode2 = rs[fCode2];
        r.barcode = rs[fBar];
        r.name = rs[fName];
        r.norm = rs[fNorm];
        r.qnt = rs.Number(fQnt);
        r.price = rs.Number(fPrice);
        r.amount = rs.Number(fAmount);
        r.tax = rs.Number(fTax);
        r.dc = rs.Number(fDc);
        r.total = rs.Number(fTotal);
        r.remark = QString();
        if (!rs[fTaxNo].isEmpty()) r.taxMark = QStringLiteral("○");
        out.push_back(std::move(r));
    }
    return out;
}

// The goods rows read and merged with the money rows, the list freed after, as the window's query
// does with them: by the reader before (argument 0) and now (1). The statements run untimed for
// each run and their results are closed before it ends, so that nothing of theirs stays in memory
// between the runs.
void BM_ReadRows(benchmark::State& state) {
    const int size = int(state.range(0));
    const bool now = state.range(1) != 0;
    const reports::LedgerParams p = Params(Cust(size));
    for (auto _ : state) {
        state.PauseTiming();
        db::RecordsetPtr goodsRs, moneyRs;
        db::OpenRS(goodsRs, reports::LedgerGoodsSql(p));
        db::OpenRS(moneyRs, reports::LedgerMoneySql(p));
        std::vector<reports::LedgerRow> money = reports::ReadMoneyRows(*moneyRs, p);
        db::CloseRS(moneyRs);
        state.ResumeTiming();
        {
            std::vector<reports::LedgerRow> goods =
                now ? reports::ReadGoodsRows(*goodsRs, p, money.size() + 1) : ReadGoodsRowsBefore(*goodsRs, money.size() + 1);
            const std::vector<reports::LedgerRow> rows = reports::MergeLedgerRows(0, std::move(goods), std::move(money));
            bench::RunFailures().Check(rows.size() == size_t(size) + 1, "the rows read and merged");
        }
        state.PauseTiming();
        db::CloseRS(goodsRs);
        state.ResumeTiming();
    }
}

// What the merge replaces: goods rows first, then each money row inserted where a search from
// the top finds the first empty or later-dated row.
void BM_PlacementRule(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<reports::LedgerRow> rows(1);
        rows.insert(rows.end(), g_goods.begin(), g_goods.end());
        for (const reports::LedgerRow& m : g_money) {
            size_t at = 1;
            while (at < rows.size() && !rows[at].date.isEmpty() && !(rows[at].date > m.date)) ++at;
            rows.insert(rows.begin() + qsizetype(at), m);
        }
        benchmark::DoNotOptimize(rows.size());
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!bench::ServerReady()) return 1;
    std::printf("Preparing %s ...\n", qPrintable(kDb));
    db::gsDBName = kDb;
    if (!Prepare() || !db::DBInit(TestServer::Host(), TestServer::AdminUser(), TestServer::AdminPassword(), kDb,
                                  QString(), 1, QStringLiteral("euckr"))) {
        std::fprintf(stderr, "preparing the data failed\n");
        return 1;
    }
    g_window = new reports::FrmRPT_ledger;
    g_window->InitForm(1);
    g_window->hmDate->setText1(QStringLiteral("2026-01-01"));
    g_window->hmDate->setText2(QStringLiteral("2026-12-31"));
    g_bare = bench::ConnectBare(kDb, CLIENT_COMPRESS);
    if (!g_bare) return 1;
    std::printf("Statements of one query (sent by the window / counted by the server):\n");
    for (int which : kSizes) {
        db::gsCustCode = Cust(which);
        const long q0 = bench::ServerQuestions();
        const std::vector<QString> sent = bench::SentStatements([] { g_window->QueryLedger(); });
        const long q1 = bench::ServerQuestions();
        std::printf("  %s: %zu sent, %ld counted by the server\n", qPrintable(Cust(which)), sent.size(), q1 - q0 - 1);
        for (const QString& s : sent) {
            std::printf("    %s\n", qPrintable(s.left(110)));
            g_statements[which].push_back(platform::ToAnsi(s));
        }
    }
    {
        const reports::LedgerParams p = Params(Cust(kSizes[0]));
        db::RecordsetPtr rs;
        db::OpenRS(rs, reports::LedgerGoodsSql(p));
        g_goods = reports::ReadGoodsRows(*rs, p);
        db::CloseRS(rs);
        db::OpenRS(rs, reports::LedgerMoneySql(p));
        g_money = reports::ReadMoneyRows(*rs, p);
        db::CloseRS(rs);
    }

    for (int round = 0; round < kRounds; ++round) {
        for (int which : kSizes) {
            const int n = Iterations(which);
            benchmark::RegisterBenchmark("BM_Ledger", BM_Ledger)->Arg(which)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(n);
            benchmark::RegisterBenchmark("BM_Statements", BM_Statements)->Arg(which)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(n);
        }
        for (int which : kSizes)
            for (int now : {0, 1})
                benchmark::RegisterBenchmark("BM_ReadRows", BM_ReadRows)->Args({which, now})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Iterations(which));
        benchmark::RegisterBenchmark("BM_Merge", BM_Merge)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Iterations(kSizes[0]));
        benchmark::RegisterBenchmark("BM_PlacementRule", BM_PlacementRule)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Iterations(kSizes[0]));
    }
    bench::RoundReporter reporter;
    bench::RunBenchmarks(argc, argv, reporter);

    // The ledger's rows must have been listed at every size, or the figures measure other work.
    bench::Failures& failed = bench::RunFailures();
    for (int which : kSizes)
        failed.Check(g_rows[which] > which,
                     "the ledger of " + Cust(which).toStdString() + " listed " + std::to_string(g_rows[which]) + " rows");
    bench::CloseRun(failed);
    std::printf("\nMedians over %d rounds (each the mean of its runs), ms (wall); ratios and growth are medians of each "
                "round's own:\n",
                kRounds);
    // The ledger and its statements alone run side by side in each round, so the ratio is taken
    // round by round: a busy machine slows both of a round alike. The growth is judged on the
    // client's processor time per row (the process's time beyond that of fetching the rows bare),
    // which the machine's other work disturbs least, each round's against the smallest size's of
    // the same round.
    const auto name = [](const char* base, int which) {
        return RunName(base + ("/" + std::to_string(which)), Iterations(which));
    };
    const auto perRowBeyond = [&](int which) {
        const std::vector<double>& ledger = reporter.cpuByName[name("BM_Ledger", which)];
        const std::vector<double>& statements = reporter.cpuByName[name("BM_Statements", which)];
        std::vector<double> perRow;
        for (size_t i = 0; i < ledger.size() && i < statements.size(); ++i)
            perRow.push_back((ledger[i] - statements[i]) * 1000 / which);
        return perRow;
    };
    const std::vector<double> firstPerRow = perRowBeyond(kSizes[0]);
    bool allMet = true;
    for (int which : kSizes) {
        const std::vector<double>& ledgerWall = reporter.byName[name("BM_Ledger", which)];
        const std::vector<double>& statementsWall = reporter.byName[name("BM_Statements", which)];
        const std::vector<double> perRow = perRowBeyond(which);
        const double ratio = bench::MedianOfRatios(ledgerWall, statementsWall);
        const double growth = bench::MedianOfRatios(perRow, firstPerRow);
        const double cpu = bench::Median(perRow) * which / 1000;
        const bool met = ratio <= 1.5 && growth <= 1.5;
        allMet = allMet && met;
        std::printf("  %6d goods + %5d money rows (%6ld list rows): ledger %8.1f  statements alone %8.1f  (%.2fx)  "
                    "client processor time beyond the bare fetch %7.1f (%.2f us a row, %.2fx the smallest's)  %s\n",
                    Goods(which), Money(which), g_rows[which], bench::Median(ledgerWall), bench::Median(statementsWall),
                    ratio, cpu, bench::Median(perRow), growth, bench::Verdict(met));
    }
    std::printf("  aims: at most 1.5x the statements at every size, time per row at most 1.5x the smallest's: %s\n",
                bench::Verdict(allMet));
    // The goods rows' reader before and now, by the client's processor time per list row (the
    // reading and merging is all the client's), and its growth from the smallest size.
    std::printf("  goods rows read and merged, processor time per list row (us), before / now:\n");
    double firstBefore = 0, firstNow = 0;
    for (int which : kSizes) {
        const auto perRow = [&](int now) {
            const std::string run =
                RunName("BM_ReadRows/" + std::to_string(which) + "/" + std::to_string(now), Iterations(which));
            return bench::Median(reporter.cpuByName[run]) * 1000 / which;
        };
        const double before = perRow(0), now = perRow(1);
        if (firstBefore == 0) firstBefore = before, firstNow = now;
        std::printf("    %6d list rows: %6.3f / %6.3f  (%.2fx / %.2fx the smallest's)\n", which, before, now,
                    firstBefore > 0 ? before / firstBefore : 0.0, firstNow > 0 ? now / firstNow : 0.0);
    }
    std::printf("  merge of %zu + %zu rows: one pass %8.2f   placement rule %8.2f\n", g_goods.size(), g_money.size(),
                bench::Median(reporter.byName[RunName("BM_Merge", Iterations(kSizes[0]))]),
                bench::Median(reporter.byName[RunName("BM_PlacementRule", Iterations(kSizes[0]))]));
    delete g_window;
    mysql_close(g_bare);
    db::DBClose();
    Exec("DROP DATABASE IF EXISTS " + kDb);
    return 0;
}
