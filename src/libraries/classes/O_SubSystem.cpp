/*
 * Ties a subsystem's life to the engine's list: Init enters it there unless told not to, and Done
 * takes it out while Registered still holds.
 */
#include "O_SubSystem.h"

#include "Globals.h"
#include "O_Engine.h"
#include "O_OutputDevice.h"

Q_DEFINE_CLASS(tSubSystem, tQObject)
Q_DEFINE_CLASS(tInputDevice, tSubSystem)

void tSubSystem::Init() { Init(SUBSYS_AUTOREGISTER); }

void tSubSystem::Init(tAutoRegister AutoRegister) {
  tProcScope Trail("tSubSystem.Init()");
  tQObject::Init();
  PriorityClass = PCLASS_DONTCARE;
  Registered = false;
  if (AutoRegister == SUBSYS_AUTOREGISTER) {
    Logger->Guard(Engine, "Engine not found");
    Engine->RegisterSubsystem(this);  // sorts by priority class, sets Registered
  }
}

void tSubSystem::Done() {
  tProcScope Trail("tSubSystem.Done()");
  // A device built with SUBSYS_DONTAUTOREGISTER and never registered skips this, so it needs no
  // Engine to end.
  if (Registered) {
    Logger->Guard(Engine, "Engine not found");
    Engine->UnRegisterSubsystem(this);
  }
  tQObject::Done();
}
