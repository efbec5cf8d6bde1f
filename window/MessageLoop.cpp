#include "MessageLoop.h"

#include "CopyKeys.h"
#include "Dpi.h"
#include "Win32Error.h"

namespace window {

namespace {

// Windows sends both DPI messages, with pointers into the sender's own
// memory; one that comes posted is another program's, pointing at nothing.
bool IsPostedDpiMessage(const MSG& message) {
    return message.message == WM_DPICHANGED || message.message == win32::dpi::kGetDpiScaledSize;
}

}  // namespace

int RunMessageLoop(HWND form) {
    MSG message{};
    for (;;) {
        SetLastError(ERROR_SUCCESS);
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) return static_cast<int>(message.wParam);
        if (got == -1) win32::ThrowLastError("GetMessage");
        if (IsPostedDpiMessage(message)) continue;
        if (form && IsWindow(form) && TranslateCopyKeys(form, message)) continue;
        if (form && IsWindow(form) && IsDialogMessageW(form, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace window
