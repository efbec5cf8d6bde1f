#include "CommonControls.h"

#include <windows.h>
// After windows.h, which it builds on.
#include <commctrl.h>

#include "Win32Error.h"

namespace window {

namespace {

using InitCommonControlsExFunction = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);

// The manifest's dependency on version 6 decides which comctl32.dll loads: the
// loader consults the activation context before it searches any folder
// (side-by-side manifest redirection; a .local file is ignored where a manifest
// is present). Searching the system folder only guards a lost activation
// context. That flag needs Windows 8, or Windows 7 with KB2533623, and is there
// exactly where kernel32 exports AddDllDirectory (LoadLibraryEx); elsewhere it
// is refused with ERROR_INVALID_PARAMETER, so the plain load by name, which the
// activation context redirects alike, stands in. The module stays loaded for
// the whole run.
InitCommonControlsExFunction LookUpInitCommonControlsEx() {
    const bool searchFlagsKnown = GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "AddDllDirectory") != nullptr;
    const HMODULE library = searchFlagsKnown ? LoadLibraryExW(L"comctl32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)
                                             : LoadLibraryW(L"comctl32.dll");
    if (!library) win32::ThrowLastError("LoadLibrary(comctl32.dll)");
    const FARPROC routine = GetProcAddress(library, "InitCommonControlsEx");
    if (!routine) win32::ThrowLastError("GetProcAddress(InitCommonControlsEx)");
    return reinterpret_cast<InitCommonControlsExFunction>(reinterpret_cast<void*>(routine));
}

}  // namespace

void InitCommonControlsDefault() {
    static const InitCommonControlsExFunction initialise = LookUpInitCommonControlsEx();
    INITCOMMONCONTROLSEX request{};
    request.dwSize = sizeof request;  // 8
    request.dwICC = 0;
    initialise(&request);
}

}  // namespace window
