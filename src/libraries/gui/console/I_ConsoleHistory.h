// tGUIConsoleHistory: a list box that shows the newest console messages,
// oldest on top, with the selection bar under the newest.
#pragma once

#include "I_ListBox.h"

class tGUIConsoleHistory : public tGUIListBox {
  Q_CLASS(tGUIConsoleHistory, tGUIListBox)
public:
  // Takes the newest messages that fit as its rows, then draws them.
  void Render() override;
};
