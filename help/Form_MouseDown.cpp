#include "help/Help.h"
#include "help/MouseButtons.h"
#include "help/PopupMenu.h"

namespace help {

void Form_MouseDown(HWND form, HMENU about, short button, short /*shift*/, int /*x*/, int /*y*/) {
    if (button != mouse::kRightButton) return;
    // Where the pointer is now.
    POINT pointer{};
    GetCursorPos(&pointer);
    ShowAbout(form, about, pointer);
}

}  // namespace help
