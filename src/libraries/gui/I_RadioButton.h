// tGUIRadioButton: a radio button. Any click checks it (clicking never
// unchecks it); inside a radio group, checking it unchecks the others.
#pragma once

#include <string>

#include "I_Checkable.h"

class tGUIRadioButton : public tGUICheckable {
  Q_CLASS(tGUIRadioButton, tGUICheckable)
public:
  void Init(const std::string& Param) override;
  // Checks on the press and on the release alike.
  void GUI_MouseLeft(tPoint Pnt, bool KeyState) override;
  // Then tells the group, when the parent is one.
  void Check() override;
};
