#include "BrowserMessage.h"

#include <algorithm>
#include <vector>

#include "Handles.h"
#include "HelpMessages.h"
#include "Win32Error.h"

namespace help {

namespace {

constexpr wchar_t kEllipsis[] = L"…";

// Message boxes use the message font of the non-client metrics.
win32::UniqueGdi<HFONT> MessageBoxFont() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return nullptr;
    return win32::UniqueGdi<HFONT>(CreateFontIndirectW(&metrics.lfMessageFont));
}

int Width(HDC dc, const std::wstring& text) {
    SIZE size{};
    GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
}

// The box draws line breaks and tabs as such: in a path they would push the
// box off the screen, so each control character shows as a replacement mark.
std::wstring Printable(std::wstring text) {
    for (wchar_t& c : text)
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029) c = 0xFFFD;
    return text;
}

}  // namespace

int LongestMessageLine(HDC dc) {
    // Horizontal dialog units of the font, computed as documented for
    // MapDialogRect: the average width of the 52 Latin letters.
    SIZE letters{};
    GetTextExtentPoint32W(dc, L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &letters);
    const int baseUnit = (letters.cx / 26 + 1) / 2;
    // Windows since Vista makes a message box at most 278 dialog units wide
    // before it breaks lines itself; 240 stays well inside that, and inside
    // half the work area of a small screen.
    constexpr int kLongestLineUnits = 240;
    RECT workArea{0, 0, 1024, 768};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
    return std::min(MulDiv(kLongestLineUnits, baseUnit, 4), static_cast<int>(workArea.right - workArea.left) / 2);
}

std::wstring AsOneLine(HDC dc, const std::wstring& text, int width) {
    if (Width(dc, text) <= width) return text;
    // Prefix widths: extents[i] is the width of the first i + 1 characters.
    std::vector<int> extents(text.size());
    SIZE whole{};
    GetTextExtentExPointW(dc, text.data(), static_cast<int>(text.size()), 0, nullptr, extents.data(), &whole);
    const auto widthBefore = [&](size_t i) { return i == 0 ? 0 : extents[i - 1]; };
    const int room = std::max(0, width - Width(dc, kEllipsis));
    size_t head = 0;
    while (head < text.size() && widthBefore(head + 1) <= room / 2) ++head;
    if (head > 0 && IS_HIGH_SURROGATE(text[head - 1])) --head;  // never half a character
    const int roomForTail = room - widthBefore(head);
    size_t tail = text.size();
    while (tail > head && extents.back() - widthBefore(tail - 1) <= roomForTail) --tail;
    if (tail < text.size() && IS_LOW_SURROGATE(text[tail])) ++tail;
    return text.substr(0, head) + kEllipsis + text.substr(tail);
}

std::wstring BrowserFailureMessage(const std::wstring& browserPath, const std::wstring& address, DWORD error) {
    const std::wstring printablePath = Printable(browserPath);
    std::wstring shownPath = printablePath, pathInReason = printablePath;
    if (const win32::UniqueScreenDc screenDc{GetDC(nullptr)}) {
        const HDC screen = screenDc.get();
        const win32::UniqueGdi<HFONT> font = MessageBoxFont();
        {
            const win32::ScopedSelect select(screen, font ? font.get() : GetStockObject(DEFAULT_GUI_FONT));
            const int line = LongestMessageLine(screen);
            shownPath = AsOneLine(screen, printablePath, line - Width(screen, messages::kBrowserLabel));
            // The reason names the browser as its %1: shortened further, to
            // what its own words leave of the line.
            const int reasonWords = Width(screen, win32::SystemErrorText(error, L""));
            pathInReason = AsOneLine(screen, printablePath, std::max(line - reasonWords, line / 3));
        }
    }
    return std::wstring(messages::kBrowserFailure) + L"\n\n" + messages::kBrowserLabel + shownPath + L"\n" +
           messages::kAddressLabel + address + L"\n\n" + win32::SystemErrorText(error, pathInReason);
}

}  // namespace help
