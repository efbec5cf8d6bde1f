#pragma once

#include <stdexcept>

#include "RandomSource.h"

namespace draw {

// A floating-point condition (invalid operation, division by zero, overflow)
// raised while a random value became a number.
class DrawFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// floor(u * m) + 1, in double precision where both steps are exact, whatever
// x87 precision the calling thread has set.
double NumberFromUnit(float u, int m);

// One value from the source as a whole number 1..m; throws DrawFailure.
// Conditions that earlier code left raised do not fail it.
float DrawNumber(RandomSource& source, int m);

// The two halves of DrawNumber, for DrawRound: a number that passed its test
// leaves no failing condition raised, so one clearing serves a whole draw.
void ClearStaleConditions();
float DrawNumberAfterClear(RandomSource& source, int m);

}  // namespace draw
