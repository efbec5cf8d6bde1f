#include "BallText.h"

namespace draw {

std::wstring BallText(int number) {
    // Digits written backwards into a buffer, then one string: to_wstring goes
    // through the C library's wide printf, dearer than the rest of a draw.
    wchar_t buffer[12];
    wchar_t* const end = buffer + 12;
    wchar_t* first = end;
    unsigned value = static_cast<unsigned>(number);
    do {
        *--first = static_cast<wchar_t>(L'0' + value % 10);
        value /= 10;
    } while (value);
    if (end - first < 2) *--first = L'0';
    return std::wstring(first, end);
}

}  // namespace draw
