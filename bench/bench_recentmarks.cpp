// The recent-trade marks of the product list (MarkPreProduct) over a long list, against the server
// time of its two statements. A scratch database holds 200,000 sales lines over two years, two
// thirds of them of customer BC1, spread over 60,000 product codes (every 13th line a return).
// The server clock is fixed at 2026-12-14 12:00. Each round runs, one after the other:
//   - the marks over 4,500 and over 45,000 listed products (the list's codes written once per
//     size; each run marks the same list again), with the statements each run sent to the server;
//   - the two statements alone through the session's query layer for the 45,000 codes, i.e. the
//     server's work and the transfer of the rows.
// The per-row cost of the marks is (marks - statements) / rows; with a hash lookup per row it stays
// the same from 4,500 to 45,000 rows, where a search from the first row per product would grow
// with the list. Needs the environment of scripts/devdb (ORDAVO_TEST_DB_*). Run:
//   eval "$(scripts/devdb start /tmp/devdb)"; build/bin/bench_recentmarks
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QTimeZone>
#include <cstdio>

#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "grid/SpreadGrid.h"
#include "select/ProdPickList.h"
#include "select/RecentTradeMarks.h"
#include "support/TestSupport.h"

#include "BenchSupport.h"

using testing::TestServer;
using namespace selection;

namespace {

const QString kDb = QStringLiteral("markbench");
constexpr int kLines = 200000;
constexpr int kLong = 45000, kShort = 4500;

bool Prepare() {
    if (TestServer::Scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = '%1' "
                                          "AND TABLE_NAME = 'ready'").arg(kDb)) == QLatin1String("1"))
        return true;
    std::printf("Generating the sales lines in %s ...\n", qPrintable(kDb));
    const QStringList steps = {
        QStringLiteral("DROP DATABASE IF EXISTS %1"),
        QStringLiteral("CREATE DATABASE %1 CHARACTER SET euckr COLLATE euckr_korean_ci"),
        QStringLiteral("CREATE TABLE %1.sale LIKE tallyn_hanbit.sale"),
        QStringLiteral("INSERT INTO %1.sale (ccode, dealdate, pcode, pname, qnt) SELECT "
                       "IF(seq MOD 3 = 0, 'BC2', 'BC1'), DATE_FORMAT(DATE_SUB('2026-12-14', INTERVAL seq MOD 730 DAY), "
                       "'%Y-%m-%d'), LPAD(1 + (seq * 7919) MOD 60000, 7, '0'), CONCAT('육각 볼트 ', seq MOD 100), "
                       "IF(seq MOD 13 = 0, -1, 1 + seq MOD 9) FROM ordavo_scratch.seq_1_to_%2"),
        QStringLiteral("ANALYZE TABLE %1.sale"),
        QStringLiteral("CREATE TABLE %1.ready (done INT)"),
    };
    for (QString s : steps)
        if (!TestServer::Exec(s.replace(QLatin1String("%1"), kDb).replace(QLatin1String("%2"), QString::number(kLines))))
            return false;
    return true;
}

grid::SpreadGrid* gGrid[2] = {nullptr, nullptr};
int gStatements[2] = {0, 0}, gMarked[2] = {0, 0};
long gQuestions[2] = {0, 0};

QStringList Codes(int n) {
    QStringList c;
    for (int i = 1; i <= n; ++i) c << QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0'));
    return c;
}

void BM_Marks(benchmark::State& state) {
    const int slot = state.range(0) == kLong ? 1 : 0;
    grid::SpreadGrid* sp = gGrid[slot];
    for (auto _ : state) {
        const long before = bench::ServerQuestions();
        gStatements[slot] = MarkPreProduct(sp, 1, QStringLiteral("BC1"), QString());
        gQuestions[slot] = bench::ServerQuestions() - before - 1;  // less the asking statement
    }
    int marked = 0;
    for (int r = 1; r <= sp->MaxRows(); ++r)
        if (!sp->Model()->Text(kColLastDate, r).isEmpty()) ++marked;
    gMarked[slot] = marked;
}

void BM_StatementsAlone(benchmark::State& state) {
    const QStringList codes = Codes(kLong);
    for (auto _ : state) {
        db::RecordsetPtr rs;
        db::OpenRS(rs, RecentTradeSql(QStringLiteral("sale"), QStringLiteral("BC1"), QString(), codes));
        QStringList lines;
        for (; rs && !rs->EOF_(); rs->MoveNext()) lines << rs->Fields(2).Value();
        db::CloseRS(rs);
        db::OpenRS(rs, LastTradeQtySql(QStringLiteral("sale"), lines));
        for (; rs && !rs->EOF_(); rs->MoveNext()) benchmark::DoNotOptimize(rs->Fields(1).Value());
        db::CloseRS(rs);
    }
}

constexpr int kRounds = 5;

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    testing::Setup();
    if (!TestServer::Promised() || !Prepare()) {
        std::fprintf(stderr, "Start a server first: eval \"$(scripts/devdb start /tmp/devdb)\"\n");
        return 1;
    }
    db::gsDBName = kDb;
    if (!db::DBInit(TestServer::Host(), TestServer::AdminUser(), TestServer::AdminPassword(), kDb, QString(), 0,
                    QStringLiteral("euckr"))) {
        std::fprintf(stderr, "The session could not connect.\n");
        return 1;
    }
    const QDateTime now(QDate(2026, 12, 14), QTime(12, 0), QTimeZone::utc());
    db::ExecSQL(QStringLiteral("SET time_zone = '+00:00'"));
    db::ExecSQL(QStringLiteral("SET TIMESTAMP = %1").arg(now.toSecsSinceEpoch()));

    grid::SpreadGrid shortList, longList;
    gGrid[0] = &shortList;
    gGrid[1] = &longList;
    for (int slot = 0; slot < 2; ++slot) {
        grid::SpreadGrid* sp = gGrid[slot];
        DesignProdList(sp, 0, 0);
        const QStringList codes = Codes(slot ? kLong : kShort);
        sp->setReDraw(false);
        sp->setMaxRows(int(codes.size()));
        for (int r = 1; r <= codes.size(); ++r) sp->Model()->SetText(kColCode, r, codes[r - 1]);
    }

    for (int round = 0; round < kRounds; ++round) {
        benchmark::RegisterBenchmark("BM_Marks", BM_Marks)->Arg(kShort)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
        benchmark::RegisterBenchmark("BM_Marks", BM_Marks)->Arg(kLong)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
        benchmark::RegisterBenchmark("BM_StatementsAlone", BM_StatementsAlone)
            ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
    }
    benchmark::Initialize(&argc, argv);
    bench::RoundReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double marksShort = bench::Median(reporter.byName["BM_Marks/4500/iterations:3/real_time"]);
    const double marksLong = bench::Median(reporter.byName["BM_Marks/45000/iterations:3/real_time"]);
    const double alone = bench::Median(reporter.byName["BM_StatementsAlone/iterations:3/real_time"]);
    // A refresh that marks nothing has read nothing: its time says nothing of the marking.
    bench::RunFailures().Check(gMarked[0] > 0 && gMarked[1] > 0, "a refresh marked no row");
    bench::CloseRun();
    std::printf("\nMedians over %d rounds (ms per refresh); cat /proc/loadavg at the end: %s\n", kRounds,
                bench::LoadAverage().c_str());
    std::printf("  marks, %6d rows:           %8.1f  (%d marked, %d statements, %ld sent)\n", kShort, marksShort,
                gMarked[0], gStatements[0], gQuestions[0]);
    std::printf("  marks, %6d rows:           %8.1f  (%d marked, %d statements, %ld sent; aim: at most 2: %s)\n",
                kLong, marksLong, gMarked[1], gStatements[1], gQuestions[1], bench::Verdict(gQuestions[1] <= 2));
    std::printf("  the two statements alone:     %8.1f  (45,000 codes)\n", alone);
    std::printf("  marking per row beyond them:   %8.2f us at 45,000 rows\n",
                marksLong > alone ? (marksLong - alone) * 1000.0 / kLong : 0.0);
    // The two sizes take turns in each round: their ratio is the median of the per-round ratios.
    std::printf("  time per row, 45,000 / 4,500:  %8.2f  (paired by round; near 1 when a row's lookup does not grow "
                "with the list)\n",
                bench::MedianOfRatios(reporter.byName["BM_Marks/45000/iterations:3/real_time"],
                                      reporter.byName["BM_Marks/4500/iterations:3/real_time"]) *
                    kShort / kLong);
    db::DBClose();
    return 0;
}
