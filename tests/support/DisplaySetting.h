#pragma once

// A test row that needs a display setting (dots per inch, a screen size). The
// Wine wrapper (tests/wine/run-under-wine.sh) makes the row's setting and says
// so in VANTORIX_DISPLAY_MADE: there a display without it is a fault. Elsewhere,
// as on a Windows whose display is set otherwise, the row is skipped with why.
#include <gtest/gtest.h>

#include <cstdlib>

namespace testing_support {

inline bool DisplaySettingMade() {
    const char* made = std::getenv("VANTORIX_DISPLAY_MADE");
    return made && *made == '1';
}

}  // namespace testing_support

// Use in a test or its SetUp: `has` tells whether the display has the setting.
// `why` is a chain of insertions ("a screen of " << wanted), which parentheses
// would break.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define VANTORIX_REQUIRE_DISPLAY(has, why)                                 \
    do {                                                                   \
        if (!(has)) {                                                      \
            if (testing_support::DisplaySettingMade()) FAIL() << why;      \
            GTEST_SKIP() << why << " (a row for another display setting)"; \
        }                                                                  \
    } while (false)
// NOLINTEND(bugprone-macro-parentheses)
