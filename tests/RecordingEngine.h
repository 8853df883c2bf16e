// An engine for tests of the units that register with the engine or reach
// it through the global Engine: it only keeps the list of subsystems
// registered with it. Its Renderer, Viewport and clock are the test's to set.
#pragma once

#include <string>
#include <vector>

#include "O_Engine.h"

class tRecordingEngine : public tEngine {
  Q_CLASS(tRecordingEngine, tEngine)
public:
  void Init() override { tSubSystem::Init(SUBSYS_DONTAUTOREGISTER); }
  std::string GetEngineName() override { return "test engine"; }
  float GetEngineTime() override { return Time; }
  void InitGame() override {}
  void DoneGame() override {}
  void RegisterSubsystem(tSubSystem* S) override {
    SubSystems.push_back(S);
    S->SetRegisteredState(true);
  }
  void UnRegisterSubsystem(tSubSystem* S) override {
    std::erase(SubSystems, S);
    S->SetRegisteredState(false);
  }
  void DebugDump() override {}
  void Tick(float) override {}
  void RenderFrame() override {}

  std::vector<tSubSystem*> SubSystems;
  float Time = 0;  // seconds of engine time
};
