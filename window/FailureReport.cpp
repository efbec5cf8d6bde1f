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

}  // namespace

int ReportUnhandledFailure(const std::exception_ptr& failure) {
    const std::wstring text = std::wstring(texts::kFailureIntro) + L"\n\n" + Describe(failure);
    MessageBoxW(nullptr, text.c_str(), win32::kProgramName, MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
    return kExitCodeUnhandledFailure;
}

}  // namespace window
