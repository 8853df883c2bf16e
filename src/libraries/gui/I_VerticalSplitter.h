// tGUIVerticalSplitter: a thin plain strip, one of the frame of a border panel.
#pragma once

#include <string>

#include "I_Panel.h"

class tGUIVerticalSplitter : public tGUIPanel {
  Q_CLASS(tGUIVerticalSplitter, tGUIPanel)
public:
  void Init(const std::string& Param) override;
  // A plain rectangle over the region.
  void Update() override;
};
