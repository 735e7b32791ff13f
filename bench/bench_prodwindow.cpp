// The product search as the find-and-pick routine makes it on an order line, timed whole: the
// search run, the window loaded, shown and painted only when the search did not settle on one
// product, the result read and released. Two searches, interleaved over rounds:
//   - one hit (no window is loaded or shown): what every typed product of a line costs;
//   - 500 matches: the window opens, is painted once, and closes without a choice.
// The 500 products are added to the hanbit subscriber's catalogue for the run and removed after.
// Each search is timed on the wall clock and on the processor, its statements counted; medians
// are printed with the load average beside them.
// Needs the environment of scripts/devdb (ORDAVO_TEST_DB_*). Run:
//   eval "$(scripts/devdb start /tmp/devdb)"; build/bin/bench_prodwindow
#include <time.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QWidget>
#include <cstdio>
#include <vector>

#include "BenchSupport.h"
#include "db/SessionState.h"
#include "db/cMySQL.h"
#include "db/modMySQL_Func.h"
#include "order/OrderWindows.h"
#include "select/FrmProd_sel.h"
#include "select/SelectionWindow.h"
#include "support/TestSupport.h"

using testing::TestServer;

namespace {

constexpr int kRounds = 9;
constexpr int kMatches = 500;

double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

QString LoadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

struct Sample {
    double wall = 0, cpu = 0;
    long statements = 0, count = 0;
};

// One search of the order line's kind (the session customer's purchase order, on the input row).
Sample Search(const QString& word) {
    Sample s;
    long n = 0;
    db::gConn[0]->SetFaultHook([&n](const QString&) {
        ++n;
        return 0u;
    });
    const QString param = order::OrderProdSearchParam(db::gsCustCode, 1, true, QString(), false);
    QElapsedTimer t;
    const double cpu0 = CpuMs();
    t.start();
    {
        const std::unique_ptr<selection::SelectionWindow> w = selection::LoadSelectionWindow(selection::kFrmProdSel);
        s.count = w->FindRecords(word, param);
        if (s.count >= 2) {
            QWidget* f = w->Form();
            f->show();
            QApplication::processEvents();
            f->grab();  // painted whole, as the user first sees it
            f->hide();
        }
        (void)w->result();
    }
    QApplication::processEvents();
    s.wall = double(t.nsecsElapsed()) / 1e6;
    s.cpu = CpuMs() - cpu0;
    db::gConn[0]->SetFaultHook(nullptr);
    s.statements = n;
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!bench::ServerReady()) return 1;
    const QString add = QStringLiteral(
        "INSERT INTO tallyn_hanbit.product_m (code, code2, name, norm, unit, packqnt, taxmode, bmanage, classcode) "
        "SELECT CONCAT('BW', LPAD(seq, 4, '0')), CONCAT('W-', seq), CONCAT('벤치 창 상품 ', seq), CONCAT('규격 ', seq), "
        "'개', 0, 1, 1, 'PCA11' FROM ordavo_scratch.seq_1_to_%1").arg(kMatches);
    const QString addPrices = QStringLiteral(
        "INSERT INTO tallyn_hanbit.product_d (pcode, ocode, buyprice, saleprice, baseprice, loadplace) "
        "SELECT CONCAT('BW', LPAD(seq, 4, '0')), 1, 500, 800 + seq, 600, '' FROM ordavo_scratch.seq_1_to_%1").arg(kMatches);
    const auto removeProducts = [] {
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.product_d WHERE pcode LIKE 'BW%'"));
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.product_m WHERE code LIKE 'BW%'"));
    };
    removeProducts();
    if (!TestServer::Exec(add) || !TestServer::Exec(addPrices)) {
        std::fprintf(stderr, "the products could not be added\n");
        removeProducts();
        return 1;
    }
    if (!TestServer::ConnectSession()) return 1;
    bench::HanbitCustomerSession();
    selection::RegisterFrmProdSel();

    const QString words[2] = {QStringLiteral("무농약"), QStringLiteral("벤치 창")};
    const char* names[2] = {"one hit, no window", "500 matches, shown"};
    std::vector<double> wall[2], cpu[2];
    long statements[2] = {}, counts[2] = {};
    const QString loadBefore = LoadAverage();
    // The first search of the session reads what the session keeps: not one of the samples.
    Search(words[0]);
    for (int round = 0; round < kRounds; ++round)
        for (int c = 0; c < 2; ++c) {
            const Sample s = Search(words[c]);
            wall[c].push_back(s.wall);
            cpu[c].push_back(s.cpu);
            statements[c] = s.statements;
            counts[c] = s.count;
        }
    std::printf("Product window on an order line, medians of %d interleaved rounds (load average %s before, %s after):\n",
                kRounds, qPrintable(loadBefore), qPrintable(LoadAverage()));
    for (int c = 0; c < 2; ++c)
        std::printf("  %-22s %4ld rows  %2ld statements  wall %7.2f ms  processor %7.2f ms\n", names[c], counts[c],
                    statements[c], bench::Median(wall[c]), bench::Median(cpu[c]));
    if (!testing::Env().messages->boxes.isEmpty())
        std::printf("WARNING: %lld message boxes were shown, the first: %s\n",
                    (long long)testing::Env().messages->boxes.size(),
                    qPrintable(testing::Env().messages->boxes.first().text));
    db::DBClose();
    removeProducts();
    return 0;
}
