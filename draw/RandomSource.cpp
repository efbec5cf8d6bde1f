#include "draw/RandomSource.h"

#include <chrono>

namespace draw {

namespace {

void AppendWords(std::uint64_t value, std::uint32_t* out) {
    out[0] = static_cast<std::uint32_t>(value);
    out[1] = static_cast<std::uint32_t>(value >> 32);
}

}  // namespace

void RandomSource::SeedFromClock() {
    // Two clocks, two words each. The wall clock (system_clock; in the
    // Windows build winpthread's, which on Windows 7 reads
    // GetSystemTimeAsFileTime and moves in 15.6 ms ticks) tells apart starts
    // on different days and boots. steady_clock (QueryPerformanceCounter in
    // the Windows build, CLOCK_MONOTONIC on Linux) moves in well under a
    // microsecond and tells apart starts within one tick of the wall clock.
    // seed_seq spreads the four words over the whole state of the twister.
    const auto wall = clocks_.wall().time_since_epoch().count();
    const auto steady = clocks_.steady().time_since_epoch().count();
    std::uint32_t words[4];
    AppendWords(static_cast<std::uint64_t>(wall), words);
    AppendWords(static_cast<std::uint64_t>(steady), words + 2);
    std::seed_seq sequence(std::begin(words), std::end(words));
    engine_.seed(sequence);
}

void RandomSource::SeedWith(std::uint32_t seed) { engine_.seed(seed); }

std::uint32_t RandomSource::NextBits24() { return static_cast<std::uint32_t>(engine_() >> 8); }

float RandomSource::NextUnit() {
    // k * 2^-24 is exact in single precision for every 24-bit k, and never 1.
    constexpr float kUnit = 0x1p-24f;
    return static_cast<float>(NextBits24()) * kUnit;
}

}  // namespace draw
