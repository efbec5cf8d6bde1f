#pragma once

#include "draw/Failure.h"
#include "draw/RandomSource.h"

namespace draw {

// A floating-point condition (invalid operation, division by zero, overflow)
// raised while a random value became a number.
class DrawFailure : public Failure {
public:
    using Failure::Failure;
};

// floor(u * m) + 1, in double precision where both steps are exact, whatever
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
float DrawNumberAfterClear(RandomSource& source, int m);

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
