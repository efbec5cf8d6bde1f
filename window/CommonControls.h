#pragma once

#include <windows.h>
// After windows.h, which it builds on.
#include <commctrl.h>

namespace window {

// Calls InitCommonControlsEx with size 8 and no class group, ignoring its
// result. The routine is looked up by name in comctl32.dll (version 6, as the
// manifest asks) at the first call and cached. Throws when the DLL or the
// routine cannot be found.
void InitCommonControlsDefault();

// The module that routine came from, looked up the same way.
HMODULE CommonControlsModule();

// comctl32's subclassing, looked up by name in that module: SetWindowSubclass,
// DefSubclassProc and RemoveWindowSubclass. SubclassControl is false where
// the control stays as it was.
bool SubclassControl(HWND control, SUBCLASSPROC procedure, UINT_PTR id, DWORD_PTR data);
LRESULT DefaultSubclassProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
void RemoveControlSubclass(HWND control, SUBCLASSPROC procedure, UINT_PTR id);

}  // namespace window
