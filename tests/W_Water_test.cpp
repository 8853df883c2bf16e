// The level's water: its grid, "BeginPlay" moving it once under a terrain,
// the occlusion query left with the occluder shader, and the sea at z = 7
// drawn on the real render device under Xvfb, read back as pixels.
#include "W_Water.h"

#include <gtest/gtest.h>

#include <vector>

#include "LevelScene.h"
#include "O_VertexArray.h"
#include "WorldTestClasses.h"

namespace {

using WaterTest = LevelScene;
using level_scene::Height;
using level_scene::Width;

TEST_F(WaterTest, TheWaterIsAStripAtSevenThatBeginPlayMovesOnceUnderTheTerrain) {
  tLevel* Level = MakeLevel();
  tWater* Water = Level->Water;
  const tPlane Plane = Level->GetWaterlinePlane();
  EXPECT_EQ((std::vector<double>(Plane.Equation, Plane.Equation + 4)), (std::vector<double>{0, 0, 1, -7}));
  tVertexArray* VA = Water->WaterVA;
  EXPECT_EQ(VA->GetAllocatedVertexCount(), 33280);
  EXPECT_EQ(VA->GetActiveVertexCount(), 33022);
  const tVector3* V = VA->GetVertices();
  struct tCase {
    int32_t Index;
    tVector3 At;
  } Cases[] = {{0, {-1920, -1920, 7}}, {1, {-1920, -1890, 7}}, {255, {1890, -1890, 7}},
               {256, {1890, -1890, 7}}, {257, {-1920, -1890, 7}}, {258, {-1920, -1890, 7}},
               {33021, {1890, 1920, 7}}};
  for (const tCase& C : Cases) {
    EXPECT_EQ((std::vector<float>{V[C.Index].X, V[C.Index].Y, V[C.Index].Z}),
              (std::vector<float>{C.At.X, C.At.Y, C.At.Z}))
        << C.Index;
  }
  // The occlusion query is the occluder shader's, not the water's.
  EXPECT_NE(Shader("occluder")->FeedbackContext, nullptr);

  Vars.TheConsole().SendCommand("BeginPlay", true);  // no terrain yet: nothing moves
  EXPECT_EQ(V[0].X, -1920);
  Make("tTestTerrain", "ground");
  // Under a map of 257 samples the grid moves by (128, 128); its border goes
  // out to the horizon.
  const tCase Moved[] = {{0, {128 - tWater::HorizonDistance, 128 - tWater::HorizonDistance, 7}},
                         {260, {-1762, -1762, 7}},
                         {33021, {128 + tWater::HorizonDistance, 128 + tWater::HorizonDistance, 7}}};
  for (int Round = 0; Round < 2; ++Round) {
    Vars.TheConsole().SendCommand("BeginPlay", true);
    for (const tCase& C : Moved)
      EXPECT_EQ((std::vector<float>{V[C.Index].X, V[C.Index].Y, V[C.Index].Z}),
                (std::vector<float>{C.At.X, C.At.Y, C.At.Z}))
          << C.Index;
  }
}

TEST_F(WaterTest, TheSeaGrowsWithTheTerrainsMapAndCentresUnderIt) {
  tLevel* Level = MakeLevel();
  auto* Terrain = static_cast<tTestTerrain*>(Make("tTestTerrain", "ground"));
  Terrain->MapSize = 1025;  // four times the default's extent
  Vars.TheConsole().SendCommand("BeginPlay", true);
  const tVector3* V = Level->Water->WaterVA->GetVertices();
  // Grid point (-1890, -1890) of the strip, scaled by 4 about the origin and moved under the middle (512, 512).
  EXPECT_EQ((std::vector<float>{V[260].X, V[260].Y}), (std::vector<float>{512 - 4 * 1890, 512 - 4 * 1890}));
  EXPECT_EQ(V[0].X, 512 - tWater::HorizonDistance);
}

// Per-channel bounds of the colours a region may show.
struct tColourRange {
  uint8_t Low[3], High[3];
};

TEST_F(WaterTest, TheSeaIsDrawnBelowTheCameraWithTheShaderOfItsHeight) {
  tLevel* Level = MakeLevel();
  auto* Camera = static_cast<tCamera*>(Make("tTestCamera"));
  Make("tTestTerrain", "ground");
  Camera->SetCameraPosition({128, 128, 200});
  const std::vector<uint8_t> Hidden = DrawFrame(Level);
  EXPECT_EQ((std::vector<uint8_t>(Hidden.begin(), Hidden.begin() + 3)), (std::vector<uint8_t>{0, 0, 0}));

  Vars.TheConsole().SendCommand("BeginPlay", true);
  // The water's colours with a tolerance of a few steps: the waves of the
  // near shader vary around the flat colour of the far one.
  struct tCase {
    float CameraZ;
    tColourRange Range;
    bool Flat;
  } Cases[] = {{300.0f, {{8, 58, 103}, {18, 97, 153}}, false}, {300.5f, {{10, 74, 125}, {16, 80, 131}}, true}};
  for (const tCase& C : Cases) {
    SCOPED_TRACE(C.CameraZ);
    Camera->SetCameraPosition({128, 128, C.CameraZ});
    const std::vector<uint8_t> Frame = DrawFrame(Level);
    int Varying = 0;
    // The middle half of the screen, every fourth pixel.
    for (int Y = Height / 4; Y < 3 * Height / 4; Y += 4)
      for (int X = Width / 4; X < 3 * Width / 4; X += 4) {
        const uint8_t* P = &Frame[(Y * Width + X) * 3];
        for (int K = 0; K < 3; ++K) {
          ASSERT_GE(P[K], C.Range.Low[K]) << X << "," << Y << " channel " << K;
          ASSERT_LE(P[K], C.Range.High[K]) << X << "," << Y << " channel " << K;
        }
        Varying += P[2] != Frame[((Height / 2) * Width + Width / 2) * 3 + 2];
      }
    EXPECT_EQ(Varying == 0, C.Flat);
  }
}

}  // namespace
