/*
 * Refills the list box's rows from the console's message history on each draw, then lets the base
 * list box draw them.
 */
#include "I_ConsoleHistory.h"

#include <algorithm>

#include "Globals.h"
#include "O_Console.h"
#include "O_OutputDevice.h"

Q_DEFINE_CLASS(tGUIConsoleHistory, tGUIListBox)

void tGUIConsoleHistory::Render() {
  tProcScope Trail("tGUIConsoleHistory.Render()");
  tConsoleMessagesHistory* Messages = Console->GetMessagesHistory();
  TotalItems = std::min({Messages->GetTotalMessages(), MaxTextItems, ItemsVisible()});
  TotalItems = std::max(TotalItems, 0);
  CurrentItem = TotalItems;
  Offset = 0;  // every message taken fits
  for (int32_t I = 1; I <= TotalItems; ++I) {
    // Message 1 is the newest: with three rows, row 0 takes message 3 and row 2 message 1.
    const tConsoleMessage Message = Messages->GetMessage(TotalItems - I + 1);
    TextItems[I - 1] = {Message.Msg, "", Message.MsgColor, Message.MsgColor};
  }
  tGUIListBox::Render();
}
