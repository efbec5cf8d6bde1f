#include "draw/DrawRound.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "draw/BallText.h"
#include "draw/DrawNumber.h"

namespace draw {

namespace {

bool RepeatsEarlier(const DrawResult& result, int position) {
    const auto begin = result.reds.begin();
    return std::find(begin, begin + position, result.reds[position]) != begin + position;
}

std::array<std::int16_t, kRedCount> RanksOf(const std::array<float, kRedCount>& reds) {
    std::array<std::int16_t, kRedCount> ranks;
    for (int i = 0; i < kRedCount; ++i) {
        // Summed without branches: random comparisons would mispredict.
        int rank = 0;
        for (const float other : reds) rank += static_cast<int>(reds[i] > other);
        ranks[i] = static_cast<std::int16_t>(rank);
    }
    return ranks;
}

// The numbers drawn are whole, so rounding them in the thread's rounding mode
// is exact. A cast would truncate, and x87 truncates only after switching its
// rounding mode there and back, which stalls it.
int WholeNumber(float number) { return static_cast<int>(std::lrint(number)); }

bool Matches(const DrawResult& result, const Combination& combination) {
    return result.reds == combination.reds && result.blue == combination.blue;
}

}  // namespace

DrawResult DrawRound(RandomSource& source) {
    // DrawNumber's halves rather than DrawNumber: one setting aside of stale
    // conditions serves the whole draw, where DrawNumber would read the
    // status once more for every number.
    const StaleConditionsSetAside setAside;
    DrawResult result;
    for (int position = 0; position < kRedCount; ++position) {
        do {
            result.reds[position] = DrawNumberAfterClear(source, kRedRange);
        } while (RepeatsEarlier(result, position));
    }
    result.ranks = RanksOf(result.reds);
    for (int position = 0; position < kRedCount; ++position) {
        AssignBallText(result.redTexts[position], WholeNumber(result.reds[position]));
    }
    result.blue = DrawNumberAfterClear(source, kBlueRange);
    AssignBallText(result.blueText, WholeNumber(result.blue));
    result.isJackpot = Matches(result, JackpotCombination);
    return result;
}

}  // namespace draw
