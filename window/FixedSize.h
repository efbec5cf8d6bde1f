#pragma once

#include <windows.h>

#include <optional>

// Everything that keeps the window at its one size, whoever asks: the first
// show, system commands, WM_WINDOWPOSCHANGING, WM_GETMINMAXINFO, and which
// WM_DPICHANGED to take.
namespace window {

// The show command for the first show of the fixed-size window, from the one
// its starter asked for: maximised and unknown states become a normal show,
// SW_SHOWDEFAULT takes the starter's STARTUPINFO; minimised, hidden and
// not-activated states are kept.
int FixedWindowShowCommand(int requested);

// Whether Windows can set a window to `dpi`: 48 to 960.
bool IsDpiWindowsCanSet(UINT dpi);

// The DPIs Windows may be giving a window as WM_DPICHANGED arrives: that of
// the window's own monitor and that of the monitor under the frame Windows
// suggests. Both are the window's own DPI where Windows keeps one for it.
struct DpisWindowsGives {
    UINT ownMonitor;
    UINT underSuggested;
};

// The DPI of a WM_DPICHANGED (wParam `dpis`, lParam `suggested`) that Windows
// sent to a window shown at `shownDpi`: both halves alike, another DPI than
// that, and one that Windows now gives the window. None for any other.
std::optional<UINT> DpiChangeToTake(WPARAM dpis, const RECT* suggested, UINT shownDpi, DpisWindowsGives given);
// The same, with what Windows now gives `window`.
std::optional<UINT> DpiChangeToTake(HWND window, WPARAM dpis, const RECT* suggested, UINT shownDpi);

// Whether WM_GETDPISCALEDSIZE asks about the DPI Windows is about to give a
// window shown at `shownDpi`.
bool IsDpiAboutToBeGiven(UINT dpi, UINT shownDpi);

// `frame` moved as little as it takes into `work`; a frame larger than `work`
// keeps its top-left corner on it.
RECT MovedInto(RECT frame, const RECT& work);
// `frame` moved into the work area of the monitor nearest to `around`.
RECT OnWorkArea(RECT frame, const RECT& around);

// The frame's size as the program last set it, kept against every other
// sizing: other programs' SetWindowPos and MoveWindow, snapping, tiling and
// maximising. Moving stays allowed.
class FixedSize {
public:
    // Posted to the window to leave a maximised state it was put in.
    static constexpr UINT kLeaveMaximisedMessage = WM_APP + 10;

    // While one lives the program sizes the window itself; at its end the
    // window's size is the one to keep.
    class ProgramSizing {
    public:
        ProgramSizing(FixedSize& policy, HWND window);
        ProgramSizing(const ProgramSizing&) = delete;
        ProgramSizing& operator=(const ProgramSizing&) = delete;
        ~ProgramSizing();

    private:
        FixedSize& policy_;
        HWND window_;
    };

    // Takes the window's present size as the one to keep.
    void Keep(HWND window);
    bool ProgramIsSizing() const { return programSizing_; }

    // WM_SYSCOMMAND: true for Maximize and Size, which are refused.
    static bool RefusesSystemCommand(WPARAM command);
    // WM_SYSCOMMAND to a control: true for every command that would size,
    // move, maximise, minimise or restore it, or start a menu of its own.
    static bool ControlRefusesSystemCommand(WPARAM command);
    // A control's WM_WINDOWPOSCHANGING: its place, size, z-order (the tab
    // order) and visibility stay, unless the program itself is placing it.
    void KeepControlInPlace(WINDOWPOS& position) const;
    // Before DefWindowProc's own handling of WM_WINDOWPOSCHANGING.
    void OnWindowPosChanging(HWND window, WINDOWPOS& position) const;
    // After DefWindowProc's own handling of WM_GETMINMAXINFO.
    void OnGetMinMaxInfo(MINMAXINFO& limits) const;
    static void LeaveMaximised(HWND window);

private:
    SIZE frame_{};  // none until Keep
    bool programSizing_ = false;
};

}  // namespace window
