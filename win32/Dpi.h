#pragma once

#include <windows.h>

#include <optional>

// The dots per inch a window is shown at, on every Windows from 7 SP1: the
// per-window functions of Windows 10 where they exist, the system's setting
// before that.
namespace win32::dpi {

// WM_GETDPISCALEDSIZE (Windows 10 1703): the window's size at a new DPI is asked
// for before WM_DPICHANGED. Not declared for Windows 7 targets.
constexpr UINT kGetDpiScaledSize = 0x02E4;

// Where a window's DPI is read: the newest way this Windows has.
enum class DpiQuery {
    kForWindow,   // GetDpiForWindow: Windows 10 1607 on
    kForMonitor,  // GetDpiForMonitor of shcore: Windows 8.1 on
    kSystem,      // the system DPI: Windows 7 and 8
};
// Tests choose another by replacing the functions in win32/DynamicCalls.h:
// without GetDpiForWindow and with a stand-in GetDpiForMonitor a test in this
// process makes a real DPI change.
DpiQuery SupportedDpiQuery();

// The awareness the process runs with, from its manifest.
enum class DpiAwareness {
    kSystem,        // Windows 7 and 8, or no per-monitor mode granted
    kPerMonitorV1,  // Windows 8.1, and 10 before 1703
    kPerMonitorV2,  // Windows 10 1703 on
};
DpiAwareness ProcessDpiAwareness();
// Whether this thread runs per-monitor (v2) aware, asked without loading shcore.
bool IsPerMonitorV2();

// The system's dots per inch, which a window starts at where Windows knows no other.
UINT SystemDpi();
// The window's own dots per inch: that of its monitor for a per-monitor aware
// program. The second form asks one way only, for tests of each.
UINT WindowDpi(HWND window);
UINT WindowDpi(HWND window, DpiQuery query);
// The DPI Windows gives the window now, as WM_DPICHANGED arrives ("the current
// DPI for a window always equals the last DPI sent by WM_DPICHANGED"):
// GetDpiForWindow; without it the effective DPI of the monitor nearest to the
// frame Windows suggests with the message; else the system DPI.
UINT DpiWindowsGives(HWND window, const RECT& suggested);
// Whether some monitor of the desktop is at `dpi` (without GetDpiForMonitor:
// whether it is the system DPI). Windows gives a window its monitor's DPI.
bool IsSomeMonitorAt(UINT dpi);
// A system metric (SM_CXICON) at `dpi`, where Windows has metrics per DPI
// (Windows 10 1607 on); the system DPI's metric elsewhere.
int SystemMetricAt(int metric, UINT dpi);
// The message font of the non-client metrics at `dpi` (Windows 10 1607 on),
// the system DPI's elsewhere; none where the metrics cannot be read.
std::optional<LOGFONTW> MessageFontAt(UINT dpi);
// The window rectangle around `client` for a window of this style at `dpi`.
RECT FrameAround(RECT client, DWORD style, DWORD exStyle, UINT dpi);

}  // namespace win32::dpi
