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
            // What the controls show, and in which font, is the program's to
            // write. Another program can send WM_SETTEXT to them (SetWindowText's
            // remarks tell it to) and WM_SETFONT, and would blank, fake or
            // garble the draw.
            case WM_SETTEXT:
            case WM_SETFONT:
                if (SentByAnotherThread()) return LRESULT{0};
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
