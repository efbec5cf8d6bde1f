#pragma once

#include <windows.h>

#include <optional>

#include "draw/DrawResult.h"
#include "win32/Com.h"

// What Form1's controls tell accessibility clients (screen readers,
// magnifiers): what they mean rather than what they show.
namespace window {

// What the controls' answers read: the draw in the fields (none before the
// first), and the apartment that marshalling them needs.
struct AccessibleWindow {
    const std::optional<draw::DrawResult>& shown;
    win32::ComApartment& apartment;
};

// From now on the control answers WM_GETOBJECT with the system's accessible
// object, changed where the window knows better: a field's name says which
// ball it is and the number the shown draw puts in it, and the draw button
// lies over the balls and is named by its caption and the draw shown. Each answer reads
// `window` afresh, so none goes stale; it must outlive the control. The first
// answer enters the window's COM apartment.
void AnswerAccessibilityClients(HWND control, const AccessibleWindow& window);

}  // namespace window
