#include "help/PopupMenu.h"

#include <string>

#include "help/HelpMessages.h"
#include "win32/ProgramName.h"
#include "win32/Win32Error.h"

namespace help {

void ShowAbout(HWND form, HMENU about, POINT onScreen) {
    // The default alignment, no default item.
    SetLastError(ERROR_SUCCESS);
    if (TrackPopupMenuCall()(about, 0, onScreen.x, onScreen.y, 0, form, nullptr)) return;
    // A menu ended from inside (EndMenu, when a handler failed) reports no
    // error, and the program is ending then: its quit is pending.
    const DWORD error = GetLastError();
    MSG quit;
    if (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) return;
    // Not worth ending the program for: say so and keep drawing. A failure
    // that set no error is named by its call alone.
    const std::wstring reason = error == ERROR_SUCCESS ? L"TrackPopupMenu failed" : win32::SystemErrorText(error);
    const std::wstring text = std::wstring(messages::kMenuFailure) + L"\n\n" + reason;
    MessageBoxW(form, text.c_str(), win32::kProgramName, MB_OK | MB_ICONWARNING);
}

}  // namespace help
