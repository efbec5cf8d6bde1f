#include "draw/DrawNumber.h"

#include <cmath>
#include <string>

#include "draw/FloatingPointState.h"

namespace draw {

namespace {

namespace fp = floating_point;

// The failure report's detail, in Chinese like every text of the program
// (UTF-8, as the report reads what()).
std::string DescribeConditions(unsigned raised) {
    std::string names;
    const auto add = [&names](const char* name) { names += names.empty() ? name : std::string("、") + name; };
    if (raised & fp::kInvalidOperation) add("无效运算");
    if (raised & fp::kDivisionByZero) add("除以零");
    if (raised & fp::kOverflow) add("溢出");
    return "抽取号码时浮点运算出错（" + names + "）";
}

}  // namespace

double NumberFromUnit(float u, int m) {
    // Single precision would round the largest u below 1 times 16, plus 1, up
    // to 17; at 53 bits or more, a 24-bit u times a 6-bit m plus 1 is exact.
    // The x87 precision control may be lower, so it is raised for the
    // arithmetic. The volatiles keep the arithmetic after the precision is set
    // and ahead of the caller's test of the flags.
    const fp::AtLeastDoublePrecision exact;
    volatile float unit = u;
    volatile double sum = static_cast<double>(unit) * m + 1.0;
    return std::floor(sum);
}

unsigned ClearStaleConditions() {
    const unsigned stale = fp::RaisedConditions();
    if (stale) fp::ClearConditions(stale);
    return stale;
}

void RaiseConditionsAgain(unsigned stale) { fp::RaiseConditions(stale); }

float DrawNumberAfterClear(RandomSource& source, int m) {
    const float u = source.NextUnit();
    const double number = NumberFromUnit(u, m);
    if (const unsigned raised = fp::RaisedConditions()) throw DrawFailure(DescribeConditions(raised));
    return static_cast<float>(number);
}

float DrawNumber(RandomSource& source, int m) {
    // Set aside before the value is taken: on x87 the mere load of a
    // signalling NaN raises invalid operation.
    const StaleConditionsSetAside setAside;
    return DrawNumberAfterClear(source, m);
}

}  // namespace draw
