/*
 * Opens SDL windows for tests and moves the pointer in them. tScopedTestWindow sets the global
 * Engine before it creates the viewport, and WarpPointer relies on PumpUntilPointerAt to pass the
 * resulting events to WindowProcedure. A child run that draws nothing starts neither video nor
 * window.
 */
#include "TestViewport.h"

#include <cstdlib>

#include "ChildProcess.h"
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

int StartVideoForWindows() { return ChildRunDrawsNothing() ? 0 : SDL_InitSubSystem(SDL_INIT_VIDEO); }

bool PumpUntilPointerAt(int X, int Y) {
  // With 1 ms between rounds, it waits about five seconds or more before giving up.
  for (int Round = 0; Round < 5000; ++Round) {
    SDL_Event E;
    while (SDL_PollEvent(&E)) WindowProcedure(E);
    int AtX = -1, AtY = -1;
    SDL_GetMouseState(&AtX, &AtY);
    if (AtX == X && AtY == Y) return true;
    SDL_Delay(1);
  }
  return false;
}

bool WarpPointer(SDL_Window* Window, int X, int Y) {
  SDL_WarpMouseInWindow(Window, X, Y);
  return PumpUntilPointerAt(X, Y);
}

tScopedTestWindow::tScopedTestWindow(int32_t Width, int32_t Height) {
  // The final 0 keeps a value the environment already has.
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  TestEngine = NewObject<tRecordingEngine>();
  Engine = TestEngine;
  Viewport = NewObject<tWinViewport>(MakeViewportParams(Width, Height));
  if (ChildRunDrawsNothing()) return;  // the window's size without the window
  Viewport->OpenViewport("Quendarvik 3D Engine", VL_LeftUpper);
  Window = static_cast<SDL_Window*>(Viewport->GetWindow());
}

tScopedTestWindow::~tScopedTestWindow() {
  // The viewport goes while Engine is still set; the engine is disposed last.
  if (Viewport) tQObject::DisposeObject(Viewport);
  Engine = nullptr;
  tQObject::DisposeObject(TestEngine);
}
