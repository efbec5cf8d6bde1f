#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "draw/DrawRound.h"
#include "draw/DrawTexts.h"
#include "draw/Failure.h"
#include "tests/support/ScriptedSource.h"

namespace {

using testing_support::AppendDraw;
using testing_support::ScriptedSource;

// Drawn in the order 17 1 33 9 25 5, shown smallest first, blue 6.
draw::DrawResult ExampleDraw() {
    ScriptedSource source;
    AppendDraw(source, {17, 1, 33, 9, 25, 5}, 6);
    return draw::DrawRound(source);
}

TEST(DrawTexts, SpokenDrawHasTheRedsAsShownThenTheBlue) {
    EXPECT_EQ(draw::SpokenDraw(ExampleDraw()), L"红球 01 05 09 17 25 33，蓝球 06");

    ScriptedSource source;
    AppendDraw(source, {33, 32, 31, 30, 29, 28}, 16);
    EXPECT_EQ(draw::SpokenDraw(draw::DrawRound(source)), L"红球 28 29 30 31 32 33，蓝球 16");
}

TEST(DrawTexts, DrawButtonNameIsItsCaptionThenTheDraw) {
    EXPECT_EQ(draw::DrawButtonName(L"开奖", std::nullopt), L"开奖");
    EXPECT_EQ(draw::DrawButtonName(L"开奖", ExampleDraw()), L"开奖：红球 01 05 09 17 25 33，蓝球 06");
}

TEST(DrawTexts, FieldNamesSayWhichBallAndItsNumber) {
    const std::optional<draw::DrawResult> drawn = ExampleDraw();
    const std::optional<draw::DrawResult> none;
    const struct {
        int slot;
        const wchar_t* before;
        const wchar_t* after;
    } kCases[] = {{0, L"红球 1", L"红球 1：01"}, {1, L"红球 2", L"红球 2：05"}, {2, L"红球 3", L"红球 3：09"},
                  {3, L"红球 4", L"红球 4：17"}, {4, L"红球 5", L"红球 5：25"}, {5, L"红球 6", L"红球 6：33"}};
    for (const auto& c : kCases) {
        EXPECT_EQ(draw::RedFieldName(c.slot, none), c.before) << "slot " << c.slot;
        EXPECT_EQ(draw::RedFieldName(c.slot, drawn), c.after) << "slot " << c.slot;
    }
    EXPECT_EQ(draw::BlueFieldName(none), L"蓝球");
    EXPECT_EQ(draw::BlueFieldName(drawn), L"蓝球：06");
    EXPECT_THROW(draw::RedFieldName(6, drawn), draw::OutOfRange);
    EXPECT_THROW(draw::RedFieldName(-1, none), draw::OutOfRange);
}

}  // namespace
