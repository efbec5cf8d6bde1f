#pragma once

#include <windows.h>

namespace window {

// Runs the thread's event loop until WM_QUIT and returns its exit code. Keys
// pass through IsDialogMessage so that Enter clicks the focused default button
// and Tab walks the tab order.
int RunMessageLoop(HWND form);

}  // namespace window
