#pragma once

#include <windows.h>

#include <array>
#include <stdexcept>
#include <string>

// The window's designed layout in pixels at each display setting the tests
// use, written out rather than computed with the program's own rounding
// (twips × dpi / 1440 and points × dpi / 72, each to the nearest), so that a
// rounding fault in the program cannot pass by agreeing with itself.
namespace testing_support {

struct PixelRect {
    int left, top, width, height;
    RECT Rect() const { return {left, top, left + width, top + height}; }
};

struct DesignedLayout {
    int dpi;
    SIZE client;           // 3885 × 1620 twips
    POINT designedClient;  // the client area's designed top-left corner, 7335, 3855 twips
    int fontHeight;        // 12 points
    PixelRect command1;
    std::array<PixelRect, 6> label1;
    PixelRect label2;
};

constexpr DesignedLayout kDesignedLayouts[] = {
    {96,
     {259, 108},
     {489, 257},
     16,
     {98, 118, 62, 27},
     {{{10, 72, 33, 33}, {45, 72, 33, 33}, {82, 73, 33, 33}, {118, 73, 33, 33}, {157, 72, 33, 33}, {195, 73, 33, 33}}},
     {229, 73, 28, 34}},
    {120,
     {324, 135},
     {611, 321},
     20,
     {123, 148, 78, 34},
     {{{13, 90, 41, 41}, {56, 90, 41, 41}, {103, 91, 41, 41}, {148, 91, 41, 41}, {196, 90, 41, 41}, {244, 91, 41, 41}}},
     {286, 91, 35, 43}},
    {144,
     {389, 162},
     {734, 386},
     24,
     {148, 177, 93, 41},
     {{{15, 108, 50, 50},
       {68, 108, 50, 50},
       {123, 110, 50, 50},
       {177, 110, 50, 50},
       {236, 108, 50, 50},
       {293, 110, 50, 50}}},
     {344, 110, 42, 51}},
    {192,
     {518, 216},
     {978, 514},
     32,
     {197, 236, 124, 54},
     {{{20, 144, 66, 66},
       {90, 144, 66, 66},
       {164, 146, 66, 66},
       {236, 146, 66, 66},
       {314, 144, 66, 66},
       {390, 146, 66, 66}}},
     {458, 146, 56, 68}},
    {240,
     {648, 270},
     {1223, 643},
     40,
     {246, 295, 155, 68},
     {{{25, 180, 83, 83},
       {113, 180, 83, 83},
       {205, 183, 83, 83},
       {295, 183, 83, 83},
       {393, 180, 83, 83},
       {488, 183, 83, 83}}},
     {573, 183, 70, 85}},
};

inline const DesignedLayout& DesignedLayoutAt(int dpi) {
    for (const DesignedLayout& layout : kDesignedLayouts)
        if (layout.dpi == dpi) return layout;
    throw std::out_of_range("no designed layout written out for " + std::to_string(dpi) + " dpi");
}

}  // namespace testing_support
