#pragma once

#include <windows.h>

#include <string>

#include "win32/Handles.h"

// What the help tests need to read a message box's text as the box draws it.
namespace testing_support {

// The message box font, as the box itself takes it, selected into a screen DC.
struct MessageFontDc {
    MessageFontDc() : font(MessageFont()), screen(GetDC(nullptr)), dc(screen.get()), selected(dc, font.get()) {}
    UINT Dpi() const { return static_cast<UINT>(GetDeviceCaps(dc, LOGPIXELSY)); }
    // The primary monitor's, where a box without another owner shows.
    int WorkWidth() const {
        RECT work{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        return work.right - work.left;
    }
    int Width(const std::wstring& text) const {
        SIZE size{};
        GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
        return size.cx;
    }
    static HFONT MessageFont() {
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
        return CreateFontIndirectW(&metrics.lfMessageFont);
    }
    // In this order: the font is selected out before the DC is released, and
    // deleted only after.
    win32::UniqueGdi<HFONT> font;
    win32::UniqueScreenDc screen;
    HDC dc;
    win32::ScopedSelect selected;
};

// A half of a surrogate pair without its other half: a character cut in two.
inline bool HasLoneSurrogate(const std::wstring& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (IS_HIGH_SURROGATE(text[i]) && i + 1 < text.size() && IS_LOW_SURROGATE(text[i + 1]))
            ++i;
        else if (IS_HIGH_SURROGATE(text[i]) || IS_LOW_SURROGATE(text[i]))
            return true;
    }
    return false;
}

}  // namespace testing_support
