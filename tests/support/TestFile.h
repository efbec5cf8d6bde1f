#pragma once

// Where a test finds the programs and files it needs: in the folder named by
// VANTORIX_TEST_FILES if it is set, else beside the running test program, as in
// the test bundle (windows-tests/), which runs wherever it is copied. The build
// tree's ctest entries name the build's copy of that folder.
#include <cstdlib>
#include <filesystem>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace testing_support {

inline std::filesystem::path TestFilesFolder() {
#ifdef _WIN32
    std::wstring buffer(32768, L'\0');
    const DWORD length = GetEnvironmentVariableW(L"VANTORIX_TEST_FILES", buffer.data(), 32768);
    if (length > 0 && length < 32768) return buffer.substr(0, length);
    const DWORD program = GetModuleFileNameW(nullptr, buffer.data(), 32768);
    return std::filesystem::path(buffer.substr(0, program)).parent_path();
#else
    const char* folder = std::getenv("VANTORIX_TEST_FILES");
    if (folder && *folder) return folder;
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
#endif
}

// A file of the test files' folder by name, e.g. TestFile(L"Vantorix.exe").
inline std::filesystem::path TestFile(const std::wstring& name) { return TestFilesFolder() / name; }

}  // namespace testing_support
