#pragma once

#include <string>

namespace draw {

// "05" for 5, "17" for 17: a leading zero below 10, plain digits otherwise.
std::wstring BallText(int number);

// The same text written into an existing string.
void AssignLongBallText(std::wstring& text, int number);
inline void AssignBallText(std::wstring& text, int number) {
    // Every ball has two digits: two stores into the string's own storage,
    // inline, since a draw writes seven texts and a call costs as much.
    if (static_cast<unsigned>(number) >= 100) return AssignLongBallText(text, number);
    const unsigned value = static_cast<unsigned>(number);
    text.clear();
    text.push_back(static_cast<wchar_t>(L'0' + value / 10));
    text.push_back(static_cast<wchar_t>(L'0' + value % 10));
}

}  // namespace draw
