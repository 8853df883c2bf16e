/*
 * Brings up the engine's shared state: run flags, settings exposed as console variables, the start
 * counter in the ini file and the timer. The world is made lazily: GetWorld creates a null world,
 * which installs itself through SetWorld. Device pointers are only held here, so a derived engine
 * must dispose its devices before calling the base Done, which clears them.
 */
#include "O_Engine.h"

#include "Globals.h"
#include "O_INIFile.h"
#include "O_Linker.h"
#include "O_OutputDevice.h"
#include "O_Timer.h"
#include "O_World.h"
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

  // The settings bound to console variables, each typed by its field.
  tEngineConfiguration& C = EngineConfig;
  // The variables keep the addresses of these fields, so the fields must outlive the
  // registrations; Done takes them back first.
  Registrations.AddVars({{"ConsoleFontName", &C.ConsoleFontName},
                         {"ScreenWidth", &C.ScreenWidth},
                         {"ScreenHeight", &C.ScreenHeight},
                         {"BitsPerPixel", &C.BitsPerPixel},
                         {"zBufferBits", &C.zBufferBits},
                         {"Frequency", &C.Frequency},
                         {"FullScreen", &C.FullScreen},
                         {"Stereo", &C.Stereo},
                         {"MaxTickRate", &C.MaxTickRate},
                         {"ShowFPS", &C.ShowFPS},
                         {"EnginePaused", &EnginePaused}});

  if (EngineINI->GetValue("Engine", "FirstRun").empty()) EngineINI->SetValue("Engine", "FirstRun", EngineFullVersion);
  const std::string Runs = EngineINI->GetValue("Engine", "RunsCount");
  if (!IsCorrectInt(Runs)) {
    // Digits alone that are no whole number are one past what 32 bits hold.
    const size_t Sign = !Runs.empty() && (Runs[0] == '-' || Runs[0] == '+');
    // "3000000000" counts as digits and gets the longer message; "", "-" and "12x" do not.
    const bool Digits = Runs.size() > Sign && Runs.find_first_not_of("0123456789", Sign) == std::string::npos;
    Logger->Fatal("Wrong value in [Engine].RunsCount key of " + EngineINI->GetFileName() + ": \"" + Runs +
                  "\" is not a whole number (a new file holds RunsCount=0)" +
                  (Digits ? ": it is a number past 32 bits, whose largest is 2147483647" : ""));
  }
  // At its largest value the counter stays there instead of overflowing.
  const int32_t RunsCount = Str2Int(Runs);
  EngineINI->SetValue("Engine", "RunsCount", Int2Str(RunsCount == INT32_MAX ? RunsCount : RunsCount + 1));

  // Made after Reset, which would otherwise clear the pointer.
  Timer = Linker->InstantiateConfigured<tTimer>("Engine", "Timer");
}

void tEngine::Done() {
  tProcScope Trail("tEngine.Done()");
  Registrations.TakeBack();
  Reset();
  tSubSystem::Done();
}

tWorld* tEngine::GetWorld() {
  // The null world's Init makes it the world through SetWorld.
  if (!World) Linker->InstantiateAs<tWorld>("tNullWorld", "");
  // The instantiated object is not returned directly: World is filled in by the nested SetWorld
  // call.
  return World;
}

void tEngine::SetWorld(tWorld* W) {
  tProcScope Trail("tEngine.SetWorld()");
  Logger->Guard(W && W->DynamicCast("tWorld"), "World isn't a tWorld");
  // Passing the current world again would dispose it below and then store the dead pointer.
  Logger->Guard(W != World, "Unable to add the same World");
  if (World) {
    Logger->Log("Disposing world...");
    DisposeObject(World);
  }
  World = W;
}

void tEngine::Reset() {
  Audio = nullptr;
  Renderer = nullptr;
  Viewport = nullptr;
  GUI = nullptr;
  World = nullptr;
  Timer = nullptr;
}
