#pragma once

#include <windows.h>

namespace window {

// Tells screen readers a new draw once: the focused draw button's accessible
// name now holds it, and this raises the change of that name, which
// Narrator, NVDA and JAWS each speak for the focused control (docs/design.md,
// "How a draw reaches screen readers"). Nothing else is raised for a draw.
void AnnounceDraw(HWND button);

}  // namespace window
