#include "window/FieldFocus.h"

#include "window/CallbackBarrier.h"
#include "window/CommonControls.h"
#include "window/PostedMessages.h"

namespace window {

namespace {

constexpr UINT_PTR kFieldFocusSubclassId = 3;

LRESULT CALLBACK FieldFocusProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR keeper) {
    return Guard(LRESULT{0}, [&] {
        if (IsForeignCreateOrDestroy(message)) return LRESULT{0};
        if (message == WM_SETFOCUS) {
            SetFocus(reinterpret_cast<HWND>(keeper));
            return LRESULT{0};
        }
        // A subclass is removed before its window is gone (SetWindowSubclass's documentation).
        if (message == WM_NCDESTROY) RemoveControlSubclass(field, &FieldFocusProc, kFieldFocusSubclassId);
        return DefaultSubclassProc(field, message, wParam, lParam);
    });
}

}  // namespace

void HandFocusTo(HWND field, HWND keeper) {
    // Where it cannot be subclassed, the field is left as the system has it.
    SubclassControl(field, &FieldFocusProc, kFieldFocusSubclassId, reinterpret_cast<DWORD_PTR>(keeper));
}

}  // namespace window
