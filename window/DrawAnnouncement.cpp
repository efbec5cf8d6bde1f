#include "DrawAnnouncement.h"

#include <oleauto.h>
#include <uiautomationcore.h>

#include "Com.h"
#include "Handles.h"
#include "SystemLibrary.h"

namespace window {

namespace {

// From UIAutomationCoreApi.h of Windows 10 1709, which MinGW lacks.
constexpr int kNotificationKindActionCompleted = 2;
constexpr int kNotificationProcessingMostRecent = 3;  // a quicker draw replaces one not yet read
constexpr wchar_t kDrawActivity[] = L"Vantorix.Draw";

using HostProviderFromHwndFunction = HRESULT(WINAPI*)(HWND, IRawElementProviderSimple**);
using RaiseNotificationEventFunction = HRESULT(WINAPI*)(IRawElementProviderSimple*, int, int, BSTR, BSTR);
using ClientsAreListeningFunction = BOOL(WINAPI*)();

// The module stays loaded for the whole run, like comctl32.
struct UiAutomation {
    HostProviderFromHwndFunction hostProvider = nullptr;
    RaiseNotificationEventFunction raiseNotification = nullptr;
    ClientsAreListeningFunction clientsAreListening = nullptr;
};

UiAutomation LoadUiAutomation() {
    UiAutomation uia;
    const HMODULE module = win32::LoadSystemLibrary(L"UIAutomationCore.dll");
    uia.hostProvider = win32::LookUp<HostProviderFromHwndFunction>(module, "UiaHostProviderFromHwnd");
    uia.raiseNotification = win32::LookUp<RaiseNotificationEventFunction>(module, "UiaRaiseNotificationEvent");
    uia.clientsAreListening = win32::LookUp<ClientsAreListeningFunction>(module, "UiaClientsAreListening");
    return uia;
}

const UiAutomation& Uia() {
    static const UiAutomation uia = LoadUiAutomation();
    return uia;
}

// UiaClientsAreListening tells whether any UI Automation client subscribes to
// events; the documentation checks it before raising one.
bool NotificationWouldBeHeard() {
    const UiAutomation& uia = Uia();
    return uia.hostProvider && uia.raiseNotification && uia.clientsAreListening && uia.clientsAreListening();
}

bool RaiseNotification(HWND button, const std::wstring& text) {
    const UiAutomation& uia = Uia();
    IRawElementProviderSimple* provider = nullptr;
    if (FAILED(uia.hostProvider(button, &provider)) || !provider) return false;
    const win32::UniqueCom<IRawElementProviderSimple> owned(provider);
    const win32::UniqueBstr display(win32::AllocateBstr(text.c_str()));
    const win32::UniqueBstr activity(win32::AllocateBstr(kDrawActivity));
    const HRESULT result = display && activity
                               ? uia.raiseNotification(provider, kNotificationKindActionCompleted,
                                                       kNotificationProcessingMostRecent, display.get(), activity.get())
                               : E_OUTOFMEMORY;
    return SUCCEEDED(result);
}

}  // namespace

Announcement AnnounceDraw(HWND button, const std::wstring& spokenDraw) {
    // A UI Automation client that hears the notification may also hear the
    // description change through its MSAA proxy: where a notification was
    // raised, it is the only announcement; where raising it failed, nobody
    // heard it, and the description change stands in.
    if (NotificationWouldBeHeard() && RaiseNotification(button, spokenDraw)) return Announcement::kNotified;
    NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, button, OBJID_CLIENT, CHILDID_SELF);
    return Announcement::kDescribed;
}

}  // namespace window
