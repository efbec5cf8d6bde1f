#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/Driver.h"
#include "tests/support/ScreenCapture.h"

namespace e2e {

// Presses Enter `draws` times, each once the draw before it is on screen.
// Each draw changes the fields (the same seven texts twice in a row come once
// in millions), so the last change seen is the last draw.
inline ::testing::AssertionResult DrawByEnter(const App& app, int draws) {
    std::wstring previous;
    for (int draw = 0; draw < draws; ++draw) {
        app.PressKey(VK_RETURN);
        if (!WaitFor([&] { return !app.BlueText().empty() && app.FieldsText() != previous; }))
            return ::testing::AssertionFailure() << "draw " << draw << " did not show";
        previous = app.FieldsText();
    }
    return ::testing::AssertionSuccess();
}

// The client area once the window is on the screen: the picture's white
// strip under the balls shows at `strip` (its design point 128, 104 at the
// window's DPI). A window just shown can be captured all black under Wine 10.
inline Pixels CaptureShownClient(const App& app, POINT strip) {
    EXPECT_TRUE(testing_support::WaitUntilScreenShows(app.ClientOnScreen(), strip, 0xFFFFFF))
        << "the window never showed";
    return app.CaptureClient();
}

// Six different red numbers read by field index in ascending order, 01-33,
// and a blue 01-16, each as two digits.
inline void ExpectValidDraw(const std::vector<std::wstring>& reds, const std::wstring& blue) {
    ASSERT_EQ(reds.size(), 6u);
    for (size_t k = 0; k < reds.size(); ++k) {
        ASSERT_EQ(reds[k].size(), 2u) << "Label1(" << k << ")";
        const int number = std::stoi(reds[k]);
        EXPECT_GE(number, 1);
        EXPECT_LE(number, 33);
        if (k > 0) {
            EXPECT_LT(std::stoi(reds[k - 1]), number) << "Label1(" << k << ") is not above Label1(" << k - 1 << ")";
        }
    }
    ASSERT_EQ(blue.size(), 2u);
    EXPECT_GE(std::stoi(blue), 1);
    EXPECT_LE(std::stoi(blue), 16);
}

}  // namespace e2e
