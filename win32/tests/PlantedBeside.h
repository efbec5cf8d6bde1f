#pragma once

#include <windows.h>

#include <string>

#include "tests/support/TestFile.h"

namespace win32_tests {

// The stand-in DLL (tests/e2e/planted/) copied beside this test program under
// `fileName`, where a download's neighbour would stand; removed with its
// marker, which the stand-in leaves when anything loads it.
class PlantedBeside {
public:
    explicit PlantedBeside(const wchar_t* fileName) {
        wchar_t program[MAX_PATH] = {};
        const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
        const std::wstring path(program, length);
        dll_ = path.substr(0, path.find_last_of(L'\\') + 1) + fileName;
        DeleteFileW(Marker().c_str());
        copied_ = CopyFileW(testing_support::TestFile(L"planted.dll").c_str(), dll_.c_str(), FALSE) != 0;
    }
    PlantedBeside(const PlantedBeside&) = delete;
    PlantedBeside& operator=(const PlantedBeside&) = delete;
    ~PlantedBeside() {
        DeleteFileW(dll_.c_str());
        DeleteFileW(Marker().c_str());
    }

    bool copied() const { return copied_; }
    bool WasLoaded() const { return GetFileAttributesW(Marker().c_str()) != INVALID_FILE_ATTRIBUTES; }

private:
    std::wstring Marker() const { return dll_ + L".loaded"; }
    std::wstring dll_;
    bool copied_ = false;
};

}  // namespace win32_tests
