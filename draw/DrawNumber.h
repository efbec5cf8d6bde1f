#pragma once

#include <cmath>
#include <cstdint>

#include "draw/Failure.h"
#include "draw/FloatingPointState.h"
#include "draw/RandomSource.h"

namespace draw {

// A floating-point condition (invalid operation, division by zero, overflow)
// raised while a random value became a number.
class DrawFailure : public Failure {
public:
    using Failure::Failure;
};

// floor(u * m + 1), in double precision where both steps are exact, whatever
// x87 precision the calling thread has set.
double NumberFromUnit(float u, int m);

// One value from the source as a whole number 1..m; throws DrawFailure.
// Conditions that earlier code left raised do not fail it, and are raised
// again when it returns or throws.
float DrawNumber(RandomSource& source, int m);

// The two halves of DrawNumber, for DrawRound: a number that passed its test
// leaves no failing condition raised, so one setting aside serves a whole
// draw. ClearStaleConditions returns what it cleared, for RaiseConditionsAgain.
unsigned ClearStaleConditions();
void RaiseConditionsAgain(unsigned stale);

[[noreturn]] void ThrowDrawFailure(unsigned raised);

// floor(u * m + 1) as an int: u widened to double, times m, plus 1, floored,
// with the flags that this raised left for the caller's test. Inline, since a
// draw makes it seven or eight times and a call costs as much as the work.
inline int WholeNumberFromUnit(float u, int m) {
    namespace fp = floating_point;
#if DRAW_FP_X87_DOUBLE
    // The x87 precision control may be below 53 bits (a DLL in the thread may
    // have lowered it), where the largest u below 1 times 16 plus 1 would
    // round up to 17. One control word raises the precision and rounds
    // toward minus infinity, so that fistp floors the sum: that word is made
    // from the caller's, read once, and the caller's is put back after the
    // conversion. The sum stays in a register, exact at 53 bits or more.
    const std::uint16_t caller = fp::X87ControlWord();
    const double widened = fp::LoadThenSetX87ControlWord(u, fp::FlooringControlWord(caller));
    return fp::StoreIntegerThenSetX87ControlWord(widened * m + 1.0, caller);
#else
    // No precision control to fear; the volatiles keep the arithmetic ahead
    // of the caller's read of the flags.
    volatile float unit = u;
    volatile double sum = static_cast<double>(unit) * m + 1.0;
    return static_cast<int>(std::floor(sum));
#endif
}

// The second half of DrawNumber: one value, mapped and tested.
inline int DrawWholeNumberAfterClear(RandomSource& source, int m) {
    const int number = WholeNumberFromUnit(source.NextUnit(), m);
    if (const unsigned raised = floating_point::RaisedConditions()) ThrowDrawFailure(raised);
    return number;
}

// Clears the stale conditions while it lives and raises them again when it
// ends, on success and on failure alike: the caller's flags are then as they
// were, plus those that a failed draw raised.
class StaleConditionsSetAside {
public:
    StaleConditionsSetAside() : stale_(ClearStaleConditions()) {}
    ~StaleConditionsSetAside() {
        if (stale_) RaiseConditionsAgain(stale_);
    }
    StaleConditionsSetAside(const StaleConditionsSetAside&) = delete;
    StaleConditionsSetAside& operator=(const StaleConditionsSetAside&) = delete;

private:
    unsigned stale_;
};

}  // namespace draw
