// System DLLs come from the system folder under both search rules, whatever
// stands in the current folder; a name the system folder lacks loads nothing.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "SystemLibrary.h"

namespace {

std::wstring SystemFolder() {
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    return std::wstring(folder, length);
}

std::wstring FolderOf(HMODULE module) {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
    std::wstring whole(path, length);
    return whole.substr(0, whole.find_last_of(L'\\'));
}

TEST(LoadSystemLibrary, TakesTheSystemFoldersCopyByEitherRule) {
    for (const auto search : {win32::SystemFolderSearch::kSearchFlag, win32::SystemFolderSearch::kFullPath}) {
        const HMODULE oleacc = win32::LoadSystemLibrary(L"oleacc.dll", search);
        ASSERT_NE(oleacc, nullptr) << static_cast<int>(search);
        EXPECT_EQ(CompareStringOrdinal(FolderOf(oleacc).c_str(), -1, SystemFolder().c_str(), -1, TRUE), CSTR_EQUAL);
        EXPECT_NE(win32::LookUp<void*>(oleacc, "LresultFromObject"), nullptr);
        EXPECT_EQ(win32::LookUp<void*>(oleacc, "NoSuchFunction"), nullptr);
        EXPECT_EQ(win32::LoadSystemLibrary(L"vantorix-no-such.dll", search), nullptr);
    }
}

}  // namespace
