#include "window/MessageLoop.h"

#include "win32/Win32Error.h"
#include "window/CopyKeys.h"

namespace window {

int RunMessageLoop(HWND form) {
    MSG message{};
    for (;;) {
        SetLastError(ERROR_SUCCESS);
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) return static_cast<int>(message.wParam);
        if (got == -1) win32::ThrowLastError("GetMessage");
        if (form && IsWindow(form) && TranslateCopyKeys(form, message)) continue;
        if (form && IsWindow(form) && IsDialogMessageW(form, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace window
