#include "CopyKeys.h"

#include <stdexcept>

#include "Clipboard.h"
#include "CommonControls.h"
#include "DrawTexts.h"

namespace window {

namespace {

constexpr UINT_PTR kCopyKeysSubclassId = 2;

bool Held(int key) { return GetKeyState(key) < 0; }

// Ctrl with C or Insert, Shift and Alt up: Shift+Ctrl+C is not a copy, and
// Ctrl+Alt is AltGr, which types a character, and comes as WM_KEYDOWN.
bool IsCopyKey(WPARAM key) {
    return (key == 'C' || key == VK_INSERT) && Held(VK_CONTROL) && !Held(VK_SHIFT) && !Held(VK_MENU);
}

LRESULT CALLBACK CopyKeysProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR shownDraw) {
    const auto& shown = *reinterpret_cast<const std::optional<draw::DrawResult>*>(shownDraw);
    if (message == WM_KEYDOWN && IsCopyKey(wParam) && shown) {
        // A clipboard that another program keeps open is not worth a failure
        // report: the copy is left undone, as the user sees.
        win32::PutTextOnClipboard(button, draw::SpokenDraw(*shown));
        return 0;
    }
    if (message == WM_NCDESTROY) RemoveControlSubclass(button, &CopyKeysProc, kCopyKeysSubclassId);
    return DefaultSubclassProc(button, message, wParam, lParam);
}

}  // namespace

void CopyDrawOnKeys(HWND button, const std::optional<draw::DrawResult>& shown) {
    if (!SubclassControl(button, &CopyKeysProc, kCopyKeysSubclassId, reinterpret_cast<DWORD_PTR>(&shown)))
        throw std::runtime_error("SetWindowSubclass(Command1) failed");
}

}  // namespace window
