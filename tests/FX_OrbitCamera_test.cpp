// Orbit cameras in a level whose engine measures 100 iterations a second:
// one turn in 3 s around the point, looking at it, back at the start and
// the engine running again; the offsets that give no orbit plane by the usual
// construction; two orbits at once; the infinite orbit's turns and its end;
// and the free camera that an orbit moves, with and without a terrain.
#include "FX_OrbitCamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "FX_InfiniteOrbit.h"
#include "GameScene.h"
#include "M_Vector.h"
#include "MathTestUtil.h"
#include "R_FreeCamera.h"

namespace {

// A camera that records the viewing directions it is given.
class tRecordingCamera : public tTestCamera {
  Q_CLASS(tRecordingCamera, tTestCamera)
public:
  void SetViewingDirection(const tVector3& D) override { Directions.push_back(D); }
  std::vector<tVector3> Directions;
};
Q_DEFINE_CLASS(tRecordingCamera, tTestCamera)

std::string Text(const tVector3& V) {
  return "(" + std::to_string(V.X) + ", " + std::to_string(V.Y) + ", " + std::to_string(V.Z) + ")";
}

class OrbitTest : public GameScene {
protected:
  void SetUp() override {
    GameScene::SetUp();
    TheLinker->AddClass(tRecordingCamera::StaticClass());
    Engine->CurrentTickRate = 100;
  }
  tRecordingCamera* CameraAt(const tVector3& P) {
    auto* C = static_cast<tRecordingCamera*>(Make("tRecordingCamera"));
    C->SetCameraPosition(P);
    return C;
  }
  // Steps the paused level (0 seconds a step) while an orbit effect is in it,
  // at most Steps times, recording the camera's position after each step.
  std::vector<tVector3> Orbit(tCamera* Camera, int32_t Steps) {
    std::vector<tVector3> Path;
    while (Steps-- > 0 && !All<tFXOrbitCamera>(Level->Effects).empty()) {
      Step(0);
      Path.push_back(Camera->GetCameraPosition());
    }
    return Path;
  }
};

TEST_F(OrbitTest, OnceAroundThePointInThreeSecondsLookingAtItThenTheEngineRuns) {
  tRecordingCamera* Camera = CameraAt({10, 0, 5});
  Make("tFXOrbitCamera", "0 0 5");
  EXPECT_TRUE(Engine->EnginePaused);
  const std::vector<tVector3> Path = Orbit(Camera, 1000);
  // 300 steps of 1/100 s, give or take the rounding of the sum.
  EXPECT_NEAR(static_cast<double>(Path.size()), 300, 1);
  ASSERT_EQ(Camera->Directions.size(), Path.size());
  const tVector3 Target = {0, 0, 5};
  for (size_t I = 0; I < Path.size(); ++I) {
    EXPECT_NEAR(Len(Path[I] - Target), 10, 1e-3f) << I;
    EXPECT_LT(Len(Camera->Directions[I] - (Target - Path[I])), 1e-4f) << I;
  }
  // A quarter turn on, the offset stands at right angles to where it began.
  const tVector3 Start = {10, 0, 0};
  EXPECT_NEAR((Path[74] - Target) * Start, 0, 1e-2f);
  EXPECT_NEAR(Len(Path[149] - tVector3{-10, 0, 5}), 0, 1e-2f);
  // The sum of the steps ends a little short of 3 s or a step past it.
  const float Last = std::min(Len(Path.back() - tVector3{10, 0, 5}), Len(Path[Path.size() - 2] - tVector3{10, 0, 5}));
  EXPECT_LT(Last, 1e-2f) << Text(Path.back());
  EXPECT_FALSE(Engine->EnginePaused);
  EXPECT_TRUE(All<tFXOrbitCamera>(Level->Effects).empty());
}

TEST_F(OrbitTest, DegenerateOffsetsNeverGiveTheCameraAnUndefinedDirection) {
  const struct {
    const char* Name;
    tVector3 Camera, Target;
  } Cases[] = {{"along (1, 2, 3)", {1, 2, 3}, {0, 0, 0}},
               {"against (1, 2, 3)", {3, 1, -1}, {5, 5, 5}},
               {"along an axis", {0, 0, 7}, {0, 0, 0}},
               {"tiny", {1e-3f, 0, 0}, {0, 0, 0}}};
  for (const auto& C : Cases) {
    tRecordingCamera* Camera = CameraAt(C.Camera);
    Make("tFXOrbitCamera", Flt2Str(C.Target.X) + " " + Flt2Str(C.Target.Y) + " " + Flt2Str(C.Target.Z));
    const float Distance = Len(C.Camera - C.Target);
    const std::vector<tVector3> Path = Orbit(Camera, 1000);
    ASSERT_FALSE(Path.empty()) << C.Name;
    float Widest = 0;
    for (size_t I = 0; I < Path.size(); ++I) {
      ASSERT_TRUE(Finite(Path[I])) << C.Name << " " << I;
      ASSERT_TRUE(Finite(Camera->Directions[I])) << C.Name << " " << I;
      EXPECT_NEAR(Len(Camera->Directions[I]), Distance, Distance * 1e-3f) << C.Name << " " << I;
      Widest = std::max(Widest, Len(Path[I] - C.Camera));
    }
    // A true circle: half a turn on, the camera is a diameter away from its start.
    EXPECT_NEAR(Widest, 2 * Distance, Distance * 1e-2f) << C.Name;
    EXPECT_FALSE(Engine->EnginePaused) << C.Name;
  }
}

TEST_F(OrbitTest, ACameraAtThePointStaysThereLookingWhereItLooked) {
  tRecordingCamera* Camera = CameraAt({4, 4, 4});
  Make("tFXOrbitCamera", "4 4 4");
  const std::vector<tVector3> Path = Orbit(Camera, 1000);
  EXPECT_NEAR(static_cast<double>(Path.size()), 300, 1);
  for (const tVector3& P : Path) EXPECT_TRUE(P == (tVector3{4, 4, 4})) << Text(P);
  EXPECT_TRUE(Camera->Directions.empty());
  EXPECT_FALSE(Engine->EnginePaused);
}

TEST_F(OrbitTest, TwoOrbitsTheLaterWinsEachStepAndTheFirstToEndStopsBoth) {
  tRecordingCamera* Camera = CameraAt({10, 0, 0});
  Make("tFXInfiniteOrbit", "20 0 0");
  Make("tFXOrbitCamera", "0 0 0");
  EXPECT_TRUE(Engine->EnginePaused);
  for (int S = 0; S < 100; ++S) {
    Step(0);
    ASSERT_NEAR(Len(Camera->GetCameraPosition()), 10, 1e-3f) << S;  // on the later orbit's circle
  }
  while (All<tFXOrbitCamera>(Level->Effects).size() == 2) Step(0);
  EXPECT_FALSE(Engine->EnginePaused);
  // The finite one went at the end of its turn; the infinite one, earlier in the walk, at the next feedback.
  ASSERT_EQ(All<tFXInfiniteOrbit>(Level->Effects).size(), 1u);
  Step(0);
  EXPECT_TRUE(All<tFXOrbitCamera>(Level->Effects).empty());
}

TEST_F(OrbitTest, AnInfiniteOrbitTurnsEveryTenSecondsUntilTheEngineRunsAgain) {
  tRecordingCamera* Camera = CameraAt({0, 10, 0});
  auto* Orbit = static_cast<tFXInfiniteOrbit*>(Make("tFXInfiniteOrbit", "0 0 0"));
  float Widest = 0;
  for (int S = 0; S < 2500; ++S) {
    Step(0);
    ASSERT_LT(Orbit->LifeTime, 10.0f);
    Widest = std::max(Widest, Len(Camera->GetCameraPosition() - tVector3{0, 10, 0}));
  }
  EXPECT_NEAR(Widest, 20, 1e-2f);
  EXPECT_NEAR(Orbit->LifeTime, 5, 0.05f);  // halfway through its third turn
  EXPECT_TRUE(Engine->EnginePaused);
  Engine->EnginePaused = false;
  Step(0);
  EXPECT_TRUE(All<tFXOrbitCamera>(Level->Effects).empty());
}

TEST_F(OrbitTest, TheFreeCameraOrbitedAtItsOwnPositionKeepsADefinedView) {
  Engine->Viewport = Window->Viewport;  // the free camera reads the mouse there
  Make("tTestTerrain", "ground");       // and keeps itself above a terrain
  auto* Camera = static_cast<tFreeCamera*>(Make("tFreeCamera"));
  const tVector3 At = Camera->GetCameraPosition();
  Make("tFXOrbitCamera", Flt2Str(At.X) + " " + Flt2Str(At.Y) + " " + Flt2Str(At.Z));
  while (!All<tFXOrbitCamera>(Level->Effects).empty()) {
    Step(0);
    Camera->Tick(0);
    const tMatrix4 View = Camera->GetViewingTransformation();
    for (int I = 0; I < 16; ++I) ASSERT_TRUE(std::isfinite(View.M[I / 4][I % 4]));
  }
}

}  // namespace
