// A function looked up at run time is the one its DLL exports, and a test's
// stand-in takes its place, the missing function's too, until put back: the
// DPI a window is read at follows the stand-ins as on each Windows.
#include <gtest/gtest.h>

#include <windows.h>

#include "win32/Dpi.h"
#include "win32/DynamicCalls.h"
#include "win32/SystemLibrary.h"

namespace {

using win32::dpi::DpiQuery;
namespace calls = win32::calls;

DLL_DIRECTORY_COOKIE WINAPI NoDirectory(PCWSTR) { return nullptr; }
UINT WINAPI WindowAt150Dpi(HWND) { return 150; }
HRESULT WINAPI MonitorAt123Dpi(HMONITOR, int, UINT* x, UINT* y) {
    *x = *y = 123;
    return S_OK;
}

TEST(DynamicCalls, AStandInTakesTheFunctionsPlaceUntilPutBack) {
    const auto exported = reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "AddDllDirectory"));
    EXPECT_EQ(reinterpret_cast<void*>(calls::AddDllDirectory.get()), exported);

    calls::AddDllDirectory.Replace(&NoDirectory);
    EXPECT_EQ(calls::AddDllDirectory.get(), &NoDirectory);
    EXPECT_TRUE(calls::AddDllDirectory);
    calls::AddDllDirectory.Replace(nullptr);  // as on Windows 7 without KB2533623
    EXPECT_FALSE(calls::AddDllDirectory);
    calls::AddDllDirectory.Restore();
    EXPECT_EQ(reinterpret_cast<void*>(calls::AddDllDirectory.get()), exported);
}

// Which Windows the stand-ins make: the way a window's DPI is read, and what
// it reads. Null stands for a Windows without the function.
TEST(DynamicCalls, TheDpiIsReadAsTheStandInsSay) {
    const HWND window =
        CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 10, 10, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    const UINT systemDpi = win32::dpi::SystemDpi();
    const struct {
        calls::GetDpiForWindowType forWindow;
        calls::GetDpiForMonitorType forMonitor;
        DpiQuery query;
        UINT dpi;
    } cases[] = {
        {&WindowAt150Dpi, &MonitorAt123Dpi, DpiQuery::kForWindow, 150},  // Windows 10 1607 on
        {nullptr, &MonitorAt123Dpi, DpiQuery::kForMonitor, 123},         // Windows 8.1
        {nullptr, nullptr, DpiQuery::kSystem, systemDpi},                // Windows 7 and 8
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(static_cast<int>(each.query));
        calls::GetDpiForWindow.Replace(each.forWindow);
        calls::GetDpiForMonitor.Replace(each.forMonitor);
        EXPECT_EQ(win32::dpi::SupportedDpiQuery(), each.query);
        EXPECT_EQ(win32::dpi::WindowDpi(window), each.dpi);
        EXPECT_EQ(win32::dpi::IsSomeMonitorAt(123), each.forMonitor != nullptr || systemDpi == 123);
    }
    calls::GetDpiForMonitor.Restore();
    calls::GetDpiForWindow.Restore();
    // Put back, each is the function its DLL exports again, or none where
    // this Windows has none.
    const auto exported = [](const wchar_t* dll, const char* name) {
        const HMODULE module = win32::LoadSystemLibrary(dll);
        return module ? reinterpret_cast<void*>(GetProcAddress(module, name)) : nullptr;
    };
    EXPECT_EQ(reinterpret_cast<void*>(calls::GetDpiForWindow.get()), exported(L"user32.dll", "GetDpiForWindow"));
    EXPECT_EQ(reinterpret_cast<void*>(calls::GetDpiForMonitor.get()), exported(L"shcore.dll", "GetDpiForMonitor"));
    EXPECT_NE(win32::dpi::WindowDpi(window), 150u);  // no scale Windows offers: 144 is 150 %
    DestroyWindow(window);
}

}  // namespace
