#pragma once

#include <windows.h>

#include "window/FixedSize.h"

namespace window {

// From now on the control refuses what only another program asks of it: a
// class-private message from another thread (whose pointers are the
// sender's), WM_CLOSE (DefWindowProc would destroy it), and every size, move,
// maximise, minimise and restore, by WM_SYSCOMMAND or WM_WINDOWPOSCHANGING,
// unless `placement`, which must outlive it, says the program is placing it.
void GuardControl(HWND control, const FixedSize& placement);

}  // namespace window
