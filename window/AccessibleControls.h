#pragma once

#include <windows.h>

#include <optional>

#include "DrawResult.h"

// What Form1's controls tell accessibility clients (screen readers,
// magnifiers): what they mean rather than what they show.
namespace window {

// From now on the control answers WM_GETOBJECT with the system's accessible
// object, changed where the window knows better: a field's name says which
// ball it is and the number `shown` puts in it, and the draw button lies over
// the balls and is described by the draw shown. Each answer reads `shown`
// afresh, so none goes stale; it must outlive the control.
void AnswerAccessibilityClients(HWND control, const std::optional<draw::DrawResult>& shown);

}  // namespace window
