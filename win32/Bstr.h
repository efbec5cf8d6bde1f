#pragma once

#include <windows.h>
// After windows.h, which it builds on.
#include <wtypes.h>

// COM strings, allocated and freed by oleaut32. Only accessibility clients are
// handed them, so oleaut32 (with ole32 under it) loads on the first one, not
// at start. Free every string with FreeBstr.
namespace win32 {

// A copy of `length` characters of `text`, or null where memory or oleaut32 is missing.
BSTR AllocateBstr(const wchar_t* text, UINT length);
// A copy of the zero-terminated `text`, or null likewise.
BSTR AllocateBstr(const wchar_t* text);
void FreeBstr(BSTR text);

}  // namespace win32
