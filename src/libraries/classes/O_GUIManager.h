// tGUIManager: the user-interface manager behind Engine->GUI. An input device
// that ticks and draws after every other subsystem (PCLASS_LAST); it registers
// with the engine in its published PostInit, once start-up has made it.
#pragma once

#include "O_SubSystem.h"

class tGUIManager : public tInputDevice {
  Q_CLASS(tGUIManager, tInputDevice)
public:
  void Init() override;
  tPriorityClass GetPriorityClass() override { return PCLASS_LAST; }
  void PostInit();
};
