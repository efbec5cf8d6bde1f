// DrawNumber against the floating-point state of the calling thread: the x87
// precision that other code may have lowered, and the condition flags.
#include <gtest/gtest.h>

#include <array>
#include <cfenv>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <xmmintrin.h>

#include "draw/DrawNumber.h"
#include "draw/DrawRound.h"
#include "draw/FloatingPointState.h"
#include "draw/tests/X87Precision.h"
#include "tests/support/ScriptedSource.h"

namespace {

using draw::floating_point::X87ControlWord;
using draw_testing::CurrentX87Precision;
using draw_testing::kX87Precisions;
using draw_testing::ScopedX87Precision;
using testing_support::ScriptedSource;

constexpr float kLargestBelowOne = 1.0f - 0x1p-24f;
constexpr std::uint32_t kSignallingNan = 0x7FA00000u, kQuietNan = 0x7FC00000u, kInfinity = 0x7F800000u,
                        kTwoToThe27 = 0x4D000000u;  // times 16 is 2^31

// The edges of both ranges, at the thread's own precision and, where doubles
// are computed on x87, at each precision other code may have set.
TEST(DrawNumber, EdgeValuesForRedAndBlueAtEveryX87Precision) {
    struct Case {
        float u;
        int m;
        float expected;
    };
    // In float, or at 24 bits, u * 16 + 1 for the largest u below 1 would
    // round up to 17.
    const Case cases[] = {
        {0.0f, 33, 1},
        {0.0f, 16, 1},
        {kLargestBelowOne, 33, 33},
        {kLargestBelowOne, 16, 16},
        {0.25f, 16, 5},
        {0.3125f, 16, 6},
        {0.25f, 33, 9},
        {0.3125f, 33, 11},
        {1.0f - 0x1p-23f, 33, 33},
        {0.5f - 0x1p-25f, 16, 8},
    };
    std::vector<int> precisions{0};  // 0: as the thread has it
    if (draw_testing::kX87Precision)
        precisions.insert(precisions.end(), std::begin(kX87Precisions), std::end(kX87Precisions));
    for (const int precision : precisions) {
        std::optional<ScopedX87Precision> scoped;
        if (precision) {
            scoped.emplace(precision);
            ASSERT_EQ(CurrentX87Precision(), precision);
        }
        const std::uint16_t caller = X87ControlWord();
        const std::string at = precision ? std::to_string(precision) + " bits" : "the thread's own precision";
        for (const Case& c : cases) {
            ScriptedSource source{c.u};
            EXPECT_EQ(draw::DrawNumber(source, c.m), c.expected) << at << ", u=" << c.u << " m=" << c.m;
            EXPECT_EQ(X87ControlWord(), caller) << at << ": the caller's x87 control word was not put back";
        }
        // Values outside 0 <= u < 1 fail the draw rather than give a number:
        // signalling and quiet NaN, infinity, and u * m + 1 beyond an int.
        for (const std::uint32_t bits : {kSignallingNan, kQuietNan, kInfinity, kTwoToThe27}) {
            ScriptedSource outside;
            outside.AppendBits(bits);
            EXPECT_THROW(draw::DrawNumber(outside, 16), draw::DrawFailure) << at << ", bits 0x" << std::hex << bits;
            EXPECT_EQ(X87ControlWord(), caller) << at << " after a failed draw";
            std::feclearexcept(FE_ALL_EXCEPT);
        }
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
        const std::uint16_t caller = X87ControlWord();
        ScriptedSource source{0.5f, 0.0f, 0.5f, kLargestBelowOne, 0.25f, 0.75f, 0.125f, 1.0f - 0x1p-24f};
        const draw::DrawResult result = draw::DrawRound(source);
        const std::uint16_t after = X87ControlWord();
        std::fesetround(FE_TONEAREST);
        EXPECT_EQ(after, caller) << m.name << ": the caller's x87 control word was not put back";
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

// Raise conditions on one unit as code before a draw could have left them:
// on x87 by long double arithmetic, in both builds; on SSE by scalar single
// arithmetic. The volatile operands keep the compiler from folding them.
volatile long double zeroX87 = 0.0L, oneX87 = 1.0L, largestX87 = std::numeric_limits<long double>::max(),
                     smallestX87 = std::numeric_limits<long double>::min();

void RaiseOnX87() {
    volatile long double left[] = {zeroX87 / zeroX87, oneX87 / zeroX87, largestX87 * 2, smallestX87 * smallestX87};
    static_cast<void>(left);
}

volatile float zeroSse = 0.0f, oneSse = 1.0f, largestSse = std::numeric_limits<float>::max(),
               smallestSse = std::numeric_limits<float>::min();

__attribute__((target("sse"))) void RaiseOnSse() {
    const __m128 zero = _mm_set_ss(zeroSse), one = _mm_set_ss(oneSse), largest = _mm_set_ss(largestSse),
                 smallest = _mm_set_ss(smallestSse);
    volatile float left[] = {_mm_cvtss_f32(_mm_div_ss(zero, zero)), _mm_cvtss_f32(_mm_div_ss(one, zero)),
                             _mm_cvtss_f32(_mm_add_ss(largest, largest)),
                             _mm_cvtss_f32(_mm_mul_ss(smallest, smallest))};
    static_cast<void>(left);
}

// The flags that a unit holds, read from its own status word.
unsigned X87Flags() { return draw::floating_point::X87StatusWord() & 0x3Fu; }
unsigned SseFlags() { return draw::floating_point::Mxcsr() & 0x3Fu; }

struct Unit {
    const char* name;
    void (*raise)();
    unsigned (*flags)();
};
const Unit kUnits[] = {{"x87", RaiseOnX87, X87Flags}, {"SSE", RaiseOnSse, SseFlags}};
constexpr unsigned kUnderflow = 0x10;

TEST(DrawNumber, ConditionsLeftByEarlierCodeDoNotFailTheDraw) {
    // On each unit, whether or not this build's arithmetic runs there: the
    // flags that the caller had raised are raised after the draw again, and
    // those of the other unit are left alone.
    constexpr unsigned kLeft = draw::floating_point::kFailingConditions | kUnderflow;
    for (const Unit& unit : kUnits) {
        std::feclearexcept(FE_ALL_EXCEPT);
        unit.raise();
        ASSERT_EQ(unit.flags() & kLeft, kLeft) << unit.name;
        ScriptedSource number{0.5f};
        EXPECT_EQ(draw::DrawNumber(number, 16), 9) << unit.name;
        EXPECT_EQ(unit.flags() & kLeft, kLeft) << unit.name << " after DrawNumber";

        ScriptedSource round{0.5f, 0.0f, 0.5f, kLargestBelowOne, 0.25f, 0.75f, 0.125f, 0.3125f};
        EXPECT_EQ(draw::DrawRound(round).blue, 6) << unit.name;
        EXPECT_EQ(unit.flags() & kLeft, kLeft) << unit.name << " after DrawRound";
        for (const Unit& other : kUnits) {
            if (&other == &unit) continue;
            EXPECT_EQ(other.flags() & kLeft, 0u) << other.name << " after a draw with " << unit.name;
        }
        std::feclearexcept(FE_ALL_EXCEPT);
    }
}

TEST(DrawRound, AFailedDrawLeavesTheCallersFlagsAndAddsItsOwn) {
    // Division by zero and overflow left by the caller, invalid operation
    // from the draw's own signalling NaN, on the unit that loads the values
    // (x87 in the 32-bit build): all three are raised afterwards.
    using namespace draw::floating_point;
    const Unit& unit = kUnits[DRAW_FP_X87_STATUS ? 0 : 1];
    std::feclearexcept(FE_ALL_EXCEPT);
    unit.raise();
    std::feclearexcept(FE_INVALID);
    ASSERT_EQ(unit.flags() & kFailingConditions, kDivisionByZero | kOverflow) << unit.name;
    ScriptedSource source{0.5f};
    source.AppendBits(kSignallingNan);
    EXPECT_THROW(draw::DrawRound(source), draw::DrawFailure);
    EXPECT_EQ(unit.flags() & kFailingConditions, kFailingConditions) << unit.name;
    std::feclearexcept(FE_ALL_EXCEPT);
}

}  // namespace
