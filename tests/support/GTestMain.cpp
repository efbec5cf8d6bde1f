// The test programs' main: GoogleTest's, except that a run whose every case was
// skipped (a display setting this machine lacks, a check for Windows only) says
// so in its exit code, so that ctest and the bundle's runner count it skipped.
#include <gtest/gtest.h>

namespace {
constexpr int kAllSkipped = 77;  // ctest's SKIP_RETURN_CODE (cmake/Testing.cmake)
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const int failed = RUN_ALL_TESTS();
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    if (failed == 0 && unit.test_to_run_count() > 0 && unit.skipped_test_count() == unit.test_to_run_count())
        return kAllSkipped;
    return failed;
}
