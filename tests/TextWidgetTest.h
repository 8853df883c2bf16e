// What the tests of the text widgets share: typing text through SDL's queue.
#pragma once

#include <string>

#include "TestGUI.h"

// Presses and releases the key of each character of Text, capitals with Shift.
void TypeText(tTestGUI& GUI, const std::string& Text);
void TypeKey(tTestGUI& GUI, SDL_Scancode Code);
