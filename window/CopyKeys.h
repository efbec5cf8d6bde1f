#pragma once

#include <windows.h>

#include <optional>

#include "DrawResult.h"

namespace window {

// From now on Ctrl+C and Ctrl+Insert on the draw button copy the draw `shown`
// as screen readers hear it; before the first draw they leave the clipboard
// alone. `shown` must outlive the button.
void CopyDrawOnKeys(HWND button, const std::optional<draw::DrawResult>& shown);

}  // namespace window
