#include "window/PostedMessages.h"

#include "win32/Dpi.h"
#include "win32/Win32Error.h"

namespace window {

namespace {

// Touches nothing that can throw, so it needs no barrier.
LRESULT CALLBACK RefusePostedSentOnlyMessages(int code, WPARAM removed, LPARAM message) noexcept {
    if (code == HC_ACTION) {
        MSG& taken = *reinterpret_cast<MSG*>(message);
        if (IsSentOnlyMessage(taken.message)) taken.message = WM_NULL;
    }
    return CallNextHookEx(nullptr, code, removed, message);
}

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

bool IsForeignCreateOrDestroy(UINT message) {
    switch (message) {
        case WM_NCCREATE:
        case WM_CREATE:
        case WM_DESTROY:
        case WM_NCDESTROY:
            return SentByAnotherThread();
        default:
            return false;
    }
}

PostedMessageFilter::PostedMessageFilter()
    : hook_(win32::Checked("SetWindowsHookEx(WH_GETMESSAGE)", [] {
          return SetWindowsHookExW(WH_GETMESSAGE, &RefusePostedSentOnlyMessages, nullptr, GetCurrentThreadId());
      })) {}

}  // namespace window
