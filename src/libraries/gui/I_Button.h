// tGUIButton: the base of every button-like widget, a panel that the window
// manager never drags or resizes by a caption or corner, so that every left
// click on it reaches GUI_MouseLeft.
#pragma once

#include <string>

#include "I_Panel.h"

class tGUIButton : public tGUIPanel {
  Q_CLASS(tGUIButton, tGUIPanel)
public:
  // Bevel radius 2.
  void Init(const std::string& Param) override;
  bool ContainsRightCorner(tPoint Pnt) override { return false; }
  bool CaptionContains(tPoint Pnt) override { return false; }
};
