#include "win32/Com.h"

#include "win32/DynamicCalls.h"

namespace win32 {

HRESULT EnterSingleThreadedApartment() {
    if (!calls::CoInitializeEx) return HRESULT_FROM_WIN32(GetLastError());
    return calls::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
}

void LeaveApartment() {
    // Called only after an apartment was entered: ole32 is loaded, and stays.
    if (calls::CoUninitialize) calls::CoUninitialize();
}

}  // namespace win32
