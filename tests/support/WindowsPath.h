#pragma once

#include <string>

namespace testing_support {

// A Windows path for one that the build gave in Unix form: under Wine the
// Unix root is drive Z:.
inline std::wstring WindowsPath(const std::string& path) {
    std::wstring result = !path.empty() && path[0] == '/' ? L"Z:" : L"";
    for (char c : path) result += c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(c));
    return result;
}

}  // namespace testing_support
