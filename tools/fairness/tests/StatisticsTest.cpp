#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "tools/fairness/Statistics.h"

namespace {

TEST(ChiSquarePValue, MatchesClosedForms) {
    // df = 2: exp(-x/2); df = 1: erfc(sqrt(x/2)); both sides of a + 1.
    for (double x : {0.1, 1.0, 2.0, 5.0, 20.0, 60.0}) {
        EXPECT_NEAR(fairness::ChiSquarePValue(x, 2), std::exp(-x / 2), 1e-12) << x;
        EXPECT_NEAR(fairness::ChiSquarePValue(x, 1), std::erfc(std::sqrt(x / 2)), 1e-12) << x;
    }
    EXPECT_NEAR(fairness::ChiSquarePValue(1055, 1055), 0.494, 0.002);  // about a half at the mean
}

TEST(ExactDistributions, SumToOneWithTheKnownMeans) {
    for (int k = 0; k < 6; ++k) {
        const auto p = fairness::OrderStatisticDistribution(33, 6, k);
        EXPECT_NEAR(std::accumulate(p.begin(), p.end(), 0.0), 1, 1e-12);
        double mean = 0;
        for (int v = 1; v <= 33; ++v) mean += v * p[v - 1];
        EXPECT_NEAR(mean, (k + 1) * 34.0 / 7, 1e-9);  // E[k-th of 6 out of 33] = k * (n+1) / (m+1)
    }
    const auto repeats = fairness::RepeatDistribution(33, 6, 40);
    double mean = 0;
    for (size_t r = 0; r < repeats.size(); ++r) mean += r * repeats[r];
    EXPECT_NEAR(mean, 1.0 / 32 + 2.0 / 31 + 3.0 / 30 + 4.0 / 29 + 5.0 / 28, 1e-9);
    EXPECT_NEAR(repeats[0], 32.0 / 33 * 31 / 33 * 30 / 33 * 29 / 33 * 28 / 33, 1e-12);
}

TEST(ChiSquareTest, MergesThinBinsAndFlagsABias) {
    const auto fair = fairness::ChiSquareTest({100, 100, 100, 100}, {0.25, 0.25, 0.25, 0.25});
    EXPECT_EQ(fair.degreesOfFreedom, 3);
    EXPECT_DOUBLE_EQ(fair.chiSquare, 0);
    const auto biased = fairness::ChiSquareTest({130, 90, 90, 90}, {0.25, 0.25, 0.25, 0.25});
    EXPECT_LT(biased.pValue, 0.01);
    const auto merged = fairness::ChiSquareTest({50, 48, 1, 1}, {0.5, 0.48, 0.01, 0.01});
    EXPECT_EQ(merged.bins, 2);
}

}  // namespace
