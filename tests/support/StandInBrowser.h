#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tests/support/TestFile.h"
#include "win32/Handles.h"
#include "win32/Utf8.h"
#include "win32/Win32Error.h"

// The stand-in browser of the help tests: where it is put, and what it logged.
namespace testing_support {

// Makes folder and folder + "\Internet Explorer" where they are missing; the
// path of the browser there, IEXPLORE.EXE.
inline std::wstring MakeBrowserFolder(const std::wstring& folder) {
    CreateDirectoryW(folder.c_str(), nullptr);
    CreateDirectoryW((folder + L"\\Internet Explorer").c_str(), nullptr);
    return folder + L"\\Internet Explorer\\IEXPLORE.EXE";
}

// Copies the stand-in (stand_in_browser.exe, a test file) to folder + "\Internet Explorer\IEXPLORE.EXE".
inline bool PlaceStandInBrowser(const std::wstring& folder) {
    return CopyFileW(TestFile(L"stand_in_browser.exe").c_str(), MakeBrowserFolder(folder).c_str(), FALSE);
}

// One command line per start, as the stand-in wrote them to its log.
inline std::vector<std::wstring> BrowserStarts(const std::wstring& log) {
    std::string content;
    const HANDLE file =
        CreateFileW(log.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        const win32::UniqueHandle owner(file);
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got) content.append(buffer, got);
    }
    std::vector<std::wstring> lines;
    for (size_t start = 0, end; (end = content.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(win32::FromUtf8(content.substr(start, end - start)));
    return lines;
}

}  // namespace testing_support
