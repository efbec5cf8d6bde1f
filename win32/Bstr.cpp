#include "win32/Bstr.h"

#include <cwchar>

#include "win32/DynamicCalls.h"

// oleaut32 stays loaded for the whole run; what it hands out must go back to it.
namespace win32 {

BSTR AllocateBstr(const wchar_t* text, UINT length) {
    return calls::SysAllocStringLen ? calls::SysAllocStringLen(text, length) : nullptr;
}

BSTR AllocateBstr(const wchar_t* text) {
    return text ? AllocateBstr(text, static_cast<UINT>(std::wcslen(text))) : nullptr;
}

void FreeBstr(BSTR text) {
    if (!text) return;  // nothing to give back, and no reason to load oleaut32
    if (calls::SysFreeString) calls::SysFreeString(text);
}

}  // namespace win32
