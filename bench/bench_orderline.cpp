// New order lines as the order window writes them, against the same statements sent through the
// bare client library: the first line of a new order (header and line), a later line, a changed
// quantity and a five-product multi-pick. The statements of each are caught as the window sends
// them, counted (and checked against the server's own count), and replayed on a connection of
// their own inside a transaction that is rolled back, so that the replay leaves no rows. The
// difference is the client's share. The product window is answered by a fixed pick.
// Needs the environment of scripts/devdb (ORDAVO_TEST_DB_*). Run:
//   eval "$(scripts/devdb start /tmp/devdb)"; build/bin/bench_orderline
#include <benchmark/benchmark.h>
#include <mysql.h>

#include <QApplication>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "controls/FindBoxFinders.h"
#include "db/Recordset.h"
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "order/FrmMain.h"
#include "order/OrderGrids.h"
#include "platform/Cp949.h"
#include "select/ProdPickRec.h"
#include "shell/SSPanel.h"
#include "support/TestSupport.h"

#include "BenchSupport.h"

using testing::TestServer;

namespace {

enum Scenario { kFirstLine, kLaterLine, kQuantity, kMultiPick, kScenarios };
const char* kNames[kScenarios] = {"first line, new order", "later line", "changed quantity", "five-product pick"};

int g_picks = 1;

class FixedPick : public controls::FindBoxFinders {
  public:
    QString FindProduct(const QString&, QString& code, QWidget*, int, bool, bool, const QString&, QWidget*) override {
        const char* codes[5] = {"A00001", "A00002", "A00004", "D00001", "D00004"};
        QStringList recs;
        for (int i = 0; i < g_picks; ++i)
            recs << selection::MakeProdPickRec({QString::fromLatin1(codes[i]), QStringLiteral("상품"), QStringLiteral("규격"),
                                                QString(), QStringLiteral("1000"), QStringLiteral("개"), QStringLiteral("2"),
                                                QString()});
        const QString all = recs.join(QChar(u'\0') + selection::ProdPickSeparator());
        const int cut = all.indexOf(QChar(u'\0'));
        code = all.left(cut);
        return all.mid(cut + 1);
    }
};

order::FrmMain* g_window = nullptr;
MYSQL* g_bare = nullptr;
long g_maxOrdNo = 0;
std::map<int, std::vector<QByteArray>> g_statements;

void Edit(int col, int row, const QString& text) {
    g_window->spDetail_EditMode(col, row, 1, false);
    g_window->spDetail()->SetText(col, row, text);
    g_window->spDetail_EditMode(col, row, 0, true);
}

long g_ordNo = 0;

// Untimed: the window back at the same start for every action, a new order or the order of the
// first action with its first line only, so that the grid does not grow from one run to the next.
void Reset(int s) {
    if (s == kFirstLine) {
        g_window->btnNew_Click();
        return;
    }
    mysql_query(g_bare, QStringLiteral("DELETE FROM ordbook_d WHERE ordno = %1 AND seq > 1").arg(g_ordNo).toLatin1().constData());
    g_window->ShowOrder(g_ordNo);
}

void Run(int s) {
    grid::SpreadGrid* d = g_window->spDetail();
    switch (s) {
    case kFirstLine:
        g_picks = 1;
        Edit(order::dc::Name, d->MaxRows(), QStringLiteral("상품"));
        break;
    case kLaterLine:
        g_picks = 1;
        Edit(order::dc::Name, d->MaxRows(), QStringLiteral("상품"));
        break;
    case kQuantity: {
        static int q = 3;
        q = q == 3 ? 4 : 3;
        Edit(order::dc::Qty, 1, QString::number(q));
        break;
    }
    case kMultiPick:
        g_picks = 5;
        Edit(order::dc::Name, d->MaxRows(), QStringLiteral("상품"));
        break;
    }
}

std::vector<QString> CatchStatements(int s) {
    std::vector<QString> sent;
    for (auto& c : db::gConn)
        if (c) c->SetFaultHook([&sent](const QString& sql) {
                sent.push_back(sql);
                return 0u;
            });
    Run(s);
    for (auto& c : db::gConn)
        if (c) c->SetFaultHook(nullptr);
    if (s == kFirstLine) g_ordNo = g_window->ShownOrdNo();
    return sent;
}

using bench::ServerQuestions;

void BM_Window(benchmark::State& state) {
    const int s = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Reset(s);
        state.ResumeTiming();
        Run(s);
    }
}

void BM_BareStatements(benchmark::State& state) {
    const auto& stmts = g_statements[int(state.range(0))];
    for (auto _ : state) {
        mysql_query(g_bare, "START TRANSACTION");
        for (const QByteArray& sql : stmts) {
            if (sql == "START TRANSACTION" || sql == "COMMIT") continue;
            mysql_real_query(g_bare, sql.constData(), (unsigned long)sql.size());
            if (MYSQL_RES* res = mysql_store_result(g_bare)) {
                while (mysql_fetch_row(res)) {
                }
                mysql_free_result(res);
            }
        }
        mysql_query(g_bare, "ROLLBACK");
    }
}

using bench::RoundReporter;

constexpr int kRounds = 3;

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::Setup();
    if (!TestServer::Promised()) {
        std::fprintf(stderr, "Start a server first: eval \"$(scripts/devdb start /tmp/devdb)\"\n");
        return 1;
    }
    g_maxOrdNo = TestServer::Scalar(QStringLiteral("SELECT IFNULL(MAX(ordno), 0) FROM tallyn_hanbit.ordbook_m")).toLong();
    if (!TestServer::ConnectSession()) return 1;
    db::gsMembID = QStringLiteral("hanbit");
    db::gsDBUser = QStringLiteral("hanbit_ord");
    db::gsDBName = QStringLiteral("tallyn_hanbit");
    db::gsCustCode = QStringLiteral("000001");
    db::giCustPart = 1;
    db::giOCode = 1;
    controls::SetFindBoxFinders(std::make_unique<FixedPick>());
    g_window = new order::FrmMain;
    g_window->m_ordPart = 1;
    g_window->m_custTaxMode = 2;

    g_bare = TestServer::Connect(QStringLiteral("tallyn_hanbit"));
    if (!g_bare || mysql_set_character_set(g_bare, "euckr") != 0) {
        std::fprintf(stderr, "bare connect failed\n");
        return 1;
    }

    std::printf("Statements of each action (sent by the window / counted by the server):\n");
    for (int s = 0; s < kScenarios; ++s) {
        Reset(s);
        const long q0 = ServerQuestions();
        const std::vector<QString> sent = CatchStatements(s);
        const long q1 = ServerQuestions();
        std::printf("  %-24s %zu / %ld, grid rows %d\n", kNames[s], sent.size(), q1 - q0 - 1,
                    g_window->spDetail()->MaxRows());
        for (const QString& q : sent) {
            std::printf("    %s\n", qPrintable(q.left(120)));
            g_statements[s].push_back(platform::ToAnsi(q));
        }
    }

    for (int round = 0; round < kRounds; ++round)
        for (int s = 0; s < kScenarios; ++s) {
            benchmark::RegisterBenchmark("BM_BareStatements", BM_BareStatements)->Arg(s)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
            benchmark::RegisterBenchmark("BM_Window", BM_Window)->Arg(s)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
        }
    benchmark::Initialize(&argc, argv);
    RoundReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nMedians over %d rounds, ms per action (wall):\n", kRounds);
    for (int s = 0; s < kScenarios; ++s) {
        const double w = bench::Median(reporter.byName["BM_Window/" + std::to_string(s) + "/min_time:0.500/real_time"]);
        const double b = bench::Median(reporter.byName["BM_BareStatements/" + std::to_string(s) + "/min_time:0.500/real_time"]);
        if (w <= 0) continue;
        std::printf("  %-24s window %7.3f   statements alone %7.3f   client's share %4.0f%% (aim: at most 33%%)\n", kNames[s], w,
                    b, 100.0 * (w - b) / w);
    }
    delete g_window;
    mysql_close(g_bare);
    db::DBClose();
    TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_d WHERE ordno > %1").arg(g_maxOrdNo));
    TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_m WHERE ordno > %1").arg(g_maxOrdNo));
    return 0;
}
