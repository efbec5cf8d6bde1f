#include "win32/Dpi.h"

#include "win32/Handles.h"
#include "win32/SystemLibrary.h"
#include "win32/Win32Error.h"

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
using GetThreadDpiAwarenessContextFunction = HANDLE(WINAPI*)();
using GetAwarenessFromDpiAwarenessContextFunction = int(WINAPI*)(HANDLE);
using AreDpiAwarenessContextsEqualFunction = BOOL(WINAPI*)(HANDLE, HANDLE);
using GetProcessDpiAwarenessFunction = HRESULT(WINAPI*)(HANDLE, int*);
// shcore.h is not in MinGW's Windows 7 target: MDT_EFFECTIVE_DPI is 0.
constexpr int kEffectiveDpi = 0;
// DPI_AWARENESS_PER_MONITOR_AWARE and PROCESS_PER_MONITOR_DPI_AWARE are both 2;
// the per-monitor (v2) context is -4, known from Windows 10 1703 on.
constexpr int kPerMonitorAware = 2;
const HANDLE kPerMonitorV2Context = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));
GetDpiForMonitorFunction standInGetDpiForMonitor = nullptr;
std::optional<DpiQuery> standInQuery;

GetDpiForWindowFunction GetDpiForWindowOrNull() {
    static const auto function = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
    return function;
}

// shcore.dll is loaded on the first ask, from the system folder: for a
// window's DPI only where GetDpiForWindow is missing (Windows 8.1 and 10
// before 1607), for its monitors' DPIs at the first WM_GETDPISCALEDSIZE.
GetDpiForMonitorFunction GetDpiForMonitorOrNull() {
    static const auto function = SystemFunction<GetDpiForMonitorFunction>(L"shcore.dll", "GetDpiForMonitor");
    return standInGetDpiForMonitor ? standInGetDpiForMonitor : function;
}

struct MonitorSearch {
    GetDpiForMonitorFunction dpiForMonitor;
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

void ReplaceGetDpiForMonitor(GetDpiForMonitorFunction standIn) { standInGetDpiForMonitor = standIn; }

void ReplaceSupportedDpiQuery(std::optional<DpiQuery> standIn) { standInQuery = standIn; }

DpiQuery SupportedDpiQuery() {
    if (standInQuery) return *standInQuery;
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

DpiAwareness ProcessDpiAwareness() {
    // Windows 10 1607 on: the thread's awareness context, which is the
    // process's unless changed (GetAwarenessFromDpiAwarenessContext).
    static const auto threadContext =
        User32Function<GetThreadDpiAwarenessContextFunction>("GetThreadDpiAwarenessContext");
    static const auto awarenessOf =
        User32Function<GetAwarenessFromDpiAwarenessContextFunction>("GetAwarenessFromDpiAwarenessContext");
    static const auto equal = User32Function<AreDpiAwarenessContextsEqualFunction>("AreDpiAwarenessContextsEqual");
    if (threadContext && awarenessOf && equal) {
        const HANDLE context = threadContext();
        if (awarenessOf(context) != kPerMonitorAware) return DpiAwareness::kSystem;
        return equal(context, kPerMonitorV2Context) ? DpiAwareness::kPerMonitorV2 : DpiAwareness::kPerMonitorV1;
    }
    // Windows 8.1 and 10 before 1607 know only the first per-monitor mode
    // (GetProcessDpiAwareness); Windows 7 and 8 none.
    static const auto processAwareness =
        SystemFunction<GetProcessDpiAwarenessFunction>(L"shcore.dll", "GetProcessDpiAwareness");
    int awareness = 0;
    if (processAwareness && SUCCEEDED(processAwareness(nullptr, &awareness)) && awareness == kPerMonitorAware)
        return DpiAwareness::kPerMonitorV1;
    return DpiAwareness::kSystem;
}

UINT DpiWindowsGives(HWND window, const RECT& suggested) {
    const DpiQuery query = SupportedDpiQuery();
    if (query == DpiQuery::kForWindow) return WindowDpi(window, query);
    // Windows 8.1 and 10 before 1607 send WM_DPICHANGED once the window has
    // moved to a monitor of another DPI, suggesting a frame on that monitor.
    UINT x = 0, y = 0;
    const HMONITOR monitor = MonitorFromRect(&suggested, MONITOR_DEFAULTTONEAREST);
    if (query == DpiQuery::kForMonitor && GetDpiForMonitorOrNull() &&
        SUCCEEDED(GetDpiForMonitorOrNull()(monitor, kEffectiveDpi, &x, &y)) && y)
        return y;
    return SystemDpi();
}

bool IsSomeMonitorAt(UINT dpi) {
    const auto dpiForMonitor = SupportedDpiQuery() == DpiQuery::kSystem ? nullptr : GetDpiForMonitorOrNull();
    if (!dpiForMonitor) return dpi == SystemDpi();
    MonitorSearch search{dpiForMonitor, dpi, false};
    EnumDisplayMonitors(nullptr, nullptr, &FindMonitorAtDpi, reinterpret_cast<LPARAM>(&search));
    return search.found;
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
