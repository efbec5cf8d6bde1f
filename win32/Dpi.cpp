#include "win32/Dpi.h"

#include "win32/DynamicCalls.h"
#include "win32/Handles.h"
#include "win32/Win32Error.h"

namespace win32::dpi {

namespace {

// The DPI functions are looked up (win32/DynamicCalls.h): importing them
// would keep the program from starting on Windows 7 and 8.1. shcore.dll is
// loaded on the first ask, from the system folder: for a window's DPI only
// where GetDpiForWindow is missing (Windows 8.1 and 10 before 1607), for its
// monitors' DPIs at the first WM_GETDPISCALEDSIZE.
using calls::GetDpiForMonitor;
using calls::GetDpiForWindow;

// shcore.h is not in MinGW's Windows 7 target: MDT_EFFECTIVE_DPI is 0.
constexpr int kEffectiveDpi = 0;
// DPI_AWARENESS_PER_MONITOR_AWARE and PROCESS_PER_MONITOR_DPI_AWARE are both 2;
// the per-monitor (v2) context is -4, known from Windows 10 1703 on.
constexpr int kPerMonitorAware = 2;
const HANDLE kPerMonitorV2Context = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));

struct MonitorSearch {
    calls::GetDpiForMonitorType dpiForMonitor;
    UINT dpi;
    bool found;
};

BOOL CALLBACK FindMonitorAtDpi(HMONITOR monitor, HDC, RECT*, LPARAM data) {
    auto& search = *reinterpret_cast<MonitorSearch*>(data);
    UINT x = 0, y = 0;
    search.found = SUCCEEDED(search.dpiForMonitor(monitor, kEffectiveDpi, &x, &y)) && y == search.dpi;
    return !search.found;  // on to the next monitor until one is found
}

}  // namespace

UINT SystemDpi() {
    // For a DPI-aware program the screen's LOGPIXELSY is the system DPI
    // (on Windows 8.1 and later that of the primary monitor at sign-in).
    const UniqueScreenDc screen(Checked("GetDC(screen)", [] { return GetDC(nullptr); }));  // GetDC need not set it
    const int dpi = GetDeviceCaps(screen.get(), LOGPIXELSY);
    return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

DpiQuery SupportedDpiQuery() {
    if (GetDpiForWindow) return DpiQuery::kForWindow;
    return GetDpiForMonitor ? DpiQuery::kForMonitor : DpiQuery::kSystem;
}

UINT WindowDpi(HWND window) { return WindowDpi(window, SupportedDpiQuery()); }

UINT WindowDpi(HWND window, DpiQuery query) {
    if (query == DpiQuery::kForWindow && GetDpiForWindow) {
        const UINT dpi = GetDpiForWindow(window);
        if (dpi) return dpi;
    }
    // Windows 8.1 reads "true/pm" as per-monitor (v1) aware but has no
    // GetDpiForWindow, and sends no WM_DPICHANGED at creation: the effective
    // DPI of the window's monitor is the one it is shown at.
    if (query != DpiQuery::kSystem && GetDpiForMonitor) {
        UINT x = 0, y = 0;
        const HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
        if (SUCCEEDED(GetDpiForMonitor(monitor, kEffectiveDpi, &x, &y)) && y) return y;
    }
    // Windows 7 and 8 read "true/pm" as system aware and show every window at
    // the system DPI.
    return SystemDpi();
}

DpiAwareness ProcessDpiAwareness() {
    // Windows 10 1607 on: the thread's awareness context, which is the
    // process's unless changed (GetAwarenessFromDpiAwarenessContext).
    using calls::AreDpiAwarenessContextsEqual;
    using calls::GetAwarenessFromDpiAwarenessContext;
    using calls::GetThreadDpiAwarenessContext;
    if (GetThreadDpiAwarenessContext && GetAwarenessFromDpiAwarenessContext && AreDpiAwarenessContextsEqual) {
        const HANDLE context = GetThreadDpiAwarenessContext();
        if (GetAwarenessFromDpiAwarenessContext(context) != kPerMonitorAware) return DpiAwareness::kSystem;
        return AreDpiAwarenessContextsEqual(context, kPerMonitorV2Context) ? DpiAwareness::kPerMonitorV2
                                                                           : DpiAwareness::kPerMonitorV1;
    }
    // Windows 8.1 and 10 before 1607 know only the first per-monitor mode
    // (GetProcessDpiAwareness); Windows 7 and 8 none.
    int awareness = 0;
    if (calls::GetProcessDpiAwareness && SUCCEEDED(calls::GetProcessDpiAwareness(nullptr, &awareness)) &&
        awareness == kPerMonitorAware)
        return DpiAwareness::kPerMonitorV1;
    return DpiAwareness::kSystem;
}

bool IsPerMonitorV2() {
    return calls::GetThreadDpiAwarenessContext && calls::AreDpiAwarenessContextsEqual &&
           calls::AreDpiAwarenessContextsEqual(calls::GetThreadDpiAwarenessContext(), kPerMonitorV2Context);
}

UINT DpiWindowsGives(HWND window, const RECT& suggested) {
    const DpiQuery query = SupportedDpiQuery();
    if (query == DpiQuery::kForWindow) return WindowDpi(window, query);
    // Windows 8.1 and 10 before 1607 send WM_DPICHANGED once the window has
    // moved to a monitor of another DPI, suggesting a frame on that monitor.
    UINT x = 0, y = 0;
    const HMONITOR monitor = MonitorFromRect(&suggested, MONITOR_DEFAULTTONEAREST);
    if (query == DpiQuery::kForMonitor && GetDpiForMonitor &&
        SUCCEEDED(GetDpiForMonitor(monitor, kEffectiveDpi, &x, &y)) && y)
        return y;
    return SystemDpi();
}

bool IsSomeMonitorAt(UINT dpi) {
    const auto dpiForMonitor = SupportedDpiQuery() == DpiQuery::kSystem ? nullptr : GetDpiForMonitor.get();
    if (!dpiForMonitor) return dpi == SystemDpi();
    MonitorSearch search{dpiForMonitor, dpi, false};
    EnumDisplayMonitors(nullptr, nullptr, &FindMonitorAtDpi, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

int SystemMetricAt(int metric, UINT dpi) {
    return calls::GetSystemMetricsForDpi ? calls::GetSystemMetricsForDpi(metric, dpi) : GetSystemMetrics(metric);
}

std::optional<LOGFONTW> MessageFontAt(UINT dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    const BOOL read = calls::SystemParametersInfoForDpi
                          ? calls::SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi)
                          : SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    if (!read) return std::nullopt;
    return metrics.lfMessageFont;
}

RECT FrameAround(RECT client, DWORD style, DWORD exStyle, UINT dpi) {
    // Before Windows 10 the frame keeps the system's metrics at every DPI.
    Checked("AdjustWindowRectEx", [&] {
        return calls::AdjustWindowRectExForDpi ? calls::AdjustWindowRectExForDpi(&client, style, FALSE, exStyle, dpi)
                                               : AdjustWindowRectEx(&client, style, FALSE, exStyle);
    });
    return client;
}

}  // namespace win32::dpi
