#pragma once

#include "draw/DrawResult.h"
#include "draw/RandomSource.h"

namespace draw {

// One complete draw: six distinct reds position by position, then the blue.
// Takes 7 + r values from the source, r being the repeats drawn again.
// Throws DrawFailure on a floating-point condition.
DrawResult DrawRound(RandomSource& source);

}  // namespace draw
