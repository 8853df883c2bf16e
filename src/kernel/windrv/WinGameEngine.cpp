/*
 * Drives the engine from start-up to shutdown. MainLoop calls InitGame once, then turns SDL events
 * and clock readings into Tick calls until RequestingExit is set. Tick cuts the elapsed time into
 * fixed steps, hands each to the subsystems and then draws one frame through Renderer. The
 * subsystems fill the first ActiveSubSystems slots of an array, which is sorted again after each
 * registration and removal. LoadingSeconds carries the time spent on loading from one Tick to the
 * next, which leaves it out of the steps it owes.
 */
#include "WinGameEngine.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <utility>
#include <vector>

#include "Globals.h"
#include "I_WindowManager.h"
#include "O_AudioSubSystem.h"
#include "O_Console.h"
#include "O_FileSystem.h"
#include "O_GUIManager.h"
#include "O_INIFile.h"
#include "O_Linker.h"
#include "O_OSSystem.h"
#include "O_OutputDevice.h"
#include "O_RenderDevice.h"
#include "O_ScreenCapture.h"
#include "O_Timer.h"
#include "O_VarsManager.h"
#include "O_World.h"
#include "Q_Exceptions.h"
#include "R_Colors.h"
#include "Utils.h"
#include "WinViewport.h"

Q_DEFINE_CLASS(tWinGameEngine, tEngine)

namespace {

// Refuses the value of the console variable Name when it lies outside Least to Most; Why tells the range's reasons.
// The check runs once the scripts have ended, so the line that set the value is the one the variable recorded.
void RefuseOutside(const char* Name, int32_t Value, int32_t Least, int32_t Most, const std::string& Why) {
  if (Value >= Least && Value <= Most) return;
  Logger->Fatal(std::string(Name) + " is " + Int2Str(Value) + ", outside " + Int2Str(Least) + " to " + Int2Str(Most) +
                " (" + Why + ")" + EngineVars->WhereSet(Name));
}

}  // namespace

void tWinGameEngine::Init() {
  tProcScope Trail("tWinGameEngine.Init()");
  tEngine::Init();
  Logger->Log(EngineName);
  Logger->Log(LogCopyright);
  Logger->Log(std::string("Version: ") + EngineFullVersion);
  Logger->Log(std::string("Compiled on: ") + EngineCompilationDate);
  Logger->Log("Running on: " + OSSystem->GetOSVersion());
  Console->SendCommand("exec StdConfig\\engine.cfg", true);
  EngineActive = false;
  ActiveSubSystems = 0;
  EngineTime = 0;
}

// The order matters: the settings are checked before a window is made from them, the viewport
// exists before the render device is attached to it, and EngineActive turns true only once
// renderer, GUI and audio are made. Until then Tick just sleeps, since it would use Renderer and
// Viewport.
void tWinGameEngine::InitGame() {
  tProcScope Trail("tWinGameEngine.InitGame()");
  const float T0 = Timer->GetSeconds();

  const tWindowSystemHold WindowSystem;  // one connection from the displays' check to the open window
  CheckScreenSettings();
  auto* Params = new tViewportParams;  // the viewport takes it over
  Params->Width = EngineConfig.ScreenWidth;
  Params->Height = EngineConfig.ScreenHeight;
  Params->BitsPerPixel = EngineConfig.BitsPerPixel;
  Params->zBufferBits = EngineConfig.zBufferBits;
  Params->Frequency = EngineConfig.Frequency;
  Params->FullScreen = EngineConfig.FullScreen;
  Params->Stereo = EngineConfig.Stereo;
  Params->InputDevice = Console;
  Viewport = NewObject<tWinViewport>(Params);
  Viewport->OpenViewport(EngineName, VL_LeftUpper);

  Linker->LoadAllPackages();
  tScreenCaptureDevice::RefuseUnsavableExtension();
  Renderer = Linker->InstantiateConfigured<tRenderDevice>("Core", "RenderDevice");
  Viewport->AttachRenderDevice(Renderer);
  GUI = Linker->InstantiateConfigured<tGUIManager>("Core", "GUIManager");
  Audio = Linker->InstantiateConfigured<tAudioSubSystem>("Core", "Audio");
  EngineActive = true;

  Linker->BroadcastEngineInit();
  Registrations.AddCommand("EnumSubSystems", ConsoleProc(this, &tWinGameEngine::EnumSubSystemsC));
  Console->SendCommand("exec StdConfig\\console.cfg", true);
  Logger->Log("Startup took " + Flt2Str(Timer->GetSeconds() - T0, 3) + " seconds");
  ExecutionTime = 0;
}

void tWinGameEngine::CheckScreenSettings() {
  // Without a display the window cannot be made, which opening it reports.
  int32_t Width = INT32_MAX, Height = INT32_MAX;
  std::string Why = "the window manager needs " + Int2Str(tWindowManager::MinimalWidth) + " x " +
                    Int2Str(tWindowManager::MinimalHeight) + " at the least";
  // If the displays hold 1920 x 1080, a ScreenWidth of 1921 is refused. Without an answer from the
  // displays the upper limits are left at INT32_MAX, so only the minimum counts.
  if (tWinViewport::LargestWindow(Width, Height))
    Why += ", the displays hold " + Int2Str(Width) + " x " + Int2Str(Height);
  RefuseOutside("ScreenWidth", EngineConfig.ScreenWidth, tWindowManager::MinimalWidth, Width, Why);
  RefuseOutside("ScreenHeight", EngineConfig.ScreenHeight, tWindowManager::MinimalHeight, Height, Why);
  RefuseOutside("MaxTickRate", EngineConfig.MaxTickRate, 0, MaxTickRateLimit,
                "loop iterations a second, 0 or 1 for no limit");
}

tSubSystem* tWinGameEngine::GetSubSystem(int32_t N) const {
  CheckRange(N, 1, ActiveSubSystems);
  return SubSystems[static_cast<size_t>(N - 1)];
}

template <class tCall>
void tWinGameEngine::ForEachSubsystem(tCall Call) {
  // A subsystem disposed by another's Tick leaves the array; one made during
  // the pass waits for the next. Identity is checked by address and
  // identifier, so a new object at a freed address is not mistaken for it.
  std::vector<std::pair<tSubSystem*, uint64_t>> Pass;
  Pass.reserve(static_cast<size_t>(ActiveSubSystems));
  for (int32_t I = 0; I < ActiveSubSystems; ++I) Pass.emplace_back(SubSystems[I], SubSystems[I]->FGUID);
  // The pass keeps the order it was copied in, even when a Call changes the array. End is taken
  // afresh for each entry because ActiveSubSystems may have changed.
  for (const auto& [S, GUID] : Pass) {
    const auto End = SubSystems.begin() + ActiveSubSystems;
    // The address is looked up before FGUID is read: S may point to freed memory by now, and only
    // a pointer still in the array may be followed.
    if (std::find(SubSystems.begin(), End, S) != End && S->FGUID == GUID) Call(S);
  }
}

template <class tWork>
void tWinGameEngine::CountLoading(tWork Work) {
  // An engine without a file system or a timer has no loading to count.
  if (!FileSystem || !Timer) return Work();
  const int64_t FilesBefore = FileSystem->FilesRead;
  const float Start = LoopSeconds(Timer);
  Work();
  // The whole duration of Work counts, not just the reading: a step of 0.3 s that read one file
  // adds 0.3. FileSystem is tested again because Work runs subsystem code that may have cleared
  // it.
  if (FileSystem && FileSystem->FilesRead != FilesBefore) LoadingSeconds += LoopSeconds(Timer) - Start;
}

void tWinGameEngine::Tick(float DeltaSeconds) {
  if (!EngineActive) {
    usleep(1000);
    return;
  }
  // EngineTime takes the full elapsed time, with loading and pauses, so it can run ahead of the
  // steps.
  EngineTime += DeltaSeconds;
  // The elapsed time spans the last frame: its loading is taken out of it.
  const float Owed = std::max(0.0f, DeltaSeconds - LoadingSeconds * TimeCompression);
  // Cleared before the steps, so that what they and the drawing load counts for the next Tick.
  // LoadingSeconds is in timer seconds but DeltaSeconds is already scaled, hence the factor above:
  // at a TimeCompression of 2, a frame of 0.5 s with 0.4 s of loading arrives as 1.0 and owes 1.0
  // - 0.8 = 0.2.
  LoadingSeconds = 0;
  ExecutionTime = std::min(ExecutionTime + Owed, MaxCatchUpSeconds);
  // While paused, the steps still run and use up ExecutionTime, but pass 0 seconds. Input is still
  // consumed and no backlog waits for the end of the pause.
  const float Step = EnginePaused ? 0.0f : StepSeconds;
  int32_t Updates = 0;
  // With 0.035 s to spend, three steps run and about 0.005 s stays in ExecutionTime for the next
  // frame.
  while (ExecutionTime > StepSeconds) {
    ExecutionTime -= StepSeconds;
    ++Updates;
    CountLoading([this, Step] { ForEachSubsystem([Step](tSubSystem* S) { S->Tick(Step); }); });
    // Done after each step, not each frame: when a frame runs three steps, a press is seen by the
    // first only, and a frame without a step leaves it for a later one.
    EndStepOfInputDevices();
  }
  LastUpdates = Updates;
  Renderer->BeginFrame(QRT_BACKBUFFER);
  CountLoading([this] { RenderFrame(); });
  if (EngineConfig.ShowFPS) {
    const float X = static_cast<float>(Viewport->GetViewportWidth() - 140);
    Renderer->AddTextString(X, 0, "FPS     : " + Int2Str(static_cast<int32_t>(std::lround(CurrentTickRate))), &QC_WHITE);
    Renderer->AddTextString(X, 16, "Sec/Frm : " + Flt2Str(DeltaSeconds, 3), &QC_WHITE);
    Renderer->AddTextString(X, 32, "Upd/Frm : " + Int2Str(Updates), &QC_WHITE);
  }
  Renderer->EndFrame();
}

// The readers at a step have seen the presses since the last one.
void tWinGameEngine::EndStepOfInputDevices() {
  if (Console) Console->StepEnded();
  tInputDevice* Device = Viewport ? Viewport->GetInputDevice() : nullptr;
  // The viewport's device can be the console itself, which InitGame passes in; its step must not
  // end twice.
  if (Device && Device != Console) Device->StepEnded();
}

void tWinGameEngine::RenderFrame() {
  ForEachSubsystem([](tSubSystem* S) { S->RenderFrame(); });
}

// A second entry for the same object would give it two calls in each pass, and UnRegisterSubsystem
// would remove only one of them, so duplicates are refused.
void tWinGameEngine::RegisterSubsystem(tSubSystem* S) {
  const std::string Name = S->ClassName();
  tProcScope Trail("tWinGameEngine.RegisterSubsystem(" + Name + ")");
  Logger->Guard(S->DynamicCast("tSubSystem"), Name, " isn't inherited from tSubSystem");
  for (int32_t I = 0; I < ActiveSubSystems; ++I)
    Logger->Guard(SubSystems[I] != S, "Duplicate subsystem registration: ", Name);
  // Checked before the write: with 100 subsystems registered the next count is 101, and the slot
  // would lie past the end of the array.
  CheckRange(ActiveSubSystems + 1, 1, MaxSubSystems);
  SubSystems[static_cast<size_t>(ActiveSubSystems++)] = S;
  S->SetRegisteredState(true);
  OrganizeSubsystems();
}

// Moves the last used entry into the gap, so the used slots stay contiguous, then sorts again
// because that entry may be out of order. Removing the second of four puts the fourth in its place
// and leaves three.
void tWinGameEngine::UnRegisterSubsystem(tSubSystem* S) {
  const std::string Name = S->ClassName();
  tProcScope Trail("tWinGameEngine.UnRegisterSubsystem(" + Name + ")");
  const auto End = SubSystems.begin() + ActiveSubSystems;
  const auto Found = std::find(SubSystems.begin(), End, S);
  if (Found == End) Logger->Fatal("Unable to find requested subsystem: " + Name);
  S->SetRegisteredState(false);
  *Found = SubSystems[static_cast<size_t>(ActiveSubSystems - 1)];
  // The vacated slot is cleared, so nothing can reach the object through it.
  SubSystems[static_cast<size_t>(--ActiveSubSystems)] = nullptr;
  OrganizeSubsystems();
}

void tWinGameEngine::OrganizeSubsystems() {
  tProcScope Trail("tWinGameEngine.OrganizeSubsystems()");
  bool Swapped = true;
  while (Swapped) {
    Swapped = false;
    for (int32_t I = 1; I < ActiveSubSystems; ++I) {
      tSubSystem*& A = SubSystems[static_cast<size_t>(I - 1)];
      tSubSystem*& B = SubSystems[static_cast<size_t>(I)];
      Logger->Guard(A && B, "SubSystems[" + Int2Str(I) + "] is't assigned");
      Logger->Log("SubSystems[" + Int2Str(I) + "].GetPriorityClass = " + Int2Str(A->GetPriorityClass()));
      // Strictly greater, so neighbours of equal class keep their order; swapping equals would set
      // Swapped on every pass and the loop would never end. Classes 3, 1, 2 become 1, 2, 3 in the
      // first pass, and a second pass without a swap ends the sort.
      if (A->GetPriorityClass() > B->GetPriorityClass()) {
        Logger->Log("Changing order: " + A->ClassName() + " and " + B->ClassName());
        std::swap(A, B);
        Swapped = true;
      }
    }
  }
}

void tWinGameEngine::EnumSubSystemsC(const std::string& Params) {
  Console->Display(Int2Str(ActiveSubSystems) + " subsystems active:");
  for (int32_t I = 0; I < ActiveSubSystems; ++I) Console->Display(SubSystems[I]->ClassName());
}

void tWinGameEngine::DebugDump() {
  Logger->Log("ActiveSubSystems=" + Int2Str(ActiveSubSystems));
  for (int32_t I = 0; I < ActiveSubSystems; ++I) {
    Logger->Guard(SubSystems[I], "SubSystems[" + Int2Str(I + 1) + "] is't assigned");
    Logger->Log(SubSystems[I]->ClassName());
  }
}

void tWinGameEngine::Done() {
  tProcScope Trail("tWinGameEngine.Done()");
  // First, while the console is sure to be alive: when it is still one of the
  // subsystems, it is disposed below.
  Registrations.TakeBack();
  Logger->Log("Shuting down primary subsystems...");
  if (World) tQObject::DisposeObject(World);
  if (GUI) tQObject::DisposeObject(GUI);
  if (Viewport) tQObject::DisposeObject(Viewport);
  if (Renderer) tQObject::DisposeObject(Renderer);
  Logger->Log("Shuting down secondary subsystems...");
  // Slot 0 is read anew each time because every removal reorders the array. The loop ends only
  // because disposing a subsystem takes it off the array.
  while (ActiveSubSystems > 0) {
    tSubSystem* S = SubSystems[0];
    // Audio points to the same object as the array entry, so it is cleared before that object
    // goes.
    if (S == Audio) Audio = nullptr;
    tQObject::DisposeObject(S);  // unregisters it
  }
  Logger->Log("Stopping engine timer...");
  if (Timer) tQObject::DisposeObject(Timer);
  tEngine::Done();
}

namespace {

// LoopSeconds and LoopSleep are plain function pointers and cannot hold a member function, hence
// these two wrappers.
float TimerSeconds(tTimer* Timer) { return Timer->GetSeconds(); }
void TimerSleep(tTimer* Timer, float Seconds) { Timer->SleepSeconds(Seconds); }

// Set by SIGINT and SIGTERM; the main loop posts the quit message for it.
volatile sig_atomic_t QuitSignalled = 0;

// A signal can interrupt any code, and SDL must not be called from a handler, so this only stores
// a flag.
void OnQuitSignal(int) { QuitSignalled = 1; }

}  // namespace

void PostQuitOnSignals() {
  struct sigaction Action = {};
  Action.sa_handler = OnQuitSignal;
  // Slow system calls such as read resume after the signal instead of failing with EINTR.
  Action.sa_flags = SA_RESTART;
  sigemptyset(&Action.sa_mask);
  sigaction(SIGINT, &Action, nullptr);
  sigaction(SIGTERM, &Action, nullptr);
}

float (*LoopSeconds)(tTimer* Timer) = TimerSeconds;
void (*LoopSleep)(tTimer* Timer, float Seconds) = TimerSleep;

void MainLoop(tEngine* TheEngine) {
  tProcScope Trail("MainLoop()");
  TheEngine->InitGame();
  tTimer* Timer = TheEngine->Timer;
  // Read after InitGame has returned, so the time start-up took is not part of the first Delta.
  float Prev = LoopSeconds(Timer);
  float MeasureStart = Prev;
  int64_t Frames = 0;
  while (!TheEngine->RequestingExit) {
    const float Now = LoopSeconds(Timer);
    const float Delta = Now - Prev;
    Prev = Now;
    ++Frames;
    SDL_Event Event;
    if (QuitSignalled) {
      // Cleared before the event is pushed, so a signal arriving from here on is kept for the next
      // iteration. The polling below then finds the event in this one.
      QuitSignalled = 0;
      Event = {};
      Event.type = SDL_QUIT;
      SDL_PushEvent(&Event);
    }
    while (SDL_PollEvent(&Event)) {
      if (Event.type == SDL_QUIT) TheEngine->RequestingExit = true;  // this iteration still runs
      WindowProcedure(Event);
    }
    TheEngine->Tick(Delta * TheEngine->TimeCompression);
    // The rate is an average over more than 0.05 s, which also keeps the divisor above zero: 4
    // iterations in 0.08 s give 50.
    if (Now > MeasureStart + 0.05f) {
      TheEngine->CurrentTickRate = std::max(static_cast<float>(Frames) / (Now - MeasureStart), 0.001f);
      MeasureStart = Now;
      Frames = 0;
    }
    // Sleeps for what is left of the iteration's share: when GetMaxTickRate returns 100, an
    // iteration that took 0.004 s waits 0.006 s, and one that took longer than 0.01 s does not
    // wait.
    if (TheEngine->EngineConfig.MaxTickRate > 1)
      LoopSleep(Timer, std::max(0.0f, 1.0f / TheEngine->GetMaxTickRate() - (LoopSeconds(Timer) - Now)));
  }
}
