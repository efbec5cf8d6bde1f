#include "window/DrawAnnouncement.h"

namespace window {

void AnnounceDraw(HWND button) {
    // One event only: a reader that hears two kinds for one draw (NVDA hears
    // UI Automation notifications, live regions, name and description changes
    // of the focus) would speak it twice. Raising it needs neither COM nor
    // oleacc; a reader asks the name afterwards through WM_GETOBJECT.
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, button, OBJID_CLIENT, CHILDID_SELF);
}

}  // namespace window
