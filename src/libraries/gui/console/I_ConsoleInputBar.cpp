#include "I_ConsoleInputBar.h"

#include "Globals.h"
#include "O_Console.h"
#include "Q_KeyCodes.h"

Q_DEFINE_CLASS(tGUIConsoleInputBar, tGUIInputLine)

bool tGUIConsoleInputBar::GUI_Key(uint8_t Key, bool KeyState) {
  if (!KeyState || Key != KeyReturn) return tGUIInputLine::GUI_Key(Key, KeyState);
  // The line leaves the bar, and the bound variable sees it empty, before the
  // command runs: the command may dispose this view.
  const std::string Line = TextBuffer;
  TextBuffer.clear();
  TextChanged();
  Console->DisplayInfoTip("/" + Line);
  Console->SendCommand(Line, true);
  return false;
}
