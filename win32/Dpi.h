#pragma once

#include <windows.h>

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
DpiQuery SupportedDpiQuery();

// The system's dots per inch, which a window starts at where Windows knows no other.
UINT SystemDpi();
// The window's own dots per inch: that of its monitor for a per-monitor aware
// program. The second form asks one way only, for tests of each.
UINT WindowDpi(HWND window);
UINT WindowDpi(HWND window, DpiQuery query);
// For tests: shcore's GetDpiForMonitor replaced by `standIn` (null puts the
// system's back), so that the monitor way can be told from the others.
using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
void ReplaceGetDpiForMonitor(GetDpiForMonitorFunction standIn);
// A system metric (SM_CXICON) at `dpi`, where Windows has metrics per DPI
// (Windows 10 1607 on); the system DPI's metric elsewhere.
int SystemMetricAt(int metric, UINT dpi);
// The window rectangle around `client` for a window of this style at `dpi`.
RECT FrameAround(RECT client, DWORD style, DWORD exStyle, UINT dpi);

}  // namespace win32::dpi
