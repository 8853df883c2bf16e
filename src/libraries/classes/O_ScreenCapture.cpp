#include "O_ScreenCapture.h"

Q_DEFINE_CLASS(tScreenCaptureDevice, tQObject)

void tScreenCaptureDevice::Init() {
  tQObject::Init();
  Registrations.AddCommand("ScreenShot", ConsoleProc(this, &tScreenCaptureDevice::ScreenShotC));
}

void tScreenCaptureDevice::Done() {
  Registrations.TakeBack();
  tQObject::Done();
}
