// The real Vantorix.exe started with each show state a starter can ask for
// (STARTUPINFO with STARTF_USESHOWWINDOW, as a shortcut's "Run" setting or
// `start /max` gives): the fixed window keeps its size and place, maximised
// starts show it normal, and minimised, hidden and not-activated starts are
// honoured. Later requests to maximise it are refused too.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "tests/e2e/Driver.h"
#include "window/Layout.h"

namespace {

using namespace std::chrono_literals;
using namespace window::layout;
using e2e::App;

App::Start WithShowState(WORD showWindow) { return {.program = {}, .showWindow = showWindow}; }

// A draw by a posted command: it takes neither focus nor activation, and once
// its numbers show, everything posted before it has been handled.
void DrawAsMarker(const App& app) {
    const std::wstring before = app.FieldsText();
    PostMessageW(app.form(), WM_COMMAND, MAKEWPARAM(kCommand1Id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(app.Control(kCommand1Id)));
    ASSERT_TRUE(e2e::WaitFor([&] { return app.FieldsText() != before; })) << "the window handles nothing";
}

void ExpectDesignedSizeAndPlace(const App& app, const char* when) {
    RECT client{};
    GetClientRect(app.form(), &client);
    EXPECT_EQ(client.right, kClientWidth) << when;
    EXPECT_EQ(client.bottom, kClientHeight) << when;
    const POINT origin = app.ClientToScreenPoint(0, 0);
    EXPECT_EQ(origin.x, kDesignedClientLeft) << when;
    EXPECT_EQ(origin.y, kDesignedClientTop) << when;
    EXPECT_FALSE(IsZoomed(app.form())) << when;
}

// Active in its own thread counts too: a program that may not take the
// foreground still activates its window there.
bool Active(const App& app) {
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    GetGUIThreadInfo(GetWindowThreadProcessId(app.form(), nullptr), &thread);
    return GetForegroundWindow() == app.form() || thread.hwndActive == app.form();
}

TEST(ShowState, EachStartShowsTheFixedWindowAsAsked) {
    struct Case {
        const char* name;
        WORD showWindow;
        bool visible, minimised, activated;
    };
    const Case cases[] = {
        {"SW_SHOWNORMAL", SW_SHOWNORMAL, true, false, true},
        {"SW_MAXIMIZE", SW_MAXIMIZE, true, false, true},
        {"SW_SHOWMAXIMIZED", SW_SHOWMAXIMIZED, true, false, true},
        {"SW_SHOWDEFAULT", SW_SHOWDEFAULT, true, false, true},
        {"SW_SHOWNOACTIVATE", SW_SHOWNOACTIVATE, true, false, false},
        {"SW_SHOWNA", SW_SHOWNA, true, false, false},
        {"SW_MINIMIZE", SW_MINIMIZE, true, true, false},
        {"SW_SHOWMINNOACTIVE", SW_SHOWMINNOACTIVE, true, true, false},
        {"SW_HIDE", SW_HIDE, false, false, false},
    };
    for (const Case& c : cases) {
        App app({}, {}, {}, WithShowState(c.showWindow));
        DrawAsMarker(app);
        const bool activated = Active(app);
        EXPECT_EQ(IsWindowVisible(app.form()) != FALSE, c.visible) << c.name;
        EXPECT_EQ(IsIconic(app.form()) != FALSE, c.minimised) << c.name;
        EXPECT_FALSE(IsZoomed(app.form())) << c.name;
        EXPECT_EQ(activated, c.activated) << c.name;
        if (!c.visible) continue;
        if (c.minimised) {
            PostMessageW(app.form(), WM_SYSCOMMAND, SC_RESTORE, 0);  // the system menu's Restore
            EXPECT_TRUE(e2e::WaitFor([&] { return !IsIconic(app.form()); })) << c.name;
            DrawAsMarker(app);  // the restore has run to its end
        }
        ExpectDesignedSizeAndPlace(app, c.name);
        // Activated now, the window draws on Enter: the focus went on to Command1.
        const std::wstring before = app.FieldsText();
        app.PressKey(VK_RETURN);
        EXPECT_TRUE(e2e::WaitFor([&] { return app.FieldsText() != before; })) << c.name << ": Enter draws nothing";
    }
}

TEST(ShowState, RequestsToMaximiseOrSizeTheWindowAreRefused) {
    App app;
    RECT frame{};
    GetWindowRect(app.form(), &frame);
    // As the system menu, a caption double-click or another program would ask.
    SendMessageW(app.form(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    DrawAsMarker(app);
    ExpectDesignedSizeAndPlace(app, "after SC_MAXIMIZE");
    ShowWindow(app.form(), SW_MAXIMIZE);
    DrawAsMarker(app);
    ExpectDesignedSizeAndPlace(app, "after ShowWindow(SW_MAXIMIZE) from another program");
    ShowWindow(app.form(), SW_SHOWMAXIMIZED);
    DrawAsMarker(app);
    ExpectDesignedSizeAndPlace(app, "after ShowWindow(SW_SHOWMAXIMIZED) from another program");

    // SC_SIZE would start a sizing loop even without a sizing border.
    PostMessageW(app.form(), WM_SYSCOMMAND, SC_SIZE, 0);
    DrawAsMarker(app);
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    GetGUIThreadInfo(GetWindowThreadProcessId(app.form(), nullptr), &thread);
    EXPECT_FALSE(thread.flags & GUI_INMOVESIZE) << "SC_SIZE started a sizing loop";
    if (thread.flags & GUI_INMOVESIZE) app.Type({VK_ESCAPE});

    const POINT caption = app.ClientToScreenPoint(kClientWidth / 2, -GetSystemMetrics(SM_CYCAPTION) / 2);
    SetCursorPos(caption.x, caption.y);
    INPUT clicks[4]{};
    for (int i = 0; i < 4; ++i) {
        clicks[i].type = INPUT_MOUSE;
        clicks[i].mi.dwFlags = i % 2 ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_LEFTDOWN;
    }
    SendInput(4, clicks, sizeof(INPUT));
    DrawAsMarker(app);
    ExpectDesignedSizeAndPlace(app, "after a double-click on the caption");
    RECT after{};
    GetWindowRect(app.form(), &after);
    EXPECT_TRUE(EqualRect(&frame, &after));
}

}  // namespace
