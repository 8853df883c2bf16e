// tWinGameEngine: the engine behind the global Engine. Its constructor runs
// the start-up script; InitGame opens the window, loads the packages and makes
// the render device, user interface and audio. It keeps up to 100 subsystems
// sorted by priority class and advances them in fixed steps of 0.01 s, drawing
// one frame per loop iteration. MainLoop is the loop around it.
//
// Time spent loading is not game time: what a step or a frame's drawing took
// while it read files (a level, a mesh, a sound) is left out of the time the
// next frame owes, and no frame owes more than MaxCatchUpSeconds, so a stall
// never turns into seconds of play run unseen in one burst.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "O_Engine.h"
#include "Q_Version.h"

class tWinGameEngine : public tEngine {
  Q_CLASS(tWinGameEngine, tEngine)
public:
  static constexpr int32_t MaxSubSystems = 100;
  static constexpr float StepSeconds = 0.01f;
  static constexpr float MaxCatchUpSeconds = 0.25f;  // the time one frame catches up at most: 25 steps
  // The largest MaxTickRate: more loop iterations a second than the timer's
  // millisecond sleeps can space out.
  static constexpr int32_t MaxTickRateLimit = 1000;

  void Init() override;
  void Done() override;
  void Tick(float DeltaSeconds) override;
  void RenderFrame() override;
  std::string GetEngineName() override { return EngineName; }
  float GetEngineTime() override { return EngineTime; }
  void InitGame() override;
  void DoneGame() override {}
  void RegisterSubsystem(tSubSystem* SubSystem) override;
  void UnRegisterSubsystem(tSubSystem* SubSystem) override;
  void DebugDump() override;

  // Refuses a window the window manager or the displays cannot take and a
  // loop rate out of range, before the window is made: the start-up script
  // sets them. Set later, they change only the fields.
  void CheckScreenSettings();
  void OrganizeSubsystems();
  void EnumSubSystemsC(const std::string& Params);

  int32_t GetActiveSubSystems() const { return ActiveSubSystems; }
  tSubSystem* GetSubSystem(int32_t N) const;  // 1-based
  int32_t GetLastUpdates() const { return LastUpdates; }

private:
  // Calls Tick or RenderFrame on every subsystem registered when the pass
  // starts and still registered when its turn comes.
  template <class tCall>
  void ForEachSubsystem(tCall Call);
  // Runs Work; when it opened files for reading, the time it took counts as
  // time spent loading.
  template <class tWork>
  void CountLoading(tWork Work);
  // Each input device, the console first, forgets the presses the step has seen.
  void EndStepOfInputDevices();

  std::array<tSubSystem*, MaxSubSystems> SubSystems{};
  int32_t ActiveSubSystems = 0;
  float EngineTime = 0;
  float ExecutionTime = 0;
  float LoadingSeconds = 0;  // spent loading since the last frame began, timer seconds
  int32_t LastUpdates = 0;
};

class tTimer;

// Runs the game part of start-up, then loop iterations until the engine is
// asked to exit.
void MainLoop(tEngine* TheEngine);

// From now on SIGINT and SIGTERM post the quit message, as closing the window
// does: the main loop ends after its iteration (a signal during start-up ends
// the first one) and the program shuts down in order.
void PostQuitOnSignals();

// The main loop reads the time and waits through these: by default the
// timer's GetSeconds and SleepSeconds. Tests replace them to run the loop
// over a clock of their own.
extern float (*LoopSeconds)(tTimer* Timer);
extern void (*LoopSleep)(tTimer* Timer, float Seconds);
