#include "PostedMessages.h"

#include "Dpi.h"
#include "Win32Error.h"

namespace window {

namespace {

LRESULT CALLBACK RefusePostedSentOnlyMessages(int code, WPARAM removed, LPARAM message) {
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

PostedMessageFilter::PostedMessageFilter() {
    SetLastError(ERROR_SUCCESS);
    hook_ = SetWindowsHookExW(WH_GETMESSAGE, &RefusePostedSentOnlyMessages, nullptr, GetCurrentThreadId());
    if (!hook_) win32::ThrowLastError("SetWindowsHookEx(WH_GETMESSAGE)");
}

PostedMessageFilter::~PostedMessageFilter() { UnhookWindowsHookEx(hook_); }

}  // namespace window
