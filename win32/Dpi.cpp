#include "Dpi.h"

#include "Handles.h"
#include "SystemLibrary.h"
#include "Win32Error.h"

namespace win32::dpi {

namespace {

// GetDpiForWindow and AdjustWindowRectExForDpi exist from Windows 10 1607 on;
// importing them would keep the program from starting on Windows 7 and 8.1.
template <class Function>
Function User32Function(const char* name) {
    return SystemFunction<Function>(L"user32.dll", name);
}

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
using GetSystemMetricsForDpiFunction = int(WINAPI*)(int, UINT);
// shcore.h is not in MinGW's Windows 7 target: MDT_EFFECTIVE_DPI is 0.
constexpr int kEffectiveDpi = 0;
GetDpiForMonitorFunction standInGetDpiForMonitor = nullptr;

GetDpiForWindowFunction GetDpiForWindowOrNull() {
    static const auto function = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
    return function;
}

// shcore.dll is loaded on the first ask, from the system folder, and only
// where GetDpiForWindow is missing (Windows 8.1 and 10 before 1607).
GetDpiForMonitorFunction GetDpiForMonitorOrNull() {
    static const auto function = SystemFunction<GetDpiForMonitorFunction>(L"shcore.dll", "GetDpiForMonitor");
    return standInGetDpiForMonitor ? standInGetDpiForMonitor : function;
}

}  // namespace

UINT SystemDpi() {
    // For a DPI-aware program the screen's LOGPIXELSY is the system DPI
    // (on Windows 8.1 and later that of the primary monitor at sign-in).
    const UniqueScreenDc screen(Checked("GetDC(screen)", [] { return GetDC(nullptr); }));  // GetDC need not set it
    const int dpi = GetDeviceCaps(screen.get(), LOGPIXELSY);
    return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

void ReplaceGetDpiForMonitor(GetDpiForMonitorFunction standIn) { standInGetDpiForMonitor = standIn; }

DpiQuery SupportedDpiQuery() {
    if (GetDpiForWindowOrNull()) return DpiQuery::kForWindow;
    return GetDpiForMonitorOrNull() ? DpiQuery::kForMonitor : DpiQuery::kSystem;
}

UINT WindowDpi(HWND window) { return WindowDpi(window, SupportedDpiQuery()); }

UINT WindowDpi(HWND window, DpiQuery query) {
    if (query == DpiQuery::kForWindow && GetDpiForWindowOrNull()) {
        const UINT dpi = GetDpiForWindowOrNull()(window);
        if (dpi) return dpi;
    }
    // Windows 8.1 reads "true/pm" as per-monitor (v1) aware but has no
    // GetDpiForWindow, and sends no WM_DPICHANGED at creation: the effective
    // DPI of the window's monitor is the one it is shown at.
    if (query != DpiQuery::kSystem && GetDpiForMonitorOrNull()) {
        UINT x = 0, y = 0;
        const HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
        if (SUCCEEDED(GetDpiForMonitorOrNull()(monitor, kEffectiveDpi, &x, &y)) && y) return y;
    }
    // Windows 7 and 8 read "true/pm" as system aware and show every window at
    // the system DPI.
    return SystemDpi();
}

int SystemMetricAt(int metric, UINT dpi) {
    static const auto forDpi = User32Function<GetSystemMetricsForDpiFunction>("GetSystemMetricsForDpi");
    return forDpi ? forDpi(metric, dpi) : GetSystemMetrics(metric);
}

RECT FrameAround(RECT client, DWORD style, DWORD exStyle, UINT dpi) {
    static const auto adjustForDpi = User32Function<AdjustWindowRectExForDpiFunction>("AdjustWindowRectExForDpi");
    // Before Windows 10 the frame keeps the system's metrics at every DPI.
    Checked("AdjustWindowRectEx", [&] {
        return adjustForDpi ? adjustForDpi(&client, style, FALSE, exStyle, dpi)
                            : AdjustWindowRectEx(&client, style, FALSE, exStyle);
    });
    return client;
}

}  // namespace win32::dpi
