// The real Vantorix.exe under Wine, as a screen reader in another process
// meets it through Active Accessibility: which ball each field is and where
// the focused draw button is. One announcement per draw is Form1's own test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/Driver.h"
#include "tests/support/AccessibleClient.h"
#include "win32/Com.h"
#include "window/Layout.h"

namespace {

using namespace window::layout;
using e2e::App;
using testing_support::AskAccessible;

std::wstring ExpectedName(int field, const std::wstring& text) {
    const std::wstring ball = field < kRedFieldCount ? L"红球 " + std::to_wstring(field + 1) : L"蓝球";
    return text.empty() ? ball : ball + L"：" + text;
}

HWND Field(const App& app, int field) {
    return app.Control(field < kRedFieldCount ? kLabel1FirstId + field : kLabel2Id);
}

// Each field's name against the text it shows.
void ExpectFieldNames(const App& app) {
    for (int field = 0; field <= kRedFieldCount; ++field) {
        const std::wstring text = e2e::WindowText(Field(app, field));
        const auto facts = AskAccessible(Field(app, field));
        ASSERT_TRUE(facts.found) << "field " << field;
        EXPECT_EQ(facts.name, ExpectedName(field, text)) << "field " << field;
        EXPECT_EQ(facts.invoked, S_OK) << "field " << field << ": no name through IDispatch";
        EXPECT_EQ(facts.nameByInvoke, facts.name) << "field " << field;
        EXPECT_EQ(facts.window, Field(app, field));
    }
}

class Accessibility : public ::testing::Test {
protected:
    win32::ComApartment apartment;  // this client's own
};

TEST_F(Accessibility, FieldsSayWhichBallAndTheButtonLiesOverThem) {
    App app;
    ExpectFieldNames(app);
    EXPECT_EQ(AskAccessible(Field(app, 0)).name, L"红球 1");
    EXPECT_EQ(AskAccessible(Field(app, kRedFieldCount)).name, L"蓝球");

    app.PressKey(VK_RETURN);
    ASSERT_TRUE(e2e::WaitFor([&] { return !app.BlueText().empty(); }));
    ExpectFieldNames(app);
    for (int field = 0; field <= kRedFieldCount; ++field)
        EXPECT_EQ(e2e::WindowText(Field(app, field)).size(), 2u) << "the field shows the bare two digits";

    // Focus rectangles and magnifiers go where the button says it is.
    const auto button = AskAccessible(app.Control(kCommand1Id));
    ASSERT_TRUE(button.found);
    const RECT client = app.ClientOnScreen();
    EXPECT_FALSE(IsRectEmpty(&button.location));
    RECT inside{};
    IntersectRect(&inside, &button.location, &client);
    EXPECT_TRUE(EqualRect(&inside, &button.location))
        << "button at " << button.location.left << "," << button.location.top << " to " << button.location.right << ","
        << button.location.bottom << ", client from " << client.left << "," << client.top;
}

}  // namespace
