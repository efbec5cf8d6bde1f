// After the entry's first step, a DLL loaded by name alone, as a system DLL
// loads another, is not taken from the program's folder. A program of its
// own: the restriction holds for the whole process and would hide faults of
// the other tests' loads.
#include <gtest/gtest.h>

#include <windows.h>

#include "win32/SystemLibrary.h"
#include "win32/tests/PlantedBeside.h"

namespace {

TEST(RestrictDllSearchToSystemFolder, KeepsALoadByNameOutOfTheProgramsFolder) {
    if (win32::SupportedSystemFolderSearch() == win32::SystemFolderSearch::kFullPath)
        GTEST_SKIP() << "Windows 7 without KB2533623: no call takes the program's folder out of the search";
    // No system DLL and no Wine builtin bears this name, so the loader's
    // search alone decides, on Windows and under Wine alike.
    const win32_tests::PlantedBeside planted(L"vantorix-planted-probe.dll");
    ASSERT_TRUE(planted.copied());

    win32::RestrictDllSearchToSystemFolder();
    EXPECT_EQ(LoadLibraryW(L"vantorix-planted-probe.dll"), nullptr);
    EXPECT_FALSE(planted.WasLoaded()) << "the copy beside the program was loaded";
}

}  // namespace
