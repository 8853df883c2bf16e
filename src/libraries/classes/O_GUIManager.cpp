#include "O_GUIManager.h"

#include "Globals.h"
#include "O_Engine.h"
#include "O_OutputDevice.h"

Q_DEFINE_CLASS_WITH(tGUIManager, tInputDevice, [](tClassInfo& I) { Q_PUBLISH(I, tGUIManager, PostInit); })

void tGUIManager::Init() {
  tProcScope Trail("tGUIManager.Init()");
  tInputDevice::Init(SUBSYS_DONTAUTOREGISTER);
  PriorityClass = PCLASS_LAST;
}

void tGUIManager::PostInit() { Engine->RegisterSubsystem(this); }
