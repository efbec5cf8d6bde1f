#include "window/FixedSize.h"

#include <algorithm>

#include "win32/Dpi.h"

namespace window {

namespace {

// SW_SHOWDEFAULT means "as the starter's STARTUPINFO says"; a starter that
// sets no show state leaves the default, a normal activated window.
int StarterShowCommand() {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    return (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWNORMAL;
}

// Half of 96 to ten times 96: wider on both sides than the scalings that
// Windows' display settings offer (100 % to 500 %).
constexpr UINT kLowestDpi = 48;
constexpr UINT kHighestDpi = 960;

// The frame's size, restored: a minimised window's own rectangle is the
// system's, its frame the placement's normal position.
SIZE SizeOf(HWND window) {
    RECT frame{};
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (IsIconic(window) && GetWindowPlacement(window, &placement))
        frame = placement.rcNormalPosition;
    else
        GetWindowRect(window, &frame);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

bool IsMaximiseOrSize(WPARAM command) {
    const WPARAM which = command & 0xFFF0;  // the low four bits are the system's own
    return which == SC_MAXIMIZE || which == SC_SIZE;
}

}  // namespace

int FixedWindowShowCommand(int requested) {
    if (requested == SW_SHOWDEFAULT) requested = StarterShowCommand();
    switch (requested) {
        case SW_HIDE:
        case SW_SHOWNORMAL:
        case SW_SHOWMINIMIZED:
        case SW_SHOWNOACTIVATE:
        case SW_SHOW:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
        case SW_SHOWNA:
        case SW_RESTORE:
            return requested;
        case SW_FORCEMINIMIZE:  // meant for another thread's window
            return SW_MINIMIZE;
        default:  // SW_SHOWMAXIMIZED, SW_SHOWDEFAULT once more, or no show command at all
            return SW_SHOWNORMAL;
    }
}

bool IsDpiWindowsCanSet(UINT dpi) { return dpi >= kLowestDpi && dpi <= kHighestDpi; }

std::optional<UINT> DpiChangeToTake(WPARAM dpis, const RECT* suggested, UINT shownDpi, DpisWindowsGives given) {
    // Any program can send WM_DPICHANGED with any DPI and frame. The window's
    // DPI is Windows' to give: "the current DPI for a window always equals the
    // last DPI sent by WM_DPICHANGED", so a message whose DPI is not the one
    // the window now has, or is the one it is shown at, came from elsewhere.
    const UINT dpi = HIWORD(dpis);
    if (!suggested || LOWORD(dpis) != dpi || dpi == shownDpi || !IsDpiWindowsCanSet(dpi)) return std::nullopt;
    if (given.ownMonitor != dpi && given.underSuggested != dpi) return std::nullopt;
    return dpi;
}

std::optional<UINT> DpiChangeToTake(HWND window, WPARAM dpis, const RECT* suggested, UINT shownDpi) {
    if (!suggested) return std::nullopt;
    // Without GetDpiForWindow (Windows 8.1, and 10 before 1607) the window's
    // DPI is its monitor's (GetDpiForMonitor, MDT_EFFECTIVE_DPI). The message
    // comes "when the window is moved to a new monitor that has a different
    // DPI", and the frame it suggests, scaled for that DPI, may still lie
    // mostly on the old monitor: the window's own monitor (MonitorFromWindow)
    // has the new DPI then.
    return DpiChangeToTake(dpis, suggested, shownDpi,
                           {win32::dpi::WindowDpi(window), win32::dpi::DpiWindowsGives(window, *suggested)});
}

bool IsDpiAboutToBeGiven(UINT dpi, UINT shownDpi) {
    // Sent before WM_DPICHANGED, while the window still has its old DPI: the
    // new one is its monitor's, that of the monitor it moves to or whose
    // setting changed. Refusing one Windows sent costs only Windows' own
    // linear size, which the WM_DPICHANGED that follows corrects.
    return dpi != shownDpi && IsDpiWindowsCanSet(dpi) && win32::dpi::IsSomeMonitorAt(dpi);
}

RECT MovedInto(RECT frame, const RECT& work) {
    const LONG dx = std::max(work.left - frame.left, std::min(0L, work.right - frame.right));
    const LONG dy = std::max(work.top - frame.top, std::min(0L, work.bottom - frame.bottom));
    OffsetRect(&frame, dx, dy);
    return frame;
}

RECT OnWorkArea(RECT frame, const RECT& around) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromRect(&around, MONITOR_DEFAULTTONEAREST), &monitor)) return frame;
    return MovedInto(frame, monitor.rcWork);
}

FixedSize::ProgramSizing::ProgramSizing(FixedSize& policy, HWND window) : policy_(policy), window_(window) {
    policy_.programSizing_ = true;
}

FixedSize::ProgramSizing::~ProgramSizing() {
    policy_.programSizing_ = false;
    policy_.Keep(window_);
}

void FixedSize::Keep(HWND window) { frame_ = SizeOf(window); }

bool FixedSize::RefusesSystemCommand(WPARAM command) {
    // From the system menu and from any program that sends them.
    return IsMaximiseOrSize(command);
}

bool FixedSize::ControlRefusesSystemCommand(WPARAM command) {
    // A control has no window menu; DefWindowProc would still size and move
    // it, maximise it over the whole client area, or start a menu loop.
    switch (command & 0xFFF0) {
        case SC_SIZE:
        case SC_MOVE:
        case SC_MINIMIZE:
        case SC_MAXIMIZE:
        case SC_RESTORE:
        case SC_KEYMENU:
        case SC_MOUSEMENU:
            return true;
        default:
            return false;
    }
}

void FixedSize::KeepControlInPlace(WINDOWPOS& position) const {
    if (programSizing_) return;
    position.flags |= SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
    position.flags &= ~static_cast<UINT>(SWP_HIDEWINDOW);
}

void FixedSize::OnWindowPosChanging(HWND window, WINDOWPOS& position) const {
    // ShowWindow maximises without looking at WS_MAXIMIZEBOX: on a first show
    // that takes the starter's STARTUPINFO, or when another program asks. The
    // window keeps its size and place, and leaves that state at once.
    if (IsZoomed(window)) {
        position.flags |= SWP_NOMOVE | SWP_NOSIZE;
        PostMessageW(window, kLeaveMaximisedMessage, 0, 0);
        return;
    }
    // A minimised window has the system's size; the restore brings back the frame.
    if (programSizing_ || (position.flags & SWP_NOSIZE) || IsIconic(window) || frame_.cx == 0) return;
    position.cx = frame_.cx;
    position.cy = frame_.cy;
}

void FixedSize::OnGetMinMaxInfo(MINMAXINFO& limits) const {
    // DefWindowProc keeps every sizing within these, a maximise that Windows
    // forces included; the program's own sizing sets a new frame.
    if (programSizing_ || frame_.cx == 0) return;
    limits.ptMaxSize = {frame_.cx, frame_.cy};
    limits.ptMinTrackSize = limits.ptMaxSize;
    limits.ptMaxTrackSize = limits.ptMaxSize;
}

void FixedSize::LeaveMaximised(HWND window) {
    if (IsZoomed(window)) ShowWindow(window, SW_SHOWNOACTIVATE);
}

}  // namespace window
