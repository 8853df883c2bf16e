// tGUIBorderPanel: a panel framed by four thin splitter strips, its first four
// children. The strips are laid out in fractions of the window so that they
// keep fixed pixel sizes on an 800 × 600 window; they move with the panel but
// do not follow later resizes. The class itself is abstract.
#pragma once

#include <string>

#include "I_Panel.h"

class tGUIBorderPanel : public tGUIPanel {
  Q_CLASS(tGUIBorderPanel, tGUIPanel)
public:
  // Made as exactly tGUIBorderPanel it is fatal "tGUIBorderPanel cann't be instantiated (abstract)".
  void Init(const std::string& Param) override;

  // Makes the strips left, right, top, bottom from the panel's current size.
  void SetupSplitters();

  tGUIPanel* TopV = nullptr;     // horizontal strip along the top edge
  tGUIPanel* BottomV = nullptr;  // horizontal strip along the bottom edge
  tGUIPanel* LeftV = nullptr;    // vertical strip along the left edge
  tGUIPanel* RightV = nullptr;   // vertical strip along the right edge
};
