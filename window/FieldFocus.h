#pragma once

#include <windows.h>

namespace window {

// From now on the field gives any focus it gets to `keeper` at once: a
// WM_ACTIVATE(WA_ACTIVE) sent to the field, whose default handling focuses it,
// leaves the focus where it was. `keeper` must outlive the field.
void HandFocusTo(HWND field, HWND keeper);

}  // namespace window
