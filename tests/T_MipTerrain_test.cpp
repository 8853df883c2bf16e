// The terrain actor in a real level on the real render device under Xvfb:
// camera heights and collisions over generated height maps, the forest
// planted from a seed and drawn, the water over a terrain after "BeginPlay",
// the reflection pass, the refusals of bad parameters and sizes, and the
// shipped island started by its scene script under a free camera.
#include "T_MipTerrain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "LevelScene.h"
#include "M_Random.h"
#include "O_VertexArray.h"
#include "Q_HeightMap.h"
#include "R_FreeCamera.h"
#include "T_QuadTree.h"
#include "TestGUI.h"
#include "TestHeightMaps.h"
#include "W_VirginForest.h"
#include "W_Water.h"

namespace {

using level_scene::Height;
using level_scene::Width;

// Heights are samples / 10.
using tGround = std::function<uint32_t(int32_t X, int32_t Y)>;

class MipTerrain : public LevelScene {
protected:
  void SetUp() override {
    LevelScene::SetUp();
    std::filesystem::copy(QUENDARVIK_SOURCE_DIR "/data/shaders/terrain", Files.Data + "/shaders/terrain");
    Engine->Viewport = Window->Viewport;  // the free camera reads the mouse through it
    Files.Make("tree/tree.shader", ReadFile(QUENDARVIK_SOURCE_DIR "/data/tree/tree.shader"));
    Files.Make("tree/tree.vert", ReadFile(QUENDARVIK_SOURCE_DIR "/data/tree/tree.vert"));
    Files.Make("tree/tree.frag", ReadFile(QUENDARVIK_SOURCE_DIR "/data/tree/tree.frag"));
    Files.Make("tree/tree.bmp", ReadFile(QUENDARVIK_CONTENT_DIR "/tree/tree.bmp"));
  }
  void TearDown() override {
    if (Engine->World) tQObject::DisposeObject(Engine->World);
    // The console outlives the scene's linker: the linker's commands stay
    // with the console, which ends them, instead of leaving them to a linker
    // that is no longer the global one.
    if (PackagesLoaded) Console = nullptr;
    LevelScene::TearDown();
  }
  // The packages of the empty game folder: the linker's "SpawnClass" command.
  void LoadPackages() {
    TheLinker->LoadAllPackages();
    PackagesLoaded = true;
  }

  // A level and a terrain over the height map Name of Size samples a side.
  tMipTerrain* MakeTerrain(const std::string& Name, int32_t Size, const tGround& Ground) {
    Files.Make("terrain/" + Name + ".raw", tTestHeightMaps::Raw16(Size, Ground));
    Files.Make("terrain/" + Name + ".qhm",
               "!!QHM1.0\r\nHEIGHTMAP\r\n{\r\n  SHADERNAME shaders\\terrain_hi.shader\r\n"
               "  LOWDETAILSHADERNAME shaders\\terrain_lo.shader\r\n  HEIGHTDATA terrain\\" + Name +
                   ".raw\r\n  HSCALE 0.1\r\n}\r\n");
    if (!Engine->World || !Engine->World->DynamicCast("tLevel")) MakeLevel();
    return static_cast<tMipTerrain*>(Make("tMipTerrain", "terrain\\" + Name + ".qhm"));
  }
  static tVirginForest* ForestOf(tWorld* World) {
    for (int32_t N = 1; N <= World->Actors.GetTotalItems(); ++N)
      if (World->Actors.Get(N)->DynamicCast("tVirginForest")) return static_cast<tVirginForest*>(World->Actors.Get(N));
    return nullptr;
  }
  tLevel* Level() { return static_cast<tLevel*>(Engine->World); }

  bool PackagesLoaded = false;
};

// Flat ground at 1.0 with one sample at 30.0 on grid point (40, 50).
uint32_t FlatWithPeak(int32_t X, int32_t Y) { return X == 40 && Y == 50 ? 300 : 10; }

TEST_F(MipTerrain, CameraHeightsFollowTheGroundAroundEachPoint) {
  tMipTerrain* Terrain = MakeTerrain("peak", 129, FlatWithPeak);
  EXPECT_EQ(Engine->World->GetTerrainForPoint({0, 0, 0}), Terrain);
  EXPECT_FLOAT_EQ(Terrain->TerrainRadius, std::sqrt(2.0f) * 64.5f);
  struct tCase {
    int32_t X, Y;
    float Lowest;
  } Cases[] = {
      {0, 5, 7.4f}, {130, 5, 7.4f}, {5, 0, 7.4f}, {5, 130, 7.4f},  // off the map
      {20, 20, 7.4f},                                              // 1.0 + 5 is below the floor
      {3, 60, 11.0f}, {60, 3, 11.0f}, {4, 60, 7.4f},               // the border's 6.0 + 5 reaches two points in
      {129, 60, 7.4f}, {60, 129, 7.4f},                            // past the far side there are no samples
      // The 1-based points (40..42, 50..52) see the peak on grid (40, 50).
      {40, 50, 35.0f}, {42, 52, 35.0f}, {41, 51, 35.0f}, {40, 52, 35.0f},
      {39, 51, 7.4f}, {43, 51, 7.4f}, {41, 49, 7.4f}, {41, 53, 7.4f},
  };
  for (const tCase& C : Cases) EXPECT_FLOAT_EQ(Terrain->GetLowestCameraHeight(C.X, C.Y), C.Lowest) << C.X << "," << C.Y;
}

TEST_F(MipTerrain, HighFlatGroundLiftsEveryInteriorPoint) {
  tMipTerrain* Terrain = MakeTerrain("plain", 129, [](int32_t, int32_t) { return 100u; });
  for (int32_t X : {4, 64, 128})
    for (int32_t Y : {4, 64, 128}) EXPECT_FLOAT_EQ(Terrain->GetLowestCameraHeight(X, Y), 15.0f) << X << "," << Y;
}

TEST_F(MipTerrain, ASphereTouchesTheGroundUnderItsRoundedCentre) {
  tMipTerrain* Terrain = MakeTerrain("peak", 129, FlatWithPeak);
  struct tCase {
    tVector3 Centre;
    bool Touches;
  } Cases[] = {
      {{20, 20, 2.5f}, true},     {{20, 20, 3.5f}, false},    // 1.5 and 2.5 above the flat ground
      {{40.4f, 49.6f, 31.5f}, true}, {{40.4f, 49.6f, 32.5f}, false},  // rounded onto the peak
      {{20, 20, -10}, true},                                   // below the ground
      {{-50, 300, 7.5f}, true},   {{-50, 300, 8.5f}, false},   // off the map the ground is at 6.0
  };
  for (int Pass = 0; Pass < 2; ++Pass) {
    for (const tCase& C : Cases)
      EXPECT_EQ(Terrain->EstimateSphereCollision(C.Centre, 2.0f), C.Touches)
          << C.Centre.X << "," << C.Centre.Y << "," << C.Centre.Z;
    // An impact changes nothing.
    Terrain->Impact({40, 50, 30}, 100.0f);
  }
  EXPECT_FLOAT_EQ(Terrain->GetLowestCameraHeight(40, 50), 35.0f);
}

// Ground at 10.0 with a rock plateau at 100.0 on grid 40..90 × 40..90.
uint32_t Plateau(int32_t X, int32_t Y) { return X >= 40 && X <= 90 && Y >= 40 && Y <= 90 ? 1000 : 100; }

TEST_F(MipTerrain, TheForestGrowsOnlyAboveTheTreeLineAndFollowsTheSeed) {
  RandSeed(7);
  tMipTerrain* Terrain = MakeTerrain("plateau", 129, Plateau);
  tVirginForest* Forest = ForestOf(Engine->World);
  ASSERT_NE(Forest, nullptr);
  const std::vector<tVector3> Trees = Forest->Vegetations;
  ASSERT_EQ(Trees.size(), 1000u);
  for (const tVector3& T : Trees) {
    EXPECT_TRUE(T.X >= 40 && T.X <= 90 && T.Y >= 40 && T.Y <= 90) << T.X << "," << T.Y;
    EXPECT_FLOAT_EQ(T.Z, 100.0f);
  }
  EXPECT_GT(std::count_if(Trees.begin(), Trees.end(), [&](const tVector3& T) { return T.X != Trees[0].X; }), 900);
  // The same seed plants the same trees.
  RandSeed(7);
  Terrain->PopulateTerrain();
  tVirginForest* Second = nullptr;
  for (int32_t N = 1; N <= Engine->World->Actors.GetTotalItems(); ++N)
    if (Engine->World->Actors.Get(N) != Forest && Engine->World->Actors.Get(N)->DynamicCast("tVirginForest"))
      Second = static_cast<tVirginForest*>(Engine->World->Actors.Get(N));
  ASSERT_NE(Second, nullptr);
  ASSERT_EQ(Second->Vegetations.size(), Trees.size());
  for (size_t I = 0; I < Trees.size(); ++I) {
    EXPECT_EQ(Second->Vegetations[I].X, Trees[I].X);
    EXPECT_EQ(Second->Vegetations[I].Y, Trees[I].Y);
  }
}

TEST_F(MipTerrain, GroundNoHigherThanTheTreeLineGetsNoTrees) {
  // 28.0 itself is not above the tree line.
  MakeTerrain("low", 129, [](int32_t X, int32_t Y) { return (X + Y) % 2 ? 280u : 10u; });
  tVirginForest* Forest = ForestOf(Engine->World);
  ASSERT_NE(Forest, nullptr);
  EXPECT_TRUE(Forest->Vegetations.empty());
  // Tiles drawn every frame, with their tree-free forest.
  Level()->Tick(0.01f);
  EXPECT_EQ(Forest->VA, nullptr);
}

bool Crown(const tRGB8& P) { return P.G > 100 && P.G > P.R + 40 && P.G > P.B + 40; }

int32_t CountPixels(const std::vector<uint8_t>& Frame, bool (*Is)(const tRGB8&)) {
  int32_t Count = 0;
  for (size_t I = 0; I + 2 < Frame.size(); I += 3)
    if (Is({Frame[I], Frame[I + 1], Frame[I + 2]})) ++Count;
  return Count;
}

TEST_F(MipTerrain, ThePlantedForestIsDrawnOnTheTerrain) {
  RandSeed(11);
  MakeTerrain("plateau", 129, Plateau);
  auto* Camera = static_cast<tFreeCamera*>(Make("tFreeCamera"));
  // South of the plateau, looking north and down onto it.
  Camera->SetCameraPosition({65, 10, 140});
  Camera->HorizAngle = 0;
  Camera->VertAngle = 10000;
  Level()->Tick(0.01f);  // the forest builds its trees
  tVirginForest* Forest = ForestOf(Engine->World);
  ASSERT_NE(Forest->VA, nullptr);
  EXPECT_EQ(Forest->VA->GetActiveVertexCount(), 8000);
  const std::vector<uint8_t> WithTrees = DrawFrame(Level());
  Forest->Kill();
  Level()->Tick(0.01f);
  EXPECT_EQ(ForestOf(Engine->World), nullptr);
  const std::vector<uint8_t> Without = DrawFrame(Level());
  // The grass has the crowns' colour too: the trees are the crown-coloured
  // pixels that go with the forest.
  int32_t Crowns = 0;
  for (size_t I = 0; I + 2 < WithTrees.size(); I += 3) {
    const tRGB8 With = {WithTrees[I], WithTrees[I + 1], WithTrees[I + 2]};
    const bool Changed = With.R != Without[I] || With.G != Without[I + 1] || With.B != Without[I + 2];
    Crowns += Changed && Crown(With);
  }
  EXPECT_GT(Crowns, 300) << "tree crowns stand on the plateau";
}

// Sea at 2.0 around an island at 40.0 of radius 40 round the middle of a 257-sample map.
uint32_t Island(int32_t X, int32_t Y) { return std::hypot(X - 128, Y - 128) < 40 ? 400 : 20; }

TEST_F(MipTerrain, BeginPlayLaysTheWaterAtSevenAroundTheIsland) {
  MakeTerrain("island", 257, Island);
  auto* Camera = static_cast<tCamera*>(Make("tTestCamera"));
  Camera->SetCameraPosition({128, 128, 300});
  Vars.TheConsole().SendCommand("BeginPlay", true);
  // Under the middle of the map, its border out at the horizon.
  EXPECT_EQ(Level()->Water->WaterVA->GetVertices()[0].X, 128 - tWater::HorizonDistance);
  const std::vector<uint8_t> Frame = DrawFrame(Level());
  // The colours the sea shows at this height (its waves vary a few steps), and the grass of the island.
  auto IsSea = [](const uint8_t* P) {
    return P[0] >= 8 && P[0] <= 18 && P[1] >= 58 && P[1] <= 97 && P[2] >= 103 && P[2] <= 153;
  };
  auto IsGrass = [](const uint8_t* P) { return P[1] > P[0] + 30 && P[1] > P[2] + 40; };
  int32_t Sea = 0, Grass = 0, Corner = 0, Middle = 0;
  for (int Y = 0; Y < Height; Y += 2)
    for (int X = 0; X < Width; X += 2) {
      const uint8_t* P = &Frame[(Y * Width + X) * 3];
      const bool InMiddle = std::hypot(X - Width / 2, Y - Height / 2) < 6;
      const bool InCorner = X < Width / 8 || X >= Width * 7 / 8;
      Middle += InMiddle;
      Corner += InCorner;
      Sea += InCorner && IsSea(P);
      Grass += InMiddle && IsGrass(P);
    }
  EXPECT_GE(Sea, Corner * 9 / 10) << "the sea round the island";
  EXPECT_GE(Grass, Middle * 9 / 10) << "the island above the water";
}

TEST_F(MipTerrain, TheReflectionLeavesOutTheTwoFinestLevels) {
  MakeTerrain("peaks", 129, [](int32_t X, int32_t Y) {
    return static_cast<uint32_t>(300 + 250 * std::sin(X * 0.4) * std::cos(Y * 0.3));
  });
  tMipTerrain* Terrain = static_cast<tMipTerrain*>(Engine->World->GetTerrainForPoint({0, 0, 0}));
  auto* Camera = static_cast<tCamera*>(Make("tTestCamera"));
  Camera->SetCameraPosition({64, 64, 40});
  // A 129-sample map is four tiles under the root.
  tQuadTreeSector** Leaves = static_cast<tQuadTreeNode*>(Terrain->QuadTree->GetRoot())->SubNodes;
  auto FinestLevel = [&] {
    int32_t Finest = 6;
    for (int I = 0; I < 4; ++I) Finest = std::min(Finest, static_cast<tQuadTreeLeaf*>(Leaves[I])->LOD);
    return Finest;
  };
  Device->BeginFrame(QRT_BACKBUFFER);
  Terrain->Render();
  EXPECT_LT(FinestLevel(), 3) << "rough ground near the camera is drawn fine";
  Terrain->RenderReflection();
  EXPECT_EQ(Terrain->QuadTree->GetLODLimit(), 3);
  EXPECT_EQ(FinestLevel(), 3);
  Terrain->Render();
  EXPECT_EQ(Terrain->QuadTree->GetLODLimit(), 1);
  EXPECT_LT(FinestLevel(), 3);
  Device->EndFrame();
}

TEST_F(MipTerrain, TheShippedIslandStartsFromItsSceneScript) {
  Files.Make("terrain/island.qhm", ReadFile(QUENDARVIK_SOURCE_DIR "/data/terrain/island.qhm"));
  Files.Make("terrain/island.raw", ReadFile(QUENDARVIK_CONTENT_DIR "/terrain/island.raw"));
  Files.Make("StdConfig/island.cfg", ReadFile(QUENDARVIK_SOURCE_DIR "/data/StdConfig/island.cfg"));
  LoadPackages();
  Vars.TheConsole().SendCommand("exec StdConfig\\island.cfg", true);
  ASSERT_NE(Engine->World, nullptr);
  ASSERT_TRUE(Engine->World->DynamicCast("tLevel"));
  ASSERT_TRUE(Engine->World->HasTerrain());
  auto* Terrain = static_cast<tMipTerrain*>(Engine->World->GetTerrainForPoint({0, 0, 0}));
  ASSERT_TRUE(Terrain->DynamicCast("tMipTerrain"));
  EXPECT_EQ(Terrain->HeightMap->FileName, "TERRAIN\\ISLAND.QHM");
  EXPECT_EQ(Terrain->HeightMap->Size, 1025);
  ASSERT_TRUE(Engine->World->GetCamera()->DynamicCast("tFreeCamera"));
  // "BeginPlay" has moved the water under the island's middle, four times the default's extent.
  EXPECT_EQ(Level()->Water->WaterVA->GetVertices()[0].X, 512 - tWater::HorizonDistance);
  EXPECT_EQ(Level()->Water->WaterVA->GetVertices()[70].X, 512 - 4 * 1800);
  // The free camera keeps above the ground wherever it flies.
  auto* Camera = static_cast<tFreeCamera*>(Engine->World->GetCamera());
  Camera->SetCameraPosition({128, 128, 0});
  Camera->Tick(0.01f);
  EXPECT_GE(Camera->GetCameraPosition().Z, Terrain->GetLowestCameraHeight(128, 128));
  Camera->SetCameraPosition({128, 40, 120});
  Camera->HorizAngle = 0;
  Camera->VertAngle = 12000;
  Level()->Tick(0.01f);
  const std::vector<uint8_t> Frame = DrawFrame(Level());
  const int32_t Lit = CountPixels(Frame, [](const tRGB8& P) { return P.R + P.G + P.B > 60; });
  EXPECT_GT(Lit, Width * Height / 2) << "the island and its sea fill the view";
}

// Bad parameters, sizes and file kinds end the program before anything is drawn.
TEST(MipTerrainRefusals, BadNamesSizesAndFileKindsAreFatal) {
  struct tCase {
    std::string Params;
    int32_t Size;
    std::string Message;
    int32_t SampleBytes = 2;
  } Cases[] = {
      {"", 129, "No height map name given to a constructor"},
      {"terrain\\m.qhm", 128,
       "Minimal terrain size is 129x129 (geomorpher limitation): terrain\\m.raw (HEIGHTDATA of terrain\\m.qhm, line 6) is 128x128"},
      {"terrain\\m.qhm", 100,
       "Minimal terrain size is 129x129 (geomorpher limitation): terrain\\m.raw (HEIGHTDATA of terrain\\m.qhm, line 6) is 100x100"},
      {"terrain\\m.qhm", 200,
       "Terrain size must be 2^n+1 (129, 257, 513, 1025 or 2049), not 200x200: terrain\\m.raw (HEIGHTDATA of "
       "terrain\\m.qhm, line 6)"},
      {"terrain\\m.txt", 129, "Unable to find apropriate loader for: .TXT (terrain\\m.txt)"},
      {"terrain\\m.qhm", 1025,
       "Maximal terrain size is 2049x2049 (128Mb of video memory is a limitation - force SW emulation if needed): "
       "terrain\\m.raw (HEIGHTDATA of terrain\\m.qhm, line 6) is 2050x2050; its bytes make 1025x1025 samples of 4 bytes, and "
       "samples are of 1 or 2 bytes",
       4},
      {"terrain\\m.qhm", 257, "not 514x514: terrain\\m.raw (HEIGHTDATA of terrain\\m.qhm, line 6); its bytes make 257x257 samples of 4 bytes", 4},
  };
  for (size_t Row = 0; const tCase& C : Cases) {
    ExpectFatal(
        [&] {
          tTestHeightMaps T;
          T.TheLinker->AddClass(tMipTerrain::StaticClass(CT_SpawnableConstructor));
          const auto Sides = static_cast<size_t>(C.Size);
          T.Files.Make("terrain/m.raw", C.SampleBytes == 4 ? std::string(4 * Sides * Sides, '\x0A')
                                                           : tTestHeightMaps::Raw16(C.Size, [](int32_t, int32_t) { return 10u; }));
          T.Files.Make("terrain/m.qhm", tTestHeightMaps::Description("terrain\\m.raw"));
          T.Files.Make("terrain/m.txt", tTestHeightMaps::Description("terrain\\m.raw"));
          T.TheLinker->InstantiateClassByName("tMipTerrain", C.Params);
        },
        C.Message, C.Params, AtRow(Row++));
  }
}

}  // namespace
