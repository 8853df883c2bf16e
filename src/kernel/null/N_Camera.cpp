#include "N_Camera.h"

#include "O_OutputDevice.h"

Q_DEFINE_CLASS(tNullCamera, tCamera)

void tNullCamera::Init() {
  tProcScope Trail("tNullCamera.Init()");
  // First: the camera replaced here takes back the same command names.
  tCamera::Init();
  for (const char* Name : {"StopCamera", "FOV", "ZoomIn", "ZoomOut"})
    Registrations.AddCommand(Name, ConsoleProc(this, &tNullCamera::IgnoreC));
}

void tNullCamera::Done() {
  tProcScope Trail("tNullCamera.Done()");
  Registrations.TakeBack();
  tCamera::Done();
}
