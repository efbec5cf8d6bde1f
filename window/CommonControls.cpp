#include "CommonControls.h"

#include <windows.h>
// After windows.h, which it builds on.
#include <commctrl.h>

#include "Handles.h"
#include "Win32Error.h"

namespace window {

namespace {

using InitCommonControlsExFunction = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);

struct CommonControlsLibrary {
    win32::UniqueModule module;
    InitCommonControlsExFunction initialise = nullptr;
};

CommonControlsLibrary LoadCommonControls() {
    // Only from the system folder: a comctl32.dll planted beside the program
    // must not be loaded. The manifest still redirects to version 6.
    CommonControlsLibrary library;
    library.module.reset(LoadLibraryExW(L"comctl32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    if (!library.module) win32::ThrowLastError("LoadLibraryEx(comctl32.dll)");
    const FARPROC routine = GetProcAddress(library.module.get(), "InitCommonControlsEx");
    if (!routine) win32::ThrowLastError("GetProcAddress(InitCommonControlsEx)");
    library.initialise = reinterpret_cast<InitCommonControlsExFunction>(reinterpret_cast<void*>(routine));
    return library;
}

}  // namespace

void InitCommonControlsDefault() {
    static const CommonControlsLibrary library = LoadCommonControls();
    INITCOMMONCONTROLSEX request{};
    request.dwSize = sizeof request;  // 8
    request.dwICC = 0;
    library.initialise(&request);
}

}  // namespace window
