#pragma once

#include <string>

namespace draw {

// "05" for 5, "17" for 17: a leading zero below 10, plain digits otherwise.
std::wstring BallText(int number);

}  // namespace draw
