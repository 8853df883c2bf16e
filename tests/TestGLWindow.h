// A real engine window with a GL context for the tests that draw and read
// pixels back: a tWinViewport opened under Xvfb (registered with a recording
// engine, which is the global Engine with the window as its Viewport; the
// real console and variables manager are the globals while it lives) and a
// compatibility context made current on it, the engine's GL entry points
// loaded. The tests that use it read real pixels of Mesa's software renderer.
// In the child run of a case that draws nothing (ChildProcess.h) only the
// engine is made: no window, no context, no GL entry points.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "NoLeakCheck.h"
#include "RecordingEngine.h"
#include "TestConsole.h"
#include "WinViewport.h"

class tTestGLWindow {
public:
  tTestGLWindow(int32_t Width, int32_t Height);
  ~tTestGLWindow();
  tTestGLWindow(const tTestGLWindow&) = delete;
  tTestGLWindow& operator=(const tTestGLWindow&) = delete;

  // Presents the back buffer.
  void Swap();

  tScopedTestVars Vars;
  tRecordingEngine* TestEngine = nullptr;
  tWinViewport* Viewport = nullptr;
  SDL_Window* Window = nullptr;
  SDL_GLContext Context = nullptr;
};
