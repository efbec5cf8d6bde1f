#include "BallText.h"

namespace draw {

void AssignBallText(std::wstring& text, int number) {
    // Digits written backwards into a buffer, then copied into the string's
    // own storage: to_wstring goes through the C library's wide printf, and a
    // new string per text costs more than the rest of a draw's arithmetic.
    wchar_t buffer[12];
    wchar_t* const end = buffer + 12;
    wchar_t* first = end;
    unsigned value = static_cast<unsigned>(number);
    do {
        *--first = static_cast<wchar_t>(L'0' + value % 10);
        value /= 10;
    } while (value);
    if (end - first < 2) *--first = L'0';
    text.assign(first, static_cast<std::size_t>(end - first));
}

std::wstring BallText(int number) {
    std::wstring text;
    AssignBallText(text, number);
    return text;
}

}  // namespace draw
