#pragma once

#include <windows.h>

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

// Whether a WM_DPICHANGED is one that Windows can have sent: a DPI it can set
// and a suggested frame that lies at least partly on a monitor; a minimised
// window's suggestion is not looked at, since it is restored to its own place.
bool IsDpiChangeToTake(HWND window, UINT dpi, const RECT* suggested);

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
