// A failed draw in the program's own window and entry (a test build of
// Vantorix.exe whose generator gives a signalling NaN): the report stays on
// screen until the user answers it, then the program ends with code 3.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "tests/e2e/Driver.h"
#include "tests/support/UnderWine.h"
#include "window/FailureReport.h"
#include "window/Layout.h"
#include "window/Texts.h"

namespace {

using namespace std::chrono_literals;
using e2e::App;

TEST(FailureReport, FailedDrawIsReportedUntilAnswered) {
    App app({}, {}, {},
            {.program = testing_support::TestFile(L"vantorix_failing_draw.exe"), .showWindow = std::nullopt});
    app.PressKey(VK_RETURN);
    const HWND box = e2e::WaitForMessageBox(app.processId(), L"Vantorix");
    ASSERT_NE(box, nullptr) << "no report of the failed draw";
    const std::wstring text = e2e::WindowText(GetDlgItem(box, 0xFFFF));
    // Chinese like every text of the program: the failure as well as the intro.
    EXPECT_EQ(text, std::wstring(window::texts::kFailureIntro) + L"\n\n抽取号码时浮点运算出错（无效运算）");
    EXPECT_TRUE(e2e::WaitFor([&] { return GetForegroundWindow() == box; })) << "the user was in the program";

    // The box stands, and its own loop goes on handling what is posted to it:
    // its button takes a pushed look and gives it back. In between the queue
    // runs empty, where a pending WM_QUIT would end the box's loop.
    HWND ok = GetDlgItem(box, IDOK);
    ASSERT_NE(ok, nullptr);
    PostMessageW(ok, BM_SETSTATE, TRUE, 0);
    EXPECT_TRUE(e2e::WaitFor([&] { return (SendMessageW(ok, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0; }));
    PostMessageW(ok, BM_SETSTATE, FALSE, 0);
    EXPECT_TRUE(e2e::WaitFor([&] { return (SendMessageW(ok, BM_GETSTATE, 0, 0) & BST_PUSHED) == 0; }));
    EXPECT_TRUE(IsWindowVisible(box));
    ASSERT_TRUE(app.Running()) << "the report closed by itself";

    // Only the answer ends the program.
    e2e::TakeForeground(box);
    app.Type({VK_RETURN});
    EXPECT_EQ(app.WaitForExit(), static_cast<DWORD>(window::kExitCodeUnhandledFailure));
}

// Another program's window, in front: a process that did not start the
// program, so the program has none of the foreground rights that a process
// started by the foreground one has (SetForegroundWindow's documentation).
class OtherProgramWindow {
public:
    OtherProgramWindow() {
        e2e::StartedProgram started = e2e::StartProgram(testing_support::TestFile(L"minimal_window.exe"));
        if (!started.process) return;
        process_ = std::move(started.process);
        e2e::WaitFor(
            [&] { return (window_ = e2e::FindProcessWindow(started.processId, L"MinimalWindow")) != nullptr; });
    }
    ~OtherProgramWindow() {
        if (window_) PostMessageW(window_, WM_CLOSE, 0, 0);
        if (process_ && WaitForSingleObject(process_.get(), 10000) != WAIT_OBJECT_0)
            TerminateProcess(process_.get(), 1);
    }
    HWND window() const { return window_; }

private:
    win32::UniqueHandle process_;
    HWND window_ = nullptr;
};

TEST(FailureReport, AFailureWhileTheUserIsElsewhereShowsInFrontButLeavesTheKeyboard) {
    // Wine 8 makes no box topmost for MB_TOPMOST and gives every window that
    // shows the foreground, whichever program is in front: only Windows keeps
    // the foreground rules that this checks.
    if (testing_support::UnderWine()) GTEST_SKIP() << "Wine has no foreground rules to keep";
    App app({}, {}, {},
            {.program = testing_support::TestFile(L"vantorix_failing_draw.exe"), .showWindow = std::nullopt});
    const OtherProgramWindow other;
    ASSERT_NE(other.window(), nullptr) << "the other program showed no window";
    e2e::TakeForeground(other.window());
    // A draw by its command, with no input to the program: as a failure that
    // arises while the user works elsewhere.
    HWND form = app.form();
    PostMessageW(form, WM_COMMAND, MAKEWPARAM(window::layout::kCommand1Id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(form, window::layout::kCommand1Id)));
    const HWND box = e2e::WaitForMessageBox(app.processId(), L"Vantorix");
    ASSERT_NE(box, nullptr) << "no report of the failed draw";
    EXPECT_TRUE(GetWindowLongW(box, GWL_EXSTYLE) & WS_EX_TOPMOST) << "the report may stand behind other windows";
    // A message sent to the box is taken once its thread waits in the box's
    // own loop: by then the box has shown and done whatever activation it does.
    ASSERT_TRUE(SendMessageTimeoutW(box, WM_NULL, 0, 0, SMTO_BLOCK, 5000, nullptr));
    EXPECT_EQ(GetForegroundWindow(), other.window()) << "the report took the keyboard from the other program";
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(app.WaitForExit(), static_cast<DWORD>(window::kExitCodeUnhandledFailure));
}

}  // namespace
