// The draw engine against a straightforward standard-library draw and against
// the bare cost of the generator calls that a draw makes, in one run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>

#include "DrawRound.h"
#include "RandomSource.h"

namespace {

void BM_DrawRound(benchmark::State& state) {
    draw::RandomSource source;
    source.SeedWith(1);
    for (auto _ : state) benchmark::DoNotOptimize(draw::DrawRound(source));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawRound);

// What one would write with the standard library alone: a distribution per
// number, repeats drawn again, sorted for display, texts by to_wstring.
struct PeerDraw {
    std::array<int, 6> reds;
    std::array<std::wstring, 6> texts;
    int blue;
    std::wstring blueText;
};

std::wstring TwoDigits(int n) { return (n < 10 ? L"0" : L"") + std::to_wstring(n); }

void BM_StandardLibraryPeer(benchmark::State& state) {
    std::mt19937 engine(1);
    std::uniform_int_distribution<int> red(1, 33), blue(1, 16);
    for (auto _ : state) {
        PeerDraw draw;
        for (int i = 0; i < 6; ++i) {
            do draw.reds[i] = red(engine);
            while (std::find(draw.reds.begin(), draw.reds.begin() + i, draw.reds[i]) != draw.reds.begin() + i);
        }
        std::array<int, 6> sorted = draw.reds;
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < 6; ++i) draw.texts[i] = TwoDigits(sorted[i]);
        draw.blue = blue(engine);
        draw.blueText = TwoDigits(draw.blue);
        benchmark::DoNotOptimize(draw);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StandardLibraryPeer);

// 751 calls per 100 draws: the mean number of values a draw takes is 7.51.
void BM_GeneratorCallsOfADraw(benchmark::State& state) {
    draw::RandomSource source;
    source.SeedWith(1);
    for (auto _ : state) {
        for (int call = 0; call < 751; ++call) benchmark::DoNotOptimize(source.NextUnit());
    }
    state.SetItemsProcessed(state.iterations() * 100);  // items: draws' worth of calls
}
BENCHMARK(BM_GeneratorCallsOfADraw);

}  // namespace

BENCHMARK_MAIN();
