#include "window/CommonControls.h"

#include <windows.h>
// After windows.h, which it builds on.
#include <commctrl.h>

#include "win32/DynamicCalls.h"
#include "win32/Win32Error.h"

namespace window {

namespace {

using InitCommonControlsExFunction = decltype(&::InitCommonControlsEx);

// The manifest's dependency on version 6 decides which comctl32.dll loads (see
// win32/DynamicCalls.h). The system folder alone guards a lost activation
// context. The module stays loaded for the whole run.
InitCommonControlsExFunction LookUpInitCommonControlsEx() {
    win32::Checked("LoadLibrary(comctl32.dll)", [] { return win32::calls::comctl32.Module(); });
    return win32::Checked("GetProcAddress(InitCommonControlsEx)",
                          [] { return win32::calls::InitCommonControlsEx.get(); });
}

InitCommonControlsExFunction CachedInitCommonControlsEx() {
    static const InitCommonControlsExFunction initialise = LookUpInitCommonControlsEx();
    return initialise;
}

// Looked up once, from the module InitCommonControlsEx came from; none of the
// three without all.
bool HasSubclassFunctions() {
    static const bool all = [] {
        CommonControlsModule();
        return win32::calls::SetWindowSubclass && win32::calls::DefSubclassProc && win32::calls::RemoveWindowSubclass;
    }();
    return all;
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
    return HasSubclassFunctions() && win32::calls::SetWindowSubclass(control, procedure, id, data);
}

LRESULT DefaultSubclassProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    // Only a subclass that SubclassControl installed calls this: the routine exists.
    return win32::calls::DefSubclassProc(control, message, wParam, lParam);
}

void RemoveControlSubclass(HWND control, SUBCLASSPROC procedure, UINT_PTR id) {
    if (HasSubclassFunctions()) win32::calls::RemoveWindowSubclass(control, procedure, id);
}

}  // namespace window
