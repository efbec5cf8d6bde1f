#include "win32/Com.h"

#include "win32/SystemLibrary.h"

namespace win32 {

namespace {

using CoInitializeExFunction = HRESULT(WINAPI*)(void*, DWORD);
using CoUninitializeFunction = void(WINAPI*)();

template <class Function>
Function Ole32Function(const char* name) {
    return SystemFunction<Function>(L"ole32.dll", name);
}

}  // namespace

HRESULT EnterSingleThreadedApartment() {
    static const auto enter = Ole32Function<CoInitializeExFunction>("CoInitializeEx");
    if (!enter) return HRESULT_FROM_WIN32(GetLastError());
    return enter(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
}

void LeaveApartment() {
    // Called only after an apartment was entered: ole32 is loaded, and stays.
    static const auto leave = Ole32Function<CoUninitializeFunction>("CoUninitialize");
    if (leave) leave();
}

}  // namespace win32
