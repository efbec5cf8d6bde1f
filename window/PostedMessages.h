#pragma once

#include <windows.h>

#include "win32/Handles.h"

namespace window {

// Messages that Windows only ever sends, whose parameters point into the
// sender's memory (WM_NCCREATE, WM_GETMINMAXINFO, WM_WINDOWPOSCHANGING,
// WM_DPICHANGED, WM_GETDPISCALEDSIZE ...) or whose handling ends the window's
// tie to its object (WM_NCDESTROY). Any program can post them; posted, they
// point at nothing.
bool IsSentOnlyMessage(UINT message);

// WM_NCCREATE, WM_CREATE, WM_DESTROY or WM_NCDESTROY sent by another thread:
// never Windows' own, which come from the window's thread (CreateWindowEx
// sends them on the creating thread; DestroyWindow cannot destroy another
// thread's window), so they are answered with 0 and change nothing. Sent by
// another thread means InSendMessageEx gives ISMEX_SEND, ISMEX_NOTIFY or
// ISMEX_CALLBACK (its documentation).
bool IsForeignCreateOrDestroy(UINT message);

// The message being handled came from another thread, of this process or any.
bool SentByAnotherThread();

// While one lives, every posted sent-only message that a loop of this thread
// takes from the queue, the program's own, a menu's or a message box's, is
// turned into WM_NULL before anyone dispatches it.
//
// In the window procedure a posted message cannot be told from one sent by
// the same thread (InSendMessageEx gives ISMEX_NOSEND for both), and Windows
// sends the DPI messages from the window's own thread while the user drags
// it. The thread's WH_GETMESSAGE hook sees exactly the messages GetMessage
// and PeekMessage take from the queue, never sent ones, in every loop, and
// may modify them (GetMsgProc).
class PostedMessageFilter {
public:
    PostedMessageFilter();

private:
    win32::UniqueHook hook_;
};

}  // namespace window
