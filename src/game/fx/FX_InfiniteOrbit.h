// tFXInfiniteOrbit: an orbit camera that keeps circling, 10 seconds a turn,
// until something unpauses the engine (the console variable EnginePaused, or
// another orbit ending).
#pragma once

#include <string>

#include "FX_OrbitCamera.h"

class tFXInfiniteOrbit : public tFXOrbitCamera {
  Q_CLASS(tFXInfiniteOrbit, tFXOrbitCamera)
public:
  void Init(const std::string& Params) override;
  // Begins the next turn when one is done; asks to be removed once the engine runs again.
  tFeedbackSignal FeedbackSignal() override;
};
