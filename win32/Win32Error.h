#pragma once

#include <windows.h>

#include <string>

namespace win32 {

// The system's text for an error code, without the trailing line break.
std::wstring SystemErrorText(DWORD code);

// The same with any %1 in it filled with `firstInsert`; a text that asks for
// more than that is taken without its inserts.
std::wstring SystemErrorText(DWORD code, const std::wstring& firstInsert);

// Throws std::runtime_error naming the failed call and GetLastError's text,
// in UTF-8: "调用 CreateDIBSection 失败：<text>", or "调用 CreateDIBSection 失败"
// when the error is 0. Callers clear the error before a call whose failure they report
// (SetLastError(ERROR_SUCCESS)): many calls, GDI's above all, need not set it,
// and what an earlier call left behind is no reason.
[[noreturn]] void ThrowLastError(const char* what);

std::string ToUtf8(const std::wstring& text);
std::wstring FromUtf8(const std::string& text);

}  // namespace win32
