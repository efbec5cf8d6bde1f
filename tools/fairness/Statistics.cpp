#include "tools/fairness/Statistics.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace fairness {

namespace {

// Regularised lower incomplete gamma P(a, x) by its series; good for x < a + 1.
double LowerGammaSeries(double a, double x) {
    double term = 1 / a, sum = term;
    for (int n = 1; n < 100000; ++n) {
        term *= x / (a + n);
        sum += term;
        if (std::abs(term) < std::abs(sum) * 1e-16) break;
    }
    return sum * std::exp(-x + a * std::log(x) - std::lgamma(a));
}

// Regularised upper incomplete gamma Q(a, x) by its continued fraction
// (modified Lentz); good for x >= a + 1.
double UpperGammaFraction(double a, double x) {
    constexpr double kTiny = 1e-300;
    double b = x + 1 - a, c = 1 / kTiny, d = 1 / b, h = d;
    for (int i = 1; i < 100000; ++i) {
        const double an = -i * (i - a);
        b += 2;
        d = an * d + b;
        if (std::abs(d) < kTiny) d = kTiny;
        c = b + an / c;
        if (std::abs(c) < kTiny) c = kTiny;
        d = 1 / d;
        const double delta = d * c;
        h *= delta;
        if (std::abs(delta - 1) < 1e-16) break;
    }
    return std::exp(-x + a * std::log(x) - std::lgamma(a)) * h;
}

double Choose(int n, int k) {
    if (k < 0 || k > n) return 0;
    return std::exp(std::lgamma(n + 1.0) - std::lgamma(k + 1.0) - std::lgamma(n - k + 1.0));
}

}  // namespace

double ChiSquarePValue(double chiSquare, double degreesOfFreedom) {
    if (chiSquare <= 0) return 1;
    const double a = degreesOfFreedom / 2, x = chiSquare / 2;
    return x < a + 1 ? 1 - LowerGammaSeries(a, x) : UpperGammaFraction(a, x);
}

ChiSquareResult ChiSquareTest(const std::vector<std::uint64_t>& observed, const std::vector<double>& probabilities) {
    if (observed.size() != probabilities.size()) throw std::invalid_argument("bins and probabilities differ in number");
    double total = 0;
    for (std::uint64_t count : observed) total += static_cast<double>(count);

    std::vector<double> mergedObserved, mergedExpected;
    double o = 0, e = 0;
    for (size_t i = 0; i < observed.size(); ++i) {
        o += static_cast<double>(observed[i]);
        e += probabilities[i] * total;
        if (e >= 5) {
            mergedObserved.push_back(o);
            mergedExpected.push_back(e);
            o = e = 0;
        }
    }
    if (e > 0 || o > 0) {  // a thin tail joins the last full bin
        if (mergedExpected.empty()) {
            mergedObserved.push_back(0);
            mergedExpected.push_back(0);
        }
        mergedObserved.back() += o;
        mergedExpected.back() += e;
    }

    ChiSquareResult result;
    result.bins = static_cast<int>(mergedExpected.size());
    for (size_t i = 0; i < mergedExpected.size(); ++i) {
        const double d = mergedObserved[i] - mergedExpected[i];
        result.chiSquare += mergedExpected[i] > 0 ? d * d / mergedExpected[i] : std::numeric_limits<double>::infinity();
    }
    result.degreesOfFreedom = result.bins - 1;
    result.pValue = result.degreesOfFreedom > 0 ? ChiSquarePValue(result.chiSquare, result.degreesOfFreedom) : 1;
    return result;
}

std::vector<double> OrderStatisticDistribution(int range, int picks, int k) {
    std::vector<double> p(range);
    const double all = Choose(range, picks);
    for (int v = 1; v <= range; ++v) p[v - 1] = Choose(v - 1, k) * Choose(range - v, picks - 1 - k) / all;
    return p;
}

std::vector<double> RepeatDistribution(int range, int picks, int maxRepeats) {
    std::vector<double> total(maxRepeats + 1, 0.0);
    total[0] = 1;
    for (int position = 1; position < picks; ++position) {
        const double hit = static_cast<double>(position) / range;
        std::vector<double> next(maxRepeats + 1, 0.0);
        for (int r = 0; r <= maxRepeats; ++r) {
            double geometric = 1 - hit;  // P(r' repeats at this position), r' = 0, 1, ...
            for (int extra = 0; r + extra <= maxRepeats; ++extra, geometric *= hit)
                next[r + extra] += total[r] * geometric;
        }
        total = next;
    }
    double sum = 0;
    for (double p : total) sum += p;
    total.back() += 1 - sum;  // the tail beyond maxRepeats
    return total;
}

}  // namespace fairness
