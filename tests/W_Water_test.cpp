// The level's water: its grid, "BeginPlay" moving it once under a terrain,
// the occlusion query left with the occluder shader, and the sea at z = 7
// drawn on the real render device under Xvfb, read back as pixels.
#include "W_Water.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "LevelScene.h"
#include "O_VertexArray.h"
#include "R_FreeCamera.h"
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
  // 32 rows of 33 grid lines, two vertices each, and two joining each row to the next.
  EXPECT_EQ(VA->GetAllocatedVertexCount(), 2176);
  EXPECT_EQ(VA->GetActiveVertexCount(), 2174);
  const tVector3* V = VA->GetVertices();
  struct tCase {
    int32_t Index;
    tVector3 At;
  } Cases[] = {{0, {-1920, -1920, 7}}, {1, {-1920, -1800, 7}}, {65, {1920, -1800, 7}},
               {66, {1920, -1800, 7}}, {67, {-1920, -1800, 7}}, {68, {-1920, -1800, 7}},
               {2173, {1920, 1920, 7}}};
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
                         {70, {-1672, -1672, 7}},
                         {2173, {128 + tWater::HorizonDistance, 128 + tWater::HorizonDistance, 7}}};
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
  // Grid point (-1800, -1800) of the strip, scaled by 4 about the origin and moved under the middle (512, 512).
  EXPECT_EQ((std::vector<float>{V[70].X, V[70].Y}), (std::vector<float>{512 - 4 * 1800, 512 - 4 * 1800}));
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
  // near shader vary around the flat colour of the far one, as far as their
  // crests (-1 to 1) take the green and the blue.
  struct tCase {
    float CameraZ;
    tColourRange Range;
    bool Flat;
  } Cases[] = {{300.0f, {{8, 48, 86}, {18, 105, 169}}, false}, {300.5f, {{10, 74, 125}, {16, 80, 131}}, true}};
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

// The sea cut into 128 x 128 cells of 30 units, over the same square as the
// water's own grid: the reference its coarse grid must draw alike.
tVertexArray* FineSea(tOGLRenderDevice* Device) {
  constexpr int32_t Cells = 128, Half = Cells / 2;
  constexpr float Size = 30.0f;
  tVertexArray* VA = Device->VertexArrayManager->AllocateVA(Cells * (2 * (Cells + 1) + 2), 0, GN_FALSE, PRIM_TRIANGLE_STRIP);
  tVector3* V = VA->GetVertices();
  int32_t Offset = 0;
  for (int32_t I = -Half; I < Half; ++I) {
    for (int32_t J = -Half; J <= Half; ++J) {
      V[Offset++] = {J * Size, I * Size, tWater::Height};
      V[Offset++] = {J * Size, (I + 1) * Size, tWater::Height};
    }
    V[Offset] = V[Offset - 1];
    V[Offset + 1] = {-Half * Size, (I + 1) * Size, tWater::Height};
    Offset += 2;
  }
  VA->SetActiveVertexCount(Offset - 2);
  return VA;
}

TEST_F(WaterTest, TheCoarseGridDrawsTheSeaOfTheFineOneAtAFifteenthOfTheTriangles) {
  tLevel* Level = MakeLevel();
  Make("tTestTerrain", "ground");
  auto* Camera = static_cast<tFreeCamera*>(Make("tFreeCamera"));
  tWater* Water = Level->Water;
  tVertexArray* Coarse = Water->WaterVA;
  tVertexArray* Fine = FineSea(Device);
  for (tVertexArray* Grid : {Fine, Coarse}) {
    Water->WaterVA = Grid;
    Water->RepositionWater(257);
  }
  // Low over the sea towards the horizon, looking down from high above with
  // either shader, and a view along the grid's diagonal.
  struct tCase {
    tVector3 Position;
    int32_t VertAngle, HorizAngle;
  } Cases[] = {{{128, 128, 12}, 15500, 0},     {{128, 128, 60}, 12000, 5000}, {{-900, 300, 250}, 9000, 16384},
               {{128, 128, 300}, 0, 0},        {{128, 128, 300.5f}, 6000, 30000},
               {{1700, 1700, 40}, 16000, 8192}};
  for (const tCase& C : Cases) {
    SCOPED_TRACE(C.Position.Z);
    Camera->SetCameraPosition(C.Position);
    Camera->VertAngle = C.VertAngle;
    Camera->HorizAngle = C.HorizAngle;
    int64_t Triangles[2] = {};
    std::vector<uint8_t> Frames[2];
    for (int K = 0; K < 2; ++K) {
      Water->WaterVA = K == 0 ? Fine : Coarse;
      Frames[K] = DrawFrame(Level);
      Triangles[K] = Device->TrianglesRendered();
    }
    EXPECT_LE(Triangles[1] * 15, Triangles[0]);
    // Each pixel within two steps of the reference's: the two grids differ
    // only in where llvmpipe rounds.
    int Sea = 0, Off = 0;
    for (size_t I = 0; I < Frames[0].size(); I += 3) {
      Sea += Frames[0][I + 2] > 40;
      for (int K = 0; K < 3; ++K) Off += std::abs(Frames[0][I + K] - Frames[1][I + K]) > 2;
    }
    EXPECT_GT(Sea, Width * Height / 3) << "the sea fills much of the view";
    EXPECT_EQ(Off, 0);
  }
  Water->WaterVA = Coarse;
  tQObject::DisposeObject(Fine);
}


// Where a block of the frame Before is found again in the frame After: the
// shift of at most Reach pixels each way with the least difference of blue,
// and that difference and the one unshifted, per pixel.
struct tMatch {
  int DX = 0, DY = 0;
  double Best = 1e9, Unshifted = 0;
};
tMatch FindBlock(const std::vector<uint8_t>& Before, const std::vector<uint8_t>& After, int X0, int Y0, int Side,
                 int Reach) {
  tMatch M;
  for (int DY = -Reach; DY <= Reach; ++DY)
    for (int DX = -Reach; DX <= Reach; ++DX) {
      double Sum = 0;
      for (int Y = Y0; Y < Y0 + Side; ++Y)
        for (int X = X0; X < X0 + Side; ++X)
          Sum += std::abs(Before[(Y * Width + X) * 3 + 2] - After[((Y + DY) * Width + X + DX) * 3 + 2]);
      Sum /= Side * Side;
      if (DX == 0 && DY == 0) M.Unshifted = Sum;
      if (Sum < M.Best) M = {DX, DY, Sum, M.Unshifted};
    }
  return M;
}

TEST_F(WaterTest, PartsOfTheSeaDriftAgainstEachOtherRatherThanAsOnePattern) {
  tLevel* Level = MakeLevel();
  Make("tTestTerrain", "ground");
  auto* Camera = static_cast<tFreeCamera*>(Make("tFreeCamera"));
  Vars.TheConsole().SendCommand("BeginPlay", true);
  // Straight down on the open sea from just low enough for the waves.
  Camera->SetCameraPosition({128, 128, 300});
  Camera->VertAngle = 0;
  Camera->HorizAngle = 0;
  const std::vector<uint8_t> Before = DrawFrame(Level);
  Level->Tick(1.5f);
  const std::vector<uint8_t> After = DrawFrame(Level);
  // Blocks in a grid over the frame, each found again in the later one: the
  // waves in each have moved as a whole, but not all blocks by the same shift.
  constexpr int Side = 24, Reach = 8;
  int Least[2] = {Reach, Reach}, Most[2] = {-Reach, -Reach};
  for (int Y0 = Reach; Y0 + Side + Reach <= Height; Y0 += Side)
    for (int X0 = Reach; X0 + Side + Reach <= Width; X0 += Side) {
      const tMatch M = FindBlock(Before, After, X0, Y0, Side, Reach);
      SCOPED_TRACE(testing::Message() << "block at " << X0 << "," << Y0 << " moved by " << M.DX << "," << M.DY);
      // Found again: much closer to the earlier block than where it was.
      EXPECT_LT(M.Best, 0.8 * M.Unshifted);
      const int Shift[2] = {M.DX, M.DY};
      for (int K = 0; K < 2; ++K) {
        Least[K] = std::min(Least[K], Shift[K]);
        Most[K] = std::max(Most[K], Shift[K]);
      }
    }
  // One pattern sliding would move every block alike, give or take the
  // rounding to whole pixels; here bands of the sea move against each other
  // along both axes.
  EXPECT_GE(Most[0] - Least[0], 3);
  EXPECT_GE(Most[1] - Least[1], 3);
}

}  // namespace
