// The key codes the engine's code names. The viewport sends the keyboard's
// keys as Windows' virtual-key codes (a letter's code is its capital, 'F'; a
// digit's is its character) and gives the mouse's buttons and wheel codes of
// the same table; the key tables of Utils name every code for the bindings
// ("VK_LBUTTON" is 1) and give the characters it types.
#pragma once

#include <cstdint>

// The mouse. The wheel and the double clicks are sent pressed only.
constexpr uint8_t KeyLButton = 1, KeyRButton = 2, KeyMButton = 4;
constexpr uint8_t KeyWheelUp = 5, KeyWheelDown = 6;
constexpr uint8_t KeyXButton1 = 7, KeyXButton2 = 10;
constexpr uint8_t KeyLDoubleClick = 14, KeyRDoubleClick = 15;

// The keyboard.
constexpr uint8_t KeyBack = 8, KeyTab = 9, KeyReturn = 13, KeyShift = 16;
constexpr uint8_t KeyEscape = 27, KeyLeft = 37, KeyUp = 38, KeyDown = 40;
constexpr uint8_t KeyBackQuote = 192;
