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
    // The two clocks that SeedFromClock reads: by default the system clock
    // and the steady clock. Tests put stand-ins in their place.
    struct Clocks {
        std::chrono::system_clock::time_point (*wall)() = [] { return std::chrono::system_clock::now(); };
        std::chrono::steady_clock::time_point (*steady)() = [] { return std::chrono::steady_clock::now(); };
    };

    RandomSource() : RandomSource(Clocks{}) {}
    explicit RandomSource(Clocks clocks) : clocks_(clocks) {}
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
    Clocks clocks_;
    std::mt19937 engine_;
};

}  // namespace draw
