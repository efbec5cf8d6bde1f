#pragma once

#include <windows.h>

#include <string>

namespace testing_support {

// A window's text through WM_GETTEXT, which reaches a window of another thread
// or process; empty if its thread does not answer within five seconds.
inline std::wstring WindowText(HWND window) {
    wchar_t buffer[512] = {};
    SendMessageTimeoutW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 5000, nullptr);
    return buffer;
}

}  // namespace testing_support
