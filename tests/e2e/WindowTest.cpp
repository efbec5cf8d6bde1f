// The real Vantorix.exe under Wine: its window as designed, draws by key, and
// a screen that shows nothing but the picture and the numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/DrawChecks.h"
#include "tests/e2e/Driver.h"
#include "tests/support/DesignedLayout.h"
#include "win32/Handles.h"
#include "window/Layout.h"

namespace {

using namespace window::layout;
using e2e::App;
using e2e::CloseMenu;
using e2e::ExpectValidDraw;
using namespace std::chrono_literals;

const testing_support::DesignedLayout& kAt96 = testing_support::DesignedLayoutAt(96);

std::vector<RECT> FieldRects() {
    std::vector<RECT> rects;
    for (const testing_support::PixelRect& field : kAt96.label1) rects.push_back(field.Rect());
    rects.push_back(kAt96.label2.Rect());
    return rects;
}

// Where the window's white strip shows once it is on the screen.
constexpr POINT kStrip{128, 104};

bool InAnyField(int x, int y) {
    for (const RECT& r : FieldRects())
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
}

e2e::Pixels Background() {
    const e2e::Pixels full = e2e::LoadBitmapFile(testing_support::TestFile(L"background.bmp"));
    e2e::Pixels client;
    client.width = kAt96.client.cx;
    client.height = kAt96.client.cy;
    for (int y = 0; y < client.height; ++y)
        for (int x = 0; x < client.width; ++x) client.rgb.push_back(full.at(x, y));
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
    EXPECT_EQ(app.ClientToScreenPoint(0, 0).x, kAt96.designedClient.x);
    EXPECT_EQ(app.ClientToScreenPoint(0, 0).y, kAt96.designedClient.y);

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
    EXPECT_EQ(e2e::CaptureShownClient(app, kStrip), Background());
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

TEST(Window, LeftClickDoesNothingAndClosingEnds) {
    // Should a click open the menu and its release choose the item, the
    // browser is missing and a message box stays open to show it.
    App app(App::Environment{{L"programfiles", L"C:\\nowhere"}});
    const e2e::Pixels before = e2e::CaptureShownClient(app, kStrip);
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
        EXPECT_EQ(e2e::FindMessageBox(app.processId()), nullptr);
        if (std::exchange(first, false)) {
            const e2e::Pixels afterDraw = app.CaptureClient();
            for (int y = 0; y < afterDraw.height; ++y)
                for (int x = 0; x < afterDraw.width; ++x)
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

// Another program can send the messages that create and destroy a window;
// Windows' own come from the window's thread only. Sent from here, they must
// leave the window, its fields and its button working, and closing must end
// the program.
TEST(Window, CreateAndDestroyMessagesFromAnotherProgramChangeNothing) {
    App app;
    for (const HWND target :
         {app.form(), app.Control(kLabel1FirstId), app.Control(kLabel2Id), app.Control(kCommand1Id)})
        for (const UINT message : {WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}) {
            DWORD_PTR ignored = 0;
            SendMessageTimeoutW(target, message, 0, 0, SMTO_NORMAL, 2000, &ignored);
        }
    const std::wstring shown = app.FieldsText();
    app.PressKey(VK_RETURN);
    ASSERT_TRUE(e2e::WaitFor([&] { return Drawn(app) && app.FieldsText() != shown; }))
        << "Enter drew nothing after the forged messages";
    PostMessageW(app.form(), WM_CLOSE, 0, 0);
    EXPECT_EQ(app.WaitForExit(5s), 0u) << "closing must end the program";
}

// What a run could have written, by where it lies: every file below the
// folders a program can write to without asking (its own folder, the working
// folder, %TEMP%, %APPDATA%, %LOCALAPPDATA%) with its size and time of last
// writing, and every key and value of the user's registry (HKCU) with its
// data. Not the whole drive: on Windows that is slow and never quiet.
using Written = std::map<std::wstring, std::pair<ULONGLONG, std::wstring>>;

std::wstring Variable(const wchar_t* name) {
    wchar_t value[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH);
    return length && length < MAX_PATH ? std::wstring(value, length) : std::wstring();
}

void ListFiles(const std::wstring& folder, Written& found) {
    // The bundle's runner writes this test's own output there as it runs.
    static const std::wstring runnersReports = Variable(L"VANTORIX_TEST_REPORTS");
    if (!runnersReports.empty() &&
        CompareStringOrdinal(folder.c_str(), -1, runnersReports.c_str(), -1, TRUE) == CSTR_EQUAL)
        return;
    WIN32_FIND_DATAW entry{};
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = entry.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring path = folder + L"\\" + name;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) ListFiles(path, found);
            continue;
        }
        found[path] = {(ULONGLONG{entry.nFileSizeHigh} << 32) | entry.nFileSizeLow,
                       std::to_wstring((ULONGLONG{entry.ftLastWriteTime.dwHighDateTime} << 32) |
                                       entry.ftLastWriteTime.dwLowDateTime)};
    } while (FindNextFileW(search, &entry));
    FindClose(search);
}

void ListKeys(HKEY parent, const std::wstring& subKey, const std::wstring& path, Written& found) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(parent, subKey.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return;
    const win32::UniqueRegKey owned(opened);
    const HKEY key = owned.get();
    found[path] = {0, L"key"};
    DWORD longestName = 0, longestData = 0;
    RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, &longestName, nullptr, nullptr, nullptr, &longestData,
                     nullptr, nullptr);
    std::vector<wchar_t> name(std::max<DWORD>(longestName, 16383) + 1);
    std::vector<BYTE> data(longestData + 2);
    for (DWORD i = 0;; ++i) {
        DWORD nameLength = static_cast<DWORD>(name.size()), type = 0, size = static_cast<DWORD>(data.size());
        const LSTATUS status = RegEnumValueW(key, i, name.data(), &nameLength, nullptr, &type, data.data(), &size);
        if (status == ERROR_MORE_DATA) {  // grown since asked
            data.resize(data.size() * 2 + 64);
            --i;
            continue;
        }
        if (status != ERROR_SUCCESS) break;
        found[path + L"\\@" + std::wstring(name.data(), nameLength)] = {
            type, std::wstring(reinterpret_cast<const wchar_t*>(data.data()), size / sizeof(wchar_t)) +
                      (size % 2 ? std::wstring(1, static_cast<wchar_t>(data[size - 1])) : std::wstring())};
    }
    std::vector<std::wstring> children;
    for (DWORD i = 0;; ++i) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        if (RegEnumKeyExW(key, i, name.data(), &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        children.emplace_back(name.data(), nameLength);
    }
    for (const std::wstring& child : children) ListKeys(key, child, (path + L'\\').append(child), found);
}

std::wstring ProgramFolder() {
    std::wstring program = testing_support::TestFile(L"Vantorix.exe");
    return program.substr(0, program.rfind(L'\\'));
}

Written WhatARunCouldWrite() {
    wchar_t working[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, working);
    Written found;
    for (const std::wstring& folder :
         {ProgramFolder(), std::wstring(working), Variable(L"TEMP"), Variable(L"APPDATA"), Variable(L"LOCALAPPDATA")})
        if (!folder.empty()) ListFiles(folder, found);  // a folder inside another is listed twice, the same
    ListKeys(HKEY_CURRENT_USER, L"", L"HKCU", found);
    return found;
}

// The records that Windows' shell and compatibility assistant keep of every
// program that shows a window (the taskbar's use counts and icon cache, the
// names of programs run), written by explorer.exe and the assistant's
// service, not by the program: shown, not failed.
bool WrittenForEveryProgram(const std::wstring& path) {
    std::vector<std::wstring> below = {L"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\",
                                       L"HKCU\\Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\",
                                       L"HKCU\\Software\\Classes\\Local Settings\\"};
    if (const std::wstring local = Variable(L"LOCALAPPDATA"); !local.empty()) {
        below.push_back(local + L"\\Microsoft\\Windows\\Explorer\\");
        below.push_back(local + L"\\IconCache.db");
    }
    for (const std::wstring& start : below) {
        const int length = static_cast<int>(start.size());
        if (path.size() >= start.size() &&
            CompareStringOrdinal(path.c_str(), length, start.c_str(), length, TRUE) == CSTR_EQUAL)
            return true;
    }
    return false;
}

// Another program's window shown and closed: what the system writes for the
// first window of a session (Wine, in a fresh prefix, the desktop's mouse
// settings under HKCU\Software\Wine) is then written before the listing.
void ShowAndCloseAnotherProgram() {
    const e2e::StartedProgram started = e2e::StartProgram(testing_support::TestFile(L"minimal_window.exe"));
    ASSERT_TRUE(started.process) << "minimal_window.exe did not start";
    HWND window = nullptr;
    ASSERT_TRUE(e2e::WaitFor(
        [&] { return (window = e2e::FindProcessWindow(started.processId, L"MinimalWindow")) != nullptr; }));
    // A move of the mouse, then Alt+F4: input is handled in order, so the
    // window closes once the move has been taken.
    ASSERT_NO_THROW(e2e::TakeForeground(window));
    INPUT input[5] = {};
    input[0].type = INPUT_MOUSE;
    input[0].mi.dwFlags = MOUSEEVENTF_MOVE;
    input[0].mi.dx = 1;
    const WORD keys[] = {VK_MENU, VK_F4, VK_F4, VK_MENU};
    for (int i = 0; i < 4; ++i) {
        input[i + 1].type = INPUT_KEYBOARD;
        input[i + 1].ki.wVk = keys[i];
        input[i + 1].ki.dwFlags = i < 2 ? 0 : KEYEVENTF_KEYUP;
    }
    ASSERT_EQ(SendInput(5, input, sizeof(INPUT)), 5u);
    // Wine takes the keyboard's state afresh from X when the window's focus
    // event arrives; on a loaded machine that can fall between Alt and F4,
    // and F4 comes alone. Alt+F4 is sent again while the window stands.
    bool ended = false;
    for (int tries = 0; tries < 5 && !ended; ++tries) {
        if (tries > 0 && IsWindow(window)) SendInput(4, input + 1, sizeof(INPUT));
        ended = WaitForSingleObject(started.process.get(), 2000) == WAIT_OBJECT_0;
    }
    ASSERT_TRUE(ended) << "minimal_window.exe did not end";
}

TEST(Window, ARunWritesNothing) {
    ShowAndCloseAnotherProgram();
    const auto listingStart = std::chrono::steady_clock::now();
    const Written before = WhatARunCouldWrite();
    std::printf("listed %zu files, keys and values in %lld ms\n", before.size(),
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now() - listingStart)
                                           .count()));
    ASSERT_TRUE(before.count(testing_support::TestFile(L"Vantorix.exe"))) << "the listing missed the program's folder";
    ASSERT_TRUE(before.count(L"HKCU\\Software")) << "the listing missed the user's registry";
    {
        App app;
        for (int draw = 0; draw < 20; ++draw) app.PressKey(draw % 2 ? VK_SPACE : VK_RETURN);
        ASSERT_TRUE(e2e::WaitFor([&] { return Drawn(app); }));
        PostMessageW(app.form(), WM_CLOSE, 0, 0);
        EXPECT_EQ(app.WaitForExit(5s), 0u);
    }
    const Written after = WhatARunCouldWrite();
    std::set<std::wstring> paths;
    for (const Written* list : {&before, &after})
        for (const auto& entry : *list) paths.insert(entry.first);
    for (const std::wstring& path : paths) {
        const auto earlier = before.find(path), later = after.find(path);
        if (earlier != before.end() && later != after.end() && earlier->second == later->second) continue;
        const char* what = earlier == before.end() ? "new " : later == after.end() ? "gone " : "changed ";
        const std::string shown(path.begin(), path.end());
        if (WrittenForEveryProgram(path))
            std::printf("by the system: %s%s\n", what, shown.c_str());
        else
            ADD_FAILURE() << what << shown;
    }
}

}  // namespace
