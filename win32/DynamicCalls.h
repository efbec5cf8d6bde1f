#pragma once

#include <windows.h>
// After windows.h, which they build on.
#include <commctrl.h>
#include <oleacc.h>
#include <oleauto.h>

#include <atomic>

// Every function the program looks up at run time instead of importing it:
// newer than Windows 7 SP1, or in a DLL that is loaded only when first needed
// (oleacc, ole32, oleaut32, shcore, comctl32). One line each below. A function
// is looked up on its first use and kept; its DLL is loaded then, through
// LoadSystemLibrary, and stays for the run.
namespace win32::calls {

// A DLL that functions are looked up in, loaded on the first look-up.
class Library {
public:
    enum class Kind {
        kLoaded,  // from the system folder by LoadSystemLibrary
        kAlways,  // in every process from its start; LoadSystemLibrary itself asks it
    };
    constexpr Library(const wchar_t* name, Kind kind) : name_(name), kind_(kind) {}
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    // The module, or null with the last error set. Loaded once: comctl32's
    // functions all come from the copy the activation context gave first.
    HMODULE Module() const;

private:
    const wchar_t* name_;
    Kind kind_;
    mutable std::atomic<HMODULE> module_{nullptr};
    mutable std::atomic<bool> loaded_{false};
};

// The address of `name` in `library`, looked up once into `address`/`done`.
void* Resolve(const Library& library, const char* name, std::atomic<void*>& address, std::atomic<bool>& done);

// One looked-up function: null where this Windows lacks it (test it before
// the call), else called like the function itself.
template <class Function>
class Call {
public:
    constexpr Call(const Library& library, const char* name) : library_(library), name_(name) {}
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

    Function get() const {
        if (replaced_) return standIn_;
        return reinterpret_cast<Function>(Resolve(library_, name_, address_, done_));
    }
    explicit operator bool() const { return get() != nullptr; }
    template <class... Arguments>
    decltype(auto) operator()(Arguments... arguments) const {
        return get()(arguments...);
    }

    // The one seam for tests: `standIn` in place of the system's function
    // (null: as on a Windows without it) until Restore. Set on the thread
    // that uses it, before it does.
    void Replace(Function standIn) {
        standIn_ = standIn;
        replaced_ = true;
    }
    void Restore() {
        standIn_ = nullptr;
        replaced_ = false;
    }

private:
    const Library& library_;
    const char* name_;
    mutable std::atomic<void*> address_{nullptr};
    mutable std::atomic<bool> done_{false};
    Function standIn_ = nullptr;
    bool replaced_ = false;
};

inline constinit Library kernel32{L"kernel32.dll", Library::Kind::kAlways};
inline constinit Library user32{L"user32.dll", Library::Kind::kLoaded};  // imported: already loaded
inline constinit Library shcore{L"shcore.dll", Library::Kind::kLoaded};
inline constinit Library ole32{L"ole32.dll", Library::Kind::kLoaded};
inline constinit Library oleaut32{L"oleaut32.dll", Library::Kind::kLoaded};
inline constinit Library oleacc{L"oleacc.dll", Library::Kind::kLoaded};
// The manifest's dependency on version 6 decides which comctl32.dll loads: the
// activation context redirects the name to the side-by-side assembly before
// any folder is searched.
inline constinit Library comctl32{L"comctl32.dll", Library::Kind::kLoaded};

// Signatures that MinGW's headers hide for a Windows 7 target (_WIN32_WINNT
// 0x0601), written out as the SDK declares them; DPI_AWARENESS_CONTEXT is a
// HANDLE, DPI_AWARENESS, MONITOR_DPI_TYPE and PROCESS_DPI_AWARENESS are enums
// passed as int.
using GetDpiForWindowType = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiType = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
using GetSystemMetricsForDpiType = int(WINAPI*)(int, UINT);
using SystemParametersInfoForDpiType = BOOL(WINAPI*)(UINT, UINT, void*, UINT, UINT);
using GetThreadDpiAwarenessContextType = HANDLE(WINAPI*)();
using GetAwarenessFromDpiAwarenessContextType = int(WINAPI*)(HANDLE);
using AreDpiAwarenessContextsEqualType = BOOL(WINAPI*)(HANDLE, HANDLE);
using GetDpiForMonitorType = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
using GetProcessDpiAwarenessType = HRESULT(WINAPI*)(HANDLE, int*);

// Windows 8, or 7 with KB2533623.
inline constinit Call<decltype(&::AddDllDirectory)> AddDllDirectory{kernel32, "AddDllDirectory"};
inline constinit Call<decltype(&::SetDefaultDllDirectories)> SetDefaultDllDirectories{kernel32,
                                                                                      "SetDefaultDllDirectories"};
// Windows 10 1607 on (the per-monitor (v2) context from 1703 on).
inline constinit Call<GetDpiForWindowType> GetDpiForWindow{user32, "GetDpiForWindow"};
inline constinit Call<AdjustWindowRectExForDpiType> AdjustWindowRectExForDpi{user32, "AdjustWindowRectExForDpi"};
inline constinit Call<GetSystemMetricsForDpiType> GetSystemMetricsForDpi{user32, "GetSystemMetricsForDpi"};
inline constinit Call<SystemParametersInfoForDpiType> SystemParametersInfoForDpi{user32, "SystemParametersInfoForDpi"};
inline constinit Call<GetThreadDpiAwarenessContextType> GetThreadDpiAwarenessContext{user32,
                                                                                     "GetThreadDpiAwarenessContext"};
inline constinit Call<GetAwarenessFromDpiAwarenessContextType> GetAwarenessFromDpiAwarenessContext{
    user32, "GetAwarenessFromDpiAwarenessContext"};
inline constinit Call<AreDpiAwarenessContextsEqualType> AreDpiAwarenessContextsEqual{user32,
                                                                                     "AreDpiAwarenessContextsEqual"};
// Windows 8.1 on.
inline constinit Call<GetDpiForMonitorType> GetDpiForMonitor{shcore, "GetDpiForMonitor"};
inline constinit Call<GetProcessDpiAwarenessType> GetProcessDpiAwareness{shcore, "GetProcessDpiAwareness"};
// Only where an accessibility client asks.
inline constinit Call<decltype(&::CoInitializeEx)> CoInitializeEx{ole32, "CoInitializeEx"};
inline constinit Call<decltype(&::CoUninitialize)> CoUninitialize{ole32, "CoUninitialize"};
inline constinit Call<decltype(&::SysAllocStringLen)> SysAllocStringLen{oleaut32, "SysAllocStringLen"};
inline constinit Call<decltype(&::SysFreeString)> SysFreeString{oleaut32, "SysFreeString"};
inline constinit Call<decltype(&::LoadTypeLibEx)> LoadTypeLibEx{oleaut32, "LoadTypeLibEx"};
inline constinit Call<decltype(&::CreateStdAccessibleObject)> CreateStdAccessibleObject{oleacc,
                                                                                        "CreateStdAccessibleObject"};
inline constinit Call<decltype(&::LresultFromObject)> LresultFromObject{oleacc, "LresultFromObject"};
// comctl32 version 6 from the activation context; the subclass functions
// since version 5.8 (SetWindowSubclass's documentation).
inline constinit Call<decltype(&::InitCommonControlsEx)> InitCommonControlsEx{comctl32, "InitCommonControlsEx"};
inline constinit Call<decltype(&::SetWindowSubclass)> SetWindowSubclass{comctl32, "SetWindowSubclass"};
inline constinit Call<decltype(&::DefSubclassProc)> DefSubclassProc{comctl32, "DefSubclassProc"};
inline constinit Call<decltype(&::RemoveWindowSubclass)> RemoveWindowSubclass{comctl32, "RemoveWindowSubclass"};

}  // namespace win32::calls
