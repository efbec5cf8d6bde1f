#pragma once

#include <windows.h>
// After windows.h, which they build on.
#include <oleacc.h>
#include <oleauto.h>

#include <string>

#include "Com.h"

namespace testing_support {

// What an Active Accessibility client, a screen reader for instance, learns
// of a window's client object: asked as the reader asks, through oleacc.
struct AccessibleFacts {
    bool found = false;
    HWND window = nullptr;  // the window the object says it belongs to
    std::wstring name, description;
    RECT location{};  // on the screen
};

inline std::wstring TakeText(BSTR text) {
    std::wstring taken = text ? std::wstring(text, SysStringLen(text)) : std::wstring();
    SysFreeString(text);
    return taken;
}

inline AccessibleFacts AskAccessible(HWND window) {
    AccessibleFacts facts;
    IAccessible* raw = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(&raw))) ||
        !raw)
        return facts;
    const win32::UniqueCom<IAccessible> accessible(raw);
    facts.found = true;
    WindowFromAccessibleObject(accessible.get(), &facts.window);
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    if (accessible->get_accName(self, &text) == S_OK) facts.name = TakeText(text);
    text = nullptr;
    if (accessible->get_accDescription(self, &text) == S_OK) facts.description = TakeText(text);
    LONG x = 0, y = 0, width = 0, height = 0;
    if (SUCCEEDED(accessible->accLocation(&x, &y, &width, &height, self)))
        facts.location = {x, y, x + width, y + height};
    return facts;
}

// Windows 10 1709 and later announce a draw by a UI Automation notification
// while a UI Automation client listens (UiaClientsAreListening, which asks
// the whole session), which only such a client hears; otherwise, and on Wine
// 8, by the draw button's description change, which an Active Accessibility
// hook sees.
inline bool DrawsAreNotified() {
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    HMODULE uia = LoadLibraryW((std::wstring(system) + L"\\UIAutomationCore.dll").c_str());
    using Listening = BOOL(WINAPI*)();
    const auto listening =
        uia ? reinterpret_cast<Listening>(reinterpret_cast<void*>(GetProcAddress(uia, "UiaClientsAreListening")))
            : nullptr;
    const bool notified = uia && GetProcAddress(uia, "UiaRaiseNotificationEvent") && listening && listening();
    if (uia) FreeLibrary(uia);
    return notified;
}

// Description changes of one window's client object, counted as the hook
// delivers them: out of context, while the hooking thread takes its messages.
class DescriptionChanges {
public:
    DescriptionChanges(HWND watched, DWORD processId) {
        watched_ = watched;
        count_ = 0;
        hook_ = SetWinEventHook(EVENT_OBJECT_DESCRIPTIONCHANGE, EVENT_OBJECT_DESCRIPTIONCHANGE, nullptr, &Count,
                                processId, 0, WINEVENT_OUTOFCONTEXT);
    }
    DescriptionChanges(const DescriptionChanges&) = delete;
    DescriptionChanges& operator=(const DescriptionChanges&) = delete;
    ~DescriptionChanges() {
        if (hook_) UnhookWinEvent(hook_);
    }
    bool hooked() const { return hook_ != nullptr; }
    int count() const {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        return count_;
    }

private:
    static void CALLBACK Count(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD, DWORD) {
        if (window == watched_ && object == OBJID_CLIENT && child == CHILDID_SELF) ++count_;
    }
    static inline HWND watched_ = nullptr;
    static inline int count_ = 0;
    HWINEVENTHOOK hook_ = nullptr;
};

}  // namespace testing_support
