// The rail shaft in a level: its helical trail grows to 1,000 points and a
// radius of 4 over its 1.5 s and is drawn at every size, it starts one orbit
// camera ahead on the line of fire, it tests the terrain at its muzzle
// only, a trail wholly outside the view is not drawn, and shots fired
// together add their light.
#include "P_RailShaft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "M_Vector.h"
#include "O_AudioSource.h"
#include "O_Camera.h"
#include "O_RenderDevice.h"
#include "WeaponScene.h"

namespace {

using RailShaft = WeaponScene;

tRailShaft* Fire(tLevel* Level, const std::string& Params) {
  Linker->InstantiateClassByName("tRailShaft", Params);
  return static_cast<tRailShaft*>(Level->Effects.Get(Level->Effects.GetTotalItems()));
}

int32_t OrbitsIn(tLevel* Level) {
  int32_t Count = 0;
  for (int32_t N = 1; N <= Level->Effects.GetTotalItems(); ++N)
    if (Level->Effects.Get(N)->GetClass().UpperName == "TFXORBITCAMERA") ++Count;
  return Count;
}

TEST_F(RailShaft, GrowsAHelixToAThousandPointsAndIsDrawnAtEverySize) {
  const tVector3 Start = {10, 20, 100}, Velocity = {0, 400, 0};
  tRailShaft* Shaft = Fire(Level, "10 20 100 0 400 0");
  DrawFrame(Level);  // no point yet
  bool SawHalf = false;
  for (int32_t N = 1; Level->Effects.GetTotalItems() > OrbitsIn(Level); ++N) {
    ASSERT_LE(N, 151);
    Step();
    if (OrbitsIn(Level) == Level->Effects.GetTotalItems()) break;
    // Every size of the trail is drawn: the geometry server ends the program
    // when the array's vertex count is not four a point.
    DrawFrame(Level);
    EXPECT_EQ(Shaft->ParticlesCount, static_cast<int32_t>(std::nearbyint(Shaft->LifeTime * 1000 / 1.5f)));
    EXPECT_EQ(Shaft->Position, Start) << "the shaft stays at the muzzle";
    if (N == 75) {
      EXPECT_EQ(Shaft->ParticlesCount, 500);
      SawHalf = true;
    }
    // Each point lies on the helix of radius LifeTime × 4 / TTL around the line of fire.
    const float R = Shaft->LifeTime * 4 / Shaft->TTL;
    for (int32_t I = 1; I <= Shaft->ParticlesCount; I += 97) {
      const tVector3 Axis = Shaft->IPos + Velocity * (I / 500.0f);
      EXPECT_NEAR(Len(Shaft->Particles[I - 1] - Axis), R, 1e-3) << "point " << I << " at step " << N;
    }
    if (Shaft->LifeTime >= Shaft->TTL) {
      EXPECT_EQ(Shaft->ParticlesCount, 1000);
    }
  }
  EXPECT_TRUE(SawHalf);
}

TEST_F(RailShaft, StartsOneOrbitCameraAheadOnTheLineOfFire) {
  tRailShaft* Shaft = Fire(Level, "0 0 100 400 0 0");
  float AgeBefore = 0;
  while (OrbitsIn(Level) == 0) {
    ASSERT_LT(AgeBefore, 0.2f);
    AgeBefore = Shaft->LifeTime;
    Step();
  }
  EXPECT_GT(AgeBefore, 0.15f);
  EXPECT_NEAR(Shaft->IPos.X, 400 * AgeBefore / 10, 1e-4);
  EXPECT_EQ(Shaft->IPos.Y, 0);
  EXPECT_EQ(Shaft->IPos.Z, 100);
  // No second orbit starts while the shaft lives.
  int32_t MostOrbits = 1;
  while (Level->Effects.GetTotalItems() > OrbitsIn(Level)) {
    Step();
    MostOrbits = std::max(MostOrbits, OrbitsIn(Level));
  }
  EXPECT_EQ(MostOrbits, 1);
}

TEST_F(RailShaft, TestsTheTerrainAtItsMuzzleOnly) {
  // A ground that would meet the trail but not the muzzle.
  tTestTerrain* T = Ground(90);
  tRailShaft* Shaft = Fire(Level, "0 0 100 0 0 -400");
  for (int N = 0; N < 100; ++N) Step();
  EXPECT_FALSE(Shaft->Hit);
  EXPECT_TRUE(T->Impacts.empty());
  // At the muzzle it hits: nothing more grows or is drawn.
  T->GroundHeight = 99.5f;
  Step();
  ASSERT_TRUE(Shaft->Hit);
  const int32_t Count = Shaft->ParticlesCount;
  Shaft->HitSound->LoopSound(true);
  Step();
  DrawFrame(Level);
  EXPECT_EQ(Shaft->ParticlesCount, Count);
}

TEST_F(RailShaft, ATrailWhollyOutsideTheViewIsNotDrawn) {
  auto* Camera = static_cast<tCamera*>(Make("tTestCamera"));
  Camera->CameraPosition = {0, 0, 300};  // looking down at the origin
  // Far beside the view, then below the camera: each grows for 0.1 s, before its orbit starts.
  tRailShaft* Beside = Fire(Level, "5000 0 0 0 400 0");
  for (int N = 0; N < 10; ++N) Step();
  ASSERT_GT(Beside->ParticlesCount, 0);
  DrawFrame(Level);
  EXPECT_EQ(Engine->Renderer->TrianglesRendered(), 0);
  tRailShaft* Below = Fire(Level, "0 0 0 0 400 0");
  for (int N = 0; N < 10; ++N) Step();
  ASSERT_EQ(OrbitsIn(Level), 0);
  DrawFrame(Level);
  // Two triangles a square, of the trail in view only.
  EXPECT_EQ(Engine->Renderer->TrianglesRendered(), 2 * Below->ParticlesCount);
}

// A frame of shots from one muzzle 20 units below the camera, looking down
// at them, each grown for 0.1 s (before its orbit starts), all drawn.
struct tShotsFrame {
  std::vector<uint8_t> Pixels;
  int64_t Triangles = 0;
  int32_t Squares = 0;  // of each shot
};

class RailShots : public RailShaft {
protected:
  void SetUp() override {
    RailShaft::SetUp();
    static_cast<tCamera*>(Make("tTestCamera"))->CameraPosition = {0, 0, 300};
  }
  // Apart puts an effect that draws nothing after each shot, so none has
  // another beside it.
  tShotsFrame Draw(int32_t Shots, bool Apart) {
    Level->ResetWorld();
    tRailShaft* Shaft = nullptr;
    for (int32_t N = 0; N < Shots; ++N) {
      Shaft = Fire(Level, "-3 -20 280 0 400 0");
      if (Apart) Make("tTestEffect", "between");
    }
    for (int N = 0; N < 10; ++N) Step();
    tShotsFrame Frame;
    Frame.Pixels = DrawFrame(Level);
    Frame.Triangles = Engine->Renderer->TrianglesRendered();
    Frame.Squares = Shaft->ParticlesCount;
    return Frame;
  }
};

TEST_F(RailShots, FiredTogetherEachDrawsItsSquaresToThePixelsOfShotsApart) {
  const tShotsFrame One = Draw(1, false), Apart = Draw(6, true), Together = Draw(6, false);
  EXPECT_EQ(Apart.Triangles, 6 * 2 * One.Squares);
  EXPECT_EQ(Together.Triangles, Apart.Triangles);
  // The six add six times the light of one: channels lit more than by one
  // shot but not to the full, and channels saturated where the squares of six
  // lie over one another, are both seen.
  EXPECT_EQ(Together.Pixels, Apart.Pixels);
  EXPECT_NE(Together.Pixels, One.Pixels);
  int32_t Partly = 0, Saturated = 0;
  for (size_t I = 0; I < Together.Pixels.size(); ++I) {
    if (Together.Pixels[I] > One.Pixels[I] && Together.Pixels[I] < 255) ++Partly;
    if (Together.Pixels[I] == 255 && One.Pixels[I] < 255) ++Saturated;
  }
  EXPECT_GT(Partly, 100);
  EXPECT_GT(Saturated, 100);
}

}  // namespace
