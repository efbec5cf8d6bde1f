// System DLLs come from the system folder under both search rules, whatever
// stands in the program's or the current folder; a name the system folder
// lacks loads nothing.
#include <gtest/gtest.h>

#include <windows.h>
// After windows.h; for a Windows 7 target it declares kernel32's K32 names.
#include <psapi.h>

#include <cstdio>
#include <string>

#include "tests/support/UnderWine.h"
#include "win32/SystemLibrary.h"
#include "win32/tests/PlantedBeside.h"

namespace {

using testing_support::UnderWine;

std::wstring SystemFolder() {
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    return std::wstring(folder, length);
}

// The folder a 32-bit process on 64-bit Windows takes its system DLLs from
// (GetSystemWow64Directory); empty where there is none, as on 32-bit Windows.
std::wstring Wow64SystemFolder() {
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetSystemWow64DirectoryW(folder, MAX_PATH);
    return length && length < MAX_PATH ? std::wstring(folder, length) : std::wstring();
}

bool SameFolder(const std::wstring& a, const std::wstring& b) {
    return !b.empty() && CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// Under WoW64 the name a module reports is the one it was loaded by: through
// System32, which the file system redirector sends to SysWOW64, or SysWOW64
// itself ("File System Redirector"). Either is this process's system folder;
// which file was mapped is checked below.
bool InThisProcessesSystemFolder(const std::wstring& folder) {
    return SameFolder(folder, SystemFolder()) || SameFolder(folder, Wow64SystemFolder());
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
        EXPECT_TRUE(InThisProcessesSystemFolder(FolderOf(oleacc)));
        EXPECT_NE(GetProcAddress(oleacc, "LresultFromObject"), nullptr);
        EXPECT_EQ(win32::LoadSystemLibrary(L"vantorix-no-such.dll", search), nullptr);
    }
}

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
        EXPECT_TRUE(InThisProcessesSystemFolder(FolderOf(module)));
    }
}

// The file really mapped for a module, in the kernel's form
// (\Device\HarddiskVolume3\Windows\SysWOW64\oleacc.dll): kernel32's
// K32GetMappedFileNameW, Windows 7 on: imported by this test program.
std::wstring MappedFile(HMODULE module) {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = K32GetMappedFileNameW(GetCurrentProcess(), module, path, MAX_PATH);
    return std::wstring(path, length);
}

// A mapped file's name with the drive `drive` ("C:") in place of its device
// (QueryDosDevice's name for the drive); Wine answers "\\??\\C:\\..." instead.
std::wstring OnDrive(const std::wstring& mapped, const std::wstring& drive) {
    wchar_t device[MAX_PATH] = {};
    const std::wstring prefixes[] = {QueryDosDeviceW(drive.c_str(), device, MAX_PATH) ? std::wstring(device) : L"",
                                     L"\\??\\" + drive};
    for (const std::wstring& prefix : prefixes)
        if (!prefix.empty() && mapped.size() > prefix.size() &&
            CompareStringOrdinal(mapped.c_str(), static_cast<int>(prefix.size()), prefix.c_str(), -1, TRUE) ==
                CSTR_EQUAL &&
            mapped[prefix.size()] == L'\\')
            return drive + mapped.substr(prefix.size());
    return mapped;
}

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// A 32-bit process on 64-bit Windows: System32 holds the 64-bit DLLs, and
// both rules must map the 32-bit copy from SysWOW64 ("Running 32-bit
// Applications", "File System Redirector").
TEST(LoadSystemLibrary, MapsTheSysWow64CopyUnderWow64ByEitherRule) {
    BOOL wow64 = FALSE;
    ASSERT_TRUE(IsWow64Process(GetCurrentProcess(), &wow64));
    if (!wow64) GTEST_SKIP() << "a 32-bit system (IsWow64Process is FALSE): one system folder, no WoW64";
    const std::wstring wow64Folder = Wow64SystemFolder();
    ASSERT_FALSE(wow64Folder.empty()) << "GetSystemWow64DirectoryW failed: " << GetLastError();
    const std::wstring expected = wow64Folder + L"\\oleacc.dll";
    for (const auto search : {win32::SystemFolderSearch::kSearchFlag, win32::SystemFolderSearch::kFullPath}) {
        const HMODULE oleacc = win32::LoadSystemLibrary(L"oleacc.dll", search);
        ASSERT_NE(oleacc, nullptr) << static_cast<int>(search);
        wchar_t reported[MAX_PATH] = {};
        GetModuleFileNameW(oleacc, reported, MAX_PATH);
        const std::wstring mapped = OnDrive(MappedFile(oleacc), wow64Folder.substr(0, 2));
        std::printf("rule %d: reported %s, mapped %s, SysWOW64 %s\n", static_cast<int>(search),
                    Narrow(reported).c_str(), Narrow(mapped).c_str(), Narrow(wow64Folder).c_str());
        EXPECT_EQ(CompareStringOrdinal(mapped.c_str(), -1, expected.c_str(), -1, TRUE), CSTR_EQUAL)
            << Narrow(mapped) << " is not " << Narrow(expected);
    }
}

}  // namespace
