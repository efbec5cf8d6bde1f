// help_Click inside the test process: every browser start closes its process
// and thread handles at once, so many starts leave the handle count where it was.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "Help.h"
#include "StandInBrowser.h"
#include "WaitFor.h"

namespace {

// Wine implements no GetProcessHandleCount; probing the handle values counts
// them all the same.
int CountKernelHandles() {
    int count = 0;
    DWORD flags = 0;
    for (std::uintptr_t h = 4; h < 0x4000; h += 4)
        count += GetHandleInformation(reinterpret_cast<HANDLE>(h), &flags) != 0;
    return count;
}

TEST(HelpClick, ManyBrowserStartsLeakNoHandles) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring programFiles = std::wstring(temp) + L"handles test";
    ASSERT_TRUE(testing_support::PlaceStandInBrowser(VANTORIX_STAND_IN_BROWSER, programFiles));
    const std::wstring log = programFiles + L"\\starts.log";
    DeleteFileW(log.c_str());
    SetEnvironmentVariableW(L"programfiles", programFiles.c_str());
    SetEnvironmentVariableW(L"VANTORIX_BROWSER_LOG", log.c_str());

    help::help_Click(nullptr);  // the first start loads what process creation needs
    ASSERT_TRUE(testing_support::WaitFor([&] { return testing_support::BrowserStarts(log).size() == 1; }));
    const int before = CountKernelHandles();
    constexpr int kStarts = 50;
    for (int n = 0; n < kStarts; ++n) help::help_Click(nullptr);
    ASSERT_TRUE(testing_support::WaitFor([&] { return testing_support::BrowserStarts(log).size() == 1 + kStarts; },
                                         std::chrono::seconds(60)));
    const int after = CountKernelHandles();
    std::printf("kernel handles before %d starts: %d, after: %d\n", kStarts, before, after);
    EXPECT_GT(before, 0);
    EXPECT_LE(after, before);
}

}  // namespace
