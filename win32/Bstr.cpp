#include "win32/Bstr.h"

#include <cwchar>

#include "win32/SystemLibrary.h"

namespace win32 {

namespace {

using SysAllocStringLenFunction = BSTR(WINAPI*)(const OLECHAR*, UINT);
using SysFreeStringFunction = void(WINAPI*)(BSTR);

// oleaut32 stays loaded for the whole run; what it hands out must go back to it.
template <class Function>
Function Oleaut32Function(const char* name) {
    return SystemFunction<Function>(L"oleaut32.dll", name);
}

}  // namespace

BSTR AllocateBstr(const wchar_t* text, UINT length) {
    static const auto allocate = Oleaut32Function<SysAllocStringLenFunction>("SysAllocStringLen");
    return allocate ? allocate(text, length) : nullptr;
}

BSTR AllocateBstr(const wchar_t* text) {
    return text ? AllocateBstr(text, static_cast<UINT>(std::wcslen(text))) : nullptr;
}

void FreeBstr(BSTR text) {
    if (!text) return;  // nothing to give back, and no reason to load oleaut32
    static const auto free = Oleaut32Function<SysFreeStringFunction>("SysFreeString");
    if (free) free(text);
}

}  // namespace win32
