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
    ASSERT_TRUE(testing_support::WaitFor([&] { return testing_support::BrowserStarts(log).size() == 1; },
                                         std::chrono::seconds(60)));
    const int before = CountKernelHandles();
    // In batches, so that a slow machine never has dozens of starts in flight.
    constexpr size_t kBatches = 10, kBatch = 5;
    for (size_t batch = 1; batch <= kBatches; ++batch) {
        for (size_t n = 0; n < kBatch; ++n) help::help_Click(nullptr);
        const size_t expected = 1 + batch * kBatch;
        ASSERT_TRUE(testing_support::WaitFor([&] { return testing_support::BrowserStarts(log).size() >= expected; },
                                             std::chrono::seconds(60)))
            << "starts logged: " << testing_support::BrowserStarts(log).size() << " of " << expected;
    }
    const int after = CountKernelHandles();
    std::printf("kernel handles before %d starts: %d, after: %d\n", static_cast<int>(kBatches * kBatch), before, after);
    EXPECT_GT(before, 0);
    EXPECT_LE(after, before);
}

}  // namespace
