// The engine's fixed-step advance and its subsystem list, driven in-process
// with a render device and subsystems of the tests' own that record calls.
#include "WinGameEngine.h"

#include <gtest/gtest.h>

#include <vector>

#include "C_Console.h"
#include "ChildProcess.h"
#include "Globals.h"
#include "O_RenderDevice.h"
#include "Q_Exceptions.h"
#include "TestEnvironment.h"

namespace {

class tRecordingRenderer : public tRenderDevice {
  Q_CLASS(tRecordingRenderer, tRenderDevice)
public:
  bool CreateRenderingContext(tQObject*) override { return true; }
  void DestroyRenderingContext() override {}
  void EndFrame() override { ++Frames; }
  void AddTextString(float, float, const std::string&, const tVector4*) override {}
  int Frames = 0;
};
Q_DEFINE_CLASS(tRecordingRenderer, tRenderDevice)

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

// An engine whose devices are the tests' own; its constructor (which needs
// engine.ini, the console and a timer) is not run.
class EngineTest : public ::testing::Test {
protected:
  void SetUp() override {
    E = new tWinGameEngine;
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
  tWinGameEngine* E = nullptr;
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
  const auto Twice = RunInChild([&] { E->RegisterSubsystem(A); });
  EXPECT_EQ(Twice.ExitCode, 255);
  EXPECT_NE(Twice.Err.find("Duplicate subsystem registration: TRECORDER"), std::string::npos);
  const auto TooMany = RunInChild([&] {
    RunGuarded([]() -> int {
      for (int I = 0; I < 100; ++I) NewObject<tRecorder>();  // with "a", the last is the 101st
      return 0;
    });
  });
  EXPECT_EQ(TooMany.ExitCode, 217);
  EXPECT_NE(TooMany.Out.find("ERangeError : Range check error"), std::string::npos) << TooMany.Out;
}

TEST_F(EngineTest, EnumSubSystemsListsThemInTickOrder) {
  auto* C = NewObject<tEngineConsole>();
  Console = C;
  // Registered as the game part of start-up registers it.
  C->RegisterCommand("EnumSubSystems", ConsoleProc(E, &tWinGameEngine::EnumSubSystemsC));
  C->PostInit();  // the console joins the engine's subsystems
  Make("first", PCLASS_FIRST);
  Make("last", PCLASS_LAST);
  C->SendCommand("enumsubsystems", true);
  std::vector<std::string> Shown;
  tConsoleMessagesHistory* H = C->GetMessagesHistory();
  for (int32_t N = H->GetTotalMessages(); N >= 1; --N) Shown.push_back(H->GetMessage(N).Msg);
  EXPECT_EQ(Shown, (std::vector<std::string>{"3 subsystems active:", "TRECORDER", "TENGINECONSOLE", "TRECORDER"}));
  Console = nullptr;
  tQObject::DisposeObject(C);  // leaves the engine's subsystems
  EXPECT_EQ(Order(), (std::vector<std::string>{"first", "last"}));
}

}  // namespace
