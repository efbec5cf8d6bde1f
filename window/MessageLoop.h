#pragma once

#include <windows.h>

namespace window {

// Runs the thread's event loop until WM_QUIT and returns its exit code. The
// copy keys are taken for the whole window first, as accelerators
// (TranslateCopyKeys); the other keys pass through IsDialogMessage so that
// Enter clicks the focused default button and Tab walks the tab order.
int RunMessageLoop(HWND form);

}  // namespace window
