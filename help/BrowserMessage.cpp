#include "help/BrowserMessage.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "help/HelpMessages.h"
#include "win32/Dpi.h"
#include "win32/Handles.h"
#include "win32/Win32Error.h"

namespace help {

namespace {

constexpr wchar_t kEllipsis[] = L"…";

// Only a per-monitor (v2) program's message box is shown at its owner's DPI
// (Windows 10 1703 on: dialogs there are DPI scaled, SetDialogDpiChangeBehavior);
// elsewhere every box is laid out at the system DPI. Under per-monitor (v1)
// Windows does not stretch it on a monitor of another DPI ("these processes are
// not automatically scaled by the system", DPI_AWARENESS_CONTEXT), so it shows
// there at the system DPI's pixel size; Windows 7 and 8 have one DPI only.
UINT BoxDpi(HWND owner) {
    if (owner && win32::dpi::IsPerMonitorV2()) return win32::dpi::WindowDpi(owner, win32::dpi::DpiQuery::kForWindow);
    return win32::dpi::SystemDpi();
}

// Message boxes use the message font of the non-client metrics, at their DPI.
win32::UniqueGdi<HFONT> MessageBoxFont(UINT dpi) {
    const std::optional<LOGFONTW> font = win32::dpi::MessageFontAt(dpi);
    if (!font) return nullptr;
    return win32::UniqueGdi<HFONT>(CreateFontIndirectW(&*font));
}

int IconWidth(UINT dpi) { return win32::dpi::SystemMetricAt(SM_CXICON, dpi); }

// The work area's width of the monitor where the owner's box shows: Windows
// centres a box on its owner, and on the primary monitor without one.
int WorkWidth(HWND owner) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY), &monitor)) return 1024;
    return static_cast<int>(monitor.rcWork.right - monitor.rcWork.left);
}

int Width(HDC dc, const std::wstring& text) {
    SIZE size{};
    GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
}

// The box draws line breaks and tabs as such: in a path they would push the
// box off the screen, so each control character shows as a replacement mark,
// as does half of a surrogate pair without its other half.
std::wstring Printable(std::wstring text) {
    for (size_t i = 0; i < text.size(); ++i) {
        wchar_t& c = text[i];
        if (IS_HIGH_SURROGATE(c) && i + 1 < text.size() && IS_LOW_SURROGATE(text[i + 1]))
            ++i;
        else if (IS_HIGH_SURROGATE(c) || IS_LOW_SURROGATE(c) || c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 ||
                 c == 0x2029)
            c = 0xFFFD;
    }
    return text;
}

}  // namespace

int LongestMessageLine(HDC dc, UINT dpi, int workWidth) {
    // Horizontal dialog units of the font, computed as documented for
    // MapDialogRect: the average width of the 52 Latin letters.
    SIZE letters{};
    GetTextExtentPoint32W(dc, L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &letters);
    const int baseUnit = (letters.cx / 26 + 1) / 2;
    // Windows since Vista makes a message box at most 278 dialog units wide
    // before it breaks lines itself; 240 stays well inside that. On a small
    // screen the line leaves the work area room for the box's icon and its
    // margins (an icon's width each side, and 8 dialog units).
    constexpr int kLongestLineUnits = 240, kMarginUnits = 8;
    const int besideText = 2 * IconWidth(dpi) + MulDiv(kMarginUnits, baseUnit, 4);
    return std::max(1, std::min(MulDiv(kLongestLineUnits, baseUnit, 4), workWidth - besideText));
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

std::wstring BrowserFailureMessage(HWND owner, const std::wstring& browserPath, const std::wstring& address,
                                   DWORD error) {
    const std::wstring printablePath = Printable(browserPath);
    std::wstring shownPath = printablePath, pathInReason = printablePath;
    if (const win32::UniqueScreenDc screenDc{GetDC(nullptr)}) {
        const HDC screen = screenDc.get();
        const UINT dpi = BoxDpi(owner);
        const win32::UniqueGdi<HFONT> font = MessageBoxFont(dpi);
        {
            const win32::ScopedSelect select(screen, font ? font.get() : GetStockObject(DEFAULT_GUI_FONT));
            const int line = LongestMessageLine(screen, dpi, WorkWidth(owner));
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
