// help_Click inside the test process: every browser start closes its process
// and thread handles at once, so many starts leave the handle count where it was.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "help/Help.h"
#include "tests/support/StandInBrowser.h"
#include "tests/support/WaitFor.h"
#include "win32/Handles.h"

namespace {

// The process and thread handles this process holds: the kinds that a browser
// start opens. All handles would not do: on Windows the thread pool and the
// loader open events, wait packets and the like on their own, at times of
// their choosing. Wine implements no GetProcessHandleCount, so the handle
// values are probed one by one.
int CountProcessAndThreadHandles() {
    int count = 0;
    DWORD flags = 0;
    for (std::uintptr_t value = 4; value < 0x4000; value += 4) {
        const auto handle = reinterpret_cast<HANDLE>(value);
        if (GetHandleInformation(handle, &flags) && (GetProcessId(handle) != 0 || GetThreadId(handle) != 0)) ++count;
    }
    return count;
}

TEST(HelpClick, ManyBrowserStartsLeakNoHandles) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring programFiles = std::wstring(temp) + L"handles test";
    ASSERT_TRUE(testing_support::PlaceStandInBrowser(programFiles));
    const std::wstring log = programFiles + L"\\starts.log";
    DeleteFileW(log.c_str());
    SetEnvironmentVariableW(L"programfiles", programFiles.c_str());
    SetEnvironmentVariableW(L"VANTORIX_BROWSER_LOG", log.c_str());

    help::help_Click(nullptr);  // the first start loads what process creation needs
    ASSERT_TRUE(testing_support::WaitFor([&] { return testing_support::BrowserStarts(log).size() == 1; },
                                         std::chrono::seconds(60)));
    const int before = CountProcessAndThreadHandles();
    // In batches, so that a slow machine never has dozens of starts in flight.
    constexpr size_t kBatches = 10, kBatch = 5;
    for (size_t batch = 1; batch <= kBatches; ++batch) {
        for (size_t n = 0; n < kBatch; ++n) help::help_Click(nullptr);
        const size_t expected = 1 + batch * kBatch;
        ASSERT_TRUE(testing_support::WaitFor([&] { return testing_support::BrowserStarts(log).size() >= expected; },
                                             std::chrono::seconds(60)))
            << "starts logged: " << testing_support::BrowserStarts(log).size() << " of " << expected;
    }
    const int after = CountProcessAndThreadHandles();
    std::printf("process and thread handles before %d starts: %d, after: %d\n", static_cast<int>(kBatches * kBatch),
                before, after);
    // The count sees a process and a thread handle that the test opens itself.
    HANDLE thread = nullptr;
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &thread, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    const win32::UniqueHandle threadProbe(thread);
    const win32::UniqueHandle processProbe(
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, GetCurrentProcessId()));
    ASSERT_TRUE(threadProbe && processProbe);
    EXPECT_EQ(CountProcessAndThreadHandles(), after + 2);
    EXPECT_LE(after, before);
}

}  // namespace
