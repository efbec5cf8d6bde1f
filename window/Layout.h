#pragma once

#include <array>

// The designed layout of the window Form1. Measures are in twips as designed;
// the program declares no DPI awareness, so 15 twips always make one pixel and
// Windows scales the whole window at other display settings.
namespace window::layout {

constexpr int kTwipsPerPixel = 15;
constexpr int Px(int twips) { return twips / kTwipsPerPixel; }

struct Box {
    int left, top, width, height;  // twips
};

constexpr int kClientWidth = Px(3885);   // 259
constexpr int kClientHeight = Px(1620);  // 108
constexpr int kDesignedClientLeft = Px(7335);
constexpr int kDesignedClientTop = Px(3855);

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

// Control and menu item ids; tests find the controls by them.
constexpr int kCommand1Id = 100;
constexpr int kLabel1FirstId = 110;  // Label1(k) has id kLabel1FirstId + k
constexpr int kLabel2Id = 120;
constexpr int kHelpItemId = 200;

}  // namespace window::layout
