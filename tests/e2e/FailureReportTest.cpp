// A failed draw in the program's own window and entry (a test build of
// Vantorix.exe whose generator gives a signalling NaN): the report stays on
// screen until the user answers it, then the program ends with code 3.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "Driver.h"
#include "FailureReport.h"
#include "Texts.h"

namespace {

using namespace std::chrono_literals;
using e2e::App;

TEST(FailureReport, FailedDrawIsReportedUntilAnswered) {
    App app({}, {}, {}, {.program = e2e::WindowsPath(VANTORIX_FAILING_DRAW_EXE), .showWindow = std::nullopt});
    app.PressKey(VK_RETURN);
    HWND box = nullptr;
    ASSERT_TRUE(e2e::WaitFor([&] {
        return (box = e2e::FindProcessWindow(app.processId(), L"#32770", L"Vantorix")) != nullptr;
    })) << "no report of the failed draw";
    const std::wstring text = e2e::WindowText(GetDlgItem(box, 0xFFFF));
    EXPECT_EQ(text.rfind(window::texts::kFailureIntro, 0), 0u);

    // A second later the box still stands, and its own loop still handles
    // what is posted to it: its button takes a pushed look and gives it back.
    Sleep(1000);
    ASSERT_TRUE(app.Running()) << "the report closed by itself";
    HWND ok = GetDlgItem(box, IDOK);
    ASSERT_NE(ok, nullptr);
    PostMessageW(ok, BM_SETSTATE, TRUE, 0);
    EXPECT_TRUE(e2e::WaitFor([&] { return (SendMessageW(ok, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0; }));
    PostMessageW(ok, BM_SETSTATE, FALSE, 0);
    EXPECT_TRUE(e2e::WaitFor([&] { return (SendMessageW(ok, BM_GETSTATE, 0, 0) & BST_PUSHED) == 0; }));
    EXPECT_TRUE(IsWindowVisible(box));
    EXPECT_TRUE(app.Running());

    // Only the answer ends the program.
    SetForegroundWindow(box);
    app.Type({VK_RETURN});
    EXPECT_EQ(app.WaitForExit(), static_cast<DWORD>(window::kExitCodeUnhandledFailure));
}

}  // namespace
