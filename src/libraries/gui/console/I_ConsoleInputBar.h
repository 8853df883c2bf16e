// tGUIConsoleInputBar: an input line whose Enter key sends its text to the
// console as a command line (an empty line too).
#pragma once

#include <cstdint>
#include <string>

#include "I_InputLine.h"

class tGUIConsoleInputBar : public tGUIInputLine {
  Q_CLASS(tGUIConsoleInputBar, tGUIInputLine)
public:
  bool GUI_Key(uint8_t Key, bool KeyState) override;
};
