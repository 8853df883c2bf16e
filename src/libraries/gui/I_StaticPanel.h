// tGUIStaticPanel: the plain framed panel, a bevelled rectangle with its four
// border strips.
#pragma once

#include <string>

#include "I_BorderPanel.h"

class tGUIStaticPanel : public tGUIBorderPanel {
  Q_CLASS(tGUIStaticPanel, tGUIBorderPanel)
public:
  void Init(const std::string& Param) override;
};
