// The real Vantorix.exe's browser message at one display setting and screen
// size, named by VANTORIX_DPI and VANTORIX_SCREEN (one ctest entry per row):
// the box on the screen, the path shortened no further than the box needs,
// and a lone surrogate shown as a replacement mark.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>

#include "tests/e2e/Driver.h"
#include "tests/support/DisplaySetting.h"
#include "tests/support/MessageText.h"
#include "tests/support/UnderWine.h"

namespace {

using e2e::App;

std::wstring Variable(const wchar_t* name) {
    wchar_t text[32] = {};
    GetEnvironmentVariableW(name, text, 32);
    return text;
}

// The browser's line of the message, the third.
std::wstring PathLine(const std::wstring& text) {
    size_t start = 0;
    for (int line = 0; line < 2 && start != std::wstring::npos; ++line) start = text.find(L'\n', start) + 1;
    return text.substr(start, text.find(L'\n', start) - start);
}

TEST(BrowserMessage, FitsItsScreenAndShortensThePathOnlyAsFarAsTheBoxNeeds) {
    // Measured in the display's own pixels, as the program lays the box out.
    SetProcessDPIAware();
    const std::wstring screen = Variable(L"VANTORIX_SCREEN");
    const std::wstring size =
        std::to_wstring(GetSystemMetrics(SM_CXSCREEN)) + L"x" + std::to_wstring(GetSystemMetrics(SM_CYSCREEN));
    const std::wstring wanted = screen.empty() ? L"1024x768" : screen;
    VANTORIX_REQUIRE_DISPLAY(size == wanted, "needs a screen of " << wanted << "; it is " << size);
    const testing_support::MessageFontDc font;
    const UINT dpi = static_cast<UINT>(_wtoi(Variable(L"VANTORIX_DPI").c_str()));
    VANTORIX_REQUIRE_DISPLAY(font.Dpi() == dpi,
                             "needs the display at " << dpi << " dpi; it is at " << font.Dpi() << " dpi");

    SKIP_UNLESS_PROGRAMFILES_STEERS();
    // No browser there, and the half of a pair at the start of the path.
    const std::wstring programFiles = L"C:\\\xD800" + std::wstring(228, L'a');
    App app({{L"programfiles", programFiles}});
    app.MouseDown(120, 20, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
    ASSERT_TRUE(e2e::WaitFor([&] { return e2e::FindProcessWindow(app.processId(), L"#32768") != nullptr; }));
    app.Type({VK_DOWN, VK_RETURN});
    const HWND box = e2e::WaitForMessageBox(app.processId());
    ASSERT_NE(box, nullptr);

    RECT boxRect{};
    GetWindowRect(box, &boxRect);
    EXPECT_TRUE(boxRect.left >= 0 && boxRect.top >= 0 && boxRect.right <= GetSystemMetrics(SM_CXSCREEN) &&
                boxRect.bottom <= GetSystemMetrics(SM_CYSCREEN))
        << "box " << boxRect.left << "," << boxRect.top << " to " << boxRect.right << "," << boxRect.bottom;

    const HWND message = GetDlgItem(box, 0xFFFF);
    const std::wstring line = PathLine(e2e::WindowText(message));
    EXPECT_EQ(line.rfind(L"浏览器：C:\\\xFFFD"
                         L"aaa",
                         0),
              0u)
        << "the lone surrogate shows as a mark";
    EXPECT_FALSE(testing_support::HasLoneSurrogate(line));
    ASSERT_NE(line.find(L'…'), std::wstring::npos) << "the path is too long for any box";
    // Shortened, the line leaves the box's text less room unused than two of
    // its widest characters and the ellipsis take.
    RECT text{};
    GetClientRect(message, &text);
    const int slack = 2 * font.Width(L"W") + font.Width(L"…");
    std::printf("box %ld px wide, text %ld px, path line %d px, slack %d px\n", boxRect.right - boxRect.left,
                text.right, font.Width(line), slack);
    EXPECT_GE(font.Width(line) + slack, text.right) << "the path was cut further than the box needs";
    // Wine's box breaks lines at its dialog template's fixed width (237 pixels
    // of text at 96 dpi) wherever a break is allowed; Windows widens the box
    // to 278 dialog units first, and to the line within the work area.
    if (!testing_support::UnderWine()) {
        EXPECT_LE(font.Width(line), text.right) << "the path's line is wider than the box's text";
    } else {
        std::printf("the path's line in the box's width: not checked under Wine, whose box keeps its width\n");
    }

    app.Type({VK_RETURN});
    EXPECT_TRUE(e2e::WaitForNoMessageBox(app.processId()));
}

}  // namespace
