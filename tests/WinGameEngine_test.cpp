// The engine's fixed-step advance, its subsystem list and the main loop,
// driven in-process with a render device and subsystems of the tests' own
// that record calls. The loop runs over a clock of the tests' own, whose
// time moves only when a frame is drawn and when the loop waits, and once
// over the real timer.
#include "WinGameEngine.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <vector>

#include "C_Console.h"
#include "C_Linker.h"
#include "C_VarsManager.h"
#include "ChildProcess.h"
#include "F_INIFile.h"
#include "Globals.h"
#include "O_RenderDevice.h"
#include "StandInRenderDevice.h"
#include "Q_Exceptions.h"
#include "TestConsole.h"
#include "TestEnvironment.h"
#include "TestFileSystem.h"
#include "WinTimer.h"
#include "WinViewport.h"

namespace {

class tRecordingRenderer : public tStandInRenderDevice {
  Q_CLASS(tRecordingRenderer, tStandInRenderDevice)
public:
  void EndFrame() override {
    ++Frames;
    if (OnFrame) OnFrame(Frames);
  }
  int Frames = 0;
  std::function<void(int Frame)> OnFrame;  // called after each frame with its number
};
Q_DEFINE_CLASS(tRecordingRenderer, tStandInRenderDevice)

std::vector<std::string> TickLog;

class tRecorder : public tSubSystem {
  Q_CLASS(tRecorder, tSubSystem)
public:
  void Tick(float DeltaSeconds) override {
    TickLog.push_back(Name + ":" + std::to_string(DeltaSeconds).substr(0, 4));
    if (Victim) tQObject::DisposeObject(Victim);
    if (SpawnOnTick) {
      SpawnOnTick = false;
      Spawned = NewObject<tRecorder>();
      Spawned->Name = "new";
    }
  }
  void RenderFrame() override {}
  tPriorityClass GetPriorityClass() override { return Priority; }

  std::string Name;
  tPriorityClass Priority = PCLASS_DONTCARE;
  tRecorder* Victim = nullptr;
  bool SpawnOnTick = false;
  tRecorder* Spawned = nullptr;
};
Q_DEFINE_CLASS(tRecorder, tSubSystem)

// The engine whose devices the fixture makes: its game part of start-up
// (window, packages, devices) does nothing.
class tFixtureEngine : public tWinGameEngine {
  Q_CLASS(tFixtureEngine, tWinGameEngine)
public:
  void InitGame() override {}
};
Q_DEFINE_CLASS(tFixtureEngine, tWinGameEngine)

// An engine whose devices are the tests' own; its constructor (which needs
// engine.ini, the console and a timer) is not run.
class EngineTest : public ::testing::Test {
protected:
  void SetUp() override {
    E = new tFixtureEngine;
    Engine = E;
    Renderer = NewObject<tRecordingRenderer>();
    E->Renderer = Renderer;
    E->EngineActive = true;
    TickLog.clear();
  }
  void TearDown() override {
    E->Renderer = nullptr;
    tQObject::DisposeObject(Renderer);
    tQObject::DisposeObject(E);  // disposes the subsystems still registered
    Engine = nullptr;
  }
  tRecorder* Make(const std::string& Name, tPriorityClass P = PCLASS_DONTCARE) {
    auto* R = new tRecorder;
    R->Name = Name;
    R->Priority = P;
    R->Init();
    return R;
  }
  std::vector<std::string> Order() {
    std::vector<std::string> Names;
    for (int32_t N = 1; N <= E->GetActiveSubSystems(); ++N) Names.push_back(static_cast<tRecorder*>(E->GetSubSystem(N))->Name);
    return Names;
  }
  tFixtureEngine* E = nullptr;
  tRecordingRenderer* Renderer = nullptr;
};

TEST_F(EngineTest, AdvancesInFixedStepsAndCarriesTheRest) {
  Make("a");
  struct Step {
    float Delta;
    int Updates;
  };
  // 0.035 runs three steps and keeps 0.005; with 0.007 more, one step runs.
  for (const Step& S : {Step{0.035f, 3}, Step{0.007f, 1}, Step{0.004f, 0}, Step{0.0f, 0}}) {
    E->Tick(S.Delta);
    EXPECT_EQ(E->GetLastUpdates(), S.Updates) << S.Delta;
  }
  EXPECT_EQ(Renderer->Frames, 4);  // a frame every iteration, steps or not
  EXPECT_EQ(TickLog, (std::vector<std::string>{"a:0.01", "a:0.01", "a:0.01", "a:0.01"}));
  TickLog.clear();
  E->EnginePaused = true;
  E->Tick(0.02f);
  EXPECT_EQ(TickLog, (std::vector<std::string>{"a:0.00", "a:0.00"}));  // paused steps still run, with 0
}

TEST_F(EngineTest, KeepsSubsystemsSortedByPriorityClass) {
  Make("a");
  Make("b");
  Make("first", PCLASS_FIRST);
  EXPECT_EQ(Order(), (std::vector<std::string>{"first", "a", "b"}));
  bool Logged = false;
  for (const std::string& L : TestLogLines()) Logged |= L.find("\"Changing order: TRECORDER and TRECORDER\"") != std::string::npos;
  EXPECT_TRUE(Logged);
  tRecorder* Last = Make("last", PCLASS_LAST);
  Make("c");
  EXPECT_EQ(Order(), (std::vector<std::string>{"first", "a", "b", "c", "last"}));
  // The last entry moves into the gap before the re-sort.
  tQObject* Gone = E->GetSubSystem(2);
  tQObject::DisposeObject(Gone);
  EXPECT_EQ(Order(), (std::vector<std::string>{"first", "b", "c", "last"}));
  EXPECT_THROW(E->GetSubSystem(5), ERunError);  // the vacated slot is gone
  EXPECT_TRUE(Last->Registered);
}

TEST_F(EngineTest, SubsystemsMadeOrDisposedDuringATickAreHandledSafely) {
  tRecorder* A = Make("a");
  tRecorder* B = Make("b");
  Make("c");
  A->Victim = B;        // a disposes b during its tick
  A->SpawnOnTick = true;  // and makes a new one
  E->Tick(0.011f);
  EXPECT_EQ(TickLog, (std::vector<std::string>{"a:0.01", "c:0.01"}));  // b not ticked after disposal, c not skipped
  A->Victim = nullptr;
  TickLog.clear();
  E->Tick(0.01f);
  EXPECT_EQ(TickLog, (std::vector<std::string>{"a:0.01", "c:0.01", "new:0.01"}));
}

TEST_F(EngineTest, RegistrationErrors) {
  tRecorder* A = Make("a");
  ExpectFatal([&] { E->RegisterSubsystem(A); }, "Duplicate subsystem registration: TRECORDER");
  const auto TooMany = RunInChild([&] {
    RunGuarded([]() -> int {
      for (int I = 0; I < 100; ++I) NewObject<tRecorder>();  // with "a", the last is the 101st
      return 0;
    });
  });
  EXPECT_EQ(TooMany.ExitCode, 217);
  EXPECT_NE(TooMany.Out.find("ERangeError : Range check error"), std::string::npos) << TooMany.Out;
}

// The loop's clock in these tests: a frame takes FrameSeconds, a wait as
// long as asked; nothing else moves the time.
struct tTestClock {
  float Now = 0;
  float FrameSeconds = 0;
  std::vector<float> Sleeps;  // the waits asked for, in order
};
tTestClock Clock;

float ClockSeconds(tTimer*) { return Clock.Now; }
void ClockSleep(tTimer*, float Seconds) {
  Clock.Sleeps.push_back(Seconds);
  Clock.Now += Seconds;
}

class MainLoopTest : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    Clock = tTestClock();
    LoopSeconds = ClockSeconds;
    LoopSleep = ClockSleep;
  }
  void TearDown() override {
    LoopSeconds = DefaultSeconds;
    LoopSleep = DefaultSleep;
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    EngineTest::TearDown();
  }
  // Runs the loop for the given number of iterations, each drawing a frame
  // of FrameSeconds.
  void RunLoop(int Iterations, float FrameSeconds) {
    Clock.FrameSeconds = FrameSeconds;
    Renderer->OnFrame = [this, Iterations](int Frame) {
      Clock.Now += Clock.FrameSeconds;
      if (Frame == Iterations) E->RequestingExit = true;
    };
    MainLoop(E);
  }

  float (*const DefaultSeconds)(tTimer*) = LoopSeconds;
  void (*const DefaultSleep)(tTimer*, float) = LoopSleep;
};

// The rate is measured at the first iteration that begins more than 0.05 s
// after the last measure: the iterations counted since, over the time passed.
TEST_F(MainLoopTest, MeasuresTheTickRateOverMoreThanATwentiethOfASecond) {
  struct Case {
    int Iterations;
    float FrameSeconds;
    float Rate;
  };
  const Case Cases[] = {
      {4, 1.0f / 64, 1.0f},   // the last begins at 0.046875 s: not measured yet
      {5, 1.0f / 64, 80.0f},  // at 0.0625 s: five iterations (0 to 4) in 0.0625 s
      {9, 1.0f / 64, 64.0f},  // at 0.125 s: four more in 0.0625 s
      {2, 4096.0f, 0.001f},   // two in 4096 s is less than the least rate reported
  };
  for (const Case& C : Cases) {
    E->RequestingExit = false;
    E->CurrentTickRate = 1.0f;
    Renderer->Frames = 0;
    Clock = tTestClock();
    E->TimeCompression = C.FrameSeconds > 1 ? 0.0f : 1.0f;  // no hours of steps for the slow case
    RunLoop(C.Iterations, C.FrameSeconds);
    EXPECT_EQ(Renderer->Frames, C.Iterations);
    EXPECT_FLOAT_EQ(E->CurrentTickRate, C.Rate) << C.Iterations << " iterations of " << C.FrameSeconds << " s";
  }
}

// Above 1, MaxTickRate makes each iteration last at least 1/MaxTickRate from
// its start; 0 and 1 mean no cap.
TEST_F(MainLoopTest, CapsTheTickRateAtMaxTickRate) {
  struct Case {
    int32_t MaxTickRate;
    float FrameSeconds;
    std::vector<float> Sleeps;
  };
  const float Rest = 1.0f / 64 - 1.0f / 256;
  const Case Cases[] = {
      {64, 1.0f / 256, {Rest, Rest, Rest}},  // waits out the rest of 1/64 s
      {64, 1.0f / 32, {0, 0, 0}},            // a frame longer than 1/64 s waits nothing
      {1, 1.0f / 256, {}},
      {0, 1.0f / 256, {}},
  };
  for (const Case& C : Cases) {
    E->RequestingExit = false;
    Renderer->Frames = 0;
    Clock = tTestClock();
    E->EngineConfig.MaxTickRate = C.MaxTickRate;
    RunLoop(3, C.FrameSeconds);
    EXPECT_EQ(Clock.Sleeps, C.Sleeps) << "MaxTickRate " << C.MaxTickRate;
  }
}

// With the engine's real timer, N iterations capped at MaxTickRate take at
// least N/MaxTickRate seconds of that timer.
TEST_F(MainLoopTest, CappedIterationsOverTheRealTimerLastAtLeastTheirShare) {
  LoopSeconds = DefaultSeconds;
  LoopSleep = DefaultSleep;
  E->Timer = NewObject<tWinTimer>();
  E->EngineConfig.MaxTickRate = 100;
  Renderer->OnFrame = [this](int Frame) { E->RequestingExit = Frame == 10; };
  const float Start = E->Timer->GetSeconds();
  MainLoop(E);
  EXPECT_GE(E->Timer->GetSeconds() - Start, 10 / 100.0f);
}

// A subsystem whose step at StallAt takes StallSeconds of the test clock,
// opening a file of the data folder when it Reads.
class tStaller : public tSubSystem {
  Q_CLASS(tStaller, tSubSystem)
public:
  void Tick(float) override;
  void RenderFrame() override {}
  int32_t Steps = 0, StallAt = 0;
  float StallSeconds = 0;
  bool Reads = false;
};
Q_DEFINE_CLASS(tStaller, tSubSystem)

void tStaller::Tick(float) {
  if (++Steps != StallAt) return;
  if (Reads) {
    tXQMLStream* Level = FileSystem->CreateFileReader("level.txt", {RF_HALTONERRORS});
    DonePlain(Level);
  }
  Clock.Now += StallSeconds;
}

// Frames of 0.05 s, and in the second one a step that takes long: time
// spent loading (the step opened a file) is not owed, so the next frame runs
// the five steps of one frame's time; a stall without loading is caught up,
// but one frame runs no more than a quarter of a second of steps; an
// ordinary slow frame is caught up whole. (Counts may be one off: the
// clock's sums are 32-bit floats.)
TEST_F(MainLoopTest, TimeSpentLoadingIsNotOwedAndAFrameCatchesUpAtMostAQuarterSecond) {
  tTestFileSystem Files;
  Files.Make("level.txt", "the island\r\n");
  Files.Mirror();
  E->Timer = NewObject<tWinTimer>();  // the loop reads the test's clock; the engine measures when it has a timer
  struct Case {
    const char* Name;
    bool Reads;
    float StallSeconds;
    int32_t StepsAfter;  // in the frame after the stall
  };
  for (const Case& C : {Case{"loading", true, 3.0f, 5}, Case{"stall", false, 3.0f, 25},
                        Case{"slow frame", false, 0.1f, 15}}) {
    auto* S = new tStaller;
    S->StallAt = 1;  // the first step runs in the second frame: the first one's elapsed time is 0
    S->StallSeconds = C.StallSeconds;
    S->Reads = C.Reads;
    S->Init();
    std::vector<int32_t> Updates;
    E->RequestingExit = false;
    Clock = tTestClock();
    Clock.FrameSeconds = 0.05f;
    Renderer->OnFrame = [&](int Frame) {
      Updates.push_back(E->GetLastUpdates());
      Clock.Now += Clock.FrameSeconds;
      E->RequestingExit = Frame == 4;
    };
    Renderer->Frames = 0;
    MainLoop(E);
    ASSERT_EQ(Updates.size(), 4u) << C.Name;
    EXPECT_EQ(Updates[0], 0) << C.Name;
    EXPECT_NEAR(Updates[2], C.StepsAfter, 1) << C.Name;
    EXPECT_NEAR(Updates[3], 5, 1) << C.Name;
    tQObject::DisposeObject(S);
  }
}

// A quit message in the middle of a pump: the rest of the pump, the tick and
// the frame of that iteration still run, and the loop ends after it.
TEST_F(MainLoopTest, QuitInTheMiddleOfAPumpEndsTheLoopAfterTheIteration) {
  tScopedTestVars Vars;
  struct tKeyRecorder : public tInputDevice {
    void SendKey(uint8_t Key, bool Pressed) override { Keys.push_back(Key); }
    void Tick(float) override {}
    void RenderFrame() override {}
    std::vector<int> Keys;
  };
  auto* Device = new tKeyRecorder;
  Device->Init(SUBSYS_DONTAUTOREGISTER);
  auto* Params = new tViewportParams;
  Params->InputDevice = Device;
  tQObject* Viewport = NewObject<tWinViewport>(Params);  // its window procedure sends the keys to Device
  Make("a");

  auto PushKey = [](SDL_Scancode Scan) {
    SDL_Event Event = {};
    Event.type = SDL_KEYDOWN;
    Event.key.keysym.scancode = Scan;
    SDL_PushEvent(&Event);
  };
  Clock.FrameSeconds = 0.015f;
  Renderer->OnFrame = [&](int Frame) {
    Clock.Now += Clock.FrameSeconds;
    if (Frame != 1) return;
    // Queued for the second iteration's pump.
    PushKey(SDL_SCANCODE_1);
    SDL_Event Quit = {};
    Quit.type = SDL_QUIT;
    SDL_PushEvent(&Quit);
    PushKey(SDL_SCANCODE_2);
  };
  MainLoop(E);
  EXPECT_EQ(Device->Keys, (std::vector<int>{'1', '2'}));
  EXPECT_EQ(Renderer->Frames, 2);
  EXPECT_EQ(TickLog, (std::vector<std::string>{"a:0.01"}));  // 0.015 s of the second iteration
  EXPECT_TRUE(E->RequestingExit);

  tQObject::DisposeObject(Viewport);
  tQObject::DisposeObject(Device);
}

TEST_F(EngineTest, EnumSubSystemsListsThemInTickOrder) {
  auto* C = NewObject<tEngineConsole>();
  Console = C;
  // Registered as the game part of start-up registers it.
  C->RegisterCommand("EnumSubSystems", ConsoleProc(static_cast<tWinGameEngine*>(E), &tWinGameEngine::EnumSubSystemsC));
  C->PostInit();  // the console joins the engine's subsystems
  Make("first", PCLASS_FIRST);
  Make("last", PCLASS_LAST);
  C->SendCommand("enumsubsystems", true);
  EXPECT_EQ(TakeShownOf(*C), (std::vector<std::string>{"3 subsystems active:", "TRECORDER", "TENGINECONSOLE", "TRECORDER"}));
  Console = nullptr;
  tQObject::DisposeObject(C);  // leaves the engine's subsystems
  EXPECT_EQ(Order(), (std::vector<std::string>{"first", "last"}));
}

// The engine built as the program entry builds it, over the real linker,
// console, variables manager, engine.ini and timer; its game part of start-up
// (window and devices) is not run. Its Done leaves nothing registered, and
// runs as well when the shut-down has disposed the console and the variables
// manager before it.
TEST(EngineServices, DoneLeavesNothingRegisteredInEitherOrder) {
  const char* const BoundVars[] = {"CONSOLEFONTNAME", "SCREENWIDTH", "SCREENHEIGHT", "BITSPERPIXEL",
                                   "ZBUFFERBITS",     "FREQUENCY",   "FULLSCREEN",   "STEREO",
                                   "MAXTICKRATE",     "SHOWFPS",     "ENGINEPAUSED"};
  for (const bool ServicesFirst : {false, true}) {
    SCOPED_TRACE(ServicesFirst ? "services disposed first" : "engine disposed first");
    tTestFileSystem Files;
    Files.Make("StdConfig/engine.ini", "[Engine]\r\nRunsCount=0\r\nTimer=tWinTimer\r\n");
    Files.Make("StdConfig/engine.cfg", "Set ScreenWidth 320\r\n");
    Files.Mirror();
    auto* L = NewObject<tObjectsLinker>();
    Linker = L;
    L->AddClass(tWinTimer::StaticClass());
    auto* C = NewObject<tEngineConsole>();
    Console = C;
    auto* Vars = NewObject<tEngineVarsManager>();
    EngineVars = Vars;
    auto* INI = new tQINIFile;
    INI->Init("StdConfig\\engine.ini");
    EngineINI = INI;

    auto* E = NewObject<tWinGameEngine>();
    EXPECT_EQ(E->EngineConfig.ScreenWidth, 320);  // engine.cfg set the bound variable
    // As the game part of start-up registers it.
    E->Registrations.AddCommand("EnumSubSystems", ConsoleProc(E, &tWinGameEngine::EnumSubSystemsC));
    auto IsBound = [Vars](const std::string& Name) {
      for (int32_t I = 1; I <= Vars->GetTotalVars(); ++I)
        if (Vars->GetVarName(I) == Name) return Vars->GetVarDef(I).ExternalValue;
      return false;
    };
    for (const char* Name : BoundVars) EXPECT_TRUE(IsBound(Name)) << Name;

    if (ServicesFirst) {
      tQObject::DisposeObject(EngineVars);
      tQObject::DisposeObject(Console);
      tQObject::DisposeObject(E);  // finds both gone
    } else {
      tQObject::DisposeObject(E);
      EXPECT_EQ(C->CommandsList.FindCommand("ENUMSUBSYSTEMS"), nullptr);
      for (const char* Name : BoundVars) EXPECT_FALSE(IsBound(Name)) << Name;
      tQObject::DisposeObject(EngineVars);
      tQObject::DisposeObject(Console);
    }
    DonePlain(EngineINI);
    Linker = nullptr;
    testing::internal::CaptureStdout();
    tQObject::DisposeObject(L);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Objects left: 0\n");
  }
}

}  // namespace
