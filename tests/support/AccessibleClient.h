#pragma once

#include <windows.h>
// After windows.h, which they build on.
#include <oleacc.h>
#include <oleauto.h>

#include <map>
#include <string>
#include <utility>

#include "win32/Com.h"

namespace testing_support {

// What an Active Accessibility client, a screen reader for instance, learns
// of a window's client object: asked as the reader asks, through oleacc.
struct AccessibleFacts {
    bool found = false;
    HWND window = nullptr;  // the window the object says it belongs to
    std::wstring name, description;
    RECT location{};  // on the screen
    // The name as a late-bound client (a script) reads it: the property's id
    // looked up by its name, then IDispatch::Invoke; empty where that failed.
    std::wstring nameByInvoke;
    HRESULT invoked = E_FAIL;
};

inline std::wstring TakeText(BSTR text) {
    std::wstring taken = text ? std::wstring(text, SysStringLen(text)) : std::wstring();
    SysFreeString(text);
    return taken;
}

// accName through IDispatch, as a script reads it: its id by name, then Invoke.
inline HRESULT NameByInvoke(IDispatch& object, std::wstring& name) {
    wchar_t property[] = L"accName";
    LPOLESTR names[] = {property};
    DISPID id = DISPID_UNKNOWN;
    HRESULT result = object.GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(result)) return result;
    if (id != DISPID_ACC_NAME) return DISP_E_MEMBERNOTFOUND;
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    DISPPARAMS parameters{&self, nullptr, 1, 0};
    VARIANT value{};
    result =
        object.Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &parameters, &value, nullptr, nullptr);
    if (SUCCEEDED(result) && value.vt == VT_BSTR) {
        name = TakeText(value.bstrVal);
        value.vt = VT_EMPTY;
    }
    VariantClear(&value);
    return result;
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
    facts.invoked = NameByInvoke(*accessible, facts.nameByInvoke);
    return facts;
}

// EVENT_OBJECT_LIVEREGIONCHANGED of Windows 8 (WinUser.h), which a Windows 7
// target hides; readers speak a live region's name on it.
constexpr DWORD kLiveRegionChanged = 0x8019;

// The object events of one window, counted by kind and child as the hook
// delivers them: out of context, while the hooking thread takes its messages,
// in the order each thread raised them. All a screen reader may speak a
// draw from: name, description and live region changes among them.
class ObjectEvents {
public:
    ObjectEvents(HWND watched, DWORD processId) {
        watched_ = watched;
        counts_.clear();
        hook_ = SetWinEventHook(EVENT_OBJECT_CREATE, EVENT_OBJECT_END, nullptr, &Count, processId, 0,
                                WINEVENT_OUTOFCONTEXT);
    }
    ObjectEvents(const ObjectEvents&) = delete;
    ObjectEvents& operator=(const ObjectEvents&) = delete;
    ~ObjectEvents() {
        if (hook_) UnhookWinEvent(hook_);
    }
    bool hooked() const { return hook_ != nullptr; }

    // Of the window's client object itself, or of one of its children.
    int count(DWORD event, LONG child = CHILDID_SELF) const {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        const auto found = counts_.find({event, child});
        return found == counts_.end() ? 0 : found->second;
    }

private:
    static void CALLBACK Count(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD) {
        if (window == watched_ && object == OBJID_CLIENT) ++counts_[{event, child}];
    }
    static inline HWND watched_ = nullptr;
    static inline std::map<std::pair<DWORD, LONG>, int> counts_;
    HWINEVENTHOOK hook_ = nullptr;
};

}  // namespace testing_support
