#pragma once

#include <cstdint>
#include <vector>

// Chi-square tests against exact distributions, for the fairness report.
namespace fairness {

// P(X >= chiSquare) for X chi-square distributed with the given degrees of freedom.
double ChiSquarePValue(double chiSquare, double degreesOfFreedom);

struct ChiSquareResult {
    double chiSquare = 0;
    int degreesOfFreedom = 0;
    int bins = 0;
    double pValue = 1;
};

// Compares counts with probabilities (same order, summing to 1). Neighbouring
// bins are merged until each expects at least five, as the test needs.
ChiSquareResult ChiSquareTest(const std::vector<std::uint64_t>& observed, const std::vector<double>& probabilities);

// P(k-th smallest of `picks` distinct numbers out of 1..range = v), k from 0,
// for v = 1..range.
std::vector<double> OrderStatisticDistribution(int range, int picks, int k);

// P(a draw redraws r positions), r = 0..maxRepeats, the last bin taking the
// tail: position i repeats while it hits one of the i numbers already drawn.
std::vector<double> RepeatDistribution(int range, int picks, int maxRepeats);

}  // namespace fairness
