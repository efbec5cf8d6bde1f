#pragma once

#include <windows.h>

#include <string>

namespace win32 {

// Replaces the clipboard's contents with `text` as CF_UNICODETEXT, rendered
// now, so that it stays after the program ends. While another program holds
// the clipboard open it tries again for a moment; false if it never got it,
// or the text could not be stored.
bool PutTextOnClipboard(HWND owner, const std::wstring& text);

}  // namespace win32
