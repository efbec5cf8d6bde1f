#pragma once

#include <windows.h>

namespace help {

// Opens `about` as a pop-up menu with its top-left corner at a point on the
// screen; choosing `help` comes back to the window as WM_COMMAND. A menu that
// cannot open is reported, and drawing goes on.
void ShowAbout(HWND form, HMENU about, POINT onScreen);

// The TrackPopupMenu that ShowAbout calls; tests put a failing stand-in here.
inline decltype(&TrackPopupMenu)& TrackPopupMenuCall() {
    static decltype(&TrackPopupMenu) call = &TrackPopupMenu;
    return call;
}

}  // namespace help
