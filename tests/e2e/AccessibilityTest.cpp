// The real Vantorix.exe under Wine, as a screen reader in another process
// meets it through Active Accessibility: which ball each field is, where the
// focused draw button is, and one announcement per draw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/Driver.h"
#include "tests/support/AccessibleClient.h"
#include "tests/support/SpokenDrawButton.h"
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

TEST_F(Accessibility, EachDrawIsAnnouncedOnce) {
    App app;
    HWND button = app.Control(kCommand1Id);
    EXPECT_EQ(AskAccessible(button).name, L"开奖") << "nothing to tell before the first draw";
    const testing_support::ObjectEvents events(button, app.processId());
    ASSERT_TRUE(events.hooked());

    // Each draw's name change is waited for; the last is the marker: events
    // come in the order the window's thread raised them, so once it has
    // come, nothing an earlier draw raised is still on the way.
    constexpr int kDraws = 5;
    std::wstring previous;
    for (int draw = 1; draw <= kDraws; ++draw) {
        app.PressKey(VK_RETURN);
        ASSERT_TRUE(e2e::WaitFor([&] { return !app.BlueText().empty() && app.FieldsText() != previous; }));
        previous = app.FieldsText();
        const std::wstring spoken = testing_support::SpokenDrawButton(L"开奖", app.RedTexts(), app.BlueText());
        const auto facts = AskAccessible(button);
        EXPECT_EQ(facts.name, spoken) << "draw " << draw;
        EXPECT_EQ(facts.nameByInvoke, spoken) << "draw " << draw << ": late binding missed the button's own name";
        EXPECT_EQ(facts.description, L"") << "a reader would say the draw twice on focus";
        EXPECT_TRUE(e2e::WaitFor([&] { return events.count(EVENT_OBJECT_NAMECHANGE) >= draw; })) << "draw " << draw;
    }
    EXPECT_EQ(events.count(EVENT_OBJECT_NAMECHANGE), kDraws);
    EXPECT_EQ(events.count(EVENT_OBJECT_DESCRIPTIONCHANGE), 0);
    EXPECT_EQ(events.count(testing_support::kLiveRegionChanged), 0);
}

}  // namespace
