#pragma once

#include <windows.h>

#include <string>

namespace help {

// What help says when the browser cannot be started: the browser's path,
// the address and the system's reason. The path is shortened to one line of
// the message box, keeping both its ends, so the box fits on the screen.
// It is measured for the box of `owner` (may be null): at the owner's DPI, on
// the owner's monitor.
std::wstring BrowserFailureMessage(HWND owner, const std::wstring& browserPath, const std::wstring& address,
                                   DWORD error);

// The widest a line of that message may be, in pixels of the message box's
// font at `dpi` selected into `dc`, for a box on a monitor whose work area is
// `workWidth` wide; and the text as such a line: whole if it fits, else its
// start and its end around "…", cut only between characters.
int LongestMessageLine(HDC dc, UINT dpi, int workWidth);
std::wstring AsOneLine(HDC dc, const std::wstring& text, int width);

}  // namespace help
