#pragma once

namespace win32 {

// The title of every message box the program shows.
constexpr wchar_t kProgramName[] = L"Vantorix";

}  // namespace win32
