#pragma once

// The button codes that Form_MouseDown receives, as Visual Basic numbers them.
namespace help::mouse {

constexpr short kLeftButton = 1;
constexpr short kRightButton = 2;
constexpr short kMiddleButton = 4;

}  // namespace help::mouse
