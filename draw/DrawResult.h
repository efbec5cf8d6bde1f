#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace draw {

constexpr int kRedCount = 6;
constexpr int kRedRange = 33;
constexpr int kBlueRange = 16;

// The outcome of one draw. Per-red fields are indexed by drawing position.
struct DrawResult {
    std::array<float, kRedCount> reds{};
    std::array<std::int16_t, kRedCount> ranks{};  // display slot: 0 = smallest
    std::array<std::wstring, kRedCount> redTexts;
    float blue = 0;
    std::wstring blueText;
    bool isJackpot = false;
};

struct Combination {
    std::array<float, kRedCount> reds;
    float blue;
};

// Matches only in this drawing order, not in display order.
constexpr Combination JackpotCombination{{12, 16, 25, 26, 27, 31}, 5};

}  // namespace draw
