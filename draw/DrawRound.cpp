#include "DrawRound.h"

#include <algorithm>

#include "BallText.h"
#include "DrawNumber.h"

namespace draw {

namespace {

bool RepeatsEarlier(const DrawResult& result, int position) {
    const auto begin = result.reds.begin();
    return std::find(begin, begin + position, result.reds[position]) != begin + position;
}

std::int16_t RankOf(const DrawResult& result, int position) {
    // Summed without branches: random comparisons would mispredict half the
    // time, which costs more than all of a draw's other arithmetic.
    const float red = result.reds[position];
    int rank = 0;
    for (const float other : result.reds) rank += static_cast<int>(red > other);
    return static_cast<std::int16_t>(rank);
}

bool Matches(const DrawResult& result, const Combination& combination) {
    return result.reds == combination.reds && result.blue == combination.blue;
}

}  // namespace

DrawResult DrawRound(RandomSource& source) {
    DrawResult result;
    ClearStaleConditions();
    for (int position = 0; position < kRedCount; ++position) {
        do {
            result.reds[position] = DrawNumberAfterClear(source, kRedRange);
        } while (RepeatsEarlier(result, position));
    }
    for (int position = 0; position < kRedCount; ++position) {
        result.ranks[position] = RankOf(result, position);
        AssignBallText(result.redTexts[position], static_cast<int>(result.reds[position]));
    }
    result.blue = DrawNumberAfterClear(source, kBlueRange);
    AssignBallText(result.blueText, static_cast<int>(result.blue));
    result.isJackpot = Matches(result, JackpotCombination);
    return result;
}

}  // namespace draw
