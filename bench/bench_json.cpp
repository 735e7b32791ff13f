// Reading and writing JSON: a long string (built through the string builder, which must stay
// linear in the length) and an address list with many entries. Run: build/bin/bench_json
#include <benchmark/benchmark.h>

#include <QString>

#include "shell/Json.h"
#include "shell/cStringBuilder.h"

namespace {

void BM_ReadLongString(benchmark::State& state) {
    // Built before the timed loop: an array holding one string of N characters, so N is the length
    // the fit below is made against.
    const QString text =
        QStringLiteral("[\"") + QString(int(state.range(0)), u'가') + QStringLiteral("\"]");
    for (auto _ : state) {
        const shell::JsonValue v = shell::ParseJSON(text);
        benchmark::DoNotOptimize(v.Count());
    }
    state.SetComplexityN(state.range(0));
}
// The multiplier must be set before Range, which expands at once: 1024, 4096, 16384 and so on up
// to 1048576.
BENCHMARK(BM_ReadLongString)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 20)
    ->Complexity(benchmark::oN);

void BM_AppendSmallPieces(benchmark::State& state) {
    for (auto _ : state) {
        // A fresh builder each iteration, so its growth from empty is timed every time.
        shell::cStringBuilder sb;
        for (int i = 0; i < state.range(0); ++i) sb.Append(QStringLiteral("ab"));
        benchmark::DoNotOptimize(sb.Length());
    }
    // N counts appends; the finished text has 2N characters.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_AppendSmallPieces)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 20)
    ->Complexity(benchmark::oN);

QString AddressList(int entries) {
    QString text = QStringLiteral("{\"ver\": 20261214, \"servers\": [");
    for (int i = 0; i < entries; ++i) {
        if (i) text += u',';
        text += QStringLiteral("{\"name\": \"서버%1\", \"host\": \"10.0.%2.%3\"}")
                    .arg(i)
                    .arg(i / 256)
                    .arg(i % 256);
    }
    return text + QStringLiteral("]}");
}

void BM_ReadAddressList(benchmark::State& state) {
    const QString text = AddressList(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(shell::ParseJSON(text).Count());
    // QString holds UTF-16, two bytes a unit, so the rate is of bytes in memory.
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size() * 2);
}
BENCHMARK(BM_ReadAddressList)->Arg(10)->Arg(1000);

void BM_WriteAddressList(benchmark::State& state) {
    // Parsed once outside the loop, which leaves only the writing timed.
    const shell::JsonValue list = shell::ParseJSON(AddressList(int(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(shell::WriteJSON(list).size());
}
BENCHMARK(BM_WriteAddressList)->Arg(10)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
