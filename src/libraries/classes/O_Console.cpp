/*
 * Sets the starting state shared by consoles.
 */
#include "O_Console.h"

Q_DEFINE_CLASS(tConsoleMessagesHistory, tQObject)
Q_DEFINE_CLASS(tConsoleCommandsHistory, tQObject)
Q_DEFINE_CLASS(tExec, tInputDevice)
Q_DEFINE_CLASS(tConsole, tExec)

void tExec::Init() { tSubSystem::Init(SUBSYS_DONTAUTOREGISTER); }

void tConsole::Init() {
  tExec::Init();
  PlayingDemo = false;
  LocalHUDVisible = false;
  LocalHUDTakesInput = false;
}

void tConsole::UnBindAll() {
  // The counter is an int because a uint8_t would wrap from 255 to 0 and loop forever.
  for (int Key = 0; Key <= 255; ++Key) UnBind(static_cast<uint8_t>(Key));
}
