// The aircraft in a level at fixed steps of 10 ms, its input injected into
// the viewport's mouse information and the input device's keys: speed and
// throttle, the rates from the mouse and the keys, the camera modes, a long
// flight with manoeuvres, firing, the crash in the water and on the ground
// with the countdown and the respawn, and the fatal texts.
#include "G_Aircraft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <filesystem>
#include <string>
#include <vector>

#include "BoxActor.h"
#include "ChildProcess.h"
#include "FX_InfiniteOrbit.h"
#include "GameScene.h"
#include "G_Weapon.h"
#include "LostTheMatch.h"
#include "M_Matrix.h"
#include "M_Vector.h"
#include "MathTestUtil.h"
#include "O_GUIManager.h"
#include "P_Shell.h"
#include "R_Frame.h"
#include "U_Biplane.h"
#include "U_PursuitPlane.h"

namespace {

constexpr float Dt = 0.01f;

// A camera that keeps the position and viewing direction it is given and counts what it was told.
class tSteeredCamera : public tTestCamera {
  Q_CLASS(tSteeredCamera, tTestCamera)
public:
  tVector3 GetViewingDirection() override { return Direction; }
  void SetViewingDirection(const tVector3& D) override {
    Direction = D;
    ++DirectionsSet;
  }
  void SetCameraPosition(const tVector3& P) override {
    tTestCamera::SetCameraPosition(P);
    ++PositionsSet;
  }
  tVector3 Direction = {0, 1, 0};
  int32_t DirectionsSet = 0, PositionsSet = 0;
};
Q_DEFINE_CLASS(tSteeredCamera, tTestCamera)

// The interface manager as the aircraft sees it: the cursor form and whether a window is open.
class tCursorRecorder : public tGUIManager {
  Q_CLASS(tCursorRecorder, tGUIManager)
public:
  void Tick(float) override {}
  void RenderFrame() override {}
  void SetCursorForm(tCursorForm Form) override { Cursor = Form; }
  tCursorForm GetCursorForm() override { return Cursor; }
  bool HasOpenWindow() override { return WindowOpen; }
  tCursorForm Cursor = CFORM_ARROW;
  bool WindowOpen = false;
};
Q_DEFINE_CLASS(tCursorRecorder, tGUIManager)

// The input of one step.
struct tInput {
  int32_t MouseX = 0, MouseY = 0;  // offsets from the window centre
  std::vector<uint8_t> Keys;       // held
};

class AircraftTest : public GameScene {
protected:
  void SetUp() override {
    GameScene::SetUp();
    // The steps handle no window events, so the focus never pauses them; only
    // the window's opening does, when another test's window takes the focus
    // meanwhile. The steps start unpaused, as the game's window does when it
    // has the focus, and these tests run beside the others.
    Engine->EnginePaused = false;
    namespace fs = std::filesystem;
    for (const char* Folder : {"plane3", "plane4"})
      fs::copy(std::string(QUENDARVIK_SOURCE_DIR) + "/data/" + Folder, Files.Data + "/" + Folder,
               fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    Files.Mirror();
    Engine->Viewport = Window->Viewport;
    Window->Viewport->SetInputDevice(&Vars.TheConsole());
    Cursor = NewObject<tCursorRecorder>();
    Engine->GUI = Cursor;
    TheLinker->AddClass(tSteeredCamera::StaticClass());
    Camera = static_cast<tSteeredCamera*>(Make("tSteeredCamera"));
    tAirplaneActor::AddChassisCheck(*Vars);
    Vars.Run("Set", "PlaneChassis \"tBiplane\"");
    if (ArmWithPulseGun) Vars.Run("Set", "PrimaryWeapon \"tPulseGun\"");
  }
  void TearDown() override {
    Hold({});
    Engine->GUI = nullptr;
    tQObject::DisposeObject(Cursor);
    Window->Viewport->SetInputDevice(nullptr);
    GameScene::TearDown();
  }

  tAirplaneActor* Spawn(const std::string& Position, const std::string& Class = "tBiplane") {
    return static_cast<tAirplaneActor*>(Make(Class, Position));
  }
  // Holds the keys for the next steps; the mouse's motion counts for the next step only, which centres the
  // pointer and starts the motion again from nothing.
  void Hold(const tInput& Input) {
    tMouseCursorInformation& Mouse = *Window->Viewport->GetMouseCursorInfo();
    Mouse.CenterOffsX = Input.MouseX;
    Mouse.CenterOffsY = Input.MouseY;
    // The keys reach the console as the user interface passes them on; all others are released.
    tEngineConsole& Con = Vars.TheConsole();
    for (int K = 0; K < 256; ++K) Con.SendKey(static_cast<uint8_t>(K), false);
    for (const uint8_t K : Input.Keys) Con.SendKey(K, true);
  }
  void Fly(int32_t Steps, float DeltaSeconds = Dt) {
    for (int32_t S = 0; S < Steps; ++S) Step(DeltaSeconds);
  }
  std::vector<tAirplaneActor*> Aircraft() { return All<tAirplaneActor>(Level->Actors); }

  bool ArmWithPulseGun = true;  // PrimaryWeapon is set before every test
  tCursorRecorder* Cursor = nullptr;
  tSteeredCamera* Camera = nullptr;
};

TEST_F(AircraftTest, SpeedStaysWithinItsLimitsUnderTheThrottle) {
  const struct {
    const char* Name;
    tInput Input;
    int32_t Steps;
    float Speed;     // after the steps
    float Distance;  // flown along +y: each step moves at the speed that step has reached
  } Cases[] = {
      {"nothing held", {}, 100, 20, 20},
      {"throttle up for 4 s", {0, 0, {tAirplaneActor::KeyThrottleUp}}, 400, 60, 160.2f},
      {"throttle up for 6 s", {0, 0, {tAirplaneActor::KeyThrottleUp}}, 600, 60, 280.2f},
      {"throttle down for 3 s", {0, 0, {tAirplaneActor::KeyThrottleDown}}, 300, 0, 19.9f},
  };
  for (const auto& C : Cases) {
    tAirplaneActor* A = Spawn("64 64 200");
    Hold(C.Input);
    Fly(C.Steps);
    EXPECT_NEAR(A->_rSpeed, C.Speed, 1e-3f) << C.Name;
    EXPECT_NEAR(A->_vecPosition.Y - 64, C.Distance, 0.01f) << C.Name;
    EXPECT_NEAR(A->_vecPosition.X, 64, 1e-3f) << C.Name;
    EXPECT_NEAR(A->_vecPosition.Z, 200, 1e-3f) << C.Name;
    A->Kill();
    Hold({});
    Step(0);
  }
}

TEST_F(AircraftTest, APausedStepChangesNothingAndShowsTheArrow) {
  tAirplaneActor* A = Spawn("64 64 200");
  Camera->PositionsSet = Camera->DirectionsSet = 0;  // the spawn placed it
  Hold({20, -10, {tAirplaneActor::KeyThrottleUp, tAirplaneActor::KeyYawLeft}});
  Fly(50, 0);
  EXPECT_EQ(A->_rSpeed, 20.0f);
  EXPECT_EQ(A->_vecPosition, (tVector3{64, 64, 200}));
  EXPECT_EQ(A->_quatAttitude, (tVector4{0, 0, 0, 1}));
  EXPECT_EQ(Camera->PositionsSet + Camera->DirectionsSet, 0);
  EXPECT_EQ(Cursor->Cursor, CFORM_ARROW);
  Step(Dt);
  EXPECT_EQ(Cursor->Cursor, CFORM_NOCURSOR);
}

TEST_F(AircraftTest, RatesFollowTheMouseOverTheKeysAndKeepTheLastMouseRate) {
  using K = tAirplaneActor;
  // Applied in order to one aircraft: each row is one step's input and the rates after it.
  const struct {
    const char* Name;
    tInput Input;
    float Roll, Pitch, Yaw;
  } Steps[] = {
      {"mouse right", {20, 0, {}}, 1.0f, 0, 0},
      {"F held after the mouse stopped keeps the rate", {0, 0, {K::KeyRollLeft}}, 1.0f, 0, 0},
      {"nothing held", {}, 0, 0, 0},
      {"mouse left overrides H", {-15, 0, {K::KeyRollRight}}, -0.75f, 0, 0},
      {"a small offset rounds to nothing", {2, 0, {}}, 0, 0, 0},
      {"half a unit rounds to even", {12, 0, {}}, 0.5f, 0, 0},
      {"mouse up", {0, 10, {}}, 0, -0.5f, 0},
      {"T held keeps the pitch rate", {0, 0, {K::KeyPitchUp}}, 0, -0.5f, 0},
      {"mouse down", {0, -20, {K::KeyPitchUp}}, 0, 1.0f, 0},
      {"released", {}, 0, 0, 0},
      {"a pitch key alone from rest gives nothing", {0, 0, {K::KeyPitchDown}}, 0, 0, 0},
      {"yaw left", {0, 0, {K::KeyYawLeft}}, 0, 0, 1},
      {"yaw right", {0, 0, {K::KeyYawRight}}, 0, 0, -1},
      {"both yaw keys", {0, 0, {K::KeyYawLeft, K::KeyYawRight}}, 0, 0, 0},
  };
  tAirplaneActor* A = Spawn("64 64 2000");
  Step(Dt);  // its first step centres the pointer: the mouse steers from the next
  for (const auto& S : Steps) {
    Hold(S.Input);
    Step(Dt);
    EXPECT_EQ(A->_rRollRate, S.Roll) << S.Name;
    EXPECT_EQ(A->_rPitchRate, S.Pitch) << S.Name;
    EXPECT_EQ(A->_rYawRate, S.Yaw) << S.Name;
  }
}

// The pointer where the player left it when the aircraft appears (on the
// menu's "Play", above the window's centre) is no movement: the aircraft
// keeps its attitude until it has seen the pointer at the centre, where it
// puts it every step; from then on the mouse steers.
TEST_F(AircraftTest, ThePointersPlaceBeforeItWasCentredIsNoMovement) {
  tAirplaneActor* A = Spawn("64 64 2000");
  tMouseCursorInformation& Mouse = *Window->Viewport->GetMouseCursorInfo();
  Mouse.MouseY = -77;
  Hold({0, -77, {}});
  Fly(2);
  EXPECT_EQ(A->_rPitchRate, 0.0f);
  EXPECT_EQ(A->_quatAttitude, (tVector4{0, 0, 0, 1}));
  Mouse.MouseY = 0;
  Hold({});
  Step(Dt);
  Mouse.MouseY = -20;
  Hold({0, -20, {}});
  Step(Dt);
  EXPECT_EQ(A->_rPitchRate, 1.0f);
  Mouse.MouseY = 0;
}

TEST_F(AircraftTest, TheCameraModeDecidesWhatTheCameraFollows) {
  const struct {
    const char* Mode;
    bool Moves, Turns;
  } Cases[] = {{"Following", true, true}, {"Tracked", false, true}, {"following", false, false}, {"Free", false, false}};
  for (const auto& C : Cases) {
    tAirplaneActor* A = Spawn("64 64 200");
    Vars.Run("Set", std::string("CameraType \"") + C.Mode + "\"");
    ASSERT_EQ(A->CameraType, C.Mode);
    Camera->SetCameraPosition({0, 0, 0});
    Camera->PositionsSet = Camera->DirectionsSet = 0;
    Fly(397);
    EXPECT_EQ(Camera->PositionsSet, C.Moves ? 397 : 0) << C.Mode;
    EXPECT_EQ(Camera->DirectionsSet, C.Turns ? 397 : 0) << C.Mode;
    EXPECT_EQ(Cursor->Cursor, C.Turns ? CFORM_NOCURSOR : CFORM_ARROW) << C.Mode;
    if (C.Moves) {
      // At weight 3 each step closes a quarter of the way to 10 behind and 5 above.
      const tVector3 Goal = A->_vecPosition - (10.0f * A->_vecHeading - tVector3{0, 0, 5});
      const float Before = Len(Camera->GetCameraPosition() - Goal);
      Step(Dt);
      const tVector3 NewGoal = A->_vecPosition - (10.0f * A->_vecHeading - tVector3{0, 0, 5});
      EXPECT_LT(Len(Camera->GetCameraPosition() - NewGoal), 0.8f * Before + 0.5f) << C.Mode;
      EXPECT_LT(Len(Camera->GetCameraPosition() - NewGoal), 30.0f) << C.Mode;
    } else {
      EXPECT_EQ(Camera->GetCameraPosition(), (tVector3{0, 0, 0})) << C.Mode;
    }
    A->Kill();
    Step(0);
  }
}

TEST_F(AircraftTest, ALongFlightWithManoeuvresStaysFinite) {
  using K = tAirplaneActor;
  tAirplaneActor* A = Spawn("64 64 100000");
  // Ten minutes of loops, rolls and turns at full throttle, input changing every second.
  const tInput Manoeuvres[] = {{40, 0, {K::KeyThrottleUp}}, {0, -55, {K::KeyYawLeft}},  {-35, 25, {}},
                               {0, 0, {K::KeyRollLeft, K::KeyYawRight}}, {90, 90, {}}, {-3, -70, {K::KeyPitchUp}}};
  for (int32_t Second = 0; Second < 600; ++Second) {
    Hold(Manoeuvres[Second % 6]);
    Fly(100);
    ASSERT_TRUE(Finite(A->_vecPosition)) << Second;
    const tVector4& Q = A->_quatAttitude;
    ASSERT_NEAR(std::sqrt(Q * Q), 1.0f, 1e-5f) << Second;
    ASSERT_NEAR(Len(A->_vecHeading), 1.0f, 1e-3f) << Second;
  }
  EXPECT_FALSE(A->Crashed());
  EXPECT_TRUE(Finite(Camera->GetCameraPosition()));
}

// A flick of the mouse sideways banks the aircraft. Let go, it turns on
// through about a quarter circle and levels its wings by itself, but the bank
// has become a dive of about as many degrees, which meets the sea from
// 50 units up; the mouse pulled back until the horizon is level recovers
// (the figures the README gives the player).
TEST_F(AircraftTest, ABankLeftAloneLevelsItsWingsButLeavesTheNoseDown) {
  constexpr double Degrees = 180 / 3.14159265358979;
  struct tFlight {
    tAirplaneActor* A;
    double Bank() const {
      const tVector4 Wing = A->_matRotation * Vector4(tVector3{1, 0, 0});
      return std::asin(std::clamp(Wing.Z, -1.0f, 1.0f)) * Degrees;
    }
    double Pitch() const { return std::asin(std::clamp(A->_vecHeading.Z, -1.0f, 1.0f)) * Degrees; }
    double Heading() const { return std::atan2(A->_vecHeading.X, A->_vecHeading.Y) * Degrees; }
  };
  // The flick, then the steps until the wings are level within half a degree.
  const auto BankAndLetGo = [this](const tFlight& F) {
    Step(Dt);  // the first step centres the pointer: the mouse steers from the next
    for (int32_t S = 0; S < 5; ++S) {  // a move of 40 px at each of five steps
      Hold({40, 0, {}});
      Step(Dt);
    }
    EXPECT_NEAR(F.Bank(), -5.7, 0.2);
    Hold({});
    int32_t Steps = 0;
    for (; std::abs(F.Bank()) > 0.5 && Steps < 3000; ++Steps) Step(Dt);
    return Steps;
  };
  const tFlight Low{Spawn("64 64 50")};
  const int32_t Level = BankAndLetGo(Low);
  const double Pitch = Low.Pitch(), Turned = Low.Heading();
  int32_t Sea = Level;
  for (; Low.A->_vecPosition.Z >= tAirplaneActor::WaterLine && Sea < 6000; ++Sea) Step(Dt);
  std::cout << "Wings level after " << Level * Dt << " s, turned " << Turned << " degrees, pitch " << Pitch
            << " degrees; the sea after " << Sea * Dt << " s" << std::endl;
  EXPECT_GT(Level * Dt, 3.0f);
  EXPECT_LT(Level * Dt, 7.0f);
  EXPECT_NEAR(Pitch, -5.7, 0.3);
  EXPECT_NEAR(Turned, 85, 10);
  EXPECT_GT(Sea * Dt, 15.0f);
  EXPECT_LT(Sea * Dt, 25.0f);
  Low.A->Kill();
  Hold({});
  Step(0);

  const tFlight High{Spawn("64 64 2000")};
  BankAndLetGo(High);
  int32_t Pulled = 0;  // the mouse pulled back 20 px at every step
  for (; High.Pitch() < 0 && Pulled < 1000; ++Pulled) {
    Hold({0, -20, {}});
    Step(Dt);
  }
  Hold({});
  const float Height = High.A->_vecPosition.Z;
  Fly(1000);
  std::cout << "Pulled for " << Pulled * Dt << " s; pitch then " << High.Pitch() << ", bank " << High.Bank()
            << std::endl;
  EXPECT_NEAR(High.Pitch(), 0, 1);
  EXPECT_NEAR(High.Bank(), 0, 0.5);
  EXPECT_NEAR(High.A->_vecPosition.Z, Height, 5);
}

TEST_F(AircraftTest, HoldingTheLeftButtonFiresAtTheWeaponsRateUnlessPaused) {
  tAirplaneActor* A = Spawn("64 64 200");
  Hold({0, 0, {tAirplaneActor::KeyFire}});
  Fly(50);
  // Strictly more than 0.1 s between shots: at steps 11, 22, 33 and 44.
  ASSERT_EQ(All<tShellProjectile>(Level->Effects).size(), 4u);
  Engine->EnginePaused = true;
  Fly(50);
  EXPECT_EQ(All<tShellProjectile>(Level->Effects).size(), 4u);
  Engine->EnginePaused = false;
  // The gun recharged while paused: one shot at once, the next 0.11 s later.
  Fly(12);
  const std::vector<tShellProjectile*> Shells = All<tShellProjectile>(Level->Effects);
  ASSERT_EQ(Shells.size(), 6u);
  EXPECT_LT(Len(Shells.back()->Position - A->_vecPosition), 10.0f);
}

// Two quick presses of the left button come as press 1, release 1, press 14
// (the double click), release 1: the button is held from either press until
// the release, so the second press fires as the first does.
TEST_F(AircraftTest, TheButtonFiresFromAPressOrADoubleClickUntilItsRelease) {
  Spawn("64 64 200");
  tEngineConsole& Con = Vars.TheConsole();
  const auto Shells = [this] { return All<tShellProjectile>(Level->Effects).size(); };
  const struct {
    const char* Name;
    uint8_t Key;
    bool Pressed;
    size_t ShellsAfter;  // after 23 steps
  } Events[] = {
      {"the first press", KeyLButton, true, 2},
      {"its release", KeyLButton, false, 2},
      {"the double click's press", KeyLDoubleClick, true, 5},
      {"its release, that of the button", KeyLButton, false, 5},
      {"a plain press again", KeyLButton, true, 8},
      {"released", KeyLButton, false, 8},
  };
  for (const auto& E : Events) {
    Con.SendKey(E.Key, E.Pressed);
    Fly(23);
    EXPECT_EQ(Shells(), E.ShellsAfter) << E.Name;
  }
}

// While the console view is down the pointer moved over it steers nothing;
// it is still centred every step, and once the view slides away (still
// visible) the mouse steers.
TEST_F(AircraftTest, TheOpenConsoleHasTheMouse) {
  tAirplaneActor* A = Spawn("64 64 2000");
  Fly(1);
  tConsole& Con = Vars.TheConsole();
  Con.LocalHUDVisible = Con.LocalHUDTakesInput = true;
  Hold({200, -200, {}});
  Fly(20);
  EXPECT_EQ(A->_rRollRate, 0.0f);
  EXPECT_EQ(A->_rPitchRate, 0.0f);
  EXPECT_EQ(A->_quatAttitude, (tVector4{0, 0, 0, 1}));
  Con.LocalHUDTakesInput = false;
  Hold({20, -20, {}});
  Step(Dt);
  EXPECT_EQ(A->_rRollRate, 1.0f);
  EXPECT_EQ(A->_rPitchRate, 1.0f);
  Con.LocalHUDVisible = false;
}

// A window opened over the level has the pointer: the aircraft leaves it
// where the player moves it, shows the arrow and steers by none of its
// motion; once the window is gone, the aircraft centres the pointer again and
// steers from the moment it sees it there.
TEST_F(AircraftTest, AWindowOverTheLevelHasThePointer) {
  tAirplaneActor* A = Spawn("64 64 2000");
  tMouseCursorInformation& Mouse = *Window->Viewport->GetMouseCursorInfo();
  Fly(1);
  Cursor->WindowOpen = true;
  Mouse.MouseX = 150;
  Hold({150, -40, {}});
  Fly(20);
  EXPECT_EQ(Mouse.CenterOffsX, 150) << "the pointer was not centred";
  EXPECT_EQ(Cursor->Cursor, CFORM_ARROW);
  EXPECT_EQ(A->_quatAttitude, (tVector4{0, 0, 0, 1}));
  Cursor->WindowOpen = false;
  Step(Dt);
  EXPECT_EQ(Mouse.CenterOffsX, 0) << "centred once the window is gone";
  EXPECT_EQ(Cursor->Cursor, CFORM_NOCURSOR);
  Mouse.MouseX = 0;
  Hold({});
  Step(Dt);
  EXPECT_EQ(A->_quatAttitude, (tVector4{0, 0, 0, 1})) << "the motion over the window steered nothing";
  Hold({20, 0, {}});
  Step(Dt);
  EXPECT_EQ(A->_rRollRate, 1.0f);
}

// The button and the keys held when the console view comes down are up for
// the aircraft while it is down and after, until they are let go: the gun
// fires again, and V yaws again, only from a new press.
TEST_F(AircraftTest, KeysHeldWhenTheConsoleOpensCountAgainOnlyFromANewPress) {
  tAirplaneActor* A = Spawn("64 64 2000");
  const auto Shells = [this] { return All<tShellProjectile>(Level->Effects).size(); };
  tConsole& Con = Vars.TheConsole();
  Hold({0, 0, {tAirplaneActor::KeyFire, tAirplaneActor::KeyYawLeft}});
  Fly(12);
  ASSERT_EQ(Shells(), 1u);
  EXPECT_NE(A->_rYawRate, 0.0f);
  Con.LocalHUDVisible = Con.LocalHUDTakesInput = true;
  Fly(50);
  EXPECT_EQ(Shells(), 1u) << "held over the open console";
  EXPECT_EQ(A->_rYawRate, 0.0f);
  Con.LocalHUDVisible = Con.LocalHUDTakesInput = false;
  Fly(50);
  EXPECT_EQ(Shells(), 1u) << "still held since the console opened";
  EXPECT_EQ(A->_rYawRate, 0.0f);
  Hold({});
  Step(Dt);
  Hold({0, 0, {tAirplaneActor::KeyFire, tAirplaneActor::KeyYawLeft}});
  Fly(5);
  EXPECT_EQ(Shells(), 2u) << "pressed anew";
  EXPECT_NE(A->_rYawRate, 0.0f);
}

// P held starts one orbit, which pauses the engine; P pressed again during
// it starts none; once the engine is unpaused the orbit ends and the next
// press starts a new one.
TEST_F(AircraftTest, PStartsOneOrbitAroundTheAircraftPerPressAndNoneDuringAnOrbit) {
  Spawn("64 64 200");
  const auto Orbits = [this] { return All<tFXInfiniteOrbit>(Level->Effects).size(); };
  Hold({0, 0, {tAirplaneActor::KeyOrbit}});
  Fly(30);
  EXPECT_EQ(Orbits(), 1u);
  EXPECT_TRUE(Engine->EnginePaused);
  Hold({});
  Fly(2);
  Hold({0, 0, {tAirplaneActor::KeyOrbit}});
  Fly(2);
  EXPECT_EQ(Orbits(), 1u);
  Hold({});
  Engine->EnginePaused = false;
  Fly(1);
  EXPECT_EQ(Orbits(), 0u);
  Hold({0, 0, {tAirplaneActor::KeyOrbit}});
  Fly(1);
  EXPECT_EQ(Orbits(), 1u);
}

// The chase camera is behind the aircraft, 10 back and 5 up, looking at it,
// from the spawn on, and stays near that place as the aircraft flies.
TEST_F(AircraftTest, TheChaseCameraStartsBehindEachAircraftAtItsSpawn) {
  for (const tVector3& Start : {tVector3{64, 64, 200}, tVector3{300, 20, 90}}) {
    Camera->SetCameraPosition({0, 0, 0});
    tAirplaneActor* A = Spawn(GLD2Str(Start.X) + " " + GLD2Str(Start.Y) + " " + GLD2Str(Start.Z));
    EXPECT_EQ(Camera->GetCameraPosition(), (Start + tVector3{0, -10, 5}));
    const tVector3 Direction = Camera->GetViewingDirection();
    EXPECT_EQ(Direction, (tVector3{0, 10, -5}));
    Fly(60);
    EXPECT_LT(Len(Camera->GetCameraPosition() - (A->_vecPosition + tVector3{0, -10, 5})), 1.0f);
    A->Kill();
    Step(0);
  }
}

// Where the aircraft meets water or ground, and the steps from the first contact to its end.
struct tCrashCase {
  const char* Name;
  const char* Position;
  float Ground;  // height of a flat terrain, or NAN for none
  int32_t StepsToEnd;
};
// Shown by its name, so that the test's name stays the same from build to build.
void PrintTo(const tCrashCase& C, std::ostream* Os) { *Os << C.Name; }

class AircraftCrashTest : public AircraftTest, public ::testing::WithParamInterface<tCrashCase> {};

TEST_P(AircraftCrashTest, CrashesFreezesCountsDownAndRespawns) {
  const tCrashCase& C = GetParam();
  if (!std::isnan(C.Ground)) static_cast<tTestTerrain*>(Make("tTestTerrain", "ground"))->GroundHeight = C.Ground;
  tAirplaneActor* A = Spawn(C.Position);
  const tVector3 Start = A->_vecPosition;
  Step(Dt);
  ASSERT_TRUE(A->Crashed());
  // Frozen where it touched; the crash text is queued while the frame is drawn.
  Fly(5);
  EXPECT_EQ(A->_vecPosition, Start + A->_vecHeading * (Dt * 20.0f));
  Device->BeginFrame(QRT_BACKBUFFER);
  Level->RenderFrame();
  bool Shown = false;
  for (int32_t I = 0; I < Device->DefaultFrame->TotalTextStrings; ++I)
    Shown |= Device->DefaultFrame->TextStrings[I].TextString == tAirplaneActor::CrashText;
  Device->EndFrame();
  EXPECT_TRUE(Shown);
  int32_t Steps = 6;
  while (!Aircraft().empty() && Steps < 1000) Step(Dt), ++Steps;
  EXPECT_EQ(Steps, C.StepsToEnd);
  // The old aircraft is gone: the variable bound to it writes into nothing.
  Vars.Run("Set", "CameraType \"Tracked\"");
  std::vector<std::string> Sounds;
  for (tAnnouncer* An : All<tAnnouncer>(Level->Effects)) Sounds.push_back(SoundOf(An));
  EXPECT_NE(std::find(Sounds.begin(), Sounds.end(), UpCaseStr("sounds\\announcer\\lost.wav")), Sounds.end());
  ASSERT_EQ(All<tLostTheMatchAnnouncer>(Level->Effects).size(), 1u);
  while (Aircraft().empty() && Steps < 3000) Step(Dt), ++Steps;
  const std::vector<tAirplaneActor*> Next = Aircraft();
  ASSERT_EQ(Next.size(), 1u);
  EXPECT_NE(dynamic_cast<tBiplane*>(Next[0]), nullptr);
  EXPECT_EQ(Next[0]->_vecPosition, (tVector3{64, 64, 200}));
  EXPECT_EQ(Next[0]->CameraType, "Following");
  Vars.Run("Set", "CameraType \"Tracked\"");
  EXPECT_EQ(Next[0]->CameraType, "Tracked");
}

INSTANTIATE_TEST_SUITE_P(Contacts, AircraftCrashTest,
                         ::testing::Values(
                             // One contact: 1 + 1 a step from 200, so the 100th step ends it.
                             tCrashCase{"Water", "64 64 6", NAN, 100},
                             tCrashCase{"Ground", "64 64 100.5", 100, 100},
                             // Both: 3 a step, the 67th step ends it.
                             tCrashCase{"GroundUnderWater", "64 64 6", 6.2f, 67}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// The crash hands the respawn over only when PlaneChassis names an aircraft:
// the crash reads the variable, and its check refuses anything else. (The
// first spawn's refusal is tested through the program, which reads it in the
// level's script.)
TEST_F(AircraftTest, ACrashWithAChassisOfNoAircraftEndsWithTheVariable) {
  for (size_t Row = 0; const char* Chassis : {"tPulseGun", "tLevel", "tBoxActor"}) {
    ExpectFatal(
        [&] {
          Spawn("64 64 6");
          Vars.Run("Set", std::string("PlaneChassis \"") + Chassis + "\"");
          Fly(200);
        },
        std::string("The variable PlaneChassis holds \"") + Chassis + "\", which is not an aircraft class", Chassis,
        AtRow(Row++));
  }
}

TEST_F(AircraftTest, ThePursuitPlaneFliesItsOwnMesh) {
  tAirplaneActor* A = Spawn("64 64 200", "tPursuitPlane");
  EXPECT_EQ(A->MeshFileName, "plane4\\craft.ase");
  EXPECT_EQ(Spawn("0 0 300")->MeshFileName, "plane3\\plane_normals.ase");
  Fly(10);
  EXPECT_NEAR(A->_vecPosition.Y, 66, 1e-3f);
}

class AircraftWithoutWeaponTest : public AircraftTest {
protected:
  void SetUp() override {
    ArmWithPulseGun = false;
    AircraftTest::SetUp();
  }
};

TEST_F(AircraftWithoutWeaponTest, FatalTexts) {
  const struct {
    const char* Weapon;  // the value of PrimaryWeapon, or none
    const char* Class;
    const char* Message;
  } Cases[] = {
      {"tPulseGun", "tAirplaneActor", "Unable to spawn tAirplaneActor - this is wrapping class only"},
      {nullptr, "tBiplane", "GetVar() variable not found: PRIMARYWEAPON"},
      {"tBoxActor", "tPursuitPlane", "isn't a tWeapon"},
  };
  for (size_t Row = 0; const auto& C : Cases)
    ExpectFatal(
        [&] {
          if (C.Weapon) Vars.Run("Set", std::string("PrimaryWeapon \"") + C.Weapon + "\"");
          Spawn("0 0 100", C.Class);
        },
        C.Message, C.Class, AtRow(Row++));
}

}  // namespace
