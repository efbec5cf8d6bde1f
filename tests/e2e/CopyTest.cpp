// The real Vantorix.exe under Wine, as another program that takes its numbers
// meets it: Ctrl+C and Ctrl+Insert put the draw shown on the clipboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "tests/e2e/DrawChecks.h"
#include "tests/e2e/Driver.h"
#include "win32/Clipboard.h"
#include "win32/Utf8.h"
#include "win32/Win32Error.h"
#include "window/Layout.h"

namespace {

using e2e::App;

constexpr wchar_t kLeftByAnother[] = L"left on the clipboard by another program";

void LeaveOnClipboard(const wchar_t* text) {
    ASSERT_EQ(win32::PutTextOnClipboard(nullptr, text), win32::ClipboardPut::kDone);
}

// The text on the clipboard, read while this process holds it open.
std::wstring HeldClipboardText() {
    std::wstring text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = chars;
            GlobalUnlock(data);
        }
    }
    return text;
}

std::wstring ClipboardText() {
    if (!OpenClipboard(nullptr)) return L"(clipboard busy)";
    std::wstring text = HeldClipboardText();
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
    LeaveOnClipboard(kLeftByAnother);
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

// The keyboard focus of the window's thread, as another program sees it.
HWND FocusOf(const App& app) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(app.form(), nullptr), &info);
    return info.hwndFocus;
}

TEST(Copy, AFieldThatIsActivatedHandsTheFocusBackAndTheKeysStillCopy) {
    using namespace window::layout;
    App app;
    const std::wstring drawn = DrawAnew(app);
    for (const int field : {kLabel1FirstId, kLabel1FirstId + 3, kLabel2Id}) {
        for (const WORD key : {WORD{'C'}, WORD{VK_INSERT}}) {
            LeaveOnClipboard(kLeftByAnother);
            // Its default handling focuses the window it is sent to.
            SendMessageW(app.Control(field), WM_ACTIVATE, WA_ACTIVE, 0);
            EXPECT_EQ(FocusOf(app), app.Control(kCommand1Id)) << "field " << field << " kept the focus";
            app.PressKey(key, {VK_CONTROL});
            EXPECT_TRUE(e2e::WaitFor([&] { return ClipboardText() == drawn; }))
                << "field " << field << ", key " << key << ": the clipboard has \"" << win32::ToUtf8(ClipboardText())
                << "\"";
        }
    }
}

TEST(Copy, ABusyClipboardFreezesNothingAndTheCopyLandsOnceItIsFree) {
    LeaveOnClipboard(kLeftByAnother);
    App app;
    const std::wstring drawn = DrawAnew(app);
    // The sequence number's step for one copy, which the system decides.
    DWORD before = GetClipboardSequenceNumber();
    app.PressKey('C', {VK_CONTROL});
    ASSERT_TRUE(e2e::WaitFor([&] { return ClipboardText() == drawn; }));
    const DWORD perCopy = GetClipboardSequenceNumber() - before;
    ASSERT_GT(perCopy, 0u);
    LeaveOnClipboard(kLeftByAnother);

    // While this process holds the clipboard, each press makes the window
    // try it; a message sent to the window is answered within a frame all
    // the same.
    ASSERT_TRUE(OpenClipboard(nullptr));
    std::vector<double> answers;  // ms
    constexpr int kPresses = 25;
    for (int press = 0; press < kPresses; ++press) {
        app.PressKey(press % 2 ? VK_INSERT : 'C', {VK_CONTROL});
        for (int ask = 0; ask < 3; ++ask) {
            const auto start = std::chrono::steady_clock::now();
            DWORD_PTR ignored = 0;
            EXPECT_TRUE(SendMessageTimeoutW(app.form(), WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored));
            answers.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    const std::wstring next = DrawAnew(app);  // the presses before it are handled
    EXPECT_EQ(HeldClipboardText(), kLeftByAnother);
    EXPECT_EQ(e2e::FindMessageBox(app.processId()), nullptr) << "a message box showed";
    before = GetClipboardSequenceNumber();
    CloseClipboard();
    std::sort(answers.begin(), answers.end());
    std::printf("answer to WM_NULL while the clipboard is held: median %.2f ms, slowest %.2f ms of %zu\n",
                answers[answers.size() / 2], answers.back(), answers.size());
    // Within a frame as a rule; with every core busy the scheduler may delay
    // a few answers, far less than a blocked try's 225–275 ms.
    EXPECT_LT(answers[answers.size() / 2], 1000.0 / 60) << "the window froze while the clipboard was held";
    EXPECT_LT(answers.back(), 100.0) << "the window froze while the clipboard was held";

    // The presses made one copy, of the draw they were pressed on. Then a
    // press on the next draw copies that: the marker that no other landed.
    EXPECT_TRUE(e2e::WaitFor([&] { return ClipboardText() == drawn; }))
        << "the clipboard has \"" << win32::ToUtf8(ClipboardText()) << "\"";
    app.PressKey('C', {VK_CONTROL});
    EXPECT_TRUE(e2e::WaitFor([&] { return ClipboardText() == next; }));
    EXPECT_EQ(GetClipboardSequenceNumber() - before, 2 * perCopy) << "the held presses made other than one copy";
    EXPECT_TRUE(app.Running());
}

}  // namespace
