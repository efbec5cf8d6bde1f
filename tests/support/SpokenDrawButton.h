#pragma once

#include <string>
#include <vector>

namespace testing_support {

// What a reader should hear for the draw button after a draw, built from the
// texts the window shows, in display order: "开奖：红球 03 09 11 15 19 22，蓝球 12".
// An expectation of its own, not the program's words read back.
inline std::wstring SpokenDrawButton(const std::wstring& caption, const std::vector<std::wstring>& redsShown,
                                     const std::wstring& blueShown) {
    std::wstring spoken = caption + L"：红球";
    for (const std::wstring& red : redsShown) spoken += L" " + red;
    return spoken + L"，蓝球 " + blueShown;
}

}  // namespace testing_support
