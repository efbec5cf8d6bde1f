// The real Vantorix.exe under Wine: its window as designed, draws by key, and
// a screen that shows nothing but the picture and the numbers.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "DrawChecks.h"
#include "Driver.h"
#include "Layout.h"

namespace {

using namespace window::layout;
using e2e::App;
using e2e::CloseMenu;
using e2e::ExpectValidDraw;
using namespace std::chrono_literals;

std::vector<RECT> FieldRects() {
    std::vector<RECT> rects;
    const auto add = [&rects](const Box& b) {
        rects.push_back({Px(b.left), Px(b.top), Px(b.left) + Px(b.width), Px(b.top) + Px(b.height)});
    };
    for (const Box& box : kLabel1) add(box);
    add(kLabel2);
    return rects;
}

bool InAnyField(int x, int y) {
    for (const RECT& r : FieldRects())
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
}

e2e::Pixels Background() {
    const e2e::Pixels full = e2e::LoadBitmapFile(testing_support::TestFile(L"background.bmp"));
    e2e::Pixels client;
    client.width = kClientWidth;
    client.height = kClientHeight;
    for (int y = 0; y < kClientHeight; ++y)
        for (int x = 0; x < kClientWidth; ++x) client.rgb.push_back(full.at(x, y));
    return client;
}

bool Drawn(const App& app) { return !app.BlueText().empty(); }

// A right press over the banner opens the pop-up menu: a marker that draws
// nothing, for checks that earlier input changed nothing.
bool OpenMenuAsMarker(const App& app) {
    app.MouseDown(120, 20, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
    return e2e::WaitFor([&] { return e2e::FindProcessWindow(app.processId(), L"#32768") != nullptr; });
}

TEST(Window, ShowsAsDesigned) {
    App app;
    HWND form = app.form();
    EXPECT_EQ(e2e::WindowText(form), L"Vantorix");

    const LONG style = GetWindowLongW(form, GWL_STYLE);
    EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & (WS_THICKFRAME | WS_MAXIMIZEBOX | WS_MINIMIZEBOX)) << std::hex << style;
    const LONG exStyle = GetWindowLongW(form, GWL_EXSTYLE);
    EXPECT_TRUE(exStyle & WS_EX_APPWINDOW);  // in the taskbar
    EXPECT_FALSE(exStyle & WS_EX_TOOLWINDOW);
    EXPECT_EQ(GetWindow(form, GW_OWNER), nullptr);
    EXPECT_EQ(GetMenu(form), nullptr);

    RECT client{};
    GetClientRect(form, &client);
    EXPECT_EQ(client.right, 259);
    EXPECT_EQ(client.bottom, 108);
    EXPECT_EQ(app.ClientToScreenPoint(0, 0).x, kDesignedClientLeft);
    EXPECT_EQ(app.ClientToScreenPoint(0, 0).y, kDesignedClientTop);

    HWND button = app.Control(kCommand1Id);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(e2e::WindowText(button), L"开奖");
    RECT buttonRect{};
    GetWindowRect(button, &buttonRect);
    MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&buttonRect), 2);
    EXPECT_GE(buttonRect.top, client.bottom) << "the draw button must lie below the client area";

    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    GetGUIThreadInfo(GetWindowThreadProcessId(form, nullptr), &thread);
    EXPECT_EQ(thread.hwndFocus, button);

    const std::vector<RECT> fields = FieldRects();
    for (size_t i = 0; i < fields.size(); ++i) {
        HWND field = app.Control(i < 6 ? kLabel1FirstId + static_cast<int>(i) : kLabel2Id);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(e2e::WindowText(field), L"") << "field " << i << " must start empty";
        RECT r{};
        GetWindowRect(field, &r);
        MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_EQ(r.left, fields[i].left);
        EXPECT_EQ(r.top, fields[i].top);
        EXPECT_EQ(r.right, fields[i].right);
        EXPECT_EQ(r.bottom, fields[i].bottom);
    }

    // Nothing but the picture: no button, no menu bar, no stale field caption.
    EXPECT_EQ(app.CaptureClient(), Background());
}

TEST(Window, EnterAndSpaceEachDraw) {
    App app;
    std::wstring previous;
    int step = 0;
    for (const WORD key : {VK_RETURN, VK_SPACE, VK_RETURN, VK_SPACE, VK_TAB, VK_RETURN}) {
        ++step;
        app.PressKey(key);
        if (key == VK_TAB) continue;
        ASSERT_TRUE(e2e::WaitFor([&] { return Drawn(app) && app.FieldsText() != previous; }))
            << "key " << key << " made no draw at step " << step;
        previous = app.FieldsText();
        ExpectValidDraw(app.RedTexts(), app.BlueText());
    }
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    GetGUIThreadInfo(GetWindowThreadProcessId(app.form(), nullptr), &thread);
    EXPECT_EQ(thread.hwndFocus, app.Control(kCommand1Id)) << "Tab must leave the focus on the draw button";

    // The draw button is the default button, not the cancel button: Esc draws
    // nothing. Input is handled in order, so once the menu that a later right
    // press opens is on screen, Esc has been handled.
    app.PressKey(VK_ESCAPE);
    ASSERT_TRUE(OpenMenuAsMarker(app));
    EXPECT_EQ(app.FieldsText(), previous);
    CloseMenu(app);
}

TEST(Window, DrawsLeaveNoTrace) {
    App app;
    const e2e::Pixels background = Background();
    ASSERT_TRUE(e2e::DrawByEnter(app, 40));
    const e2e::Pixels afterDraws = app.CaptureClient();
    app.RepaintAll();
    EXPECT_EQ(afterDraws, app.CaptureClient()) << "the screen after many draws differs from a full repaint";

    // Outside the fields the picture shows pixel for pixel; inside, the only
    // other pixels are the white digits, blended toward white at their edges.
    int digitPixels = 0;
    for (const auto [x, y] : e2e::ChangedPixels(afterDraws, background)) {
        ASSERT_TRUE(InAnyField(x, y)) << "changed pixel outside the fields at " << x << "," << y;
        ASSERT_TRUE(e2e::TowardWhite(afterDraws.at(x, y), background.at(x, y)))
            << "not a white digit at " << x << "," << y;
        digitPixels += afterDraws.at(x, y) == 0xFFFFFFu;
    }
    EXPECT_GT(digitPixels, 7 * 20) << "the numbers are not on screen";
}

TEST(Window, LeftClickDoesNothingAndClosingEnds) {
    // Should a click open the menu and its release choose the item, the
    // browser is missing and a message box stays open to show it.
    App app(App::Environment{{L"programfiles", L"C:\\nowhere"}});
    const e2e::Pixels before = app.CaptureClient();
    bool first = true;
    for (const POINT p : {POINT{120, 20}, POINT{20, 80}, POINT{40, 104}, POINT{245, 85}}) {
        // No menu: Enter, handled after the click, draws only where no menu
        // took it. A later click could close such a menu again, so each click
        // gets its own marker.
        const std::wstring shown = app.FieldsText();
        app.MouseDown(p.x, p.y, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
        app.PressKey(VK_RETURN);
        ASSERT_TRUE(e2e::WaitFor([&] { return Drawn(app) && app.FieldsText() != shown; }))
            << "after a left click at " << p.x << "," << p.y << " Enter drew nothing";
        EXPECT_EQ(e2e::FindProcessWindow(app.processId(), L"#32768"), nullptr);
        EXPECT_EQ(e2e::FindProcessWindow(app.processId(), L"#32770"), nullptr);
        if (std::exchange(first, false)) {
            const e2e::Pixels afterDraw = app.CaptureClient();
            for (int y = 0; y < kClientHeight; ++y)
                for (int x = 0; x < kClientWidth; ++x)
                    if (!InAnyField(x, y)) {
                        ASSERT_EQ(afterDraw.at(x, y), before.at(x, y)) << "changed at " << x << "," << y;
                    }
        }

        // No draw: the menu that a later right press opens shows the click handled.
        const std::wstring drawn = app.FieldsText();
        app.MouseDown(p.x, p.y, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
        ASSERT_TRUE(OpenMenuAsMarker(app));
        EXPECT_EQ(app.FieldsText(), drawn) << "a left click at " << p.x << "," << p.y << " drew";
        CloseMenu(app);
    }

    app.PressKey(VK_F4, {VK_MENU});
    EXPECT_EQ(app.WaitForExit(5s), 0u) << "Alt+F4 must end the program at once";
}

// Every file below a folder with its size and time of last writing.
using FileList = std::map<std::wstring, std::pair<ULONGLONG, ULONGLONG>>;

void ListFiles(const std::wstring& folder, FileList& files) {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring path = folder + L"\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) ListFiles(path, files);
            continue;
        }
        files[path] = {(ULONGLONG{found.nFileSizeHigh} << 32) | found.nFileSizeLow,
                       (ULONGLONG{found.ftLastWriteTime.dwHighDateTime} << 32) | found.ftLastWriteTime.dwLowDateTime};
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

FileList FilesTheProgramCouldTouch() {
    FileList files;
    std::wstring program = testing_support::TestFile(L"Vantorix.exe");
    program.resize(program.rfind(L'\\'));
    wchar_t working[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, working);
    for (const std::wstring& folder : {std::wstring(L"C:"), program, std::wstring(working)}) ListFiles(folder, files);
    return files;
}

TEST(Window, ARunWritesNoFile) {
    const FileList before = FilesTheProgramCouldTouch();
    ASSERT_GT(before.size(), 100u) << "the listing missed the prefix's drive";
    {
        App app;
        for (int draw = 0; draw < 20; ++draw) app.PressKey(draw % 2 ? VK_SPACE : VK_RETURN);
        ASSERT_TRUE(e2e::WaitFor([&] { return Drawn(app); }));
        PostMessageW(app.form(), WM_CLOSE, 0, 0);
        EXPECT_EQ(app.WaitForExit(5s), 0u);
    }
    const FileList after = FilesTheProgramCouldTouch();
    for (const auto& [path, state] : after) {
        const auto earlier = before.find(path);
        EXPECT_TRUE(earlier != before.end() && earlier->second == state)
            << (earlier == before.end() ? "new file " : "changed file ") << std::string(path.begin(), path.end());
    }
    EXPECT_EQ(after.size(), before.size());
}

}  // namespace
