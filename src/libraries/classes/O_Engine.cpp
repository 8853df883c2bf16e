#include "O_Engine.h"

#include "Globals.h"
#include "O_INIFile.h"
#include "O_Linker.h"
#include "O_OutputDevice.h"
#include "O_Timer.h"
#include "O_VarsManager.h"
#include "Q_Version.h"
#include "Utils.h"

Q_DEFINE_CLASS(tEngine, tSubSystem)

void tEngine::Init() {
  tProcScope Trail("tEngine.Init()");
  tSubSystem::Init(SUBSYS_DONTAUTOREGISTER);
  EngineActive = EnginePaused = RequestingExit = false;
  CurrentTickRate = 1.0f;
  TimeCompression = 1.0f;
  Reset();
  EngineConfig = tEngineConfiguration();

  tEngineConfiguration& C = EngineConfig;
  EngineVars->RegisterVar("ConsoleFontName", C.ConsoleFontName);
  EngineVars->RegisterVar("ScreenWidth", C.ScreenWidth);
  EngineVars->RegisterVar("ScreenHeight", C.ScreenHeight);
  EngineVars->RegisterVar("BitsPerPixel", C.BitsPerPixel);
  EngineVars->RegisterVar("zBufferBits", C.zBufferBits);
  EngineVars->RegisterVar("Frequency", C.Frequency);
  EngineVars->RegisterVar("FullScreen", C.FullScreen);
  EngineVars->RegisterVar("Stereo", C.Stereo);
  EngineVars->RegisterVar("MaxTickRate", C.MaxTickRate);
  EngineVars->RegisterVar("ShowFPS", C.ShowFPS);
  EngineVars->RegisterVar("EnginePaused", EnginePaused);

  if (EngineINI->GetValue("Engine", "FirstRun").empty()) EngineINI->SetValue("Engine", "FirstRun", EngineFullVersion);
  const std::string Runs = EngineINI->GetValue("Engine", "RunsCount");
  if (!IsCorrectInt(Runs)) Logger->Fatal("Wrong value in [Engine].RunsCount key");
  // At its largest value the counter stays there instead of overflowing.
  const int32_t RunsCount = Str2Int(Runs);
  EngineINI->SetValue("Engine", "RunsCount", Int2Str(RunsCount == INT32_MAX ? RunsCount : RunsCount + 1));

  Timer = Linker->InstantiateAs<tTimer>(EngineINI->GetValue("Engine", "Timer"), "");
}

void tEngine::Done() {
  tProcScope Trail("tEngine.Done()");
  if (EngineVars) {
    tEngineConfiguration& C = EngineConfig;
    EngineVars->UnRegisterVar(C.ConsoleFontName);
    for (int32_t* Field : {&C.ScreenWidth, &C.ScreenHeight, &C.BitsPerPixel, &C.zBufferBits, &C.Frequency, &C.MaxTickRate})
      EngineVars->UnRegisterVar(*Field);
    for (bool* Field : {&C.FullScreen, &C.Stereo, &C.ShowFPS, &EnginePaused}) EngineVars->UnRegisterVar(*Field);
  }
  Reset();
  tSubSystem::Done();
}

void tEngine::Reset() {
  Audio = nullptr;
  Renderer = nullptr;
  Viewport = nullptr;
  GUI = nullptr;
  World = nullptr;
  Timer = nullptr;
}
