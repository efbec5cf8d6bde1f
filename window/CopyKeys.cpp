#include "window/CopyKeys.h"

#include <iterator>

#include "draw/DrawTexts.h"
#include "win32/Handles.h"
#include "win32/Win32Error.h"

namespace window {

namespace {

// Ctrl with C or Insert, made at run time so that the resources stay as they
// are. A FVIRTKEY entry is taken only with exactly its modifiers down
// (ACCEL): FCONTROL alone leaves out Shift+Ctrl+C, which is not a copy, and
// Ctrl+Alt, which is AltGr and types a character.
HACCEL CopyAccelerators() {
    static const win32::UniqueAccelerators table(win32::Checked("CreateAcceleratorTable", [] {
        ACCEL keys[] = {{FVIRTKEY | FCONTROL, 'C', kCopyDrawCommand},
                        {FVIRTKEY | FCONTROL, VK_INSERT, kCopyDrawCommand}};
        return CreateAcceleratorTableW(keys, static_cast<int>(std::size(keys)));
    }));
    return table.get();
}

}  // namespace

bool TranslateCopyKeys(HWND form, const MSG& message) {
    // Keys go to the focused window, or to the active one where none has the
    // focus. Every loop that runs while the window is active with no menu up
    // is this one: a message box, the program's only other modal window, is
    // the active window itself; a menu's loop and the move loop of the title
    // bar keep the keys to themselves. TranslateAccelerator translates the
    // keys of any window it is given, so the form's own are picked here.
    if (message.hwnd != form && !IsChild(form, message.hwnd)) return false;
    // TranslateAccelerator also takes WM_SYSKEYDOWN, which comes where the
    // active window has no focus (minimised); the keys never copied there, so
    // only WM_KEYDOWN goes on. It sends the form WM_COMMAND with the code 1; a
    // command that is on no menu is sent even to a minimised window, and a
    // disabled window or a mouse capture only holds back the menu's
    // WM_INITMENU (TranslateAccelerator's documentation).
    if (message.message != WM_KEYDOWN) return false;
    MSG translated = message;
    return TranslateAcceleratorW(form, CopyAccelerators(), &translated) != 0;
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
