// The browser path as one line of the message box, measured in the box's
// font: it keeps both ends and never splits a character, at any width.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "help/BrowserMessage.h"
#include "tests/support/MessageText.h"

namespace {

using testing_support::HasLoneSurrogate;
using testing_support::MessageFontDc;

TEST(BrowserMessage, PathAsOneLineKeepsBothEndsAtEveryWidth) {
    const MessageFontDc font;
    std::wstring pairs;
    for (int i = 0; i < 40; ++i) pairs += L"\U00020000a";
    const std::wstring texts[] = {
        L"C:\\" + std::wstring(300, L'x') + L"\\Internet Explorer\\IEXPLORE.EXE",
        L"C:\\" + pairs + L"\\Internet Explorer\\IEXPLORE.EXE",
        L"D:\\程序 文件\\" + pairs + pairs + L"\\IEXPLORE.EXE",
    };
    const int ellipsis = font.Width(L"…");
    for (const std::wstring& text : texts) {
        EXPECT_EQ(help::AsOneLine(font.dc, text, font.Width(text)), text) << "a line that fits stays whole";
        for (int width = ellipsis; width < font.Width(text); ++width) {
            const std::wstring line = help::AsOneLine(font.dc, text, width);
            ASSERT_LE(font.Width(line), width + 1) << width;  // a pixel for kerning across the cut
            ASSERT_FALSE(HasLoneSurrogate(line)) << "at width " << width;
            const size_t cut = line.find(L'…');
            ASSERT_NE(cut, std::wstring::npos) << width;
            EXPECT_EQ(text.rfind(line.substr(0, cut), 0), 0u) << width;
            const std::wstring end = line.substr(cut + 1);
            EXPECT_EQ(text.compare(text.size() - end.size(), end.size(), end), 0) << width;
        }
    }
    // A usual browser path fits whole.
    EXPECT_LE(font.Width(L"浏览器：C:\\Program Files (x86)\\Internet Explorer\\IEXPLORE.EXE"),
              help::LongestMessageLine(font.dc, USER_DEFAULT_SCREEN_DPI, 1024));
}

}  // namespace
