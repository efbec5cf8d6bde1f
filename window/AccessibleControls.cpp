#include "window/AccessibleControls.h"

#include <oleacc.h>

#include <new>
#include <utility>

#include "draw/DrawTexts.h"
#include "win32/Bstr.h"
#include "win32/Com.h"
#include "win32/DynamicCalls.h"
#include "win32/Handles.h"
#include "window/CallbackBarrier.h"
#include "window/CommonControls.h"
#include "window/Layout.h"
#include "window/PostedMessages.h"

namespace window {

namespace {

constexpr UINT_PTR kAccessibleSubclassId = 1;

// oleacc is not a KnownDLL, and only accessibility clients need it: loaded
// from the system folder when the first one asks, and kept for the run
// (win32/DynamicCalls.h).
using win32::calls::CreateStdAccessibleObject;
using win32::calls::LresultFromObject;

// IAccessible's type information, which describes its dual interface, from
// the type library in oleacc.dll: the module of the functions above, by its
// full path. LoadTypeLibEx with REGKIND_NONE only loads it: LoadTypeLib also
// registers it, a write to the registry (their documentation).
HRESULT TypeInfoFromOleacc(ITypeInfo** info) {
    using win32::calls::LoadTypeLibEx;
    const HMODULE module = win32::calls::oleacc.Module();
    wchar_t path[MAX_PATH] = {};
    const DWORD length = module ? GetModuleFileNameW(module, path, MAX_PATH) : 0;
    if (!LoadTypeLibEx || length == 0 || length >= MAX_PATH) return TYPE_E_CANTLOADLIBRARY;
    ITypeLib* library = nullptr;
    const HRESULT loaded = LoadTypeLibEx(path, REGKIND_NONE, &library);
    if (FAILED(loaded)) return loaded;
    const win32::UniqueCom<ITypeLib> owned(library);
    return owned->GetTypeInfoOfGuid(__uuidof(IAccessible), info);
}

// Answers given that no client has called yet. A client that asks with
// WM_GETOBJECT and never collects the answer (ObjectFromLresult) leaves it
// held for good, with the global atom that names it: the desktop's atom
// table, which every program on it shares, would fill. A Static answers
// with 0 and costs nothing; past this many answers waiting from the last
// few seconds the controls do the same, and the client makes the system's
// own object for the control. An older answer no longer holds a place, so
// that no client can switch the names off for the run; the price is that
// one that never collects leaks this many answers per period, not one per
// request. A called answer gives its place back at once.
constexpr int kMostUncalledAnswers = 16;
constexpr ULONGLONG kUncalledAnswerPeriodMs = 5000;

// Who holds each place, and since when; null for a free place.
struct UncalledAnswer {
    const void* answer = nullptr;
    ULONGLONG since = 0;
};
UncalledAnswer uncalledAnswers[kMostUncalledAnswers];

UncalledAnswer* FreePlace() {
    const ULONGLONG now = GetTickCount64();
    for (UncalledAnswer& place : uncalledAnswers)
        if (!place.answer || now - place.since >= kUncalledAnswerPeriodMs) return &place;
    return nullptr;
}

bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

HRESULT CopyOut(const std::wstring& text, BSTR* out) {
    if (!out) return E_POINTER;
    *out = win32::AllocateBstr(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

// Answers a call that needs memory; no exception leaves a COM method.
template <class Call>
HRESULT Guarded(Call call) noexcept {
    try {
        return call();
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

// The row of balls on the screen: where the draw that the button makes shows.
RECT BallsOnScreen(HWND form) {
    RECT row{};
    const auto add = [&](int id) {
        RECT field{};
        if (GetWindowRect(GetDlgItem(form, id), &field)) UnionRect(&row, &row, &field);
    };
    for (int k = 0; k < layout::kRedFieldCount; ++k) add(layout::kLabel1FirstId + k);
    add(layout::kLabel2Id);
    return row;
}

bool IsDrawButton(HWND control) { return GetDlgCtrlID(control) == layout::kCommand1Id; }

// "红球 1：05" for Label1(0) while it shows 05, "蓝球" for Label2 before a
// draw; false for a control that keeps the system's name.
bool FieldName(HWND control, const std::optional<draw::DrawResult>& shown, std::wstring& name) {
    const int id = GetDlgCtrlID(control);
    if (id >= layout::kLabel1FirstId && id < layout::kLabel1FirstId + layout::kRedFieldCount) {
        name = draw::RedFieldName(id - layout::kLabel1FirstId, shown);
        return true;
    }
    if (id == layout::kLabel2Id) {
        name = draw::BlueFieldName(shown);
        return true;
    }
    return false;
}

// The system's accessible object for a control, with the name, description
// and location that the window gives it instead; everything else as it was.
class AccessibleControl final : public IAccessible, public IOleWindow {
public:
    AccessibleControl(HWND control, const std::optional<draw::DrawResult>& shown,
                      win32::UniqueCom<IAccessible> standard, UncalledAnswer& place)
        : control_(control), shown_(shown), standard_(std::move(standard)), place_(&place) {
        place = {this, GetTickCount64()};
    }
    AccessibleControl(const AccessibleControl&) = delete;
    AccessibleControl& operator=(const AccessibleControl&) = delete;

    // IUnknown. Only the window's one thread calls: the object lives in its
    // single-threaded apartment.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible))
            *out = static_cast<IAccessible*>(this);
        else if (iid == __uuidof(IOleWindow))  // WindowFromAccessibleObject asks for the window
            *out = static_cast<IOleWindow*>(this);
        else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    // IDispatch: IAccessible is a dual interface. Late-bound clients reach
    // this object's own methods through the standard object's type
    // information, invoked on this object.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        Called();
        if (!count) return E_POINTER;
        *count = 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        if (!info) return E_POINTER;
        *info = nullptr;
        if (index != 0) return DISP_E_BADINDEX;
        // The standard object describes itself where it can; Wine's does not.
        if (SUCCEEDED(Standard()->GetTypeInfo(0, locale, info)) && *info) return S_OK;
        return TypeInfoFromOleacc(info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override {
        if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
        ITypeInfo* info = nullptr;
        const HRESULT found = GetTypeInfo(0, locale, &info);
        if (FAILED(found)) return found;
        const win32::UniqueCom<ITypeInfo> owned(info);
        return owned->GetIDsOfNames(names, count, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* parameters,
                                     VARIANT* result, EXCEPINFO* exception, UINT* badArgument) override {
        if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
        ITypeInfo* info = nullptr;
        const HRESULT found = GetTypeInfo(0, locale, &info);
        if (FAILED(found)) return found;
        const win32::UniqueCom<ITypeInfo> owned(info);
        return owned->Invoke(static_cast<IAccessible*>(this), id, flags, parameters, result, exception, badArgument);
    }

    // IAccessible: the two changed properties.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        Called();
        return Guarded([&] {
            std::wstring fieldName;
            if (IsSelf(child) && FieldName(control_, shown_, fieldName)) return CopyOut(fieldName, name);
            if (IsSelf(child) && IsDrawButton(control_) && shown_) return DrawButtonName(child, name);
            return Standard()->get_accName(child, name);
        });
    }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override {
        // The button lies below the client area; focus rectangles and
        // magnifiers follow it to the balls instead, where its draws show.
        if (!IsSelf(child) || !IsDrawButton(control_)) return Standard()->accLocation(left, top, width, height, child);
        if (!left || !top || !width || !height) return E_POINTER;
        const RECT row = BallsOnScreen(GetParent(control_));
        if (IsRectEmpty(&row)) return Standard()->accLocation(left, top, width, height, child);
        *left = row.left;
        *top = row.top;
        *width = row.right - row.left;
        *height = row.bottom - row.top;
        return S_OK;
    }

    // IAccessible: the rest as the system answers it.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return Standard()->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override { return Standard()->get_accChildCount(count); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        return Standard()->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return Standard()->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return Standard()->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return Standard()->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        return Standard()->get_accDescription(child, description);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return Standard()->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
        return Standard()->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return Standard()->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override { return Standard()->get_accFocus(focus); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        return Standard()->get_accSelection(selection);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return Standard()->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
        return Standard()->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
        return Standard()->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override {
        return Standard()->accHitTest(x, y, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return Standard()->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return Standard()->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return Standard()->put_accValue(child, value);
    }

    // IOleWindow
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
        Called();
        if (!window) return E_POINTER;
        *window = control_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

private:
    ~AccessibleControl() { Called(); }  // Release alone ends it

    // The first call of a client (or the end) makes this answer a collected one.
    // A place taken over since by a newer answer is that one's.
    void Called() {
        if (place_ && place_->answer == this) *place_ = {};
        place_ = nullptr;
    }
    IAccessible* Standard() {
        Called();
        return standard_.get();
    }

    // The caption as the system names it, then the draw it made: the name
    // whose change announces each draw, and what a reader says on focus.
    HRESULT DrawButtonName(VARIANT child, BSTR* name) {
        HRESULT result = Standard()->get_accName(child, name);
        if (FAILED(result) || !name) return result;
        const win32::UniqueBstr caption(*name);
        *name = nullptr;
        return CopyOut(draw::DrawButtonName(caption ? caption.get() : L"", shown_), name);
    }

    HWND control_;
    const std::optional<draw::DrawResult>& shown_;  // the window's, which outlives its controls
    win32::UniqueCom<IAccessible> standard_;
    ULONG references_ = 1;
    UncalledAnswer* place_;
};

// A native accessible object for the control, or 0 to let the system give
// its own (how WM_GETOBJECT is answered by an Active Accessibility server).
LRESULT AccessibleObjectFor(HWND control, const AccessibleWindow& window, WPARAM flags) noexcept {
    // LresultFromObject marshals the object: the thread must be in COM.
    if (!window.apartment.Enter()) return 0;
    if (!CreateStdAccessibleObject || !LresultFromObject) return 0;
    UncalledAnswer* const place = FreePlace();
    if (!place) return 0;
    IAccessible* standard = nullptr;
    if (FAILED(CreateStdAccessibleObject(control, OBJID_CLIENT, __uuidof(IAccessible),
                                         reinterpret_cast<void**>(&standard))))
        return 0;
    win32::UniqueCom<IAccessible> owned(standard);
    auto* accessible = new (std::nothrow) AccessibleControl(control, window.shown, std::move(owned), *place);
    if (!accessible) return 0;
    // LresultFromObject takes its own reference, or gives a negative error.
    const LRESULT result = LresultFromObject(__uuidof(IAccessible), flags, static_cast<IAccessible*>(accessible));
    accessible->Release();
    return result > 0 ? result : 0;
}

LRESULT CALLBACK AccessibleControlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                       DWORD_PTR accessibleWindow) {
    return Guard(LRESULT{0}, [&] {
        if (IsForeignCreateOrDestroy(message)) return LRESULT{0};
        const auto& window = *reinterpret_cast<const AccessibleWindow*>(accessibleWindow);
        // The object id comes as a 32-bit value in lParam.
        if (message == WM_GETOBJECT && static_cast<DWORD>(lParam) == static_cast<DWORD>(OBJID_CLIENT)) {
            if (const LRESULT object = AccessibleObjectFor(control, window, wParam)) return object;
        }
        // A subclass is removed before its window is gone (SetWindowSubclass's documentation).
        if (message == WM_NCDESTROY) RemoveControlSubclass(control, &AccessibleControlProc, kAccessibleSubclassId);
        return DefaultSubclassProc(control, message, wParam, lParam);
    });
}

}  // namespace

void AnswerAccessibilityClients(HWND control, const AccessibleWindow& window) {
    // Where it cannot be subclassed, the control is left as the system has it.
    SubclassControl(control, &AccessibleControlProc, kAccessibleSubclassId, reinterpret_cast<DWORD_PTR>(&window));
}

}  // namespace window
