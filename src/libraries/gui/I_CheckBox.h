// tGUICheckBox: a check box, toggled by every press on it.
#pragma once

#include <string>

#include "I_Checkable.h"

class tGUICheckBox : public tGUICheckable {
  Q_CLASS(tGUICheckBox, tGUICheckable)
public:
  void Init(const std::string& Param) override;
  void GUI_MouseLeft(tPoint Pnt, bool KeyState) override;
};
