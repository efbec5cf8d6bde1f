#include "RandomSource.h"

#include <chrono>

namespace draw {

namespace {

void AppendWords(std::uint64_t value, std::uint32_t* out) {
    out[0] = static_cast<std::uint32_t>(value);
    out[1] = static_cast<std::uint32_t>(value >> 32);
}

}  // namespace

void RandomSource::SeedFromClock() {
    // The wall clock alone repeats within its tick; the high-resolution counter
    // separates starts that fall in the same tick. seed_seq spreads both words
    // over the whole state of the twister.
    const auto wall = std::chrono::system_clock::now().time_since_epoch().count();
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    std::uint32_t words[4];
    AppendWords(static_cast<std::uint64_t>(wall), words);
    AppendWords(static_cast<std::uint64_t>(ticks), words + 2);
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
