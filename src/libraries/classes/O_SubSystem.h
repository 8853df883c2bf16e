// tSubSystem: the base of everything the engine advances (Tick) and draws
// (RenderFrame) every frame, in the order of its priority class.
// tInputDevice: the subsystem that receives key and mouse-button states and
// answers whether a key is down, now or for the engine's step.
// A subsystem built with SUBSYS_AUTOREGISTER needs the global Engine; input
// devices are built with SUBSYS_DONTAUTOREGISTER and register later.
#pragma once

#include <cstdint>

#include "O_List.h"
#include "O_Object.h"
#include "Q_KeyCodes.h"

enum tPriorityClass : int32_t { PCLASS_FIRST = 1, PCLASS_DONTCARE = 2, PCLASS_LAST = 3 };
enum tAutoRegister : int32_t { SUBSYS_AUTOREGISTER = 0, SUBSYS_DONTAUTOREGISTER = 1 };

class tSubSystem : public tQObject {
  Q_CLASS(tSubSystem, tQObject)
public:
  // Runs Init(SUBSYS_AUTOREGISTER).
  void Init() override;
  virtual void Init(tAutoRegister AutoRegister);
  void Done() override;
  virtual tPriorityClass GetPriorityClass() { return PriorityClass; }
  // Called by the engine when it takes the subsystem into its list or drops it.
  virtual void SetRegisteredState(bool State) { Registered = State; }
  virtual void Tick(float DeltaSeconds) = 0;
  virtual void RenderFrame() = 0;

  bool Registered = false;
  tPriorityClass PriorityClass = PCLASS_DONTCARE;
};

// A list of subsystems; positions are 1-based.
using tSubSystemsList = tTypedList<tSubSystem>;

class tInputDevice : public tSubSystem {
  Q_CLASS(tInputDevice, tSubSystem)
public:
  // Stores the state; implementations extend it.
  virtual void SendKey(uint8_t Key, bool Pressed) { Store(Key, Pressed); }
  // A key from the window: the state is stored before SendKey runs, so that
  // the device and everything it hands the key to see it already.
  void ReceiveKey(uint8_t Key, bool Pressed) {
    Store(Key, Pressed);
    SendKey(Key, Pressed);
  }
  // True while the last state reported for Key is pressed.
  bool IsKeyDown(uint8_t Key) const { return Keys[Key]; }
  // What a reader at an engine step sees: true while Key is down, and also
  // when it was pressed since the last step ended, so that a press whose
  // release was read with it (a click quicker than a frame) is down for one
  // step. The wheel's codes, which report presses only, are not kept.
  bool IsKeyDownThisStep(uint8_t Key) const { return Keys[Key] || PressedSinceStep[Key]; }
  // The engine ended a step: the presses seen during it are forgotten.
  virtual void StepEnded() {
    for (bool& Pressed : PressedSinceStep) Pressed = false;
  }

private:
  void Store(uint8_t Key, bool Pressed) {
    Keys[Key] = Pressed;
    if (Pressed && Key != KeyWheelUp && Key != KeyWheelDown) PressedSinceStep[Key] = true;
  }

  bool Keys[256] = {};              // the last state reported for each key code
  bool PressedSinceStep[256] = {};  // pressed since the last step ended
};
