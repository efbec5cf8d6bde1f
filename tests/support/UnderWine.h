#pragma once

#include <windows.h>

namespace testing_support {

// Wine's ntdll exports wine_get_version; Windows' does not. For probes and
// settings that only Wine has, and for checks that only Windows can answer.
inline bool UnderWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

}  // namespace testing_support
