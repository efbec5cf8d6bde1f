// DrawNumber against the floating-point state of the calling thread: the x87
// precision that other code may have lowered, and the condition flags.
#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>

#include "DrawNumber.h"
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

// Raises one condition from inside NextUnit, as arithmetic in a source could.
class RaisingSource : public draw::RandomSource {
public:
    explicit RaisingSource(int condition) : condition_(condition) {}
    float NextUnit() override {
        std::feraiseexcept(condition_);
        return 0.5f;
    }

private:
    int condition_;
};

TEST(DrawNumber, InvalidDivisionByZeroAndOverflowFailTheDrawUnderflowAndInexactDoNot) {
    struct Case {
        int condition;
        const char* name;
        bool fails;
    };
    const Case cases[] = {
        {FE_INVALID, "invalid", true},      {FE_DIVBYZERO, "division by zero", true}, {FE_OVERFLOW, "overflow", true},
        {FE_UNDERFLOW, "underflow", false}, {FE_INEXACT, "inexact", false},
    };
    for (const Case& c : cases) {
        RaisingSource source(c.condition);
        if (c.fails)
            EXPECT_THROW(draw::DrawNumber(source, 33), draw::DrawFailure) << c.name;
        else
            EXPECT_EQ(draw::DrawNumber(source, 33), 17) << c.name;
        std::feclearexcept(FE_ALL_EXCEPT);
    }
}

TEST(DrawNumber, ConditionsLeftByEarlierCodeDoNotFailTheDraw) {
    std::feclearexcept(FE_ALL_EXCEPT);
    std::feraiseexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW);
    ScriptedSource source{0.5f};
    EXPECT_EQ(draw::DrawNumber(source, 16), 9);
    // Only the failing conditions are cleared; other flags stay as they were.
    EXPECT_TRUE(std::fetestexcept(FE_UNDERFLOW));
    std::feclearexcept(FE_ALL_EXCEPT);
}

}  // namespace
