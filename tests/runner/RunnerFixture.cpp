// A GoogleTest program that ends as RUNNER_FIXTURE says, for the runner's own test:
// pass, fail, skip, crash, hang, or end before it writes its report.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

std::string Mode() {
    char mode[32] = {};
    GetEnvironmentVariableA("RUNNER_FIXTURE", mode, sizeof mode);
    return mode;
}

TEST(RunnerFixture, EndsAsAsked) {
    const std::string mode = Mode();
    if (mode == "fail") FAIL() << "failed as asked";
    if (mode == "skip") GTEST_SKIP() << "the fixture's reason";
    if (mode == "crash") *static_cast<volatile int*>(nullptr) = 1;
    if (mode == "hang") Sleep(INFINITE);
    if (mode == "noreport") ExitProcess(0);
}

}  // namespace
