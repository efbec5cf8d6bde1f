// The draw engine against a straightforward standard-library draw and against
// the bare cost of the generator calls that a draw makes, in one run; then the
// parts of a draw one by one, to show where its time goes. Every case reports
// its time per draw in the counter per_draw, in real time: Wine's CPU-time
// clock moves in coarse ticks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>

#include "draw/BallText.h"
#include "draw/DrawNumber.h"
#include "draw/DrawRound.h"
#include "draw/RandomSource.h"

namespace {

// The mean number of values a draw takes is 7.51: cases that stand for the
// generator calls make 751 of them per iteration, a hundred draws' worth.
constexpr int kCallsPerHundredDraws = 751;

void ReportPerDraw(benchmark::State& state, double drawsPerIteration) {
    const double draws = drawsPerIteration * static_cast<double>(state.iterations());
    state.SetItemsProcessed(static_cast<std::int64_t>(draws));
    state.counters["per_draw"] = benchmark::Counter(draws, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DrawRound(benchmark::State& state) {
    draw::RandomSource source;
    source.SeedWith(1);
    for (auto _ : state) benchmark::DoNotOptimize(draw::DrawRound(source));
    ReportPerDraw(state, 1);
}
BENCHMARK(BM_DrawRound)->UseRealTime();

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
    ReportPerDraw(state, 1);
}
BENCHMARK(BM_StandardLibraryPeer)->UseRealTime();

// The calls as a draw makes them: virtual, through a RandomSource&.
void BM_GeneratorCallsOfADraw(benchmark::State& state) {
    draw::RandomSource seeded;
    seeded.SeedWith(1);
    draw::RandomSource* source = &seeded;
    benchmark::DoNotOptimize(source);  // hides the type, as it is hidden from DrawRound
    for (auto _ : state) {
        for (int call = 0; call < kCallsPerHundredDraws; ++call) benchmark::DoNotOptimize(source->NextUnit());
    }
    ReportPerDraw(state, 100);
}
BENCHMARK(BM_GeneratorCallsOfADraw)->UseRealTime();

// The parts of a draw. The numbers: 7.51 of them, generator included, with
// the one clearing of stale conditions that a draw makes.
void BM_Part_NumbersOfADraw(benchmark::State& state) {
    draw::RandomSource source;
    source.SeedWith(1);
    for (auto _ : state) {
        for (int draw = 0; draw < 100; ++draw) draw::ClearStaleConditions();
        for (int call = 0; call < kCallsPerHundredDraws; ++call)
            benchmark::DoNotOptimize(draw::DrawWholeNumberAfterClear(source, draw::kRedRange));
    }
    ReportPerDraw(state, 100);
}
BENCHMARK(BM_Part_NumbersOfADraw)->UseRealTime();

// The seven texts, each put into a result as DrawRound does.
void BM_Part_TextsOfADraw(benchmark::State& state) {
    draw::DrawResult result;
    int number = 1;
    for (auto _ : state) {
        for (std::wstring& text : result.redTexts) draw::AssignBallText(text, number = number % 33 + 1);
        draw::AssignBallText(result.blueText, number % 16 + 1);
        benchmark::DoNotOptimize(result);
    }
    ReportPerDraw(state, 1);
}
BENCHMARK(BM_Part_TextsOfADraw)->UseRealTime();

// Making and dropping the result itself: its seven strings.
void BM_Part_EmptyResult(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(draw::DrawResult{});
    ReportPerDraw(state, 1);
}
BENCHMARK(BM_Part_EmptyResult)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
