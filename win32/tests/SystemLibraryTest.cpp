// System DLLs come from the system folder under both search rules, whatever
// stands in the program's or the current folder; a name the system folder
// lacks loads nothing.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "PlantedBeside.h"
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

bool UnderWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

// Wine's load order for `name` (no ".dll"): from the program's folder first, as
// Windows takes every DLL that is not a KnownDLL. Wine looks the DllOverrides
// key up at each load; Windows reads no such key, so it is left alone there.
class NativeFirstUnderWine {
public:
    explicit NativeFirstUnderWine(const wchar_t* name) : name_(name) {
        if (!UnderWine()) return;
        const wchar_t order[] = L"native,builtin";
        RegSetKeyValueW(HKEY_CURRENT_USER, kKey, name_, REG_SZ, order, sizeof order);
    }
    NativeFirstUnderWine(const NativeFirstUnderWine&) = delete;
    NativeFirstUnderWine& operator=(const NativeFirstUnderWine&) = delete;
    ~NativeFirstUnderWine() {
        if (UnderWine()) RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, name_);
    }

private:
    static constexpr wchar_t kKey[] = L"Software\\Wine\\DllOverrides";
    const wchar_t* name_;
};

// A copy planted beside this program under a system DLL's name that it has
// not loaded yet, one name for each rule, since a loaded module is not looked
// for again.
TEST(LoadSystemLibrary, PassesOverACopyBesideTheProgramByEitherRule) {
    const struct {
        win32::SystemFolderSearch search;
        const wchar_t* name;
    } cases[] = {{win32::SystemFolderSearch::kSearchFlag, L"dwmapi"}, {win32::SystemFolderSearch::kFullPath, L"winmm"}};
    for (const auto& each : cases) {
        const std::wstring fileName = std::wstring(each.name) + L".dll";
        SCOPED_TRACE(::testing::Message() << std::string(fileName.begin(), fileName.end()));
        ASSERT_EQ(GetModuleHandleW(fileName.c_str()), nullptr) << "loaded already: the copy would not be looked for";
        const NativeFirstUnderWine order(each.name);
        const win32_tests::PlantedBeside planted(fileName.c_str());
        ASSERT_TRUE(planted.copied());

        const HMODULE module = win32::LoadSystemLibrary(fileName.c_str(), each.search);
        EXPECT_FALSE(planted.WasLoaded()) << "the copy beside the program was loaded";
        ASSERT_NE(module, nullptr);
        EXPECT_EQ(CompareStringOrdinal(FolderOf(module).c_str(), -1, SystemFolder().c_str(), -1, TRUE), CSTR_EQUAL);
    }
}

}  // namespace
