#include "DrawAnnouncement.h"

#include <oleauto.h>
#include <uiautomationcore.h>

#include "Com.h"
#include "Handles.h"

namespace window {

namespace {

// From UIAutomationCoreApi.h of Windows 10 1709, which MinGW lacks.
constexpr int kNotificationKindActionCompleted = 2;
constexpr int kNotificationProcessingMostRecent = 3;  // a quicker draw replaces one not yet read
constexpr wchar_t kDrawActivity[] = L"Vantorix.Draw";

using HostProviderFromHwndFunction = HRESULT(WINAPI*)(HWND, IRawElementProviderSimple**);
using RaiseNotificationEventFunction = HRESULT(WINAPI*)(IRawElementProviderSimple*, int, int, BSTR, BSTR);

// The module stays loaded for the whole run, like comctl32.
struct UiAutomation {
    HostProviderFromHwndFunction hostProvider = nullptr;
    RaiseNotificationEventFunction raiseNotification = nullptr;
};

template <class Function>
Function Lookup(HMODULE module, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

UiAutomation LoadUiAutomation() {
    // By its full path: the system's own copy, on every Windows from 7 on.
    UiAutomation uia;
    wchar_t system[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return uia;
    const HMODULE module = LoadLibraryW((std::wstring(system, length) + L"\\UIAutomationCore.dll").c_str());
    if (!module) return uia;
    uia.hostProvider = Lookup<HostProviderFromHwndFunction>(module, "UiaHostProviderFromHwnd");
    uia.raiseNotification = Lookup<RaiseNotificationEventFunction>(module, "UiaRaiseNotificationEvent");
    return uia;
}

bool RaiseNotification(HWND button, const std::wstring& text) {
    static const UiAutomation uia = LoadUiAutomation();
    if (!uia.hostProvider || !uia.raiseNotification) return false;
    IRawElementProviderSimple* provider = nullptr;
    if (FAILED(uia.hostProvider(button, &provider)) || !provider) return false;
    const win32::UniqueCom<IRawElementProviderSimple> owned(provider);
    const BSTR display = SysAllocString(text.c_str());
    const BSTR activity = SysAllocString(kDrawActivity);
    const HRESULT result = display && activity
                               ? uia.raiseNotification(provider, kNotificationKindActionCompleted,
                                                       kNotificationProcessingMostRecent, display, activity)
                               : E_OUTOFMEMORY;
    SysFreeString(display);
    SysFreeString(activity);
    return SUCCEEDED(result);
}

}  // namespace

void AnnounceDraw(HWND button, const std::wstring& spokenDraw) {
    if (RaiseNotification(button, spokenDraw)) return;
    NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, button, OBJID_CLIENT, CHILDID_SELF);
}

}  // namespace window
