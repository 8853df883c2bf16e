#include "O_SubSystem.h"

#include "Globals.h"
#include "O_OutputDevice.h"

Q_DEFINE_CLASS(tSubSystem, tQObject)
Q_DEFINE_CLASS(tInputDevice, tSubSystem)

void tSubSystem::Init() { Init(SUBSYS_AUTOREGISTER); }

void tSubSystem::Init(tAutoRegister AutoRegister) {
  tProcScope Trail("tSubSystem.Init()");
  tQObject::Init();
  PriorityClass = PCLASS_DONTCARE;
  Registered = false;
  // The engine's RegisterSubsystem, which sorts by priority class and calls
  // SetRegisteredState, comes with the engine's own unit.
  if (AutoRegister == SUBSYS_AUTOREGISTER) Logger->Guard(Engine, "Engine not found");
}

void tSubSystem::Done() {
  tProcScope Trail("tSubSystem.Done()");
  // Likewise UnRegisterSubsystem.
  if (Registered) Logger->Guard(Engine, "Engine not found");
  tQObject::Done();
}
