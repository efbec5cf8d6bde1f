#include "BallText.h"

namespace draw {

std::wstring BallText(int number) {
    const std::wstring digits = std::to_wstring(number);
    return number < 10 ? L"0" + digits : digits;
}

}  // namespace draw
