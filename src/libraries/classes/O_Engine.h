// tEngine: the engine behind the global Engine. It holds the run state, the
// display and timing settings (bound to console variables), the engine's
// devices (render device, audio, viewport, user interface, world, timer), and
// keeps the [Engine] bookkeeping of engine.ini. The concrete engine is
// tWinGameEngine; it owns the devices and disposes them at shut-down.
#pragma once

#include <cstdint>
#include <string>

#include "O_Registrations.h"
#include "O_SubSystem.h"

class tAudioSubSystem;
class tRenderDevice;
class tViewport;
class tGUIManager;
class tTimer;
class tWorld;

struct tEngineConfiguration {
  std::string ConsoleFontName = "Lucida Console";
  int32_t ScreenWidth = 1024;
  int32_t ScreenHeight = 768;
  int32_t BitsPerPixel = 32;
  int32_t zBufferBits = 24;
  int32_t Frequency = 75;  // display refresh in Hz
  bool FullScreen = false;
  bool Stereo = false;
  int32_t MaxTickRate = 0;  // loop iterations per second; 0 or 1: unlimited
  bool ShowFPS = false;
};

class tEngine : public tSubSystem {
  Q_CLASS(tEngine, tSubSystem)
public:
  void Init() override;
  void Done() override;

  virtual std::string GetEngineName() = 0;
  virtual float GetEngineTime() = 0;
  // The current world; the null world is made when none is set yet, so there
  // is always a world once anything asks for it.
  virtual tWorld* GetWorld();
  // Disposes the previous world ("Disposing world...") and takes W. Worlds
  // call it from their own Init.
  virtual void SetWorld(tWorld* W);
  virtual void InitGame() = 0;
  virtual void DoneGame() = 0;
  virtual void RegisterSubsystem(tSubSystem* SubSystem) = 0;
  virtual void UnRegisterSubsystem(tSubSystem* SubSystem) = 0;
  virtual void DebugDump() = 0;

  // Clears the six device references (it disposes nothing).
  void Reset();
  float GetMaxTickRate() const { return static_cast<float>(EngineConfig.MaxTickRate); }

  bool EngineActive = false;
  bool EnginePaused = false;
  float TimeCompression = 1.0f;
  bool RequestingExit = false;
  float CurrentTickRate = 1.0f;
  tEngineConfiguration EngineConfig;
  tAudioSubSystem* Audio = nullptr;
  tRenderDevice* Renderer = nullptr;
  tViewport* Viewport = nullptr;
  tGUIManager* GUI = nullptr;
  tWorld* World = nullptr;  // the current world
  tTimer* Timer = nullptr;
  // The engine's console variables and commands, taken back in Done.
  tRegistrations Registrations;
};
