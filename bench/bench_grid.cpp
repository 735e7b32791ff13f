// The grid's data model against Qt's general item model: filling 100,000 rows x 31 columns
// (16 columns of Hangul text, 15 of numbers) from a Recordset, time and heap taken, the two
// taking turns in each round; and a column formula set over a sheet with a column total at
// 1,000, 10,000 and 100,000 rows, whose time per row must stay flat ("not met" when it grows more
// than 1.5 times from the smallest to the largest size); and a list of 1,000 rows emptied on a
// sheet that held larger lists before, whose time must not grow with them. Run:
// build/bin/bench_grid (a Release build).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QStandardItemModel>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <map>
#include <vector>

#include "db/Recordset.h"
#include "grid/SheetModel.h"

#include "BenchSupport.h"

namespace {

constexpr int kRows = 100000;
constexpr int kCols = 31;
constexpr int kTextCols = 16;  // columns 1..16 text, 17..31 numbers
constexpr int kRounds = 5;

db::Recordset& Source() {
    static db::RecordsetPtr rs = [] {
        auto holder = std::make_unique<db::Recordset>();
        db::Recordset& r = *holder;
        for (int c = 0; c < kCols; ++c) r.AppendField(QStringLiteral("f%1").arg(c), 40);
        r.Open();
        r.Reserve(kRows, qsizetype(kRows) * kCols * 8);
        const QStringList names{"상품", "거래처", "규격", "비고", "창고", "단위"};
        std::vector<QString> row(kCols);
        for (int i = 0; i < kRows; ++i) {
            for (int c = 0; c < kTextCols; ++c)
                row[size_t(c)] = names[(i + c) % names.size()] + QStringLiteral(" %1 한글%2").arg(i % 997).arg(c);
            for (int c = kTextCols; c < kCols; ++c)
                row[size_t(c)] = QString::number((i * 37 + c * 11) % 100000) + (c % 2 ? QStringLiteral(".5") : QString());
            r.AddRow(row);
        }
        r.Commit();
        return holder;
    }();
    return *rs;
}

// Heap in use, large blocks the allocator maps on their own included.
size_t HeapInUse() {
    const struct mallinfo2 mi = mallinfo2();
    return mi.uordblks + mi.hblkhd;
}

struct Sample {
    double ms;
    double mib;
};
std::vector<Sample> sheetSamples, itemSamples;

void BM_FillSheetModel(benchmark::State& state) {
    db::Recordset& rs = Source();
    for (auto _ : state) {
        malloc_trim(0);
        const size_t before = HeapInUse();
        const auto t0 = std::chrono::steady_clock::now();
        auto* m = new grid::SheetModel;
        m->SetMaxCols(kCols);
        for (int c = kTextCols + 1; c <= kCols; ++c) m->SetAttr(c, -1, grid::Attr::CellType, grid::kCellTypeNumber);
        m->SetBatch(true);  // the grid's ReDraw off while it is filled
        m->SetMaxRows(rs.RecordCount());
        int r = 1;
        for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext(), ++r)
            for (int c = 0; c < kCols; ++c) m->SetText(c + 1, r, rs[c]);
        m->SetBatch(false);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        const double mib = double(HeapInUse() - before) / (1024.0 * 1024.0);
        benchmark::DoNotOptimize(m->Text(kCols, kRows));
        state.PauseTiming();
        delete m;
        state.ResumeTiming();
        sheetSamples.push_back({ms, mib});
        state.counters["heap_MiB"] = mib;
    }
}

void BM_FillStandardItemModel(benchmark::State& state) {
    db::Recordset& rs = Source();
    for (auto _ : state) {
        malloc_trim(0);
        const size_t before = HeapInUse();
        const auto t0 = std::chrono::steady_clock::now();
        auto* m = new QStandardItemModel;
        m->setColumnCount(kCols);
        m->setRowCount(rs.RecordCount());
        int r = 0;
        for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext(), ++r) {
            for (int c = 0; c < kTextCols; ++c) m->setItem(r, c, new QStandardItem(rs[c]));
            for (int c = kTextCols; c < kCols; ++c) {
                auto* item = new QStandardItem;
                item->setData(rs[c].toDouble(), Qt::EditRole);
                m->setItem(r, c, item);
            }
        }
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        const double mib = double(HeapInUse() - before) / (1024.0 * 1024.0);
        benchmark::DoNotOptimize(m->item(kRows - 1, kCols - 1));
        state.PauseTiming();
        delete m;
        state.ResumeTiming();
        itemSamples.push_back({ms, mib});
        state.counters["heap_MiB"] = mib;
    }
}

// A column formula set anew over N rows of a sheet whose total is a SUM over that column, as the
// report lists have it: the time per row must not grow with the rows.
constexpr int kRecalcSizes[] = {1000, 10000, 100000};
std::map<int, std::vector<double>> recalcSamples;  // rows -> ms per formula set, one per round

void BM_RecalcColumnFormula(benchmark::State& state) {
    const int n = int(state.range(0));
    grid::SheetModel m;
    m.SetRefStyle(grid::kRefStyleR1C1);
    m.SetMaxCols(4);
    m.SetAttr(3, -1, grid::Attr::CellType, grid::kCellTypeNumber);
    m.SetMaxRows(n);
    for (int r = 1; r <= n; ++r) {
        m.SetText(1, r, QString::number(r % 100));
        m.SetText(2, r, QString::number(r % 7) + QStringLiteral(".5"));
    }
    m.SetFormula(4, 1, QStringLiteral("SUM(R1C3:R%1C3)").arg(n));  // a total over the column
    m.SetFormula(3, -1, QStringLiteral("RC1+RC2"));  // every run replaces a formula, none starts afresh
    bool flip = true;
    double ms = 0;
    // The thread's processor time: on a shared machine the wall clock also counts other programs.
    auto cpuMs = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    };
    for (auto _ : state) {
        const double t0 = cpuMs();
        m.SetFormula(3, -1, flip ? QStringLiteral("RC1*RC2") : QStringLiteral("RC1+RC2"));
        benchmark::DoNotOptimize(m.Text(4, 1));
        ms += cpuMs() - t0;
        flip = !flip;
    }
    recalcSamples[n].push_back(ms / double(state.iterations()));
}

// Emptying a list of 1,000 rows whose every fifth row has a colour and a tagged cell (a
// report's subtotal rows), on a sheet that held no larger list before and on one that held a list
// of 100,000 or 300,000 such rows: the time must not grow with the largest list the sheet ever
// held. Each round's figure is the mean of its runs (processor time); the list is filled anew
// untimed before each.
constexpr int kClearRows = 1000;
constexpr int kClearBefore[] = {0, 100000, 300000};
constexpr int kClearRuns = 200;
std::map<int, std::vector<double>> clearSamples;  // larger list before -> ms per emptying, one per round

void FillStyledList(grid::SheetModel& m, int rows) {
    m.SetMaxRows(rows);
    for (int r = 1; r <= rows; ++r) {
        m.SetText(1, r, QStringLiteral("상품 %1").arg(r % 500));
        m.SetText(2, r, QString::number(r));
        if (r % 5) continue;
        m.SetAttr(-1, r, grid::Attr::BackColor, 0xE0F0FF);
        m.SetAttr(1, r, grid::Attr::CellTag, QStringLiteral("sub"));
    }
}

void BM_ClearList(benchmark::State& state) {
    const int before = int(state.range(0));
    grid::SheetModel m;
    m.SetMaxCols(4);
    m.SetAttr(2, 0, grid::Attr::BackColor, 0xC0C0C0);  // a heading cell's own look
    if (before > 0) {
        FillStyledList(m, before);
        m.SetMaxRows(0);
    }
    auto cpuMs = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    };
    double ms = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FillStyledList(m, kClearRows);
        state.ResumeTiming();
        const double t0 = cpuMs();
        m.SetMaxRows(0);
        ms += cpuMs() - t0;
    }
    clearSamples[before].push_back(ms / double(state.iterations()));
}

using bench::Median;

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Source();
    // The two fills take turns within each round.
    for (int round = 0; round < kRounds; ++round) {
        benchmark::RegisterBenchmark("BM_FillSheetModel", BM_FillSheetModel)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseRealTime();
        benchmark::RegisterBenchmark("BM_FillStandardItemModel", BM_FillStandardItemModel)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseRealTime();
        for (int n : kRecalcSizes)
            benchmark::RegisterBenchmark("BM_RecalcColumnFormula", BM_RecalcColumnFormula)
                ->Arg(n)
                ->Unit(benchmark::kMicrosecond)
                ->Iterations(std::max(1, 100000 / n))
                ->UseRealTime();
        for (int before : kClearBefore)
            benchmark::RegisterBenchmark("BM_ClearList", BM_ClearList)
                ->Arg(before)
                ->Unit(benchmark::kMicrosecond)
                ->Iterations(kClearRuns);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    auto rounds = [](const std::vector<Sample>& s, bool time) {
        std::vector<double> v;
        for (const Sample& x : s) v.push_back(time ? x.ms : x.mib);
        return v;
    };
    if (!sheetSamples.empty() && !itemSamples.empty()) {
        const double st = Median(rounds(sheetSamples, true)), it = Median(rounds(itemSamples, true));
        const double sm = Median(rounds(sheetSamples, false)), im = Median(rounds(itemSamples, false));
        std::printf("\nFill of %d x %d cells, medians of %zu rounds; load average %s:\n", kRows, kCols,
                    sheetSamples.size(), bench::LoadAverage().c_str());
        std::printf("  SheetModel          %9.1f ms  %8.1f MiB heap\n", st, sm);
        std::printf("  QStandardItemModel  %9.1f ms  %8.1f MiB heap\n", it, im);
        // The two fills take turns in each round: the ratios are the medians of the per-round ratios.
        std::printf("  ratio, paired       %9.2f     %8.2f\n",
                    bench::MedianOfRatios(rounds(sheetSamples, true), rounds(itemSamples, true)),
                    bench::MedianOfRatios(rounds(sheetSamples, false), rounds(itemSamples, false)));
    }
    // Linear means the same time per row at every size; a sum worked out again for every changed
    // row makes the time per row grow with the rows.
    constexpr double kAimGrowth = 1.5;
    const int small = kRecalcSizes[0], large = kRecalcSizes[std::size(kRecalcSizes) - 1];
    if (recalcSamples.count(small) && recalcSamples.count(large)) {
        std::printf("\nColumn formula set over a sheet with a column total (processor time), medians of %zu rounds:\n",
                    recalcSamples[small].size());
        std::printf("  %8s  %10s  %10s  %10s\n", "rows", "ms", "spread %", "ns/row");
        for (int n : kRecalcSizes) {
            const std::vector<double>& v = recalcSamples[n];
            const double med = Median(v);
            const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
            std::printf("  %8d  %10.3f  %10.1f  %10.1f\n", n, med, med > 0 ? 100.0 * (*hi - *lo) / med : 0.0,
                        1e6 * med / n);
        }
        // The sizes take turns in each round: the growth is the median of the per-round ratios.
        const double growth = bench::MedianOfRatios(recalcSamples[large], recalcSamples[small]) * small / large;
        std::printf("  time per row at %d rows / at %d rows, paired by round: %.2fx (aim <= %.1fx): %s\n", large, small, growth,
                    kAimGrowth, bench::Verdict(growth <= kAimGrowth));
    }
    if (clearSamples.count(0)) {
        std::printf("\nEmptying a list of %d rows (processor time), medians of %zu rounds:\n", kClearRows,
                    clearSamples[0].size());
        bool met = true;
        for (int before : kClearBefore) {
            const double growth = bench::MedianOfRatios(clearSamples[before], clearSamples[0]);
            met = met && growth <= kAimGrowth;
            std::printf("  after a list of %6d rows: %8.3f ms  (paired %.2fx the fresh sheet's)\n", before,
                        Median(clearSamples[before]), growth);
        }
        std::printf("  at most %.1fx the fresh sheet's after any larger list: %s\n", kAimGrowth, bench::Verdict(met));
    }
    return 0;
}
