#pragma once

#include <array>

// The designed layout of the window Form1. Measures are in twips as designed:
// 15 twips make one pixel at 96 dots per inch. The manifest declares the
// program DPI aware, so Windows scales nothing of it: at other settings the
// window places everything from these twips at its own dots per inch.
// (Undeclared, it would get Windows 7's default XP-style scaling at 120 dpi,
// where the frame grows but the client area and the picture do not, and
// bitmap stretching of the whole window, blurred, at 144 dpi and more and on
// Windows 8.1 and later at every setting.)
namespace window::layout {

constexpr int kTwipsPerPixel = 15;
constexpr int Px(int twips) { return twips / kTwipsPerPixel; }

// The dots per inch that the twips and the picture were designed at.
constexpr int kDesignDpi = 96;
constexpr int kTwipsPerInch = 1440;

// Twips to pixels at `dpi`, rounded to the nearest as MulDiv rounds.
constexpr int PxAt(int twips, int dpi) { return (twips * dpi + kTwipsPerInch / 2) / kTwipsPerInch; }
// Design pixels (at 96 dpi) to pixels at `dpi`, rounded likewise.
constexpr int ScalePx(int pixels, int dpi) { return (pixels * dpi + kDesignDpi / 2) / kDesignDpi; }
// A font height in points to pixels at `dpi`.
constexpr int FontPxAt(int points, int dpi) { return (points * dpi + 36) / 72; }

struct Box {
    int left, top, width, height;  // twips
};

struct PixelBox {
    int left, top, width, height;
};

constexpr PixelBox PxAt(const Box& box, int dpi) {
    return {PxAt(box.left, dpi), PxAt(box.top, dpi), PxAt(box.width, dpi), PxAt(box.height, dpi)};
}

constexpr int kClientWidthTwips = 3885;
constexpr int kClientHeightTwips = 1620;
constexpr int kClientWidth = Px(kClientWidthTwips);    // 259
constexpr int kClientHeight = Px(kClientHeightTwips);  // 108
constexpr int kDesignedClientLeftTwips = 7335;
constexpr int kDesignedClientTopTwips = 3855;
constexpr int kDesignedClientLeft = Px(kDesignedClientLeftTwips);  // 489
constexpr int kDesignedClientTop = Px(kDesignedClientTopTwips);    // 257

// Lies below the client area: never seen, reached by Enter and Space only.
constexpr Box kCommand1{1477, 1770, 930, 405};

constexpr int kRedFieldCount = 6;
constexpr std::array<Box, kRedFieldCount> kLabel1{{
    {150, 1080, 495, 495},
    {675, 1080, 495, 495},
    {1230, 1095, 495, 495},
    {1770, 1095, 495, 495},
    {2355, 1080, 495, 495},
    {2925, 1095, 495, 495},
}};
constexpr Box kLabel2{3435, 1095, 420, 510};

constexpr int kFieldFontPoints = 12;

// Control and menu item ids; tests find the controls by them.
constexpr int kCommand1Id = 100;
constexpr int kLabel1FirstId = 110;  // Label1(k) has id kLabel1FirstId + k
constexpr int kLabel2Id = 120;
constexpr int kHelpItemId = 200;

}  // namespace window::layout
