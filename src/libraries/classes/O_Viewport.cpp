/*
 * Keeps the window's state and the order in which a render device joins and leaves it. Init and
 * ResizeViewport both pass their parameters through SetViewportParams, which consumes the record.
 * Closing detaches the device, so a resize remembers it, reopens the window with the same title
 * and placement, and attaches it again.
 */
#include "O_Viewport.h"

#include "Globals.h"
#include "O_OutputDevice.h"
#include "O_RenderDevice.h"

Q_DEFINE_CLASS(tViewport, tSubSystem)

void tViewport::Init(tViewportParams* Params) {
  tProcScope Trail("tViewport.Init()");
  tSubSystem::Init(SUBSYS_AUTOREGISTER);
  InputDevice = nullptr;
  RenderDevice = nullptr;
  OriginX = OriginY = 0;
  ViewportOpened = false;
  Location = VL_DontCare;
  MouseCursorInfo.InvertMouse = true;
  Registrations.AddVars({{"InvertMouse", &MouseCursorInfo.InvertMouse}});
  SetViewportParams(Params);
}

void tViewport::Done() {
  // Closing also destroys the attached device's rendering context, while the viewport is still
  // whole.
  if (ViewportOpened) CloseViewport();
  // The variable outlives the viewport; it must not write into freed memory.
  Registrations.TakeBack();
  tSubSystem::Done();
}

void tViewport::SetViewportParams(tViewportParams* Params) {
  tProcScope Trail("tViewport.SetViewportParams()");
  Logger->Guard(Params, "ViewportParams isn't assigned");
  Width = Params->Width;
  Height = Params->Height;
  BitsPerPixel = Params->BitsPerPixel;
  zBufferBits = Params->zBufferBits;
  Frequency = Params->Frequency;
  FullScreen = Params->FullScreen;
  Stereo = Params->Stereo;
  InputDevice = Params->InputDevice;
  // Integer halves: a width of 1025 gives 512.
  MouseCursorInfo.HalfWidth = Width / 2;
  MouseCursorInfo.HalfHeight = Height / 2;
  // The record must come from new, and the caller must not touch it after this call.
  delete Params;
}

void tViewport::OpenViewport(const std::string& NewTitle, tViewportLocation NewLocation) {
  ViewportOpened = true;
  Title = NewTitle;
  Location = NewLocation;
}

void tViewport::CloseViewport() {
  DetachRenderDevice();
  ViewportOpened = false;
}

void tViewport::ResizeViewport(tViewportParams* Params) {
  tProcScope Trail("tViewport.ResizeViewport()");
  // CloseViewport clears RenderDevice, so the pointer is saved first.
  tRenderDevice* Attached = RenderDevice;
  CloseViewport();
  SetViewportParams(Params);
  OpenViewport(Title, Location);
  if (Attached) AttachRenderDevice(Attached);
  Logger->Log("Viewport successfuly resized");
}

void tViewport::AttachRenderDevice(tRenderDevice* RD) {
  tProcScope Trail("tViewport.AttachRenderDevice()");
  // One device at a time: the old context is destroyed before the next is created.
  if (RenderDevice) DetachRenderDevice();
  RenderDevice = RD;
  Logger->Guard(RenderDevice, "RenderDevice isn't assigned");
  if (!RD->CreateRenderingContext(this)) Logger->Fatal("Unable to attach RenderDevice");
  Logger->Log(RD->ClassName() + " attached to a viewport");
}

void tViewport::DetachRenderDevice() {
  tProcScope Trail("tViewport.DetachRenderDevice()");
  // CloseViewport calls this even with no device attached; then only the log line is written.
  if (RenderDevice) {
    RenderDevice->DestroyRenderingContext();
    RenderDevice = nullptr;
  }
  Logger->Log("RenderDevice detached from a viewport");
}
