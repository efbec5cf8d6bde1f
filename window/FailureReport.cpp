#include "FailureReport.h"

#include <windows.h>

#include <stdexcept>
#include <string>

#include "ProgramName.h"
#include "Texts.h"
#include "Win32Error.h"

namespace window {

namespace {

std::wstring Describe(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return win32::FromUtf8(e.what());
    } catch (...) {
        return L"unknown failure";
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

}  // namespace

int ReportUnhandledFailure(const std::exception_ptr& failure) {
    const std::wstring text = std::wstring(texts::kFailureIntro) + L"\n\n" + Describe(failure);
    DiscardPendingQuit();
    MessageBoxW(nullptr, text.c_str(), win32::kProgramName, MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
    return kExitCodeUnhandledFailure;
}

}  // namespace window
