// The real Vantorix.exe under Wine, as another program that takes its numbers
// meets it: Ctrl+C and Ctrl+Insert put the draw shown on the clipboard.
#include <gtest/gtest.h>

#include <string>

#include "Clipboard.h"
#include "DrawChecks.h"
#include "Driver.h"
#include "Utf8.h"
#include "Win32Error.h"

namespace {

using e2e::App;

constexpr wchar_t kLeftByAnother[] = L"left on the clipboard by another program";

std::wstring ClipboardText() {
    std::wstring text;
    if (!OpenClipboard(nullptr)) return L"(clipboard busy)";
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = chars;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

// The fields as a screen reader hears them.
std::wstring SpokenFields(const App& app) {
    std::wstring spoken = L"红球";
    for (const std::wstring& red : app.RedTexts()) spoken += L" " + red;
    return spoken + L"，蓝球 " + app.BlueText();
}

// Enter draws: a marker that the keys before it have been handled.
std::wstring DrawAnew(const App& app) {
    const std::wstring before = app.FieldsText();
    app.PressKey(VK_RETURN);
    EXPECT_TRUE(e2e::WaitFor([&] { return !app.BlueText().empty() && app.FieldsText() != before; }));
    return SpokenFields(app);
}

TEST(Copy, CtrlCAndCtrlInsertCopyTheDrawShownWhichOutlivesTheProgram) {
    ASSERT_TRUE(win32::PutTextOnClipboard(nullptr, kLeftByAnother));
    App app;
    app.PressKey('C', {VK_CONTROL});
    app.PressKey(VK_INSERT, {VK_CONTROL});
    DrawAnew(app);
    EXPECT_EQ(ClipboardText(), kLeftByAnother) << "copied before the first draw";

    std::wstring copied;
    for (const WORD key : {WORD{'C'}, WORD{VK_INSERT}}) {
        const std::wstring drawn = key == 'C' ? SpokenFields(app) : DrawAnew(app);
        e2e::ExpectValidDraw(app.RedTexts(), app.BlueText());
        app.PressKey(key, {VK_CONTROL});
        EXPECT_TRUE(e2e::WaitFor([&] { return ClipboardText() == drawn; }))
            << "key " << key << ": the clipboard has \"" << win32::ToUtf8(ClipboardText()) << "\", not \""
            << win32::ToUtf8(drawn) << "\"";
        copied = drawn;
    }

    PostMessageW(app.form(), WM_CLOSE, 0, 0);
    EXPECT_EQ(app.WaitForExit(), 0u);
    EXPECT_EQ(ClipboardText(), copied) << "the copy went with the program";
}

TEST(Copy, AClipboardHeldOpenElsewhereIsLeftAloneWithoutAReport) {
    ASSERT_TRUE(win32::PutTextOnClipboard(nullptr, kLeftByAnother));
    App app;
    DrawAnew(app);
    ASSERT_TRUE(OpenClipboard(nullptr));
    app.PressKey('C', {VK_CONTROL});
    const std::wstring next = DrawAnew(app);
    CloseClipboard();
    EXPECT_EQ(e2e::FindProcessWindow(app.processId(), L"#32770"), nullptr) << "a message box showed";
    EXPECT_TRUE(app.Running());
    EXPECT_EQ(ClipboardText(), kLeftByAnother);

    // Once the clipboard is free again the keys copy as before.
    app.PressKey('C', {VK_CONTROL});
    EXPECT_TRUE(e2e::WaitFor([&] { return ClipboardText() == next; }));
}

}  // namespace
