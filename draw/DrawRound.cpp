#include "draw/DrawRound.h"

#include <cstdint>

#include "draw/BallText.h"
#include "draw/DrawNumber.h"

namespace draw {

namespace {

// Every number is a whole value from 1 to 33, exact as an int: repeats and
// ranks compare ints, which costs less than comparing floats on x87.
using Reds = std::array<int, kRedCount>;

bool RepeatsEarlier(const Reds& reds, int position, int red) {
    for (int earlier = 0; earlier < position; ++earlier)
        if (reds[earlier] == red) return true;
    return false;
}

std::array<std::int16_t, kRedCount> RanksOf(const Reds& reds) {
    std::array<std::int16_t, kRedCount> ranks;
    for (int i = 0; i < kRedCount; ++i) {
        // Summed without branches: random comparisons would mispredict.
        int rank = 0;
        for (const int other : reds) rank += static_cast<int>(reds[i] > other);
        ranks[i] = static_cast<std::int16_t>(rank);
    }
    return ranks;
}

bool Matches(const DrawResult& result, const Combination& combination) {
    return result.reds == combination.reds && result.blue == combination.blue;
}

}  // namespace

DrawResult DrawRound(RandomSource& source) {
    // DrawNumber's halves rather than DrawNumber: one setting aside of stale
    // conditions serves the whole draw, where DrawNumber would read the
    // status once more for every number.
    const StaleConditionsSetAside setAside;
    Reds reds;
    for (int position = 0; position < kRedCount; ++position) {
        int red;
        do {
            red = DrawWholeNumberAfterClear(source, kRedRange);
        } while (RepeatsEarlier(reds, position, red));
        reds[position] = red;
    }
    const int blue = DrawWholeNumberAfterClear(source, kBlueRange);
    DrawResult result;
    result.ranks = RanksOf(reds);
    for (int position = 0; position < kRedCount; ++position) {
        result.reds[position] = static_cast<float>(reds[position]);
        AssignBallText(result.redTexts[position], reds[position]);
    }
    result.blue = static_cast<float>(blue);
    AssignBallText(result.blueText, blue);
    result.isJackpot = Matches(result, JackpotCombination);
    return result;
}

}  // namespace draw
