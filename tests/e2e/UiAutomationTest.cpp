// The real Vantorix.exe as a UI Automation client meets it, as Narrator
// does: after a draw, the draw button's Name holds the draw. Runs wherever a
// CUIAutomation is registered: Windows, and Wine from 10 on.
#include <gtest/gtest.h>

#include <windows.h>
// After windows.h, which they build on.
#include <oleauto.h>
#include <unknwn.h>

#include <cstdio>
#include <memory>
#include <string>

#include "tests/e2e/Driver.h"
#include "tests/support/SpokenDrawButton.h"
#include "tests/support/UnderWine.h"
#include "win32/Com.h"
#include "win32/Utf8.h"
#include "window/Layout.h"

// A named namespace, not an anonymous one: with nothing outside this file able
// to derive from an interface declared there and no definition of its pure
// methods, GCC at -O2 and above turns every call on it into __cxa_pure_virtual.
namespace uia_client {

// MinGW-w64's headers lack the UI Automation client. The few interfaces
// called here, declared in the order of Microsoft's UIAutomationClient.h
// (IUIAutomation, IUIAutomationElement): a vtable is called by position, so
// every method before the last one used keeps its place, unused or not.
constexpr CLSID kClsidCuiAutomation = {0xff48dba4, 0x60ef, 0x4201, {0xaa, 0x87, 0x54, 0x10, 0x3e, 0xef, 0x59, 0x4e}};
constexpr IID kIidIuiAutomation = {0x30cbe57d, 0xd9d0, 0x452a, {0xab, 0x13, 0x7a, 0xc5, 0xac, 0x48, 0x25, 0xee}};
constexpr int kNamePropertyId = 30005;  // UIA_NamePropertyId
using UiaHwnd = void*;                  // UIA_HWND

struct IUIAutomationElement : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetFocus() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRuntimeId(void*) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindFirst(int, void*, void*) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindAll(int, void*, void*) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindFirstBuildCache(int, void*, void*, void*) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindAllBuildCache(int, void*, void*, void*) = 0;
    virtual HRESULT STDMETHODCALLTYPE BuildUpdatedCache(void*, void*) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPropertyValue(int propertyId, VARIANT* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPropertyValueEx(int, BOOL, VARIANT*) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCachedPropertyValue(int, VARIANT*) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCachedPropertyValueEx(int, BOOL, VARIANT*) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPatternAs(int, REFIID, void**) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCachedPatternAs(int, REFIID, void**) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPattern(int, IUnknown**) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCachedPattern(int, IUnknown**) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCachedParent(IUIAutomationElement**) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCachedChildren(void*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentProcessId(int*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentControlType(int*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentLocalizedControlType(BSTR*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentName(BSTR* name) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentAcceleratorKey(BSTR*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentAccessKey(BSTR*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentHasKeyboardFocus(BOOL*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentIsKeyboardFocusable(BOOL*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentIsEnabled(BOOL*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentAutomationId(BSTR*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentClassName(BSTR*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentHelpText(BSTR*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentCulture(int*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentIsControlElement(BOOL*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentIsContentElement(BOOL*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentIsPassword(BOOL*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentNativeWindowHandle(UiaHwnd*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentItemType(BSTR*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentIsOffscreen(BOOL*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentOrientation(int*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentFrameworkId(BSTR*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentIsRequiredForForm(BOOL*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentItemStatus(BSTR*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentBoundingRectangle(RECT*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentLabeledBy(IUIAutomationElement**) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentAriaRole(BSTR*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentAriaProperties(BSTR*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentIsDataValidForForm(BOOL*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentControllerFor(void*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentDescribedBy(void*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentFlowsTo(void*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentProviderDescription(BSTR* description) = 0;
};

struct IUIAutomation : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CompareElements(IUIAutomationElement*, IUIAutomationElement*, BOOL*) = 0;
    virtual HRESULT STDMETHODCALLTYPE CompareRuntimeIds(void*, void*, BOOL*) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRootElement(IUIAutomationElement**) = 0;
    virtual HRESULT STDMETHODCALLTYPE ElementFromHandle(UiaHwnd window, IUIAutomationElement** element) = 0;
};

}  // namespace uia_client

namespace {

using e2e::App;
using uia_client::IUIAutomation;
using uia_client::IUIAutomationElement;

template <class Interface>
struct Releaser {
    void operator()(Interface* object) const { object->Release(); }
};
template <class Interface>
using ComPointer = std::unique_ptr<Interface, Releaser<Interface>>;

// A string a getter hands over, freed after the copy; empty where it failed.
template <class Getter>
std::wstring TakeString(Getter get) {
    BSTR text = nullptr;
    if (FAILED(get(&text)) || !text) return {};
    std::wstring copy(text, SysStringLen(text));
    SysFreeString(text);
    return copy;
}

std::string Narrow(const std::wstring& text) { return win32::ToUtf8(text); }

// Where Wine answers E_NOTIMPL, it left the method a stub: said so, not failed.
// Windows implements every method called here, so there each is checked.
bool WineStub(HRESULT result, const char* method) {
    if (!testing_support::UnderWine() || result != E_NOTIMPL) return false;
    std::printf("%s: a stub in this Wine (E_NOTIMPL), not checked\n", method);
    ::testing::Test::RecordProperty(method, "stub in this Wine");
    return true;
}

// The element's Name as a property read by its id, through either method.
template <class Read>
void ExpectNameProperty(const char* method, Read read, const std::wstring& expected) {
    VARIANT value;
    VariantInit(&value);
    const HRESULT result = read(&value);
    if (!WineStub(result, method)) {
        EXPECT_EQ(result, S_OK) << method;
        EXPECT_EQ(value.vt, VT_BSTR) << method;
        if (value.vt == VT_BSTR) {
            EXPECT_EQ(std::wstring(value.bstrVal, SysStringLen(value.bstrVal)), expected) << method;
        }
    }
    VariantClear(&value);
}

TEST(UiAutomation, TheDrawButtonsNameHoldsTheDraw) {
    const win32::ComApartment apartment;  // this client's own
    IUIAutomation* created = nullptr;
    const HRESULT result = CoCreateInstance(uia_client::kClsidCuiAutomation, nullptr, CLSCTX_INPROC_SERVER,
                                            uia_client::kIidIuiAutomation, reinterpret_cast<void**>(&created));
    if (result == REGDB_E_CLASSNOTREG)
        GTEST_SKIP() << "no CUIAutomation is registered here (CoCreateInstance gives 0x80040154)";
    ASSERT_TRUE(SUCCEEDED(result) && created) << "CoCreateInstance(CUIAutomation): 0x" << std::hex << result;
    const ComPointer<IUIAutomation> automation(created);

    App app;
    HWND button = app.Control(window::layout::kCommand1Id);
    ASSERT_NE(button, nullptr);
    app.PressKey(VK_RETURN);
    ASSERT_TRUE(e2e::WaitFor([&] { return !app.BlueText().empty(); }));
    const std::wstring expected = testing_support::SpokenDrawButton(L"开奖", app.RedTexts(), app.BlueText());

    IUIAutomationElement* found = nullptr;
    ASSERT_TRUE(SUCCEEDED(automation->ElementFromHandle(button, &found)) && found);
    const ComPointer<IUIAutomationElement> element(found);
    const std::wstring name = TakeString([&](BSTR* text) { return element->get_CurrentName(text); });
    std::printf("draw button: Name \"%s\"\n", Narrow(name).c_str());
    EXPECT_EQ(name, expected) << "a UI Automation reader would not read the draw";
    // The same name asked by its property id: a method declared out of place
    // above would answer something else.
    constexpr int kName = uia_client::kNamePropertyId;
    ExpectNameProperty(
        "GetCurrentPropertyValueEx",
        [&](VARIANT* value) { return element->GetCurrentPropertyValueEx(kName, FALSE, value); }, expected);
    ExpectNameProperty(
        "GetCurrentPropertyValue", [&](VARIANT* value) { return element->GetCurrentPropertyValue(kName, value); },
        expected);

    BSTR described = nullptr;
    const HRESULT describedResult = element->get_CurrentProviderDescription(&described);
    const std::wstring provider = described ? std::wstring(described, SysStringLen(described)) : std::wstring();
    SysFreeString(described);
    if (!WineStub(describedResult, "CurrentProviderDescription")) {
        std::printf("ProviderDescription \"%s\"\n", Narrow(provider).c_str());
        EXPECT_EQ(describedResult, S_OK);
        EXPECT_FALSE(provider.empty()) << "no provider described: the element came from no proxy or provider";
    }
}

}  // namespace
