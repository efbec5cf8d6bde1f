#include "help/Help.h"
#include "help/PopupMenu.h"

namespace help {

void Form_MenuKey(HWND form, HMENU about) {
    // The focused button lies below the client area, so the menu opens at the
    // client area's top-left corner, over the banner, where it is seen.
    POINT corner{0, 0};
    ClientToScreen(form, &corner);
    ShowAbout(form, about, corner);
}

}  // namespace help
