// Subtotal rows of a report list: InsertSubTotal on 10,000 and 100,000 data rows in runs of 50
// equal keys (200 and 2,000 subtotal rows), 8 columns with two summed number columns and a
// grand-total row, on a grid with its view, drawing on as the routine finds it. The two sizes take
// turns in each round; the closing lines give the medians and the time per row of each size.
// Run: build/bin/bench_subtotal (a Release build).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "grid/modSubTotal.h"

#include "BenchSupport.h"

namespace {

constexpr int kRunLength = 50;
constexpr int kRounds = 5;

std::map<int, std::vector<double>> samples;  // ms by row count

std::unique_ptr<grid::SpreadGrid> MakeList(int rows) {
    auto sp = std::make_unique<grid::SpreadGrid>();
    sp->resize(800, 600);
    grid::CommonSpreadDesign(sp.get(), true, true, true, true, true);
    sp->setMaxCols(8);
    grid::SetNumberCell(sp.get(), 5, 0);
    grid::SetNumberCell(sp.get(), 6, 0);
    sp->setReDraw(false);
    sp->setMaxRows(rows);
    for (int r = 1; r <= rows; ++r) {
        const int run = (r - 1) / kRunLength;
        sp->SetText(1, r, QStringLiteral("2026-%1-%2").arg(run / 28 % 12 + 1, 2, 10, QLatin1Char('0')).arg(run % 28 + 1, 2, 10, QLatin1Char('0')) +
                               QString::number(run / 336));
        sp->SetText(2, r, QString::number(100000 + r));
        sp->SetText(3, r, QStringLiteral("한빛상사 %1").arg(r % 211));
        sp->SetText(4, r, QStringLiteral("메모 %1").arg(r % 17));
        sp->SetText(5, r, QString::number(r % 9 + 1));
        sp->SetText(6, r, QString::number((r * 37) % 100000) + QStringLiteral("0"));
        sp->SetText(7, r, QStringLiteral("작성"));
        sp->SetText(8, r, QStringLiteral("비고"));
    }
    grid::InsertTotalRow(sp.get(), 2, true, QStringLiteral("[합 계]"), grid::RGB(224, 240, 224));
    grid::SetColSumFormula(sp.get(), 5);
    grid::SetColSumFormula(sp.get(), 6);
    sp->setReDraw(true);
    return sp;
}

void BM_InsertSubTotal(benchmark::State& state) {
    const int rows = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto sp = MakeList(rows);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        grid::InsertSubTotal(sp.get(), 1, {5, 6}, 1, 2);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        if (sp->MaxRows() != rows + rows / kRunLength + 1) {
            bench::RunFailures().Note("wrong number of subtotal rows at " + std::to_string(rows) + " rows");
        } else {
            samples[rows].push_back(ms);
        }
        sp.reset();
        state.ResumeTiming();
    }
}

using bench::Median;

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (int round = 0; round < kRounds; ++round)
        for (int rows : {10000, 100000})
            benchmark::RegisterBenchmark("BM_InsertSubTotal", BM_InsertSubTotal)
                ->Arg(rows)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::CloseRun();
    if (!bench::RunFailures().Any() && samples.count(10000) && samples.count(100000)) {
        const double small = Median(samples[10000]), large = Median(samples[100000]);
        std::printf("\nInsertSubTotal, runs of %d rows, medians of %zu rounds; load average %s:\n", kRunLength,
                    samples[100000].size(), bench::LoadAverage().c_str());
        std::printf("   10,000 rows  %8.1f ms  %6.3f us/row\n", small, small * 1000 / 10000);
        std::printf("  100,000 rows  %8.1f ms  %6.3f us/row\n", large, large * 1000 / 100000);
        // The two sizes take turns in each round: the ratio is the median of the per-round ratios.
        std::printf("  per-row ratio 100k / 10k, paired by round: %.2f\n",
                    bench::MedianOfRatios(samples[100000], samples[10000]) * 10000 / 100000);
    }
    return 0;
}
