#include "Dpi.h"

#include "Handles.h"
#include "SystemLibrary.h"
#include "Win32Error.h"

namespace window::dpi {

namespace {

// GetDpiForWindow and AdjustWindowRectExForDpi exist from Windows 10 1607 on;
// importing them would keep the program from starting on Windows 7 and 8.1.
template <class Function>
Function User32Function(const char* name) {
    return win32::SystemFunction<Function>(L"user32.dll", name);
}

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

}  // namespace

UINT SystemDpi() {
    // For a DPI-aware program the screen's LOGPIXELSY is the system DPI
    // (on Windows 8.1 and later that of the primary monitor at sign-in).
    const win32::UniqueScreenDc screen(GetDC(nullptr));
    if (!screen) win32::ThrowLastError("GetDC(screen)");
    const int dpi = GetDeviceCaps(screen.get(), LOGPIXELSY);
    return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

UINT WindowDpi(HWND window) {
    static const auto getDpiForWindow = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
    if (getDpiForWindow) {
        const UINT dpi = getDpiForWindow(window);
        if (dpi) return dpi;
    }
    // Windows 7 and 8 read "true/pm" as system aware and show every window at
    // the system DPI. Windows 8.1 reads it as per-monitor (v1) aware but has
    // no GetDpiForWindow: the window is laid out at the system DPI, and
    // WM_DPICHANGED tells of another monitor's once it moves onto one.
    return SystemDpi();
}

RECT FrameAround(RECT client, DWORD style, DWORD exStyle, UINT dpi) {
    static const auto adjustForDpi = User32Function<AdjustWindowRectExForDpiFunction>("AdjustWindowRectExForDpi");
    // Before Windows 10 the frame keeps the system's metrics at every DPI.
    const BOOL adjusted = adjustForDpi ? adjustForDpi(&client, style, FALSE, exStyle, dpi)
                                       : AdjustWindowRectEx(&client, style, FALSE, exStyle);
    if (!adjusted) win32::ThrowLastError("AdjustWindowRectEx");
    return client;
}

}  // namespace window::dpi
