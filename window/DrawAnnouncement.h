#pragma once

#include <windows.h>

#include <string>

namespace window {

// Tells screen readers a new draw once, from the focused draw button: as a
// UI Automation notification where the system has them (Windows 10 1709 on),
// else as a change of the button's accessible description, which holds the
// draw and which readers speak for the focused control.
void AnnounceDraw(HWND button, const std::wstring& spokenDraw);

}  // namespace window
