// 10,000 draws by key through the real Vantorix.exe: it keeps running, every
// draw is valid, and its memory stays put once it has warmed up.
#include <gtest/gtest.h>

#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <string>

#include "tests/e2e/DrawChecks.h"
#include "tests/e2e/Driver.h"

namespace {

using namespace std::chrono_literals;

SIZE_T CommittedBytes(HANDLE process) {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
    // The commit charge: the process's private memory. Wine leaves PrivateUsage 0.
    return counters.PagefileUsage;
}

TEST(Soak, TenThousandDrawsByKey) {
    e2e::App app;
    // The keyboard focus to the window once; its first draw shows that keys arrive.
    ASSERT_TRUE(e2e::DrawByEnter(app, 1));
    std::wstring previous = app.FieldsText();
    SIZE_T warm = 0;
    int unchanged = 0;
    for (int n = 1; n <= 10'000; ++n) {
        app.Type({VK_RETURN});
        // Two draws in a row alike are a chance of about one in 10^9: allow a few.
        if (!e2e::WaitFor([&] { return app.FieldsText() != previous; }, 3s)) ++unchanged;
        ASSERT_LT(unchanged, 3) << "draws stopped at " << n;
        previous = app.FieldsText();
        ASSERT_NO_FATAL_FAILURE(e2e::ExpectValidDraw(app.RedTexts(), app.BlueText())) << "draw " << n;
        if (n == 100) warm = CommittedBytes(app.process());
    }
    const SIZE_T end = CommittedBytes(app.process());
    std::printf("committed bytes after 100 draws: %lu, after 10000: %lu\n", static_cast<unsigned long>(warm),
                static_cast<unsigned long>(end));
    EXPECT_TRUE(app.Running());
    ASSERT_GT(warm, 0u);
    EXPECT_LT(end, warm + 64 * 1024) << "memory grew by " << (end - warm) << " bytes";
}

}  // namespace
