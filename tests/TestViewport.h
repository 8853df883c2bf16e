// A real engine window for tests: the SDL viewport of the platform layer,
// opened under Xvfb for an engine that only records the subsystems
// registered with it.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "O_Engine.h"
#include "WinViewport.h"

// An engine that only keeps the list of subsystems registered with it.
class tRecordingEngine : public tEngine {
  Q_CLASS(tRecordingEngine, tEngine)
public:
  void Init() override { tSubSystem::Init(SUBSYS_DONTAUTOREGISTER); }
  std::string GetEngineName() override { return "test engine"; }
  float GetEngineTime() override { return 0; }
  void InitGame() override {}
  void DoneGame() override {}
  void RegisterSubsystem(tSubSystem* S) override;
  void UnRegisterSubsystem(tSubSystem* S) override;
  void DebugDump() override {}
  void Tick(float) override {}
  void RenderFrame() override {}

  std::vector<tSubSystem*> SubSystems;
};

// The parameters of a window of the given size (32 bits a pixel, depth 24).
tViewportParams* MakeViewportParams(int32_t Width, int32_t Height, bool FullScreen = false,
                                    tInputDevice* Device = nullptr, int32_t Frequency = 0);

// A recording engine as the global Engine and an open viewport window of the
// given size; both go when the scope ends. The console services must exist
// for its lifetime (tScopedTestVars).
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
