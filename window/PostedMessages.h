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

// What the program itself is sending its own windows just now: a text, a
// font, or their destruction. InSendMessageEx goes on answering "sent by
// another thread" while such a message is handled, so also for what the
// program sends its own windows meanwhile (a send on the window's own thread
// calls the procedure directly): the draw that another program's BM_CLICK
// makes, the destruction its WM_CLOSE starts. And while the program waits
// inside such a send (another program's hook can make it wait), other
// threads' sent messages get in. So the program's own are known by what they
// carry: its text, its font, destroy messages within its own DestroyWindow.
template <class Value>
class OwnValue {
public:
    OwnValue(const OwnValue&) = delete;
    OwnValue& operator=(const OwnValue&) = delete;

protected:
    // Sets `slot` while it lives, then puts back what was there: they nest.
    OwnValue(Value& slot, Value value) noexcept : slot_(slot), before_(slot) { slot_ = value; }
    ~OwnValue() { slot_ = before_; }

private:
    Value& slot_;
    Value before_;
};

class OwnText : OwnValue<const wchar_t*> {
public:
    explicit OwnText(const wchar_t* text) noexcept;
};

class OwnFont : OwnValue<HFONT> {
public:
    explicit OwnFont(HFONT font) noexcept;
};

class OwnDestruction : OwnValue<bool> {
public:
    OwnDestruction() noexcept;
};

// Another thread sent this WM_SETTEXT, WM_SETFONT or WM_SETREDRAW, and it is
// none of the program's own.
bool IsAnotherThreadsLook(UINT message, WPARAM wParam, LPARAM lParam);

// Where a posted message is going: to `form` itself, to one of its controls,
// to a message box it owns (or a box's control), or elsewhere on the thread.
enum class PostedTo { kForm, kFormControl, kOwnedBox, kOwnedBoxControl, kElsewhere };
PostedTo WherePosted(HWND target, HWND form);

// Whether a message taken from the queue may reach its window: only what is
// posted in the program's ordinary life does. `dispatchChecksTimers` says
// whether DispatchMessage calls only timer procedures that SetTimer
// registered on this process (see DispatchChecksTimerProcedures).
bool MayArrivePosted(const MSG& message, PostedTo where, bool dispatchChecksTimers);

// Whether DispatchMessage here refuses a WM_TIMER whose procedure no SetTimer
// of this process registered: asked once, by dispatching one.
bool DispatchChecksTimerProcedures();

// A control's class-private message (WM_USER up to WM_APP) sent by another
// thread: Windows marshals no parameter of these, so a pointer in one is the
// sender's and points into nothing here.
bool IsForeignClassMessage(UINT message);

// While one lives, every message that a loop of this thread takes from the
// queue, the program's own, a menu's or a message box's, and that does not
// pass MayArrivePosted, is turned into WM_NULL before anyone dispatches it.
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
    PostedMessageFilter(const PostedMessageFilter&) = delete;
    PostedMessageFilter& operator=(const PostedMessageFilter&) = delete;
    ~PostedMessageFilter();

    // The window whose own, its controls' and its boxes' messages are
    // filtered from now on (null: none).
    void Watch(HWND form);

private:
    win32::UniqueHook hook_;
};

// Under Wine PeekMessage skips a posted DDE message whose data it cannot
// unpack (WM_DDE_EXECUTE whose lParam is no global memory) without telling
// its caller or the WH_GETMESSAGE hook. Removing, it drops the message; a
// menu's loop peeks without removing first, so it meets the same message
// again and again, answering sent messages only: no key, click or close
// reaches the program. While a menu is open (from WM_ENTERMENULOOP to
// WM_EXITMENULOOP), a thread of its own sends the form kDropDdeMessage a
// few times a second, and the form's answer removes every DDE message: the
// program takes part in no DDE conversation, and MayArrivePosted refuses
// them all anyway.
class MenuLoopKeeper {
public:
    static constexpr UINT kDropDdeMessage = WM_APP + 11;

    MenuLoopKeeper() = default;
    MenuLoopKeeper(const MenuLoopKeeper&) = delete;
    MenuLoopKeeper& operator=(const MenuLoopKeeper&) = delete;
    ~MenuLoopKeeper() { Leave(); }

    void Enter(HWND form);
    void Leave();
    // The answer to kDropDdeMessage.
    static void DropDdeMessages();

private:
    static DWORD WINAPI SendWhileOpen(void* keeper);

    HWND form_ = nullptr;
    win32::UniqueHandle left_;    // set when the menu closes
    win32::UniqueHandle sender_;  // the thread
};

}  // namespace window
