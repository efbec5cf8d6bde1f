#include "window/CopyKeys.h"

#include "draw/DrawTexts.h"

namespace window {

namespace {

bool Held(int key) { return GetKeyState(key) < 0; }

// Ctrl with C or Insert, Shift and Alt up: Shift+Ctrl+C is not a copy, and
// Ctrl+Alt is AltGr, which types a character, and comes as WM_KEYDOWN.
bool IsCopyKey(WPARAM key) {
    return (key == 'C' || key == VK_INSERT) && Held(VK_CONTROL) && !Held(VK_SHIFT) && !Held(VK_MENU);
}

}  // namespace

bool TranslateCopyKeys(HWND form, const MSG& message) {
    // Keys go to the focused window, or to the active one where none has the
    // focus. Every loop that runs while the window is active with no menu up
    // is this one: a message box, the program's only other modal window, is
    // the active window itself; a menu's loop and the move loop of the title
    // bar keep the keys to themselves.
    if (message.message != WM_KEYDOWN || !IsCopyKey(message.wParam)) return false;
    if (message.hwnd != form && !IsChild(form, message.hwnd)) return false;
    SendMessageW(form, WM_COMMAND, MAKEWPARAM(kCopyDrawCommand, kAcceleratorCode), 0);
    return true;
}

PutTextCall& ClipboardCall() {
    static PutTextCall call = &win32::PutTextOnClipboard;
    return call;
}

void CopyKeys::Copy(HWND form) {
    if (!shown_) return;
    form_ = form;
    pending_ = draw::SpokenDraw(*shown_);
    clipboardAtPress_ = GetClipboardSequenceNumber();
    pressedAt_ = GetTickCount64();
    Try();
}

void CopyKeys::Try() {
    if (!pending_) return Drop();
    // What another program put on the clipboard after the press is newer than
    // the draw, and stays (the number changes with each change of contents:
    // GetClipboardSequenceNumber's documentation).
    if (GetClipboardSequenceNumber() != clipboardAtPress_) return Drop();
    // A clipboard that another program keeps open is not worth a failure
    // report; nor is one that cannot take the text.
    if (ClipboardCall()(form_, *pending_) != win32::ClipboardPut::kBusy ||
        GetTickCount64() - pressedAt_ >= kGiveUpAfter)
        return Drop();
    // The same id again only restarts the timer (SetTimer's documentation).
    // No TIMERPROC: DispatchMessage calls one with whatever a posted WM_TIMER
    // says; the form's window procedure, which has the barrier, takes it.
    if (!SetTimer(form_, kCopyRetryTimer, kRetryPeriod, nullptr)) Drop();
}

void CopyKeys::Drop() {
    if (form_) KillTimer(form_, kCopyRetryTimer);
    pending_.reset();
}

}  // namespace window
