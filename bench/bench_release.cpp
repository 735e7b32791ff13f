// What the release after a window closes (platform::ReleaseFreeHeap: the style's cached drawings,
// the loaded fonts and the heap's free pages go back) costs the window that stays open: a whole
// repaint of the order window as it stands, against the same repaint right after a release (the
// release itself untimed), and the release alone after a repaint. The window's first repaint after
// a release loads its fonts and draws its buttons again; the repaints after it are as before. The
// rounds interleave, and the closing lines give each median with the per-round ratio of the repaint
// after a release to the plain one.
// Needs the environment of scripts/devdb (ORDAVO_TEST_DB_*). Run:
//   eval "$(scripts/devdb start /tmp/devdb)"; build/bin/bench_release
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>
#include <cstdio>

#include "BenchSupport.h"
#include "OrderLineScenarios.h"
#include "platform/MemoryTrim.h"

namespace {

order::FrmMain* g_window = nullptr;
constexpr int kRounds = 7;

enum Case { kRepaint = 0, kRepaintAfterRelease = 1, kRelease = 2 };
const char* const kCaseNames[] = {"whole repaint", "whole repaint after a release",
                                  "release alone"};

void BM_Release(benchmark::State& state) {
    const auto c = Case(state.range(0));
    for (auto _ : state) {
        // Untimed: a release before the repaint after one, a repaint before the release (which
        // then has the window's fonts and drawings to let go).
        state.PauseTiming();
        if (c == kRepaintAfterRelease) platform::ReleaseFreeHeap();
        if (c == kRelease) g_window->repaint();
        state.ResumeTiming();
        if (c == kRelease)
            platform::ReleaseFreeHeap();
        else
            g_window->repaint();
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!bench::ServerReady()) return 1;
    if (!testing::TestServer::ConnectSession()) return 1;
    g_window = OpenOrderLineWindow();
    g_window->show();
    if (!QTest::qWaitForWindowExposed(g_window)) {
        std::fprintf(stderr, "the order window was not shown\n");
        return 1;
    }
    QTest::qWait(200);

    for (int round = 0; round < kRounds; ++round)
        for (int c = kRepaint; c <= kRelease; ++c)
            benchmark::RegisterBenchmark("BM_Release", BM_Release)
                ->Arg(c)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->MinTime(0.3);
    bench::RoundReporter reporter;
    bench::RunBenchmarks(argc, argv, reporter);

    const auto rounds = [&](int c) {
        return reporter.byName["BM_Release/" + std::to_string(c) + "/min_time:0.300/real_time"];
    };
    std::printf("\nMedians over %d rounds, ms (wall); load average %s:\n", kRounds,
                bench::LoadAverage().c_str());
    for (int c = kRepaint; c <= kRelease; ++c)
        std::printf("  %-32s %8.3f\n", kCaseNames[c], bench::Median(rounds(c)));
    std::printf("  repaint after a release against a plain one, paired by round: %.2fx\n",
                bench::MedianOfRatios(rounds(kRepaintAfterRelease), rounds(kRepaint)));
    delete g_window;
    db::DBClose();
    bench::CloseRun();
    return 0;
}
