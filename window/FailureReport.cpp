#include "window/FailureReport.h"

#include <windows.h>

#include <new>
#include <stdexcept>
#include <string>

#include "win32/ProgramName.h"
#include "win32/Utf8.h"
#include "win32/Win32Error.h"
#include "window/Texts.h"

namespace window {

namespace {

std::wstring Describe(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        return texts::kFailureOutOfMemory;  // the library's own what() is English
    } catch (const std::exception& e) {
        return win32::FromUtf8(e.what());
    } catch (...) {
        return texts::kFailureUnknown;
    }
}

// A quit still pending on this thread (from Fail, or from WM_DESTROY when the
// window went on the way here) would end the report's modal loop at once: a
// pending WM_QUIT ends every modal loop, MessageBox's included. The program
// ends after the report anyway, so the quit has nothing left to end.
void DiscardPendingQuit() {
    MSG message;
    while (PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

// A failure before any window came while the program's starter, which lets
// it take the foreground, was in front.
bool userInThisProgram = true;

bool ForegroundIsThisProcess() {
    DWORD process = 0;
    const HWND foreground = GetForegroundWindow();
    if (!foreground) return true;  // none in front: nobody's focus to take
    GetWindowThreadProcessId(foreground, &process);
    return process == GetCurrentProcessId();
}

}  // namespace

void NoteWhereTheUserIsAtFailure() { userInThisProgram = ForegroundIsThisProcess(); }

int ReportUnhandledFailure(const std::exception_ptr& failure) {
    const std::wstring text = std::wstring(texts::kFailureIntro) + L"\n\n" + Describe(failure);
    DiscardPendingQuit();
    // Once the window is gone the system activates another program's window,
    // so it is the foreground at the failure that counts. Where the user was
    // in this program, the report takes the foreground (MB_SETFOREGROUND). It
    // always stands in front (MB_TOPMOST): where the user has moved on, it is
    // seen there, while the keyboard stays with their program, as the
    // foreground rules keep it (SetForegroundWindow's documentation).
    const UINT inFront = userInThisProgram ? MB_SETFOREGROUND : 0;
    MessageBoxW(nullptr, text.c_str(), win32::kProgramName, MB_OK | MB_ICONERROR | MB_TOPMOST | inFront);
    return kExitCodeUnhandledFailure;
}

}  // namespace window
