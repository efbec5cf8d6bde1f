#pragma once

#include <windows.h>

#include <string>

namespace win32 {

enum class ClipboardPut {
    kDone,
    kBusy,    // another window holds the clipboard open
    kFailed,  // the text could not be stored
};

// Replaces the clipboard's contents with `text` as CF_UNICODETEXT, rendered
// now, so that it stays after the program ends. One try, which never waits:
// while another window holds the clipboard open, OpenClipboard fails at once.
ClipboardPut PutTextOnClipboard(HWND owner, const std::wstring& text);

}  // namespace win32
