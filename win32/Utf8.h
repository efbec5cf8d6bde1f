#pragma once

#include <windows.h>

#include <string>

// Conversions between the program's UTF-16 texts and UTF-8 (exception texts, files).
namespace win32 {

std::string ToUtf8(const std::wstring& text);
std::wstring FromUtf8(const std::string& text);

}  // namespace win32
