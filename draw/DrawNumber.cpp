#include "DrawNumber.h"

#include <cfenv>
#include <cmath>
#include <string>

namespace draw {

namespace {

constexpr int kTestedConditions = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

std::string DescribeConditions(int raised) {
    std::string names;
    const auto add = [&names](const char* name) { names += names.empty() ? name : std::string(", ") + name; };
    if (raised & FE_INVALID) add("invalid operation");
    if (raised & FE_DIVBYZERO) add("division by zero");
    if (raised & FE_OVERFLOW) add("overflow");
    return "floating-point failure while drawing a number (" + names + ")";
}

}  // namespace

double NumberFromUnit(float u, int m) {
    // Single precision would round the largest u below 1 times 16, plus 1, up
    // to 17; in double, a 24-bit u times a 6-bit m plus 1 is exact. The volatile
    // keeps the arithmetic ahead of the caller's test of the flags.
    volatile double sum = static_cast<double>(u) * m + 1.0;
    return std::floor(sum);
}

float DrawNumber(RandomSource& source, int m) {
    // Cleared before the value is taken: on x87 the mere load of a signalling
    // NaN raises invalid operation. Testing first is cheap; clearing rewrites
    // the whole x87 environment, so it happens only when needed.
    if (std::fetestexcept(kTestedConditions)) std::feclearexcept(kTestedConditions);
    const float u = source.NextUnit();
    const double number = NumberFromUnit(u, m);
    if (const int raised = std::fetestexcept(kTestedConditions)) throw DrawFailure(DescribeConditions(raised));
    return static_cast<float>(number);
}

}  // namespace draw
