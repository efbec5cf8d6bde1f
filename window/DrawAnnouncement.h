#pragma once

#include <windows.h>

#include <string>

namespace window {

// The one way a draw was told to screen readers.
enum class Announcement {
    kNotified,   // a UI Automation notification
    kDescribed,  // a change event for the button's new description
};

// Tells screen readers a new draw once, from the focused draw button: as a
// UI Automation notification where the system has them (Windows 10 1709 on)
// and a UI Automation client listens, else (or where raising it fails) as a change of the button's
// accessible description, which holds the draw and which readers speak for
// the focused control.
Announcement AnnounceDraw(HWND button, const std::wstring& spokenDraw);

}  // namespace window
