// Loading an order of 2,000 lines into the order window's line grid, in the purchase-order view
// (2,000 rows and the input row) and in the supplier view (2,000 ordered rows and the remainder
// rows of the lines not fully delivered), against the same statements run through the bare client
// library: the statements of one load are caught as the window sends them, counted (and checked
// against the server's own count), and replayed on a connection of their own that only fetches
// the rows. The difference is the client's share of the load.
// Needs the environment of scripts/devdb (ORDAVO_TEST_DB_*). Run:
//   eval "$(scripts/devdb start /tmp/devdb)"; build/bin/bench_orderload
#include <benchmark/benchmark.h>
#include <mysql.h>

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "db/Recordset.h"
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "grid/SpreadGrid.h"
#include "order/FrmMain.h"
#include "platform/Cp949.h"
#include "shell/SSPanel.h"
#include "support/TestSupport.h"

#include "BenchSupport.h"

using testing::TestServer;

namespace {

constexpr int kLines = 2000;
constexpr long kOrdNo = 9900;

bool prepareOrder() {
    const QString d = QStringLiteral("tallyn_hanbit.");
    TestServer::Exec(QStringLiteral("DELETE FROM %1ordbook_d WHERE ordno = %2").arg(d).arg(kOrdNo));
    TestServer::Exec(QStringLiteral("DELETE FROM %1ordbook_m WHERE ordno = %2").arg(d).arg(kOrdNo));
    if (!TestServer::Exec(QStringLiteral("INSERT INTO %1ordbook_m (ordno, part, orddate, ocode, ccode) "
                                         "VALUES (%2, 1, '2026-12-14', 1, '000001')")
                              .arg(d)
                              .arg(kOrdNo)))
        return false;
    // Quantities 1 to 20; a third of the lines delivered in full, a third half delivered, a third
    // not yet: the supplier view shows a remainder row for two thirds of them.
    return TestServer::Exec(
        QStringLiteral(
            "INSERT INTO %1ordbook_d (ordno, seq, parentseq, pcode, pname, pnorm, ordqnt, price, bigo, delqnt, "
            "deltype) SELECT %2, seq, seq, CONCAT('A0000', 1 + seq MOD 5), CONCAT('상품 ', seq, ' 한글이름'), "
            "CONCAT('규격 ', seq MOD 100, 'mm'), 1 + seq MOD 20, 100 * (1 + seq MOD 50), CONCAT('비고 ', seq), "
            "CASE seq MOD 3 WHEN 0 THEN 1 + seq MOD 20 WHEN 1 THEN FLOOR((1 + seq MOD 20) / 2) ELSE 0 END, "
            "IF(seq MOD 3 = 0, 1, 0) FROM tallyn_hanbit.seq_1_to_%3")
            .arg(d)
            .arg(kOrdNo)
            .arg(kLines));
}

order::FrmMain* g_window = nullptr;
MYSQL* g_bare = nullptr;
std::map<int, std::vector<QByteArray>> g_statements;  // by view, in CP949 as sent

void Load(int part) {
    g_window->m_ordPart = part;
    g_window->LoadOrderDetail();
}

// The statements of one load of the view, as the window sends them.
std::vector<QString> CatchStatements(int part) {
    std::vector<QString> sent;
    for (auto& c : db::gConn)
        if (c) c->SetFaultHook([&sent](const QString& sql) {
                sent.push_back(sql);
                return 0u;
            });
    Load(part);
    for (auto& c : db::gConn)
        if (c) c->SetFaultHook(nullptr);
    return sent;
}

using bench::ServerQuestions;

void BM_WindowLoad(benchmark::State& state) {
    const int part = int(state.range(0));
    for (auto _ : state) Load(part);
    state.counters["rows"] = g_window->spDetail()->MaxRows();
}

void BM_BareStatements(benchmark::State& state) {
    const int part = int(state.range(0));
    size_t rows = 0;
    for (auto _ : state) rows += bench::RunBare(g_bare, g_statements[part]);
    benchmark::DoNotOptimize(rows);
}

using bench::RoundReporter;


constexpr int kRounds = 5;

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::Setup();
    if (TestServer::Promised()) bench::FollowServerClock();
    if (!TestServer::Promised() || !prepareOrder()) {
        std::fprintf(stderr, "Start a server first: eval \"$(scripts/devdb start /tmp/devdb)\"\n");
        return 1;
    }
    // A customer session of hanbit, as the sign-in leaves it.
    if (!TestServer::ConnectSession()) return 1;
    bench::HanbitCustomerSession();
    db::gsCustName = QStringLiteral("(주)가나다상사");
    db::gbBoxOnlyOrdCol = true;
    g_window = new order::FrmMain;
    g_window->lblCode()->setCaption(QString::number(kOrdNo));

    g_bare = mysql_init(nullptr);
    mysql_options(g_bare, MYSQL_SET_CHARSET_NAME, "euckr");
    const QByteArray host = TestServer::Host().toUtf8();
    if (!mysql_real_connect(g_bare, host.constData(), "hanbit_ord", "zk391648", "tallyn_hanbit", TestServer::Port(),
                            nullptr, CLIENT_COMPRESS)) {
        std::fprintf(stderr, "bare connect failed\n");
        return 1;
    }

    const char* views[2] = {"supplier view", "purchase-order view"};
    std::printf("Statements of one load of an order of %d lines:\n", kLines);
    for (int part : {1, 0}) {
        // Once first: the window's first load stores its default options, which the replay would
        // store a second time.
        Load(part);
        const long q0 = ServerQuestions();
        const std::vector<QString> sent = CatchStatements(part);
        const long q1 = ServerQuestions();
        std::printf("  %-20s %zu sent, %ld counted by the server, %d grid rows\n", views[part], sent.size(),
                    q1 - q0 - 1, g_window->spDetail()->MaxRows());
        bench::RunFailures().Check(g_window->spDetail()->MaxRows() >= kLines,
                                   std::string(views[part]) + ": the order's lines were not all listed");
        for (const QString& s : sent) {
            std::printf("    %s\n", qPrintable(s.left(110)));
            g_statements[part].push_back(platform::ToAnsi(s));
        }
    }

    // The window's load and the bare statements take turns within each round.
    for (int round = 0; round < kRounds; ++round) {
        for (int part : {1, 0}) {
            benchmark::RegisterBenchmark("BM_BareStatements", BM_BareStatements)
                ->Arg(part)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->MinTime(1.0);
            benchmark::RegisterBenchmark("BM_WindowLoad", BM_WindowLoad)
                ->Arg(part)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->MinTime(1.0);
        }
    }
    benchmark::Initialize(&argc, argv);
    RoundReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    bench::CloseRun();
    std::printf("\nMedians over %d rounds, ms per load (wall); cat /proc/loadavg at the end: %s\n", kRounds,
                bench::LoadAverage().c_str());
    for (int part : {1, 0}) {
        const std::vector<double>& loads = reporter.byName["BM_WindowLoad/" + std::to_string(part) + "/min_time:1.000/real_time"];
        const std::vector<double>& bares =
            reporter.byName["BM_BareStatements/" + std::to_string(part) + "/min_time:1.000/real_time"];
        const double load = bench::Median(loads), bare = bench::Median(bares);
        if (load <= 0) continue;
        // Judged on the rounds' pairs: 1 - the median of the per-round ratios statements / load.
        const double share = 100.0 * (1 - bench::MedianOfRatios(bares, loads));
        std::printf("  %-20s load %8.2f   statements alone %8.2f   client's share, paired by round, %4.0f%% (aim: at "
                    "most 50%%: %s)\n",
                    views[part], load, bare, share, bench::Verdict(share <= 50));
    }
    delete g_window;
    mysql_close(g_bare);
    db::DBClose();
    TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_d WHERE ordno = %1").arg(kOrdNo));
    TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_m WHERE ordno = %1").arg(kOrdNo));
    return 0;
}
