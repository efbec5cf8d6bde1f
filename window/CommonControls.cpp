#include "CommonControls.h"

#include <windows.h>
// After windows.h, which it builds on.
#include <commctrl.h>

#include <string>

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
// is refused with ERROR_INVALID_PARAMETER. There the load goes by name only
// while the activation context redirects it; without one, a load by name would
// search the program's folder first, so the system folder's copy is named by
// its full path. The module stays loaded for the whole run.
HMODULE LoadSystemCommonControls() {
    if (GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "AddDllDirectory"))
        return LoadLibraryExW(L"comctl32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    ACTCTX_SECTION_KEYED_DATA redirection{};
    redirection.cbSize = sizeof redirection;
    if (FindActCtxSectionStringW(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION, L"comctl32.dll", &redirection))
        return LoadLibraryW(L"comctl32.dll");
    wchar_t system[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    return LoadLibraryW((std::wstring(system, length) + L"\\comctl32.dll").c_str());
}

InitCommonControlsExFunction LookUpInitCommonControlsEx() {
    const HMODULE library = LoadSystemCommonControls();
    if (!library) win32::ThrowLastError("LoadLibrary(comctl32.dll)");
    const FARPROC routine = GetProcAddress(library, "InitCommonControlsEx");
    if (!routine) win32::ThrowLastError("GetProcAddress(InitCommonControlsEx)");
    return reinterpret_cast<InitCommonControlsExFunction>(reinterpret_cast<void*>(routine));
}

InitCommonControlsExFunction CachedInitCommonControlsEx() {
    static const InitCommonControlsExFunction initialise = LookUpInitCommonControlsEx();
    return initialise;
}

}  // namespace

HMODULE CommonControlsModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(reinterpret_cast<void*>(CachedInitCommonControlsEx())), &module);
    return module;
}

void InitCommonControlsDefault() {
    const InitCommonControlsExFunction initialise = CachedInitCommonControlsEx();
    INITCOMMONCONTROLSEX request{};
    request.dwSize = sizeof request;  // 8
    request.dwICC = 0;
    initialise(&request);
}

}  // namespace window
