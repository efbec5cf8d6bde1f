#pragma once

#include <windows.h>

#include <string>
#include <utility>

namespace win32 {

// The system's text for an error code, without the trailing line break.
std::wstring SystemErrorText(DWORD code);

// The same with any %1 in it filled with `firstInsert`; a text that asks for
// more than that is taken without its inserts.
std::wstring SystemErrorText(DWORD code, const std::wstring& firstInsert);

// Throws draw::Failure naming the failed call and GetLastError's text,
// in UTF-8: "调用 CreateDIBSection 失败：<text>", or "调用 CreateDIBSection 失败"
// when the error is 0. Reach it through Checked below, which clears the error
// first: many calls, GDI's above all, need not set it, and what an earlier
// call left behind is no reason.
[[noreturn]] void ThrowLastError(const char* what);

// Clears the last error, makes the call, and throws naming it when its result
// is zero or null; otherwise passes the result on.
template <class Call>
auto Checked(const char* what, Call&& call) {
    SetLastError(ERROR_SUCCESS);
    auto result = std::forward<Call>(call)();
    if (!result) ThrowLastError(what);
    return result;
}

}  // namespace win32
