#include "O_Camera.h"

#include "Globals.h"
#include "O_Engine.h"
#include "O_OutputDevice.h"
#include "O_World.h"

Q_DEFINE_CLASS(tCamera, tSubSystem)

void tCamera::Init() {
  tProcScope Trail("tCamera.Init()");
  tSubSystem::Init(SUBSYS_AUTOREGISTER);  // needs the engine
  // Through GetWorld: a camera made before any level gets the null world.
  Engine->GetWorld()->SetCamera(this);
  PositionChanged = true;
}

void tCamera::Done() {
  tProcScope Trail("tCamera.Done()");
  tSubSystem::Done();
}

void tCamera::SetCameraTarget(const tVector3& T) {
  CameraTarget = T;
  PositionChanged = true;
}

void tCamera::SetCameraPosition(const tVector3& P) {
  CameraPosition = P;
  PositionChanged = true;
}
