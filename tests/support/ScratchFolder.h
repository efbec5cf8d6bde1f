#pragma once

#include <windows.h>

#include <chrono>
#include <string>

#include "tests/support/WaitFor.h"

namespace testing_support {

// Removes a file, waiting out a program that has just ended and may still hold
// its image open; true once it is gone.
inline bool RemoveFile(const std::wstring& file) {
    return WaitFor([&] { return DeleteFileW(file.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND; },
                   std::chrono::seconds(5));
}

// A folder and all below it removed; true once it is gone. A link to a folder
// is removed, not followed.
inline bool RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW entry{};
    const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName, path = folder + L"\\" + name;
            if (name == L"." || name == L"..") continue;
            if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                !(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                RemoveTree(path);
            else if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveDirectoryW(path.c_str());
            else
                RemoveFile(path);
        } while (FindNextFileW(search, &entry));
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
    return GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES;
}

// A new folder in %TEMP%, named by `prefix` and this process's id (and a count
// where that name is taken, so the folder is always this object's own), removed
// with all in it when the object goes, passed or failed.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::wstring& prefix) {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        const std::wstring base = std::wstring(temp) + prefix + std::to_wstring(GetCurrentProcessId());
        for (int n = 0; n < 100 && !made_; ++n) {
            path_ = n == 0 ? base : base + L"-" + std::to_wstring(n);
            made_ = CreateDirectoryW(path_.c_str(), nullptr) != 0;
            if (!made_ && GetLastError() != ERROR_ALREADY_EXISTS) break;
        }
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder() { Remove(); }

    // Removes it now; true once it is gone (or was never made).
    bool Remove() {
        if (!made_) return true;
        made_ = !RemoveTree(path_);
        return !made_;
    }
    bool made() const { return made_; }
    const std::wstring& path() const { return path_; }

private:
    std::wstring path_;
    bool made_ = false;
};

}  // namespace testing_support
