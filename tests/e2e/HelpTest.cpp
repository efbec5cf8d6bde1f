// The real Vantorix.exe under Wine: the right-button pop-up menu and the
// browser start, with a stand-in browser placed where "programfiles" points.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "help/BrowserMessage.h"
#include "help/HelpPageAddress.h"
#include "tests/e2e/Driver.h"
#include "tests/support/DesignedLayout.h"
#include "tests/support/MessageText.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/StandInBrowser.h"
#include "tests/support/UnderWine.h"
#include "window/Layout.h"

namespace {

using namespace std::chrono_literals;
using e2e::App;
using e2e::CloseMenu;

constexpr wchar_t kBrowserBelow[] = L"\\Internet Explorer\\IEXPLORE.EXE";

HWND OpenMenu(const App& app) { return e2e::FindProcessWindow(app.processId(), L"#32768"); }

bool MenuOpens(const App& app) {
    return e2e::WaitFor([&] { return OpenMenu(app) != nullptr; }, 10s);
}

// Enter draws only where no menu is open to take it. Input is handled in
// order, so once its draw shows, the press before it has been handled.
bool NoMenuOpened(const App& app) {
    const std::wstring shown = app.FieldsText();
    app.PressKey(VK_RETURN);
    return e2e::WaitFor([&] { return !app.BlueText().empty() && app.FieldsText() != shown; }) &&
           OpenMenu(app) == nullptr;
}

// A folder of its own in %TEMP% for each case, where the stand-in browser is
// put and logs; removed with all in it after the case, passed or failed.
class HelpTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch.made()) << "no folder for the case in %TEMP%";
        log = root + L"\\browser.log";
        DeleteFileW(log.c_str());
    }
    // Runs after the case's own objects, its programs among them, are gone.
    void TearDown() override {
        scratch.Remove();
        EXPECT_EQ(GetFileAttributesW(root.c_str()), INVALID_FILE_ATTRIBUTES) << "the case's folder was left";
    }

    // The program's environment with the case's changes and the log the
    // stand-in browser writes; this process's own stays as it was.
    App::Environment Logged(App::Environment changes = {}) const {
        changes[L"VANTORIX_BROWSER_LOG"] = log;
        return changes;
    }

    void PlaceBrowser(const std::wstring& folder) { ASSERT_TRUE(testing_support::PlaceStandInBrowser(folder)); }

    std::vector<std::wstring> BrowserStarts() const { return testing_support::BrowserStarts(log); }

    bool WaitForStarts(size_t count) const {
        return e2e::WaitFor([&] { return BrowserStarts().size() >= count; }, 10s);
    }

    void ChooseHelp(const App& app) const {
        app.MouseDown(120, 20, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
        ASSERT_TRUE(MenuOpens(app));
        app.Type({VK_DOWN, VK_RETURN});
    }

    testing_support::ScratchFolder scratch{L"vantorix help "};  // a space, as in many users' folders
    const std::wstring root = scratch.path();
    std::wstring log;
};

TEST_F(HelpTest, RightPressOutsideTheFieldsOpensTheMenu) {
    App app(Logged());
    struct Place {
        int x, y;
        const char* where;
    };
    for (const Place& p : {Place{120, 20, "banner"}, Place{43, 85, "between fields"}, Place{130, 107, "white strip"},
                           Place{2, 2, "corner"}}) {
        app.MouseDown(p.x, p.y, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
        EXPECT_TRUE(MenuOpens(app)) << p.where;
        CloseMenu(app);
    }
    for (const WORD modifier : {VK_SHIFT, VK_CONTROL, VK_MENU}) {
        app.MouseDown(120, 20, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, {modifier});
        EXPECT_TRUE(MenuOpens(app)) << "with key " << modifier << " held";
        CloseMenu(app);
        app.ReleaseKeys({modifier});
    }

    EXPECT_TRUE(app.Running());
}

TEST_F(HelpTest, PressesInsideFieldsAndOtherButtonsOpenNothing) {
    const testing_support::DesignedLayout& designed = testing_support::DesignedLayoutAt(96);
    std::vector<testing_support::PixelRect> fields(designed.label1.begin(), designed.label1.end());
    fields.push_back(designed.label2);
    // Before the first draw the fields are empty: a window of its own for
    // each, whose first draw is the marker.
    for (const testing_support::PixelRect& f : fields) {
        App fresh(Logged());
        fresh.MouseDown(f.left + f.width / 2, f.top + f.height / 2, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
        ASSERT_TRUE(NoMenuOpened(fresh)) << "right press in the empty field at " << f.left << "," << f.top;
    }
    App app(Logged());
    for (const testing_support::PixelRect& f : fields) {
        const int left = f.left, top = f.top, right = left + f.width - 1, bottom = top + f.height - 1;
        for (const POINT p : {POINT{left, top}, POINT{right, bottom}, POINT{(left + right) / 2, (top + bottom) / 2}}) {
            app.MouseDown(p.x, p.y, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
            ASSERT_TRUE(NoMenuOpened(app)) << "right press at " << p.x << "," << p.y;
        }
    }
    for (const auto& [down, up] : {std::pair{MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP},
                                   std::pair{MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP}}) {
        app.MouseDown(120, 20, down, up);
        EXPECT_TRUE(NoMenuOpened(app));
        // Nor a draw: the menu that a right press opens next marks the press handled.
        const std::wstring drawn = app.FieldsText();
        app.MouseDown(120, 20, down, up);
        app.MouseDown(120, 20, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
        ASSERT_TRUE(MenuOpens(app));
        EXPECT_EQ(app.FieldsText(), drawn);
        CloseMenu(app);
    }
}

TEST_F(HelpTest, ChoosingHelpStartsTheBrowserOnThePage) {
    SKIP_UNLESS_PROGRAMFILES_STEERS();
    const std::wstring programFiles = root + L"\\Program Files";  // with a space, as usual
    PlaceBrowser(programFiles);
    App app(Logged({{L"programfiles", programFiles}}));
    ChooseHelp(app);
    ASSERT_TRUE(WaitForStarts(1));
    const std::wstring expected = L"\"" + programFiles + kBrowserBelow + L"\" " + help::HelpPageAddress;
    EXPECT_EQ(BrowserStarts(), std::vector<std::wstring>{expected});

    ChooseHelp(app);
    ASSERT_TRUE(WaitForStarts(2));
    EXPECT_EQ(BrowserStarts(), (std::vector<std::wstring>{expected, expected})) << "each choice starts one browser";
    EXPECT_EQ(std::wstring(help::HelpPageAddress).substr(0, 7), L"http://");
    EXPECT_EQ(std::wstring(help::HelpPageAddress).substr(std::wcslen(help::HelpPageAddress) - 4), L"/ssq");
}

// WOW64 gives a 32-bit program ProgramFiles=%ProgramFiles(x86)% ("WOW64
// Implementation Details", Environment Variables): the 32-bit browser there
// starts, not the 64-bit one under %ProgramW6432%.
TEST_F(HelpTest, UnderWow64ChoosingHelpStartsTheBrowserOfProgramFilesX86) {
    BOOL wow64 = FALSE;
    ASSERT_TRUE(IsWow64Process(GetCurrentProcess(), &wow64));
    if (!wow64) GTEST_SKIP() << "a 32-bit system (IsWow64Process is FALSE): one Program Files folder, no WoW64";
    const auto variable = [](const wchar_t* name) {
        std::wstring value(32767, L'\0');
        value.resize(GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size())));
        return value;
    };
    const std::wstring x86 = variable(L"ProgramFiles(x86)"), native = variable(L"ProgramW6432");
    ASSERT_FALSE(x86.empty() || native.empty()) << "WOW64 sets ProgramFiles(x86) and ProgramW6432";
    const testing_support::StandInBrowserAt browser(x86 + kBrowserBelow), decoy(native + kBrowserBelow);
    for (const testing_support::StandInBrowserAt* each : {&browser, &decoy}) {
        if (!each->refused().empty()) GTEST_SKIP() << each->refused();
        ASSERT_TRUE(each->placed());
    }
    App app(Logged());  // with the ProgramFiles the system gives it
    ChooseHelp(app);
    ASSERT_TRUE(WaitForStarts(1));
    EXPECT_EQ(BrowserStarts(), std::vector<std::wstring>{L"\"" + x86 + kBrowserBelow + L"\" " + help::HelpPageAddress});
}

TEST_F(HelpTest, ProgramFilesIsJoinedAsItStands) {
    SKIP_UNLESS_PROGRAMFILES_STEERS();
    struct Case {
        std::wstring folder;  // where the browser lies, below the test's root
        std::wstring suffix;  // added to the variable's value
        std::wstring pathInCommandLine;
    };
    const Case cases[] = {
        {L"\\Programs", L"\\", L"\\Programs\\"},  // two backslashes in a row, passed on unchanged
        {L"\\程序 文件", L"", L"\\程序 文件"},    // a Chinese folder name
    };
    for (const Case& c : cases) {
        DeleteFileW(log.c_str());
        PlaceBrowser(root + c.folder);
        App app(Logged({{L"ProgramFiles", root + c.folder + c.suffix}}));
        ChooseHelp(app);
        ASSERT_TRUE(WaitForStarts(1));
        EXPECT_EQ(BrowserStarts().at(0),
                  L"\"" + root + c.pathInCommandLine + kBrowserBelow + L"\" " + help::HelpPageAddress);
    }
}

TEST_F(HelpTest, UnsetProgramFilesStartsFromTheDriveRoot) {
    SKIP_UNLESS_PROGRAMFILES_STEERS();
    const testing_support::StandInBrowserAt browser(std::wstring(L"C:") + kBrowserBelow);
    if (!browser.refused().empty()) GTEST_SKIP() << browser.refused();
    ASSERT_TRUE(browser.placed());
    App app(Logged(), {L"ProgramFiles"}, L"C:\\");
    ChooseHelp(app);
    ASSERT_TRUE(WaitForStarts(1));
    EXPECT_EQ(BrowserStarts().at(0), std::wstring(L"\"") + kBrowserBelow + L"\" " + help::HelpPageAddress);
}

using testing_support::HasLoneSurrogate;
using testing_support::MessageFontDc;

std::vector<std::wstring> Lines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    for (size_t start = 0;;) {
        const size_t end = text.find(L'\n', start);
        lines.push_back(text.substr(start, end == std::wstring::npos ? end : end - start));
        if (end == std::wstring::npos) return lines;
        start = end + 1;
    }
}

// The browser's line of the message: the whole path, or its start and its
// end around "…" where it was shortened to one line of the box.
bool ShowsThePath(const std::wstring& line, const std::wstring& path) {
    const std::wstring label = L"浏览器：";
    if (line.rfind(label, 0) != 0) return false;
    const std::wstring shown = line.substr(label.size());
    const size_t cut = shown.find(L'…');
    if (cut == std::wstring::npos) return shown == path;
    const std::wstring start = shown.substr(0, cut), end = shown.substr(cut + 1);
    return !start.empty() && path.rfind(start, 0) == 0 && end.find(L"IEXPLORE.EXE") != std::wstring::npos &&
           path.compare(path.size() - end.size(), end.size(), end) == 0;
}

TEST_F(HelpTest, MissingBrowserIsReportedInABoxThatFitsAndDrawingGoesOn) {
    SKIP_UNLESS_PROGRAMFILES_STEERS();
    // A file by the browser's name that is no program: its reason names the path as %1.
    const auto placeTextFile = [](const std::wstring& folder) {
        const HANDLE file = CreateFileW(testing_support::MakeBrowserFolder(folder).c_str(), GENERIC_WRITE, 0, nullptr,
                                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return false;
        const char content[] = "not a program\r\n";
        DWORD written = 0;
        WriteFile(file, content, sizeof content - 1, &written, nullptr);
        CloseHandle(file);
        return true;
    };
    const std::wstring textFileFolder = root + L"\\Text Program Files";
    const std::wstring longTextFileFolder = root + L"\\" + std::wstring(150, L'd');
    ASSERT_TRUE(placeTextFile(textFileFolder));
    ASSERT_TRUE(placeTextFile(longTextFileFolder));
    std::wstring pairs;
    for (int i = 0; i < 208; ++i) pairs += L"\U00020000";  // every cut falls beside or inside a pair
    struct Case {
        const char* name;
        std::wstring programFiles;
    };
    const Case cases[] = {
        {"no browser in the folder", root + L"\\nowhere"},
        {"228 characters", L"C:\\" + std::wstring(228 - 3, L'a')},
        {"420 characters of surrogate pairs", L"C:\\" + pairs + L"b"},
        {"32,767 characters, the longest value the platform keeps", L"C:\\" + std::wstring(32767 - 3, L'c')},
        {"a text file as the browser", textFileFolder},
        {"a text file as the browser, deep down", longTextFileFolder},
        {"line breaks", L"C:\\" + std::wstring(150, L'\n')},
        {"tabs", std::wstring(50, L'\t') + L"C:"},
    };
    // Line breaks and tabs in the path would be drawn as such; they show as marks.
    const auto asShown = [](std::wstring path) {
        for (wchar_t& c : path)
            if (c == L'\n' || c == L'\t') c = 0xFFFD;
        return path;
    };
    const MessageFontDc font;
    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    for (const Case& c : cases) {
        App app(Logged({{L"programfiles", c.programFiles}}));
        ChooseHelp(app);
        const HWND box = e2e::WaitForMessageBox(app.processId());
        ASSERT_NE(box, nullptr) << c.name;
        RECT boxRect{};
        GetWindowRect(box, &boxRect);
        EXPECT_TRUE(boxRect.left >= screen.left && boxRect.top >= screen.top && boxRect.right <= screen.right &&
                    boxRect.bottom <= screen.bottom)
            << c.name << ": box " << boxRect.left << "," << boxRect.top << " to " << boxRect.right << ","
            << boxRect.bottom;

        HWND message = GetDlgItem(box, 0xFFFF);
        std::wstring text(40000, L'\0');
        text.resize(SendMessageW(message, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
        EXPECT_EQ(text.find(L"%1"), std::wstring::npos) << c.name << ": a raw insert";
        EXPECT_FALSE(HasLoneSurrogate(text)) << c.name;
        const std::vector<std::wstring> lines = Lines(text);
        ASSERT_GE(lines.size(), 4u) << c.name;
        EXPECT_EQ(lines[0], L"无法打开使用说明页面。") << c.name;
        EXPECT_TRUE(ShowsThePath(lines[2], asShown(c.programFiles + kBrowserBelow))) << c.name;
        // The path's line is not broken: it fits the width of the box's text.
        // Wine's box breaks lines at the fixed width of its dialog template
        // (256 pixels at the default font) wherever a break is allowed, where
        // Windows widens the box to 278 dialog units first.
        if (!testing_support::UnderWine()) {
            RECT textRect{};
            GetClientRect(message, &textRect);
            EXPECT_LE(font.Width(lines[2]), textRect.right) << c.name;
            EXPECT_LE(font.Width(lines.back()), textRect.right) << c.name << ": the reason's line";
        } else {
            std::printf("%s: the lines in the box's width not checked under Wine, whose box keeps its width\n", c.name);
        }
        EXPECT_EQ(lines[3], std::wstring(L"网址：") + help::HelpPageAddress) << c.name;
        // Its own budget, on every platform: the reason's line, %1 and all.
        EXPECT_LE(font.Width(lines.back()), help::LongestMessageLine(font.dc, font.Dpi(), font.WorkWidth()))
            << c.name << ": the reason's line";

        app.Type({VK_RETURN});
        ASSERT_TRUE(e2e::WaitForNoMessageBox(app.processId())) << c.name;
        app.PressKey(VK_RETURN);
        EXPECT_TRUE(e2e::WaitFor([&] { return !app.BlueText().empty(); }))
            << c.name << ": the window must go on drawing";
        EXPECT_TRUE(app.Running()) << c.name;
    }
}

}  // namespace

// The two keys that ask for a context menu, as a keyboard user presses them.
struct MenuKey {
    WORD key;
    std::initializer_list<WORD> held;
    const char* name;
};
const MenuKey kMenuKeys[] = {{VK_F10, {VK_SHIFT}, "Shift+F10"}, {VK_APPS, {}, "context-menu key"}};

TEST_F(HelpTest, MenuKeysOpenTheMenuAtTheClientCornerAndChooseHelp) {
    SKIP_UNLESS_PROGRAMFILES_STEERS();
    const std::wstring programFiles = root + L"\\Program Files";
    PlaceBrowser(programFiles);
    App app(Logged({{L"programfiles", programFiles}}));
    size_t starts = 0;
    for (const MenuKey& k : kMenuKeys) {
        app.PressKey(k.key, k.held);
        ASSERT_TRUE(MenuOpens(app)) << k.name;
        RECT menu{};
        GetWindowRect(OpenMenu(app), &menu);
        const POINT corner = app.ClientToScreenPoint(0, 0);
        EXPECT_EQ(menu.left, corner.x) << k.name;
        EXPECT_EQ(menu.top, corner.y) << k.name;
        app.Type({VK_DOWN, VK_RETURN});
        ASSERT_TRUE(WaitForStarts(++starts)) << k.name << ": Down and Enter must choose the help item";
        EXPECT_TRUE(e2e::WaitFor([&] { return OpenMenu(app) == nullptr; })) << k.name;
    }
    EXPECT_EQ(BrowserStarts().size(), starts);
}

TEST_F(HelpTest, EscapeOnTheMenuChangesNothingAndKeysDrawAgain) {
    SKIP_UNLESS_PROGRAMFILES_STEERS();
    // No browser where it is looked for: had Escape chosen the item, a message
    // box would stay open and take the key that draws.
    App app(Logged({{L"programfiles", root + L"\\nowhere"}}));
    const std::pair<const char*, std::function<void()>> openers[] = {
        {"right press", [&] { app.MouseDown(120, 20, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP); }},
        {kMenuKeys[0].name, [&] { app.PressKey(kMenuKeys[0].key, kMenuKeys[0].held); }},
        {kMenuKeys[1].name, [&] { app.PressKey(kMenuKeys[1].key, kMenuKeys[1].held); }},
    };
    for (const auto& [name, open] : openers) {
        for (const WORD drawKey : {VK_RETURN, VK_SPACE}) {
            const std::wstring before = app.FieldsText();
            open();
            ASSERT_TRUE(MenuOpens(app)) << name;
            CloseMenu(app);
            // No draw: a second menu marks the Escape handled.
            open();
            ASSERT_TRUE(MenuOpens(app)) << name;
            EXPECT_EQ(app.FieldsText(), before) << name << ", then Escape";
            CloseMenu(app);
            // Input is handled in order: once this key has drawn, the Escape
            // before it has closed the menu and left no menu mode behind.
            app.PressKey(drawKey);
            EXPECT_TRUE(e2e::WaitFor([&] { return !app.BlueText().empty() && app.FieldsText() != before; }))
                << name << ", then Escape: key " << drawKey << " must draw";
            EXPECT_EQ(OpenMenu(app), nullptr) << name;
        }
    }
    EXPECT_EQ(e2e::FindMessageBox(app.processId()), nullptr) << "Escape must not choose the item";
}
