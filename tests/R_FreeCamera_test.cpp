// The free camera in a test world over a test terrain, with the real console
// and variables manager and a real window under Xvfb: its defaults and the
// lift to the terrain, held keys through their "+" bindings, banking, angle
// limits, the field-of-view commands, the viewing direction, edge scrolling
// through the window's own cursor tracking and mouse look, and its variables
// and bindings after it is disposed (the sanitizer build checks that nothing
// reaches freed memory).
#include "R_FreeCamera.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "M_Tabs.h"
#include "M_Vector.h"
#include "NoLeakCheck.h"
#include "RunsAlone.h"
#include "StandInRenderDevice.h"
#include "TestViewport.h"
#include "WorldTestClasses.h"

// Run alone: it moves the X server's one pointer.
RUNS_ALONE("FreeCamera.Mouse*");

namespace free_camera_test {

constexpr int32_t Width = 320, Height = 240;

// A device that records the fields of view it is given.
class tFOVDevice : public tStandInRenderDevice {
  Q_CLASS(tFOVDevice, tStandInRenderDevice)
public:
  void SetFOV(float FOV) override { FOVs.push_back(FOV); }
  std::vector<float> FOVs;
};
Q_DEFINE_CLASS(tFOVDevice, tStandInRenderDevice)

class FreeCamera : public WorldTest {
protected:
  void SetUp() override {
    WorldTest::SetUp();
    Device = NewObject<tFOVDevice>();
    E->Renderer = Device;
    Viewport = NewObject<tWinViewport>(MakeViewportParams(Width, Height));
    Viewport->OpenViewport("Quendarvik 3D Engine", VL_LeftUpper);
    E->Viewport = Viewport;
    Make("tTestWorld");
    Terrain = static_cast<tTestTerrain*>(Make("tTestTerrain", "ground"));
  }
  void TearDown() override {
    if (E->World) tQObject::DisposeObject(E->World);
    E->Viewport = nullptr;
    tQObject::DisposeObject(Viewport);
    E->Renderer = nullptr;
    tQObject::DisposeObject(Device);
    WorldTest::TearDown();
  }

  tFreeCamera* NewCamera() { return static_cast<tFreeCamera*>(Make("tFreeCamera")); }
  void Run(const std::string& Line) { Services.TheConsole().SendCommand(Line, true); }
  // Each step ends for the console as the engine ends it.
  void Steps(tFreeCamera* C, int32_t Count, float DeltaSeconds = 0.01f) {
    for (int32_t I = 0; I < Count; ++I) {
      C->Tick(DeltaSeconds);
      Services.TheConsole().StepEnded();
    }
  }
  // Holds the key bound to Line while Body runs.
  template <class tBody>
  void Holding(const std::string& KeyName, const std::string& Line, tBody Body) {
    const uint8_t Key = FindKeyCode(KeyName);
    ASSERT_NE(Key, 0) << KeyName;
    Services.TheConsole().Bind(Key, Line);
    Services.TheConsole().SendKey(Key, true);
    Body();
    Services.TheConsole().SendKey(Key, false);
  }
  float FloatVar(const std::string& Name) {
    float Value = 0;
    Services->GetVar(Name, Value);
    return Value;
  }

  tFOVDevice* Device = nullptr;
  tWinViewport* Viewport = nullptr;
  tTestTerrain* Terrain = nullptr;
};

TEST_F(FreeCamera, StartsAtItsDefaultsAndKeepsAboveTheTerrain) {
  Services->SetVar("CameraSpeed", 100.0f);  // a script's value before the camera exists
  Terrain->LowestCameraHeight = 40;
  tFreeCamera* C = NewCamera();
  EXPECT_EQ(E->World->GetCamera(), C);
  EXPECT_EQ(C->CameraPosition, tVector3(64, 64, 32));
  EXPECT_EQ(C->HorizAngle, 7168);
  EXPECT_EQ(C->VertAngle, 22016);
  EXPECT_EQ(C->Rotation, 0);
  EXPECT_EQ(C->FOV, 70);
  EXPECT_EQ(Device->FOVs, std::vector<float>{70});
  EXPECT_EQ(FloatVar("CameraSpeed"), 50.0f);

  C->Tick(0.01f);  // the Old values are zero: the first step finds it changed
  EXPECT_EQ(C->CameraPosition.Z, 40);
  ASSERT_FALSE(Terrain->HeightsAskedAt.empty());
  EXPECT_EQ(Terrain->HeightsAskedAt.back(), tVector3(64, 64, 0));
  Run("Set CameraZ -100.0");
  C->Tick(0.01f);
  EXPECT_EQ(C->CameraPosition.Z, 40);
  Run("Set CameraZ 500.0");
  C->Tick(0.01f);
  EXPECT_EQ(C->CameraPosition.Z, 500);
}

TEST_F(FreeCamera, NeedsATerrainWhenItIsMade) {
  E->World->ResetWorld();
  ExpectFatal([&] { NewCamera(); }, "GetTerrainForPoint(): Level doesn't contain any Terrain objects");
}

TEST_F(FreeCamera, HeldKeysMoveAndPitchItThroughTheirBindings) {
  tFreeCamera* C = NewCamera();
  const float S = SinTable[7168], Co = CosTable[7168];
  Holding("VK_UP", "+MoveUp", [&] { Steps(C, 100); });
  EXPECT_FALSE(C->MoveUp);
  EXPECT_NEAR(C->CameraPosition.X, 64 + 50 * S, 1e-3);
  EXPECT_NEAR(C->CameraPosition.Y, 64 + 50 * Co, 1e-3);
  EXPECT_EQ(C->CameraPosition.Z, 32);

  const tVector3 Before = C->CameraPosition;
  Run("Set RotateCamera True");
  Holding("VK_UP", "+MoveUp", [&] { Steps(C, 10); });
  EXPECT_EQ(C->CameraPosition, Before);
  EXPECT_EQ(C->VertAngle, 22016 + 10 * 655);

  // A paused engine steps with 0: a step is then 1 / the tick rate.
  Run("Set RotateCamera False");
  E->CurrentTickRate = 100;
  Holding("VK_PRIOR", "+RaiseCamera", [&] { Steps(C, 1, 0); });
  EXPECT_NEAR(C->CameraPosition.Z, 32.5f, 1e-4);
}

TEST_F(FreeCamera, TurningBanksInFlightModeAndLevelsOutAfterwards) {
  tFreeCamera* C = NewCamera();
  std::vector<int32_t> Banks;
  Holding("VK_LEFT", "+LookLeft", [&] {
    for (int32_t I = 0; I < 100; ++I) {
      Steps(C, 1);
      Banks.push_back(C->Rotation);
    }
  });
  EXPECT_EQ(C->HorizAngle, (7168 - 65500) & 0xFFFF);
  EXPECT_EQ(Banks[0], 256);
  const int32_t Last = Banks.back(), BeforeLast = Banks[Banks.size() - 2];
  EXPECT_EQ(std::min(Last, BeforeLast), 7424);
  EXPECT_EQ(std::max(Last, BeforeLast), 7680);
  for (int32_t Bank = Last - 256; Bank >= 0; Bank -= 256) {
    C->Tick(0.01f);
    EXPECT_EQ(C->Rotation, Bank);
  }
  C->Tick(0.01f);
  EXPECT_EQ(C->Rotation, 0);

  // A small bank is held where it is; a small negative one moves up once.
  const struct {
    int32_t Bank, After;
  } Cases[] = {{1, 1}, {255, 255}, {-255, 1}, {-1, 255}};
  for (const auto& Case : Cases) {
    C->Rotation = Case.Bank;
    Steps(C, 3);
    EXPECT_EQ(C->Rotation, Case.After) << Case.Bank;
  }
}

TEST_F(FreeCamera, KeepsItsAnglesInRangeAtEveryStep) {
  tFreeCamera* C = NewCamera();
  const struct {
    const char* Line;
    int32_t tFreeCamera::*Field;
    int32_t After;
  } Cases[] = {{"Set VertAngle 40000", &tFreeCamera::VertAngle, 34560},
               {"Set VertAngle -5", &tFreeCamera::VertAngle, 0},
               {"Set HorizAngle -1", &tFreeCamera::HorizAngle, 65535},
               {"Set HorizAngle 2147483647", &tFreeCamera::HorizAngle, 65535},
               {"Set VertAngle 2147483647", &tFreeCamera::VertAngle, 34560}};
  for (const auto& Case : Cases) {
    Run(Case.Line);
    C->Tick(0.01f);
    EXPECT_EQ(C->*Case.Field, Case.After) << Case.Line;
  }
  // The largest turn rate and a held key stop at the limits instead of overflowing.
  Run("Set CameraDeltaAngle 2147483647");
  Holding("VK_UP", "+LookUp", [&] { Steps(C, 3); });
  EXPECT_EQ(C->VertAngle, 34560);
}

TEST_F(FreeCamera, CommandsSetTheFieldOfViewWithinItsLimits) {
  tFreeCamera* C = NewCamera();
  Services.TakeMessages();
  Device->FOVs.clear();
  const struct {
    const char* Line;
    int32_t FOV;
    tShownMessages Shown;
  } Cases[] = {
      {"ZoomIn 100", 1, {{"FOV=1", CMSG_INFOTIP}}},
      {"ZoomOut 500", 160, {{"FOV=160", CMSG_INFOTIP}}},
      {"FOV 0", 1, {}},
      {"FOV  \t+75", 75, {}},
      {"FOV", 75, {{"Usage: FOV <angle>", CMSG_ENGINEMESSAGE}}},
      {"FOV abc", 75, {{"Usage: FOV <angle>", CMSG_ENGINEMESSAGE}}},
      {"ZoomOut 2147483648", 75, {{"Usage: ZoomOut <delta angle>", CMSG_ENGINEMESSAGE}}},
      {"ZoomIn -2147483648", 160, {{"FOV=160", CMSG_INFOTIP}}},
      {"ZoomOut -2147483648", 1, {{"FOV=1", CMSG_INFOTIP}}},
  };
  std::vector<float> Given;
  for (const auto& Case : Cases) {
    Run(Case.Line);
    EXPECT_EQ(C->FOV, Case.FOV) << Case.Line;
    EXPECT_EQ(Services.TakeMessages(), Case.Shown) << Case.Line;
    if (Case.Shown.empty() || Case.Shown[0].second == CMSG_INFOTIP) Given.push_back(static_cast<float>(Case.FOV));
  }
  EXPECT_EQ(Device->FOVs, Given) << "only valid values reach the renderer";
  // A value with a trailing blank is refused.
  C->ZoomInC("5 ");
  EXPECT_EQ(C->FOV, 1);
  EXPECT_EQ(Services.TakeShown(), std::vector<std::string>{"Usage: ZoomIn <delta angle>"});

  Run("Set MoveLeft True;Set LeaveCamera True;Set MouseLook True;StopCamera ignored");
  EXPECT_FALSE(C->MoveLeft || C->LeaveCamera || C->MouseLook);
}

TEST_F(FreeCamera, TakesAViewingDirectionAsHeadingAndPitch) {
  tFreeCamera* C = NewCamera();
  const struct {
    tVector3 Direction;
    int32_t Heading, Pitch;
  } Cases[] = {// due north and down at 45 degrees; straight down keeps the pitch; due east keeps the heading
               {{0, 1, -1}, 0, 8192},
               {{0, 0, -1}, 0, 8192},
               {{1, 0, 0}, 0, 16384},
               {{1, 1, 0}, 8192, 16384},
               {{1, -1, 0}, -40960, 16384}};
  for (const auto& Case : Cases) {
    C->PositionChanged = false;
    C->SetViewingDirection(Case.Direction);
    EXPECT_TRUE(C->PositionChanged);
    EXPECT_EQ(C->HorizAngle, Case.Heading) << Vec2Str(Case.Direction);
    EXPECT_EQ(C->VertAngle, Case.Pitch) << Vec2Str(Case.Direction);
  }
  C->Tick(0.01f);
  EXPECT_EQ(C->HorizAngle, 24576);  // the reduction to 16 bits
  const tVector3 D = C->GetViewingDirection();
  EXPECT_EQ(D, tVector3(SinTable[24576], CosTable[24576], -CosTable[16384]));
}

// The window's cursor tracking reads the X server's one pointer: these tests
// run alone (see CMakeLists.txt).
TEST_F(FreeCamera, MouseEdgesScrollAndMouseLookTurns) {
  tFreeCamera* C = NewCamera();
  auto* Window = static_cast<SDL_Window*>(Viewport->GetWindow());
  tMouseCursorInformation& M = *Viewport->GetMouseCursorInfo();
  ASSERT_TRUE(WarpPointer(Window, 0, Height / 2));  // the left edge
  Viewport->Tick(0.01f);
  ASSERT_EQ(M.MouseX, -Width / 2);
  const float X = C->CameraPosition.X;
  Steps(C, 2);
  EXPECT_TRUE(C->MoveLeft);
  EXPECT_LT(C->CameraPosition.X, X);
  ASSERT_TRUE(WarpPointer(Window, Width / 2, Height / 2));
  Viewport->Tick(0.01f);
  C->Tick(0.01f);
  EXPECT_FALSE(C->MoveLeft) << "leaving the edge lets go";

  // Mouse look: the moved cursor turns the camera at once, and the edge
  // flags are only queued.
  Run("Set MouseLook True;Set MoveRight True");
  M = {};
  M.HalfWidth = Width / 2;
  M.HalfHeight = Height / 2;
  M.MouseX = Width / 2 - 1;
  M.CenterOffsX = Width / 2 - 1;
  M.CenterOffsY = -3;
  M.MouseMoved = true;
  const int32_t Heading = C->HorizAngle, Pitch = C->VertAngle;
  C->Tick(0.01f);
  EXPECT_EQ(C->HorizAngle, (Heading + static_cast<int32_t>(std::nearbyint(159 * 51.2))) & 0xFFFF);
  EXPECT_EQ(C->VertAngle, Pitch + static_cast<int32_t>(std::nearbyint(-3 * 51.2)));
  EXPECT_TRUE(C->MoveRight) << "the line runs on the console's next tick";
  Services.TheConsole().Tick(0.01f);
  EXPECT_FALSE(C->MoveRight);
  M.MouseMoved = false;
  M.MouseX = 10;
  const int32_t Still = C->HorizAngle;
  C->Tick(0.01f);
  EXPECT_EQ(C->HorizAngle, Still);
}

TEST_F(FreeCamera, AfterItIsDisposedItsVariablesAndBindingsReachNothingOfIt) {
  tFreeCamera* C = NewCamera();
  Run("Set CameraX 5.0");
  C->Tick(0.01f);
  Make("tNullCamera");  // what "ResetWorld" leaves: the free camera is disposed
  EXPECT_NE(E->World->GetCamera(), static_cast<tCamera*>(C));
  EXPECT_EQ(FloatVar("CameraX"), 5.0f) << "the variable keeps the camera's last value";
  Run("Set CameraX 7.0;Set MoveLeft True;Set HorizAngle 5;Set CameraZ 1.0");
  Holding("VK_UP", "+MoveUp", [] {});
  EXPECT_EQ(FloatVar("CameraX"), 7.0f);
  Services.TakeMessages();
  Run("FOV abc");
  EXPECT_TRUE(Services.TakeMessages().empty()) << "the null camera answers the commands now";

  // A new free camera binds the variables again, with its defaults.
  tFreeCamera* Next = NewCamera();
  EXPECT_EQ(FloatVar("CameraX"), 64.0f);
  Run("Set CameraX 9.0");
  EXPECT_EQ(Next->CameraPosition.X, 9.0f);
}

TEST_F(FreeCamera, FliesOnWithoutEndingWhenTheWorldLosesItsTerrain) {
  tFreeCamera* C = NewCamera();
  E->World->ResetWorld();  // the terrain goes, the camera stays
  ASSERT_FALSE(E->World->HasTerrain());
  Holding("VK_PRIOR", "+RaiseCamera", [&] { Steps(C, 10); });
  EXPECT_NEAR(C->CameraPosition.Z, 37, 1e-4);
}

}  // namespace free_camera_test
