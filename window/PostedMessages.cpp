#include "window/PostedMessages.h"

#include <dde.h>

#include <cwchar>

#include "win32/Dpi.h"
#include "win32/Win32Error.h"
#include "window/FixedSize.h"

namespace window {

namespace {

// Not in the SDK's headers: the timer messages of the system's own timers
// (the caret's, scroll bars', menus'), dispatched as WM_TIMER is.
constexpr UINT kSystemTimer = 0x0118;
// The dialog class's atom, "#32770".
constexpr ATOM kDialogClass = 32770;

bool Within(UINT message, UINT first, UINT last) { return message >= first && message <= last; }

// "Messages posted to a message queue ... are primarily the result of user
// input entered through the mouse or keyboard" (About Messages and Message
// Queues, "Message Routing"). Each of these is documented as posted:
bool IsInput(UINT message) {
    return Within(message, WM_KEYFIRST, WM_KEYLAST)            // keys, and TranslateMessage's characters
           || Within(message, WM_MOUSEFIRST, WM_MOUSELAST)     // the mouse over the client area
           || Within(message, WM_NCMOUSEMOVE, 0x00AD)          // over the frame, to WM_NCXBUTTONDBLCLK
           || Within(message, WM_NCMOUSEHOVER, WM_MOUSELEAVE)  // TrackMouseEvent's, which themed buttons ask for
           || Within(message, 0x0241, 0x0243)                  // WM_NCPOINTERUPDATE, WM_NCPOINTERDOWN, WM_NCPOINTERUP
           || Within(message, 0x0245, 0x024A)                  // WM_POINTERUPDATE to WM_POINTERLEAVE (touch, pen)
           || message == 0x024C                                // WM_POINTERCAPTURECHANGED
           || Within(message, 0x024E, 0x024F)                  // WM_POINTERWHEEL, WM_POINTERHWHEEL
           || message == WM_INPUTLANGCHANGEREQUEST             // the user picked another input language
           || Within(message, WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION)  // an input method's, to the focus
           || message == WM_IME_NOTIFY || message == WM_IME_CHAR || message == WM_IME_KEYDOWN ||
           message == WM_IME_KEYUP;  // (ImmGenerateMessage; none of these carries a pointer)
}

bool IsTimer(UINT message) { return message == WM_TIMER || message == kSystemTimer; }

// A timer without a procedure goes to the window procedure; one with a
// procedure is called by DispatchMessage. Since Windows XP SP1 DispatchMessage
// calls it only if the procedure "exists in the timer list and ... the timer
// was created by the calling process" (Microsoft KB 328665, "Changes in
// WM_TIMER Message Handling"); where it calls any (Wine 8), none is let
// through: the program registers no timer procedure.
bool TimerMayArrive(const MSG& message, bool dispatchChecksTimers) {
    return message.lParam == 0 || dispatchChecksTimers;
}

HWND watchedForm = nullptr;
bool timersChecked = false;

// Touches nothing that can throw, so it needs no barrier.
LRESULT CALLBACK FilterPostedMessages(int code, WPARAM removed, LPARAM message) noexcept {
    if (code == HC_ACTION) {
        MSG& taken = *reinterpret_cast<MSG*>(message);
        if (!MayArrivePosted(taken, WherePosted(taken.hwnd, watchedForm), timersChecked)) {
            taken.message = WM_NULL;
            taken.wParam = 0;
            taken.lParam = 0;
        }
    }
    return CallNextHookEx(nullptr, code, removed, message);
}

bool probeCalled = false;
VOID CALLBACK NoteProbeCalled(HWND, UINT, UINT_PTR, DWORD) { probeCalled = true; }

}  // namespace

bool IsSentOnlyMessage(UINT message) {
    switch (message) {
        case WM_NCCREATE:
        case WM_CREATE:
        case WM_NCDESTROY:
        case WM_GETMINMAXINFO:
        case WM_WINDOWPOSCHANGING:
        case WM_WINDOWPOSCHANGED:
        case WM_NCCALCSIZE:
        case WM_DPICHANGED:
        case win32::dpi::kGetDpiScaledSize:
            return true;
        default:
            return false;
    }
}

bool SentByAnotherThread() { return (InSendMessageEx(nullptr) & (ISMEX_SEND | ISMEX_NOTIFY | ISMEX_CALLBACK)) != 0; }

namespace {
// The program's windows all live on one thread.
const wchar_t* ownText = nullptr;
HFONT ownFont = nullptr;
bool ownDestruction = false;
}  // namespace

OwnText::OwnText(const wchar_t* text) noexcept : OwnValue(ownText, text) {}
OwnFont::OwnFont(HFONT font) noexcept : OwnValue(ownFont, font) {}
OwnDestruction::OwnDestruction() noexcept : OwnValue(ownDestruction, true) {}

bool IsAnotherThreadsLook(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!SentByAnotherThread()) return false;
    switch (message) {
        case WM_SETTEXT:
            // Told by its text, not its address: nothing promises that a
            // send on the window's own thread hands the very buffer on, and
            // the same text from anyone else changes nothing.
            return !ownText || !lParam || std::wcscmp(reinterpret_cast<const wchar_t*>(lParam), ownText) != 0;
        case WM_SETFONT:
            return !ownFont || reinterpret_cast<HFONT>(wParam) != ownFont;
        case WM_SETREDRAW:  // the program sends none
            return true;
        default:
            return false;
    }
}

bool IsForeignCreateOrDestroy(UINT message) {
    switch (message) {
        case WM_NCCREATE:
        case WM_CREATE:
            return SentByAnotherThread();
        case WM_DESTROY:
        case WM_NCDESTROY:
            return SentByAnotherThread() && !ownDestruction;
        default:
            return false;
    }
}

bool IsForeignClassMessage(UINT message) { return message >= WM_USER && message < WM_APP && SentByAnotherThread(); }

PostedTo WherePosted(HWND target, HWND form) {
    if (!form || !target) return PostedTo::kElsewhere;
    if (target == form) return PostedTo::kForm;
    const HWND root = GetAncestor(target, GA_ROOT);
    if (root == form) return PostedTo::kFormControl;
    if (root && GetWindow(root, GW_OWNER) == form && GetClassWord(root, GCW_ATOM) == kDialogClass)
        return root == target ? PostedTo::kOwnedBox : PostedTo::kOwnedBoxControl;
    return PostedTo::kElsewhere;
}

bool MayArrivePosted(const MSG& message, PostedTo where, bool dispatchChecksTimers) {
    const UINT kind = message.message;
    if (IsTimer(kind)) return TimerMayArrive(message, dispatchChecksTimers);
    // The rest of the thread (COM's and the input method's hidden windows,
    // thread messages) posts its own messages, at WM_USER and above too.
    if (where == PostedTo::kElsewhere) return !IsSentOnlyMessage(kind);
    if (IsInput(kind)) return true;
    const bool topLevel = where == PostedTo::kForm || where == PostedTo::kOwnedBox;
    switch (kind) {
        case WM_NULL:  // what every refused message becomes
        case WM_PAINT:
        case WM_QUIT:  // PostQuitMessage's
            return true;
        // A menu's choice is posted to its owner: TrackPopupMenu's WM_COMMAND,
        // the window menu's WM_SYSCOMMAND, Alt+F4's SC_CLOSE; WM_CLOSE is how
        // other programs (the taskbar, test tools) close a window. A control
        // has neither menu nor anything to close.
        case WM_COMMAND:
        case WM_SYSCOMMAND:
        case WM_CLOSE:
            return topLevel;
        // Pointer-free commands that accessibility clients and test tools
        // post to press a button or leave a mode.
        case BM_CLICK:
        case BM_SETSTATE:
        case WM_CANCELMODE:
        case WM_CONTEXTMENU:
            return true;
        case FixedSize::kLeaveMaximisedMessage:  // the program's own
            return where == PostedTo::kForm;
        default:  // control messages, WM_GETOBJECT, messages Windows only sends ...
            return false;
    }
}

bool DispatchChecksTimerProcedures() {
    // A WM_TIMER made up here, with a procedure no SetTimer registered.
    static const bool checks = [] {
        MSG made{};
        made.message = WM_TIMER;
        made.lParam = reinterpret_cast<LPARAM>(&NoteProbeCalled);
        DispatchMessageW(&made);
        return !probeCalled;
    }();
    return checks;
}

PostedMessageFilter::PostedMessageFilter()
    : hook_(win32::Checked("SetWindowsHookEx(WH_GETMESSAGE)", [] {
          timersChecked = DispatchChecksTimerProcedures();
          return SetWindowsHookExW(WH_GETMESSAGE, &FilterPostedMessages, nullptr, GetCurrentThreadId());
      })) {}

PostedMessageFilter::~PostedMessageFilter() { watchedForm = nullptr; }

void PostedMessageFilter::Watch(HWND form) { watchedForm = form; }

void MenuLoopKeeper::Enter(HWND form) {
    if (sender_) return;
    form_ = form;
    left_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (left_) sender_.reset(CreateThread(nullptr, 0, &SendWhileOpen, this, 0, nullptr));
}

void MenuLoopKeeper::Leave() {
    if (!sender_) return;
    SetEvent(left_.get());
    WaitForSingleObject(sender_.get(), INFINITE);
    sender_.reset();
    left_.reset();
}

DWORD WINAPI MenuLoopKeeper::SendWhileOpen(void* keeper) {
    const auto& self = *static_cast<const MenuLoopKeeper*>(keeper);
    // Queued as a sent message, which the menu's loop answers even while it
    // meets a DDE message; the sender waits for no answer.
    while (WaitForSingleObject(self.left_.get(), 100) == WAIT_TIMEOUT)
        SendNotifyMessageW(self.form_, kDropDdeMessage, 0, 0);
    return 0;
}

void MenuLoopKeeper::DropDdeMessages() {
    // Removing, PeekMessage drops one that cannot be unpacked by itself.
    MSG dropped;
    while (PeekMessageW(&dropped, nullptr, WM_DDE_FIRST, WM_DDE_LAST, PM_REMOVE | PM_NOYIELD)) {
    }
}

}  // namespace window
