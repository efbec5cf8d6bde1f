// DrawNumber against the floating-point state of the calling thread: the x87
// precision that other code may have lowered, and the condition flags.
#include <gtest/gtest.h>

#include <array>
#include <cfenv>
#include <cstdint>
#include <limits>
#include <string>

#include "DrawNumber.h"
#include "DrawRound.h"
#include "ScriptedSource.h"
#include "X87Precision.h"

namespace {

using draw_testing::CurrentX87Precision;
using draw_testing::kX87Precisions;
using draw_testing::ScopedX87Precision;
using testing_support::ScriptedSource;

constexpr float kLargestBelowOne = 1.0f - 0x1p-24f;
constexpr std::uint32_t kSignallingNan = 0x7FA00000u;

TEST(DrawNumber, ExactAtEveryX87Precision) {
    SKIP_WITHOUT_X87_PRECISION();
    struct Case {
        float u;
        int m;
        float expected;
    };
    // At 24 bits, u * 16 + 1 for the largest u below 1 would round up to 17.
    const Case cases[] = {
        {kLargestBelowOne, 16, 16}, {kLargestBelowOne, 33, 33}, {0.0f, 16, 1}, {0.25f, 16, 5}, {0.3125f, 16, 6},
        {1.0f - 0x1p-23f, 33, 33},  {0.5f - 0x1p-25f, 16, 8},
    };
    for (const int precision : kX87Precisions) {
        const ScopedX87Precision scoped(precision);
        for (const Case& c : cases) {
            ScriptedSource source{c.u};
            EXPECT_EQ(draw::DrawNumber(source, c.m), c.expected)
                << "precision " << precision << " bits, u=" << c.u << " m=" << c.m;
            EXPECT_EQ(CurrentX87Precision(), precision) << "the caller's precision was not put back";
        }
        ScriptedSource nan;
        nan.AppendBits(kSignallingNan);
        EXPECT_THROW(draw::DrawNumber(nan, 16), draw::DrawFailure) << "precision " << precision << " bits";
        EXPECT_EQ(CurrentX87Precision(), precision);
        std::feclearexcept(FE_ALL_EXCEPT);
    }
}

TEST(DrawRound, SameDrawInEveryRoundingMode) {
    struct Mode {
        int mode;
        const char* name;
    };
    const Mode modes[] = {
        {FE_TONEAREST, "to nearest"}, {FE_DOWNWARD, "downward"}, {FE_UPWARD, "upward"}, {FE_TOWARDZERO, "toward zero"}};
    for (const Mode& m : modes) {
        ASSERT_EQ(std::fesetround(m.mode), 0) << m.name;
        ScriptedSource source{0.5f, 0.0f, 0.5f, kLargestBelowOne, 0.25f, 0.75f, 0.125f, 1.0f - 0x1p-24f};
        const draw::DrawResult result = draw::DrawRound(source);
        std::fesetround(FE_TONEAREST);
        EXPECT_EQ(result.reds, (std::array<float, 6>{17, 1, 33, 9, 25, 5})) << m.name;
        EXPECT_EQ(result.redTexts, (std::array<std::wstring, 6>{L"17", L"01", L"33", L"09", L"25", L"05"})) << m.name;
        EXPECT_EQ(result.blue, 16) << m.name;
        EXPECT_EQ(result.blueText, L"16") << m.name;
    }
}

// Raises one condition from inside NextUnit by double arithmetic of its own,
// as a source's arithmetic could: on the unit this build computes doubles on.
class RaisingSource : public draw::RandomSource {
public:
    explicit RaisingSource(double (*arithmetic)()) : arithmetic_(arithmetic) {}
    float NextUnit() override {
        volatile double result = arithmetic_();
        static_cast<void>(result);
        return 0.5f;
    }

private:
    double (*arithmetic_)();
};

volatile double zero = 0.0, one = 1.0, largest = std::numeric_limits<double>::max(),
                smallest = std::numeric_limits<double>::min();

TEST(DrawNumber, InvalidDivisionByZeroAndOverflowFailTheDrawUnderflowAndInexactDoNot) {
    struct Case {
        double (*arithmetic)();
        const char* name;
        bool fails;
    };
    const Case cases[] = {
        {[] { return zero / zero; }, "invalid", true},  {[] { return one / zero; }, "division by zero", true},
        {[] { return largest * 2; }, "overflow", true}, {[] { return smallest * smallest; }, "underflow", false},
        {[] { return one / 3; }, "inexact", false},
    };
    for (const Case& c : cases) {
        std::feclearexcept(FE_ALL_EXCEPT);
        RaisingSource source(c.arithmetic);
        if (c.fails)
            EXPECT_THROW(draw::DrawNumber(source, 33), draw::DrawFailure) << c.name;
        else
            EXPECT_EQ(draw::DrawNumber(source, 33), 17) << c.name;
        std::feclearexcept(FE_ALL_EXCEPT);
    }
}

TEST(DrawNumber, ConditionsLeftByEarlierCodeDoNotFailTheDraw) {
    std::feclearexcept(FE_ALL_EXCEPT);
    // Each stored as a double: x87 raises overflow and underflow on the store.
    volatile double left[] = {zero / zero, one / zero, largest * 2, smallest * smallest};
    static_cast<void>(left);
    ASSERT_TRUE(std::fetestexcept(FE_INVALID) && std::fetestexcept(FE_UNDERFLOW));
    ScriptedSource source{0.5f};
    EXPECT_EQ(draw::DrawNumber(source, 16), 9);
    // Only the failing conditions are cleared; other flags stay as they were.
    EXPECT_TRUE(std::fetestexcept(FE_UNDERFLOW));
    std::feclearexcept(FE_ALL_EXCEPT);
}

}  // namespace
