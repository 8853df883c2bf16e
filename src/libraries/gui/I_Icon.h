// tGUIIcon: a panel showing a picture, the surface shader file named in the
// title place of its parameters. "ICON <value> <shader>" keys that follow a
// BINDCONSOLEVARIABLE choose another picture when the bound string variable
// holds that value when the layout is loaded; the last match wins.
#pragma once

#include <string>

#include "I_Panel.h"

class tGUIIcon : public tGUIPanel {
  Q_CLASS(tGUIIcon, tGUIPanel)
public:
  void Init(const std::string& Param) override;
  void AddParameter(const std::string& Param, const std::string& Value) override;
};
