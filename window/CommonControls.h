#pragma once

#include <windows.h>

namespace window {

// Calls InitCommonControlsEx with size 8 and no class group, ignoring its
// result. The routine is looked up by name in comctl32.dll (version 6, as the
// manifest asks) at the first call and cached. Throws when the DLL or the
// routine cannot be found.
void InitCommonControlsDefault();

// The module that routine came from, looked up the same way.
HMODULE CommonControlsModule();

}  // namespace window
