#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "draw/DrawResult.h"
#include "win32/Clipboard.h"

namespace window {

// What the copy keys give the window, an accelerator's command: WM_COMMAND
// with this id and the code 1 (TranslateAccelerator's documentation).
constexpr int kCopyDrawCommand = 0x4300;
constexpr int kAcceleratorCode = 1;

// The id of the copy retry timer on the form: its WM_TIMER carries no
// pointer, so one that another program posts costs at most an extra try.
constexpr UINT_PTR kCopyRetryTimer = 0x4301;

// Ctrl+C and Ctrl+Insert (Shift and Alt up) pressed while `form` or any of its
// controls has the keyboard, whichever control that is: sends `form` the copy
// command through TranslateAccelerator and says the key is done with. Called
// by the loop before dispatch.
bool TranslateCopyKeys(HWND form, const MSG& message);

// The clipboard call a copy goes through; tests stand another in.
using PutTextCall = win32::ClipboardPut (*)(HWND owner, const std::wstring& text);
PutTextCall& ClipboardCall();

// The copy command's work: the draw `shown` goes on the clipboard as screen
// readers hear it; before the first draw the clipboard is left alone. While
// another program holds the clipboard open the copy is tried again on a timer
// of the window's, never waiting on its thread, and left undone, with no box,
// once the clipboard has stayed busy for kGiveUpAfter since the last press. A
// press while one is pending replaces it: the presses make one copy, of the
// last press's draw.
class CopyKeys {
public:
    static constexpr UINT kRetryPeriod = 50;  // ms
    // A time since the last press, not a count of tries, which a busy
    // machine would stretch.
    static constexpr ULONGLONG kGiveUpAfter = 1000;  // ms

    explicit CopyKeys(const std::optional<draw::DrawResult>& shown) : shown_(shown) {}
    CopyKeys(const CopyKeys&) = delete;
    CopyKeys& operator=(const CopyKeys&) = delete;
    ~CopyKeys() { Drop(); }

    void Copy(HWND form);
    // The form's WM_TIMER with kCopyRetryTimer: the next try, if one is pending.
    void OnTimer() { Try(); }

private:
    void Try();
    void Drop();

    const std::optional<draw::DrawResult>& shown_;  // the window's, which outlives it
    HWND form_ = nullptr;
    std::optional<std::wstring> pending_;  // the text not yet on the clipboard
    DWORD clipboardAtPress_ = 0;           // the clipboard's sequence number at the press
    ULONGLONG pressedAt_ = 0;              // GetTickCount64 at the last press
};

}  // namespace window
