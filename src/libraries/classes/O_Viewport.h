// tViewport: the engine's window, a subsystem. It keeps the window's size,
// display mode, title and placement, the render device attached to it, the
// input device that receives its keys, and the mouse position relative to
// the window centre. The platform layer (tWinViewport) opens the real window.
#pragma once

#include <cstdint>
#include <string>

#include "O_Registrations.h"
#include "O_SubSystem.h"

class tRenderDevice;

struct tViewportParams {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t BitsPerPixel = 0;
  int32_t zBufferBits = 0;
  int32_t Frequency = 0;
  bool FullScreen = false;
  bool Stereo = false;
  tInputDevice* InputDevice = nullptr;
};

enum tViewportLocation : int32_t { VL_ScreenCentered = 0, VL_LeftUpper = 1, VL_DontCare = 2 };

struct tMouseCursorInformation {
  int32_t MouseX = 0, MouseY = 0;            // relative to the window centre
  int32_t CenterOffsX = 0, CenterOffsY = 0;  // the motion since the last CenterMouse (Y as InvertMouse has it)
  int32_t OldMouseX = 0, OldMouseY = 0;      // of the previous tick
  int32_t HalfWidth = 0, HalfHeight = 0;
  bool MouseMoved = false;
  bool InvertMouse = true;
};

class tViewport : public tSubSystem {
  Q_CLASS(tViewport, tSubSystem)
public:
  // Takes the parameters over and releases them once copied.
  virtual void Init(tViewportParams* Params);
  void Done() override;

  virtual void OpenViewport(const std::string& NewTitle, tViewportLocation NewLocation);
  virtual void ResizeViewport(tViewportParams* Params);
  virtual void CloseViewport();
  virtual void AttachRenderDevice(tRenderDevice* RD);
  virtual void DetachRenderDevice();
  virtual void SetInputDevice(tInputDevice* Device) { InputDevice = Device; }
  virtual void CenterMouse() = 0;
  virtual tInputDevice* GetInputDevice() { return InputDevice; }
  virtual tMouseCursorInformation* GetMouseCursorInfo() { return &MouseCursorInfo; }
  virtual int32_t GetViewportWidth() { return Width; }
  virtual int32_t GetViewportHeight() { return Height; }
  virtual void* GetDeviceContext() { return DC; }
  virtual void* GetWindow() = 0;

  bool ViewportOpened = false;
  tViewportLocation Location = VL_DontCare;
  std::string Title;
  void* DC = nullptr;  // what the rendering context is made on (the platform window)
  tMouseCursorInformation MouseCursorInfo;
  tInputDevice* InputDevice = nullptr;
  tRenderDevice* RenderDevice = nullptr;
  int32_t OriginX = 0, OriginY = 0;
  int32_t Width = 0, Height = 0, BitsPerPixel = 0, zBufferBits = 0, Frequency = 0;
  bool FullScreen = false;
  bool Stereo = false;

protected:
  void SetViewportParams(tViewportParams* Params);

  tRegistrations Registrations;  // the variable "InvertMouse"
};
