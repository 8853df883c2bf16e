// A real engine window for tests: the SDL viewport of the platform layer,
// opened under Xvfb for an engine that only records the subsystems
// registered with it (tRecordingEngine).
#pragma once

#include <SDL.h>

#include "RecordingEngine.h"
#include "WinViewport.h"

// The parameters of a window of the given size (32 bits a pixel, depth 24).
tViewportParams* MakeViewportParams(int32_t Width, int32_t Height, bool FullScreen = false,
                                    tInputDevice* Device = nullptr, int32_t Frequency = 0);

// Starts SDL's video for a suite whose tests open windows, as
// SDL_InitSubSystem does (0 when it started); in the child run of a case that
// draws nothing (ChildProcess.h) it starts nothing and gives 0.
int StartVideoForWindows();

// Hands the window system's events to the window procedure, as the main loop does before every tick,
// until SDL has seen the pointer at (X, Y) in its window; a bounded number of
// rounds, each giving the X server a moment. False when it never got there.
bool PumpUntilPointerAt(int X, int Y);
// Warps the pointer to (X, Y) in Window and pumps until SDL has seen it there.
bool WarpPointer(SDL_Window* Window, int X, int Y);

// A recording engine as the global Engine and an open viewport window of the
// given size; both go when the scope ends. The console services must exist
// for its lifetime (tScopedTestVars). In the child run of a case that draws
// nothing (ChildProcess.h) it opens no window: Viewport is a viewport of the
// size that was never opened (its size is all it has), and Window is nil.
class tScopedTestWindow {
public:
  tScopedTestWindow(int32_t Width, int32_t Height);
  ~tScopedTestWindow();
  tScopedTestWindow(const tScopedTestWindow&) = delete;
  tScopedTestWindow& operator=(const tScopedTestWindow&) = delete;

  tWinViewport* Viewport = nullptr;
  SDL_Window* Window = nullptr;

private:
  tRecordingEngine* TestEngine = nullptr;
};
