// The key codes the widgets react to, as the viewport sends them: the mouse
// buttons and wheel share the key table with the keyboard's keys.
#pragma once

#include <cstdint>

constexpr uint8_t KeyLButton = 1, KeyRButton = 2;
constexpr uint8_t KeyWheelUp = 5, KeyWheelDown = 6;
constexpr uint8_t KeyBack = 8, KeyTab = 9, KeyReturn = 13;
constexpr uint8_t KeyLDoubleClick = 14, KeyRDoubleClick = 15;
constexpr uint8_t KeyEscape = 27, KeyLeft = 37, KeyUp = 38, KeyDown = 40;
constexpr uint8_t KeyBackQuote = 192;
