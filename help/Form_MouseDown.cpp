#include <string>

#include "Help.h"
#include "HelpMessages.h"
#include "MouseButtons.h"
#include "ProgramName.h"
#include "Win32Error.h"

namespace help {

void Form_MouseDown(HWND form, HMENU about, short button, short /*shift*/, int /*x*/, int /*y*/) {
    if (button != mouse::kRightButton) return;
    // Where the pointer is now, in the default alignment, no default item.
    POINT pointer{};
    GetCursorPos(&pointer);
    if (TrackPopupMenu(about, 0, pointer.x, pointer.y, 0, form, nullptr)) return;
    // Not worth ending the program for: say so and keep drawing.
    const std::wstring text = std::wstring(messages::kMenuFailure) + L"\n\n" + win32::SystemErrorText(GetLastError());
    MessageBoxW(form, text.c_str(), win32::kProgramName, MB_OK | MB_ICONWARNING);
}

}  // namespace help
