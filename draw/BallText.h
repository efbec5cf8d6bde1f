#pragma once

#include <string>

namespace draw {

// "05" for 5, "17" for 17: a leading zero below 10, plain digits otherwise.
std::wstring BallText(int number);

// The same text written into an existing string.
void AssignBallText(std::wstring& text, int number);

}  // namespace draw
