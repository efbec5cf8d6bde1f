#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <set>
#include <vector>

#include "draw/DrawRound.h"
#include "draw/RandomSource.h"

namespace {

TEST(RandomSource, ValuesStayOnTheGridBelowOne) {
    draw::RandomSource source;
    source.SeedFromClock();
    float smallest = 1, largest = 0;
    for (int i = 0; i < 1'000'000; ++i) {
        const float u = source.NextUnit();
        ASSERT_GE(u, 0.0f);
        ASSERT_LT(u, 1.0f);
        const float scaled = u * 0x1p24f;
        ASSERT_EQ(scaled, std::floor(scaled)) << "off the 2^-24 grid: " << u;
        smallest = std::min(smallest, u);
        largest = std::max(largest, u);
    }
    EXPECT_LT(smallest, 0.001f);
    EXPECT_GT(largest, 0.999f);
}

TEST(RandomSource, DrawsContinueOneSequence) {
    // Two draws from one source equal the first two draws of a twin seeded alike.
    draw::RandomSource once, twin;
    once.SeedWith(7);
    twin.SeedWith(7);
    const auto first = draw::DrawRound(once);
    const auto second = draw::DrawRound(once);
    EXPECT_EQ(draw::DrawRound(twin).reds, first.reds);
    EXPECT_EQ(draw::DrawRound(twin).reds, second.reds);
    EXPECT_NE(first.reds, second.reds);
}

TEST(RandomSource, ClockSeedsDifferBetweenStarts) {
    std::set<float> firsts;
    for (int i = 0; i < 20; ++i) {
        draw::RandomSource source;
        source.SeedFromClock();
        firsts.insert(source.NextUnit());
    }
    EXPECT_GT(firsts.size(), 15u);
}

// Clock readings for the seed, frozen: each pair below is one start.
using std::chrono::steady_clock;
using std::chrono::system_clock;
const system_clock::time_point kWallReading{std::chrono::seconds(1'800'000'000)};
const steady_clock::time_point kSteadyReading{std::chrono::hours(30)};

std::vector<float> FirstValuesSeededBy(draw::RandomSource::Clocks clocks) {
    draw::RandomSource source(clocks);
    source.SeedFromClock();
    std::vector<float> values;
    for (int i = 0; i < 8; ++i) values.push_back(source.NextUnit());
    return values;
}

TEST(RandomSource, SeedComesFromTheTwoClockReadingsAlone) {
    // Equal readings give equal sequences: nothing else, such as a third,
    // real clock, goes into the seed.
    const draw::RandomSource::Clocks frozen{[] { return kWallReading; }, [] { return kSteadyReading; }};
    EXPECT_EQ(FirstValuesSeededBy(frozen), FirstValuesSeededBy(frozen));
}

TEST(RandomSource, StartsWithinOneTickOfTheWallClockDiffer) {
    // The wall clock stands still, as GetSystemTimeAsFileTime does for a
    // 15.6 ms tick on Windows 7; the steady clock moves by its smallest step.
    const draw::RandomSource::Clocks first{[] { return kWallReading; }, [] { return kSteadyReading; }};
    const draw::RandomSource::Clocks second{[] { return kWallReading; },
                                            [] { return kSteadyReading + steady_clock::duration(1); }};
    EXPECT_NE(FirstValuesSeededBy(first), FirstValuesSeededBy(second));
}

TEST(RandomSource, ClocksAreTheSystemClockAndTheSteadyClock) {
    // A source made without clocks reads these. Each reading must fall
    // between two readings of its own clock: the epochs of the two clocks
    // lie decades apart, so a wall-clock reading in place of the steady one
    // (high_resolution_clock is system_clock in libstdc++) falls far outside.
    const draw::RandomSource::Clocks clocks;
    const auto wallBefore = system_clock::now();
    const auto wall = clocks.wall();
    const auto wallAfter = system_clock::now();
    EXPECT_LE(wallBefore, wall);
    EXPECT_LE(wall, wallAfter);
    const auto steadyBefore = steady_clock::now();
    const auto steady = clocks.steady();
    const auto steadyAfter = steady_clock::now();
    EXPECT_LE(steadyBefore, steady);
    EXPECT_LE(steady, steadyAfter);
}

TEST(DrawRound, EveryDrawIsValid) {
    draw::RandomSource source;
    source.SeedWith(2026);
    for (int n = 0; n < 100'000; ++n) {
        const auto result = draw::DrawRound(source);
        std::set<float> reds(result.reds.begin(), result.reds.end());
        ASSERT_EQ(reds.size(), 6u);
        ASSERT_GE(*reds.begin(), 1);
        ASSERT_LE(*reds.rbegin(), 33);
        std::set<int> ranks(result.ranks.begin(), result.ranks.end());
        ASSERT_EQ(ranks, (std::set<int>{0, 1, 2, 3, 4, 5}));
        ASSERT_GE(result.blue, 1);
        ASSERT_LE(result.blue, 16);
        ASSERT_EQ(result.blueText.size(), 2u);
    }
}

}  // namespace
