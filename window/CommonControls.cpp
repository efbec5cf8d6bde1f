#include "window/CommonControls.h"

#include <windows.h>
// After windows.h, which it builds on.
#include <commctrl.h>

#include "win32/SystemLibrary.h"
#include "win32/Win32Error.h"

namespace window {

namespace {

using InitCommonControlsExFunction = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);

// The manifest's dependency on version 6 decides which comctl32.dll loads: the
// activation context redirects the name to the side-by-side assembly before
// any folder is searched. The system folder alone guards a lost activation
// context. The module stays loaded for the whole run.
InitCommonControlsExFunction LookUpInitCommonControlsEx() {
    const HMODULE library =
        win32::Checked("LoadLibrary(comctl32.dll)", [] { return win32::LoadSystemLibrary(L"comctl32.dll"); });
    const auto routine = win32::Checked("GetProcAddress(InitCommonControlsEx)", [&] {
        return win32::LookUp<InitCommonControlsExFunction>(library, "InitCommonControlsEx");
    });
    return routine;
}

InitCommonControlsExFunction CachedInitCommonControlsEx() {
    static const InitCommonControlsExFunction initialise = LookUpInitCommonControlsEx();
    return initialise;
}

struct SubclassFunctions {
    decltype(&SetWindowSubclass) subclass = nullptr;
    decltype(&DefSubclassProc) defaultProcedure = nullptr;
    decltype(&RemoveWindowSubclass) remove = nullptr;
};

// In comctl32 since version 5.8 (SetWindowSubclass's documentation), looked
// up by name once, like InitCommonControlsEx; none of the three without all.
const SubclassFunctions& CachedSubclassFunctions() {
    static const SubclassFunctions functions = [] {
        const HMODULE module = CommonControlsModule();
        SubclassFunctions found;
        found.subclass = win32::LookUp<decltype(&SetWindowSubclass)>(module, "SetWindowSubclass");
        found.defaultProcedure = win32::LookUp<decltype(&DefSubclassProc)>(module, "DefSubclassProc");
        found.remove = win32::LookUp<decltype(&RemoveWindowSubclass)>(module, "RemoveWindowSubclass");
        if (!found.subclass || !found.defaultProcedure || !found.remove) found = {};
        return found;
    }();
    return functions;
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

namespace window {

bool SubclassControl(HWND control, SUBCLASSPROC procedure, UINT_PTR id, DWORD_PTR data) {
    const SubclassFunctions& functions = CachedSubclassFunctions();
    return functions.subclass && functions.subclass(control, procedure, id, data);
}

LRESULT DefaultSubclassProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    // Only a subclass that SubclassControl installed calls this: the routine exists.
    return CachedSubclassFunctions().defaultProcedure(control, message, wParam, lParam);
}

void RemoveControlSubclass(HWND control, SUBCLASSPROC procedure, UINT_PTR id) {
    if (const auto remove = CachedSubclassFunctions().remove) remove(control, procedure, id);
}

}  // namespace window
