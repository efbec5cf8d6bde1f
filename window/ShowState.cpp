#include "ShowState.h"

#include <windows.h>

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

}  // namespace window
