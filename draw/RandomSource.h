#pragma once

#include <chrono>
#include <cstdint>
#include <random>

namespace draw {

// The program's one pseudo-random generator. Seeded once from the clock and
// then run on across every draw. NextUnit is virtual so that tests can script
// the values a draw sees.
class RandomSource {
public:
    // Reads the wall clock that SeedFromClock uses: the system clock, or a
    // stand-in in tests.
    using WallClock = std::chrono::system_clock::time_point (*)();

    RandomSource() = default;
    explicit RandomSource(WallClock wallClock) : wallClock_(wallClock) {}
    RandomSource(const RandomSource&) = delete;
    RandomSource& operator=(const RandomSource&) = delete;
    virtual ~RandomSource() = default;

    virtual void SeedFromClock();

    // Next value u of the sequence, 0 <= u < 1, on the grid k * 2^-24.
    virtual float NextUnit();

    // Starts the sequence from a fixed seed: for reproducible tools and tests.
    void SeedWith(std::uint32_t seed);

    // The raw 24-bit value behind the next NextUnit.
    std::uint32_t NextBits24();

private:
    static std::chrono::system_clock::time_point SystemClock() { return std::chrono::system_clock::now(); }

    WallClock wallClock_ = SystemClock;
    std::mt19937 engine_;
};

}  // namespace draw
