#include "window/ControlGuard.h"

#include "window/CallbackBarrier.h"
#include "window/CommonControls.h"
#include "window/PostedMessages.h"

namespace window {

namespace {

constexpr UINT_PTR kControlGuardSubclassId = 4;

LRESULT CALLBACK ControlGuardProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                  DWORD_PTR placement) {
    return Guard(LRESULT{0}, [&] {
        if (IsForeignClassMessage(message) || IsForeignCreateOrDestroy(message)) return LRESULT{0};
        switch (message) {
            case WM_CLOSE:
                return LRESULT{0};
            // What the controls show, in which font, and whether at all is
            // the program's to say. Another program can send them WM_SETTEXT
            // (SetWindowText's remarks tell it to), WM_SETFONT or
            // WM_SETREDRAW(FALSE), which hides a control (its page), and so
            // blank, fake, garble or hide the draw.
            case WM_SETTEXT:
            case WM_SETFONT:
            case WM_SETREDRAW:
                if (IsAnotherThreadsLook(message, wParam, lParam)) return LRESULT{0};
                break;
            case WM_SYSCOMMAND:
                if (FixedSize::ControlRefusesSystemCommand(wParam)) return LRESULT{0};
                break;
            case WM_WINDOWPOSCHANGING:
                if (lParam)
                    reinterpret_cast<const FixedSize*>(placement)->KeepControlInPlace(
                        *reinterpret_cast<WINDOWPOS*>(lParam));
                break;
            case WM_NCDESTROY:
                // A subclass is removed before its window is gone (SetWindowSubclass's documentation).
                RemoveControlSubclass(control, &ControlGuardProc, kControlGuardSubclassId);
                break;
            default:
                break;
        }
        return DefaultSubclassProc(control, message, wParam, lParam);
    });
}

}  // namespace

void GuardControl(HWND control, const FixedSize& placement) {
    // Where it cannot be subclassed, the control is left as the system has it.
    SubclassControl(control, &ControlGuardProc, kControlGuardSubclassId, reinterpret_cast<DWORD_PTR>(&placement));
}

}  // namespace window
