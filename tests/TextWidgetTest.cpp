/*
 * Turns text into key events on a tTestGUI, a press and a release for each character, with left
 * Shift held around capitals.
 */
#include "TextWidgetTest.h"

#include <stdexcept>

void TypeKey(tTestGUI& GUI, SDL_Scancode Code) {
  GUI.Key(Code, true);
  GUI.Key(Code, false);
}

void TypeText(tTestGUI& GUI, const std::string& Text) {
  for (const char Ch : Text) {
    SDL_Scancode Code = SDL_SCANCODE_UNKNOWN;
    if (Ch >= 'a' && Ch <= 'z') Code = static_cast<SDL_Scancode>(SDL_SCANCODE_A + (Ch - 'a'));
    if (Ch >= 'A' && Ch <= 'Z') Code = static_cast<SDL_Scancode>(SDL_SCANCODE_A + (Ch - 'A'));
    // SDL numbers the keys 1 to 9 in a row and puts 0 after 9, so '3' gives SDL_SCANCODE_1 + 2
    // while '0' needs its own line.
    if (Ch >= '1' && Ch <= '9') Code = static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (Ch - '1'));
    if (Ch == '0') Code = SDL_SCANCODE_0;
    if (Ch == ' ') Code = SDL_SCANCODE_SPACE;
    if (Ch == '.') Code = SDL_SCANCODE_PERIOD;
    if (Ch == '/') Code = SDL_SCANCODE_SLASH;
    if (Ch == '\\') Code = SDL_SCANCODE_BACKSLASH;
    if (Code == SDL_SCANCODE_UNKNOWN) throw std::invalid_argument(std::string("no key types ") + Ch);
    const bool Shift = Ch >= 'A' && Ch <= 'Z';
    if (Shift) GUI.Key(SDL_SCANCODE_LSHIFT, true);
    TypeKey(GUI, Code);
    if (Shift) GUI.Key(SDL_SCANCODE_LSHIFT, false);
  }
}
