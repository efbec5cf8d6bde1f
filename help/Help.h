#pragma once

#include <windows.h>

#include <string>

// The way to the program's documentation: the pop-up menu and the help page.
namespace help {

// A mouse button went down over the window outside every field: the right
// button opens `about` as a pop-up menu at the pointer. The modifier keys and
// the point play no part.
void Form_MouseDown(HWND form, HMENU about, short button, short shift, int x, int y);

// The item `help` was chosen: starts the browser on HelpPageAddress.
void help_Click(HWND form);

// "<programfiles>\Internet Explorer\IEXPLORE.EXE", joined as they stand.
std::wstring BrowserPath(const std::wstring& programFiles);

// The browser path in double quotes, one space, the address.
std::wstring BrowserCommandLine(const std::wstring& browserPath, const std::wstring& address);

}  // namespace help
