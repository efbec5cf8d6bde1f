#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/ScratchFolder.h"
#include "tests/support/TestFile.h"
#include "tests/support/UnderWine.h"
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

// The scripts that copy a Wine prefix for one run put this file in it.
inline bool InAThrowawayWinePrefix() {
    return UnderWine() && GetFileAttributesW(L"C:\\vantorix-throwaway-prefix") != INVALID_FILE_ATTRIBUTES;
}

// The stand-in at `browser`, a path ending in IEXPLORE.EXE in one of the
// system's own folders (%ProgramFiles%, %ProgramFiles(x86)%, %ProgramW6432%,
// a drive root), for the object's life, removed again (with a folder made for
// it) even when the case fails. Only in a throwaway Wine prefix, which goes
// with all in it after the run: there a browser of the prefix's own is moved
// aside and put back. Anywhere else the object places nothing, since a run
// killed before the removal would leave a fake system browser behind.
class StandInBrowserAt {
public:
    explicit StandInBrowserAt(std::wstring browser)
        : browser_(std::move(browser)),
          folder_(browser_.substr(0, browser_.rfind(L'\\'))),
          aside_(browser_ + L".aside") {
        if (!InAThrowawayWinePrefix()) {
            refused_ =
                "this is not a throwaway Wine prefix (Wine, with C:\\vantorix-throwaway-prefix): on this machine a "
                "test puts nothing into the system's own folders, such as " +
                win32::ToUtf8(browser_);
            return;
        }
        madeFolder_ = CreateDirectoryW(folder_.c_str(), nullptr) != 0;
        if (GetFileAttributesW(browser_.c_str()) != INVALID_FILE_ATTRIBUTES)
            movedAside_ = MoveFileExW(browser_.c_str(), aside_.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
        placed_ = CopyFileW(TestFile(L"stand_in_browser.exe").c_str(), browser_.c_str(), TRUE) != 0;
    }
    StandInBrowserAt(const StandInBrowserAt&) = delete;
    StandInBrowserAt& operator=(const StandInBrowserAt&) = delete;
    ~StandInBrowserAt() {
        EXPECT_TRUE(!placed_ || RemoveFile(browser_)) << "the stand-in was left";
        EXPECT_TRUE(!movedAside_ || MoveFileExW(aside_.c_str(), browser_.c_str(), MOVEFILE_REPLACE_EXISTING))
            << "the prefix's own browser was not put back";
        EXPECT_TRUE(!madeFolder_ || RemoveDirectoryW(folder_.c_str())) << "the folder made for the stand-in was left";
    }
    // Why no stand-in was put there, outside a throwaway Wine prefix; else empty.
    const std::string& refused() const { return refused_; }
    bool placed() const { return placed_; }

private:
    std::wstring browser_, folder_, aside_;
    bool madeFolder_ = false, movedAside_ = false, placed_ = false;
    std::string refused_;
};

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
