#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>

#include "draw/BallText.h"
#include "draw/DrawNumber.h"
#include "draw/DrawRound.h"
#include "tests/support/ScriptedSource.h"

namespace {

using testing_support::AppendDraw;
using testing_support::ScriptedSource;
using testing_support::UnitFor;

constexpr float kLargestBelowOne = 1.0f - 0x1p-24f;

std::array<std::wstring, draw::kRedCount> Slots(const draw::DrawResult& result) {
    std::array<std::wstring, draw::kRedCount> slots;
    for (int i = 0; i < draw::kRedCount; ++i) slots[result.ranks[i]] = result.redTexts[i];
    return slots;
}

TEST(DrawRound, WorkedExampleWithOneRepeat) {
    ScriptedSource source{0.5f, 0.0f, 0.5f, kLargestBelowOne, 0.25f, 0.75f, 0.125f, 0.3125f};
    const draw::DrawResult result = draw::DrawRound(source);

    EXPECT_EQ(source.taken(), 8u);
    EXPECT_EQ(result.reds, (std::array<float, 6>{17, 1, 33, 9, 25, 5}));
    EXPECT_EQ(result.ranks, (std::array<std::int16_t, 6>{3, 0, 5, 2, 4, 1}));
    EXPECT_EQ(result.redTexts, (std::array<std::wstring, 6>{L"17", L"01", L"33", L"09", L"25", L"05"}));
    EXPECT_EQ(result.blue, 6);
    EXPECT_EQ(result.blueText, L"06");
    EXPECT_FALSE(result.isJackpot);
    EXPECT_EQ(Slots(result), (std::array<std::wstring, 6>{L"01", L"05", L"09", L"17", L"25", L"33"}));
}

TEST(DrawNumber, SignallingNanFailsTheDraw) {
    ScriptedSource source;
    source.AppendBits(0x7FA00000u);  // signalling NaN
    EXPECT_THROW(draw::DrawNumber(source, 33), draw::DrawFailure);

    ScriptedSource round{0.5f};
    round.AppendBits(0x7FA00000u);
    EXPECT_THROW(draw::DrawRound(round), draw::DrawFailure);
    EXPECT_EQ(round.taken(), 2u);
}

TEST(BallText, LeadingZeroStopsAtTen) {
    EXPECT_EQ(draw::BallText(1), L"01");
    EXPECT_EQ(draw::BallText(9), L"09");
    EXPECT_EQ(draw::BallText(10), L"10");
    EXPECT_EQ(draw::BallText(33), L"33");
}

TEST(DrawRound, JackpotOnlyInDrawingOrder) {
    struct Case {
        std::initializer_list<int> reds;
        int blue;
        bool jackpot;
    };
    const Case cases[] = {
        {{12, 16, 25, 26, 27, 31}, 5, true},
        {{16, 12, 25, 26, 27, 31}, 5, false},
        {{31, 27, 26, 25, 16, 12}, 5, false},
        {{12, 16, 25, 26, 27, 31}, 6, false},
    };
    for (const Case& c : cases) {
        ScriptedSource source;
        AppendDraw(source, c.reds, c.blue);
        const draw::DrawResult result = draw::DrawRound(source);
        EXPECT_EQ(result.isJackpot, c.jackpot) << "first red " << *c.reds.begin() << ", blue " << c.blue;
        EXPECT_EQ(Slots(result), (std::array<std::wstring, 6>{L"12", L"16", L"25", L"26", L"27", L"31"}));
    }
}

TEST(DrawRound, RepeatAtLastPositionRedrawsOnlyThatPosition) {
    ScriptedSource scripted;
    for (int red : {1, 2, 3, 4, 5, 3, 5, 1, 20}) scripted.Append({UnitFor(red, 33)});
    scripted.Append({UnitFor(7, 16)});
    const draw::DrawResult result = draw::DrawRound(scripted);
    EXPECT_EQ(result.reds, (std::array<float, 6>{1, 2, 3, 4, 5, 20}));
    EXPECT_EQ(scripted.taken(), 10u);
    EXPECT_EQ(result.blue, 7);
}

TEST(DrawRound, BlueMayEqualARed) {
    ScriptedSource source;
    AppendDraw(source, {5, 6, 7, 8, 9, 10}, 5);
    const draw::DrawResult result = draw::DrawRound(source);
    EXPECT_EQ(result.redTexts[0], L"05");
    EXPECT_EQ(result.blueText, L"05");
    EXPECT_EQ(source.taken(), 7u);
}

}  // namespace
