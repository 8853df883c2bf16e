#include "TestViewport.h"

#include <cstdlib>

#include "Globals.h"

tViewportParams* MakeViewportParams(int32_t Width, int32_t Height, bool FullScreen, tInputDevice* Device,
                                    int32_t Frequency) {
  auto* P = new tViewportParams;
  P->Width = Width;
  P->Height = Height;
  P->BitsPerPixel = 32;
  P->zBufferBits = 24;
  P->Frequency = Frequency;
  P->FullScreen = FullScreen;
  P->InputDevice = Device;
  return P;
}

tScopedTestWindow::tScopedTestWindow(int32_t Width, int32_t Height) {
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  TestEngine = NewObject<tRecordingEngine>();
  Engine = TestEngine;
  Viewport = NewObject<tWinViewport>(MakeViewportParams(Width, Height));
  Viewport->OpenViewport("Quendarvik 3D Engine", VL_LeftUpper);
  Window = static_cast<SDL_Window*>(Viewport->GetWindow());
}

tScopedTestWindow::~tScopedTestWindow() {
  tQObject::DisposeObject(Viewport);
  Engine = nullptr;
  tQObject::DisposeObject(TestEngine);
}
