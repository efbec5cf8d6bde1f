#include "draw/DrawNumber.h"

#include <string>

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

double NumberFromUnit(float u, int m) { return WholeNumberFromUnit(u, m); }

unsigned ClearStaleConditions() {
    const unsigned stale = fp::RaisedConditions();
    if (stale) fp::ClearConditions(stale);
    return stale;
}

void RaiseConditionsAgain(unsigned stale) { fp::RaiseConditions(stale); }

void ThrowDrawFailure(unsigned raised) { throw DrawFailure(DescribeConditions(raised)); }

float DrawNumber(RandomSource& source, int m) {
    // Set aside before the value is taken: on x87 the mere load of a
    // signalling NaN raises invalid operation.
    const StaleConditionsSetAside setAside;
    return static_cast<float>(DrawWholeNumberAfterClear(source, m));
}

}  // namespace draw
