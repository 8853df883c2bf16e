// A package of stand-in devices for the engine program's own tests: a render
// device that draws nothing and counts its frames in the log, a user-interface
// manager that counts its ticks (and the paused ones, with a zero step) in the
// log, and an audio subsystem that does nothing. The engine loads it like any
// package, so the tests run the real program from start to end.
#include <cstdint>

#include "C_Packages.h"
#include "Globals.h"
#include "O_AudioSubSystem.h"
#include "O_GUIManager.h"
#include "O_OutputDevice.h"
#include "O_RenderDevice.h"
#include "../StandInRenderDevice.h"

namespace {

class tTestRenderDevice : public tStandInRenderDevice {
  Q_CLASS(tTestRenderDevice, tStandInRenderDevice)
public:
  bool CreateRenderingContext(tViewport*) override {
    ContextExist = true;
    return true;
  }
  void DestroyRenderingContext() override { ContextExist = false; }
  void EndFrame() override { ++Frames; }
  void AddTextString(float, float, const std::string& S, const tVector4*) override { Logger->Log("Text: " + S); }
  void Done() override {
    Logger->Log("Frames drawn: " + std::to_string(Frames));
    inherited::Done();
  }
  int64_t Frames = 0;
};
Q_DEFINE_CLASS(tTestRenderDevice, tStandInRenderDevice)

class tTestGUIManager : public tGUIManager {
  Q_CLASS(tTestGUIManager, tGUIManager)
public:
  void Tick(float DeltaSeconds) override {
    ++Ticks;
    if (DeltaSeconds == 0) ++PausedTicks;
  }
  void RenderFrame() override {}
  void Done() override {
    Logger->Log("GUI ticks: " + std::to_string(Ticks));
    Logger->Log("GUI paused ticks: " + std::to_string(PausedTicks));
    inherited::Done();
  }
  int64_t Ticks = 0;
  int64_t PausedTicks = 0;
};
Q_DEFINE_CLASS(tTestGUIManager, tGUIManager)

class tTestAudio : public tAudioSubSystem {
  Q_CLASS(tTestAudio, tAudioSubSystem)
public:
  void Tick(float) override {}
  void RenderFrame() override {}
  tAudioSource* CreateSource(const std::string&) override { return nullptr; }
  tWaveformResource* CreateWaveform() override { return nullptr; }
  void UpdateListener(tCamera*) override {}
  void PlayModule(const std::string&) override {}
  void StopModule() override {}
};
Q_DEFINE_CLASS(tTestAudio, tAudioSubSystem)

}  // namespace

extern "C" {
__attribute__((visibility("default"))) bool InitPackage(tPluginAPIStruct* API) { return API->_Size == sizeof(tPluginAPIStruct); }
__attribute__((visibility("default"))) int32_t GetPackageContent() { return 3; }
__attribute__((visibility("default"))) tQClass GetPackage(int32_t Index) {
  if (Index == 1) return tTestRenderDevice::StaticClass();
  if (Index == 2) return tTestGUIManager::StaticClass();
  return tTestAudio::StaticClass();
}
}
