#pragma once

#include <windows.h>

// The way to the program's documentation: the pop-up menu and the help page.
namespace help {

// A mouse button went down over the window outside every field: the right
// button opens `about` as a pop-up menu at the pointer. The modifier keys and
// the point play no part.
void Form_MouseDown(HWND form, HMENU about, short button, short shift, int x, int y);

// Shift+F10 or the context-menu key while the window is active: opens the
// same menu `about` at the client area's top-left corner.
void Form_MenuKey(HWND form, HMENU about);

// The item `help` was chosen: starts the browser on HelpPageAddress.
void help_Click(HWND form);

}  // namespace help
