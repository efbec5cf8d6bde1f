#include "draw/BallText.h"

namespace draw {

void AssignLongBallText(std::wstring& text, int number) {
    // Digits written backwards into a buffer, then stored one by one into the
    // string's own storage: to_wstring goes through the C library's wide
    // printf, a new string per text costs more than a draw's arithmetic, and
    // a block copy of two characters is a call into the C library's memcpy.
    wchar_t buffer[12];
    wchar_t* const end = buffer + 12;
    wchar_t* first = end;
    unsigned value = static_cast<unsigned>(number);
    do {
        *--first = static_cast<wchar_t>(L'0' + value % 10);
        value /= 10;
    } while (value);
    if (end - first < 2) *--first = L'0';
    text.clear();
    for (const wchar_t* digit = first; digit != end; ++digit) text.push_back(*digit);
}

std::wstring BallText(int number) {
    std::wstring text;
    AssignBallText(text, number);
    return text;
}

}  // namespace draw
