// The yardstick for Vantorix's start-up: the least a Win32 program does to
// show a painted window, built the same way. Built with
// MINIMAL_WINDOW_COMMON_CONTROLS, it also carries Vantorix's manifest and
// starts as Form_Initialize does, with InitCommonControlsEx looked up in
// comctl32.dll: the cost that the manifest's comctl32 version 6 adds.
#include <windows.h>

#ifdef MINIMAL_WINDOW_COMMON_CONTROLS
#include "win32/DynamicCalls.h"
#endif

namespace {

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
#ifdef MINIMAL_WINDOW_COMMON_CONTROLS
    const INITCOMMONCONTROLSEX request{sizeof request, 0};
    if (win32::calls::InitCommonControlsEx) win32::calls::InitCommonControlsEx(&request);
#endif
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = CreateSolidBrush(RGB(12, 34, 56));
    windowClass.lpszClassName = L"MinimalWindow";
    RegisterClassW(&windowClass);
    CreateWindowW(L"MinimalWindow", L"Minimal", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 489, 257, 265,
                  133, nullptr, nullptr, instance, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    return 0;
}
