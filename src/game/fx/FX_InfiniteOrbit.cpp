/*
 * Stretches the orbit to ten seconds a turn and restarts it until the engine runs again.
 */
#include "FX_InfiniteOrbit.h"

#include "Globals.h"
#include "O_Engine.h"

Q_DEFINE_CLASS(tFXInfiniteOrbit, tFXOrbitCamera)

void tFXInfiniteOrbit::Init(const std::string& Params) {
  tFXOrbitCamera::Init(Params);
  TTL = 10.0f;
}

tFeedbackSignal tFXInfiniteOrbit::FeedbackSignal() {
  // Must precede the base call, which would otherwise see a finished turn and unpause the engine.
  if (LifeTime >= TTL) LifeTime = 0;
  if (!Engine->EnginePaused) Kill();
  return tFXOrbitCamera::FeedbackSignal();
}
