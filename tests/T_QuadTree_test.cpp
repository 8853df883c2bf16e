#include "T_QuadTree.h"

#include <gtest/gtest.h>
#include <utime.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>

#include "ChildProcess.h"
#include "NoLeakCheck.h"
#include "O_Mesh.h"
#include "O_VertexArray.h"
#include "R_GLEntryPoints.h"
#include "TestEnvironment.h"
#include "TestHeightMaps.h"

namespace {

std::vector<tQuadTreeLeaf*> Leaves(tQuadTreeSector* S) {
  if (auto* Leaf = dynamic_cast<tQuadTreeLeaf*>(S)) return {Leaf};
  std::vector<tQuadTreeLeaf*> All;
  for (tQuadTreeSector* Child : static_cast<tQuadTreeNode*>(S)->SubNodes) {
    const auto Below = Leaves(Child);
    All.insert(All.end(), Below.begin(), Below.end());
  }
  return All;
}

tQuadTree* NewTree(tHeightMapResource* Map) {
  auto* Tree = NewObject<tQuadTree>();
  Tree->CreateTree(Map);
  return Tree;
}

// Rough ground from a seed.
auto Rough(uint32_t Seed) {
  return [Seed](int32_t X, int32_t Y) {
    std::mt19937 R(Seed ^ static_cast<uint32_t>(X * 92821 + Y * 68917));
    return static_cast<uint32_t>(1000 + 600 * std::sin(X * 0.05) * std::cos(Y * 0.07) + R() % 40);
  };
}

TEST(QuadTree, TilesAndNeighboursFollowTheMapSize) {
  struct tCase {
    int32_t Size, LeafCount, Granularity;
  };
  for (const tCase C : {tCase{129, 4, 64}, tCase{257, 4, 128}, tCase{513, 16, 128}}) {
    tTestHeightMaps T;
    tHeightMapResource* Map = T.Make("m" + std::to_string(C.Size), C.Size, [](int32_t, int32_t) { return 10u; });
    tQuadTree* Tree = NewTree(Map);
    const auto All = Leaves(Tree->GetRoot());
    EXPECT_EQ(static_cast<int32_t>(All.size()), C.LeafCount) << C.Size;
    EXPECT_EQ(Tree->GetGranularity(), C.Granularity);
    for (tQuadTreeLeaf* L : All) {
      EXPECT_EQ(L->X1 - L->X, C.Granularity);
      // Neighbour i lies across edge i, nil across the map's border.
      const bool Border[4] = {L->Y == 1, L->X == 1, L->Y1 == C.Size, L->X1 == C.Size};
      for (int I = 0; I < 4; ++I) {
        EXPECT_EQ(L->NeighborNodes[I] == nullptr, Border[I]) << C.Size << " " << L->X << "," << L->Y << " " << I;
        if (tQuadTreeLeaf* N = L->NeighborNodes[I]) {
          const int32_t Expected[4][2] = {{L->X, L->Y - C.Granularity}, {L->X - C.Granularity, L->Y},
                                          {L->X, L->Y1}, {L->X1, L->Y}};
          EXPECT_EQ(N->X, Expected[I][0]);
          EXPECT_EQ(N->Y, Expected[I][1]);
        }
      }
    }
    if (C.Size == 257) {
      EXPECT_EQ(All[1]->X, 129);
      EXPECT_EQ(All[1]->Y, 1);
      EXPECT_EQ(All[1]->X1, 257);
      EXPECT_EQ(All[1]->Y1, 129);
    }
    EXPECT_EQ(Tree->FindSector(C.Size, C.Size), nullptr);
    tQObject::DisposeObject(Tree);
  }
}

TEST(QuadTree, SizesItCannotTileAreRefused) {
  struct tCase {
    int32_t Size;
    const char* Message;
  };
  const tCase Cases[] = {
      {128, "Minimal terrain size is 129x129 (geomorpher limitation)"},
      {2050, "Maximal terrain size is 2049x2049 (128Mb of video memory is a limitation - force SW emulation if needed)"},
      {200, "Terrain size must be 2^n+1 (129, 257, 513, 1025 or 2049), not 200x200"},
      {1000, "Terrain size must be 2^n+1 (129, 257, 513, 1025 or 2049), not 1000x1000"},
      {130, "Terrain size must be 2^n+1 (129, 257, 513, 1025 or 2049), not 130x130"},
  };
  for (const tCase& C : Cases) ExpectFatal([&] { tQuadTree::CheckTerrainSize(C.Size); }, C.Message, C.Message);
  for (int32_t Size : {129, 257, 513, 1025, 2049})
    EXPECT_EQ(RunInChild([&] { tQuadTree::CheckTerrainSize(Size); }).ExitCode, 0) << Size;
}

// Every level and every gradient combination that can occur, on a 64-cell tile, checked by brute force.
TEST(QuadTree, StripsCoverTheTileAndSnapTheirEdges) {
  const int32_t E = 64;
  for (int32_t Level = 1; Level <= 6; ++Level) {
    const int32_t S = tJunctionLists::GetMipStep(Level), Cells = E / S;
    for (int32_t Code = 0; Code < 1296; ++Code) {
      tJunctionInfo J;
      for (int I = 0, C = Code; I < 4; ++I, C /= 6) J.Dirs[I] = static_cast<uint8_t>(C % 6);
      // A neighbour is at most at level 6: gradients beyond 6 - Level never occur.
      if (*std::max_element(J.Dirs, J.Dirs + 4) > 6 - Level) continue;
      std::vector<uint32_t> Indices(static_cast<size_t>(tJunctionLists::AllocatedCount(E, Level)), 0xFFFFFFFFu);
      const int32_t Count = tJunctionLists::Tesselate(Indices.data(), E, Level, J);
      ASSERT_EQ(Count, Cells * (2 * Cells + 4) - 2);
      for (uint32_t V : Indices) ASSERT_LT(V, static_cast<uint32_t>((E + 1) * (E + 1)));  // all written, all inside
      // On an edge of gradient g every vertex lies on multiples of 2^g·S.
      const int32_t Steps[4] = {S << J.Dirs[0], S << J.Dirs[1], S << J.Dirs[2], S << J.Dirs[3]};
      for (int32_t I = 0; I < Count; ++I) {
        const int32_t Col = Indices[I] % (E + 1), Row = Indices[I] / (E + 1);
        if (Row == 0 && Col != 0 && Col != E) ASSERT_EQ(Col % Steps[0], 0) << Level << " " << Code;
        if (Row == E && Col != 0 && Col != E) ASSERT_EQ(Col % Steps[2], 0) << Level << " " << Code;
        if (Col == 0) ASSERT_EQ(Row % Steps[1], 0) << Level << " " << Code;
        if (Col == E) ASSERT_EQ(Row % Steps[3], 0) << Level << " " << Code;
      }
    }
  }
}

TEST(QuadTree, StripSurfaceIsExactOnPlanes) {
  tTestHeightMaps T;
  // z = 3x + 2y + 40 (well inside 16 bits), and a slope along x alone.
  tHeightMapResource* Slope = T.Make("p", 513, [](int32_t X, int32_t Y) { return static_cast<uint32_t>(3 * X + 2 * Y + 40); });
  for (int32_t Step : {2, 4, 8, 16, 32})
    for (int32_t X = 129; X < 257; X += 3)
      for (int32_t Y = 129; Y < 257; Y += 5)
        ASSERT_FLOAT_EQ(tQuadTreeLeaf::StripHeight(*Slope, 129, 129, Step, X, Y), 3.0f * X + 2 * Y + 40)
            << Step << " " << X << "," << Y;
  // The interior tile of a planar map has no deviation at any level.
  tQuadTree* Tree = NewTree(Slope);
  tQuadTreeLeaf* Inner = static_cast<tQuadTreeLeaf*>(Tree->FindSector(200, 200));
  ASSERT_NE(Inner, nullptr);
  EXPECT_EQ(Inner->X, 129);
  for (const tPlanarDeviation& D : Inner->Deviations) {
    EXPECT_FLOAT_EQ(D.PlanarDeviation, 0.0f);
    EXPECT_FLOAT_EQ(D.MeanPlanarDeviation, 0.0f);
  }
  EXPECT_EQ(Inner->MinLOD, 6);
  // Rough ground: level 1 is exact, coarser levels are not.
  tHeightMapResource* Ground = T.Make("r", 257, Rough(7));
  tQuadTree* Other = NewTree(Ground);
  for (tQuadTreeLeaf* L : Leaves(Other->GetRoot())) {
    EXPECT_FLOAT_EQ(L->Deviations[0].PlanarDeviation, 0.0f);
    EXPECT_GT(L->Deviations[5].PlanarDeviation, 3.0f);
  }
  tQObject::DisposeObject(Other);
  tQObject::DisposeObject(Tree);
}

TEST(QuadTree, LevelFollowsDistanceAndDeviation) {
  tTestHeightMaps T;
  tHeightMapResource* Map = T.Make("l", 257, Rough(3));
  tQuadTree* Tree = NewTree(Map);
  tQuadTreeLeaf* L = Leaves(Tree->GetRoot())[0];
  const tVector3 C = L->BoundingBox.Center;
  auto LevelAt = [&](float Distance, int32_t MinLOD) {
    L->MinLOD = MinLOD;
    Tree->LastFrameCameraPos = {C.X, C.Y, C.Z + Distance};
    return L->GetLOD();
  };
  for (tPlanarDeviation& D : L->Deviations) D.PlanarDeviation = 0;
  EXPECT_EQ(LevelAt(100, 1), 4);   // level 6 drawn two finer within 150
  EXPECT_EQ(LevelAt(223, 1), 6);
  EXPECT_EQ(L->ShaderLOD, 3);      // near shader
  LevelAt(224, 1);
  EXPECT_EQ(L->ShaderLOD, 4);      // Round(3.5) = 4: far
  for (tPlanarDeviation& D : L->Deviations) D.PlanarDeviation = 1000;
  EXPECT_EQ(LevelAt(400, 3), 4);   // one coarser beyond 350
  Tree->SetLODLimit(3);
  L->MinLOD = 1;
  L->EvaluateLOD();
  EXPECT_EQ(L->LOD, 3);
  Tree->SetLODLimit(1);
  // The coarsest level whose own error stays under 1 % of the distance, never finer than MinLOD.
  const float Errors[6] = {0, 1, 2, 4, 8, 16};
  for (int32_t I = 0; I < 6; ++I) L->Deviations[I].PlanarDeviation = Errors[I];
  const struct {
    float Distance;
    int32_t MinLOD, Level;
  } Cases[] = {
      {120, 1, 2},   // under 1.2: level 2's 1, not level 3's 2
      {300, 1, 3},   // under 3: level 3's 2, not level 4's 4
      {300, 4, 4},   // MinLOD is kept though its error is over
      {600, 1, 5},   // under 6: level 4's 4, then one coarser beyond 350
      {1700, 1, 6},  // under 17: every level
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(LevelAt(Case.Distance, Case.MinLOD), Case.Level) << Case.Distance << " " << Case.MinLOD;
  tQObject::DisposeObject(Tree);
}

class DeviationCache : public ::testing::Test {
protected:
  void SetTime(const std::string& Path, time_t Time) {
    const utimbuf Times{Time, Time};
    utime((T.Files.Data + "/" + Path).c_str(), &Times);
  }
  static std::string Name(int32_t Size) {
    return "Cache/Heightmaps/Strips/TERRAIN_C.QHM_" + std::to_string(Size) + "_11291129.pdc";
  }
  tTestHeightMaps T;
};

TEST_F(DeviationCache, IsWrittenReusedAndRebuiltWhenStale) {
  tHeightMapResource* Map = T.Make("c", 257, Rough(11));
  tQuadTree* Tree = NewTree(Map);
  const std::string Written = T.Files.Read(Name(257));
  ASSERT_EQ(Written.size(), 48u);
  const tPlanarDeviation Measured = Leaves(Tree->GetRoot())[0]->Deviations[5];
  float First;
  std::memcpy(&First, Written.data() + 40, 4);
  EXPECT_FLOAT_EQ(First, Measured.PlanarDeviation);
  tQObject::DisposeObject(Tree);

  // A cache newer than the map is read as it is: all levels exact gives MinLOD 6.
  std::string Flat(48, '\0');
  T.Files.Make(Name(257), Flat);
  const time_t Now = time(nullptr);
  SetTime("terrain/c.raw", Now - 100);
  SetTime("terrain/c.qhm", Now - 100);
  SetTime(Name(257), Now - 50);
  T.Files.Mirror();
  Tree = NewTree(Map);
  EXPECT_EQ(Leaves(Tree->GetRoot())[0]->MinLOD, 6);
  tQObject::DisposeObject(Tree);

  // Raw data edited after the cache: measured again and written again.
  SetTime("terrain/c.raw", Now - 10);
  T.Files.Mirror();
  Tree = NewTree(Map);
  EXPECT_FLOAT_EQ(Leaves(Tree->GetRoot())[0]->Deviations[5].PlanarDeviation, Measured.PlanarDeviation);
  EXPECT_EQ(T.Files.Read(Name(257)), Written);
  tQObject::DisposeObject(Tree);

  // A short cache is measured again too.
  T.Files.Make(Name(257), "short");
  SetTime(Name(257), Now);
  T.Files.Mirror();
  Tree = NewTree(Map);
  EXPECT_EQ(T.Files.Read(Name(257)), Written);
  tQObject::DisposeObject(Tree);
}

TEST_F(DeviationCache, MapsOfOneNameButAnotherSizeKeepTheirOwn) {
  tQuadTree* Big = NewTree(T.Make("c", 513, Rough(5)));
  tQObject::DisposeObject(Big);
  tQuadTree* Small = NewTree(T.Make("c", 257, Rough(5)));
  EXPECT_EQ(T.Files.Read(Name(513)).size(), 48u);
  EXPECT_EQ(T.Files.Read(Name(257)).size(), 48u);
  tQObject::DisposeObject(Small);
}

// Each damage of the deviation cache is logged once and the deviations are
// measured again: bad contents are written anew, a folder in the place of a
// file or of the cache folder is left to the player, whom the log line names.
TEST(DeviationCacheDamage, IsLoggedOnceAndMeasuredAgain) {
  const std::string Pdc = "Cache/Heightmaps/Strips/TERRAIN_C.QHM_257_11291129.pdc";
  std::string Measured;
  {
    tTestHeightMaps T;
    tQuadTree* Tree = NewTree(T.Make("c", 257, Rough(11)));
    tQObject::DisposeObject(Tree);
    Measured = T.Files.Read(Pdc);
    ASSERT_EQ(Measured.size(), 48u);
  }
  const std::string NegativeOne("\x00\x00\x80\xbf", 4);
  const struct {
    const char* Damage;
    std::function<void(tTestHeightMaps&)> Make;
    std::string Logged;
    bool Rewritten;
  } Cases[] = {
      {"NaN bytes", [&](tTestHeightMaps& T) { T.Files.Make(Pdc, std::string(48, '\xff')); },
       "Deviation cache Cache\\Heightmaps\\Strips\\TERRAIN_C.QHM_257_11291129.pdc holds no measured deviations: "
       "rebuilding",
       true},
      {"a negative deviation", [&](tTestHeightMaps& T) { T.Files.Make(Pdc, Measured.substr(0, 44) + NegativeOne); },
       "holds no measured deviations: rebuilding", true},
      {"a folder for the file",
       [&](tTestHeightMaps& T) { std::filesystem::create_directories(T.Files.Data + "/" + Pdc); },
       "Cache file Cache\\Heightmaps\\Strips\\TERRAIN_C.QHM_257_11291129.pdc is a folder: remove it so that it can "
       "be written",
       false},
      {"a file for the folder",
       [&](tTestHeightMaps& T) {
         std::filesystem::remove_all(T.Files.Data + "/Cache");
         T.Files.Make("Cache/HeightMaps/Strips", "x");
       },
       "Cache folder Cache\\Heightmaps\\Strips is a file: remove it so that Cache\\Heightmaps\\Strips\\ can be "
       "written",
       false},
      {"a file for its parent",
       [&](tTestHeightMaps& T) {
         std::filesystem::remove_all(T.Files.Data + "/Cache");
         T.Files.Make("Cache/HeightMaps", "x");
       },
       "Cache folder Cache\\Heightmaps is a file: remove it so that Cache\\Heightmaps\\Strips\\ can be written",
       false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Damage);
    tTestHeightMaps T;
    tHeightMapResource* Map = T.Make("c", 257, Rough(11));
    C.Make(T);
    // The damaged cache is newer than the map, so only its contents refuse it.
    const time_t Now = time(nullptr);
    for (const char* Source : {"terrain/c.raw", "terrain/c.qhm"}) {
      const utimbuf Times{Now - 100, Now - 100};
      utime((T.Files.Data + "/" + Source).c_str(), &Times);
    }
    T.Files.Mirror();
    const size_t Before = TestLogLines().size();
    tQuadTree* Tree = NewTree(Map);
    const std::vector<std::string> Lines = TestLogLines();
    const auto Damage = [&](const std::string& L) {
      return L.find("Deviation cache") != std::string::npos || L.find("Cache f") != std::string::npos;
    };
    EXPECT_EQ(std::count_if(Lines.begin() + Before, Lines.end(), Damage), 1);
    EXPECT_TRUE(std::any_of(Lines.begin() + Before, Lines.end(),
                            [&](const std::string& L) { return L.find(C.Logged) != std::string::npos; }));
    float First;
    std::memcpy(&First, Measured.data() + 40, 4);
    EXPECT_FLOAT_EQ(Leaves(Tree->GetRoot())[0]->Deviations[5].PlanarDeviation, First);
    if (C.Rewritten) {
      EXPECT_EQ(T.Files.Read(Pdc), Measured);
    }
    tQObject::DisposeObject(Tree);
  }
}

// The drawn edge of a tile: the heights along one border line, piecewise
// linear between the edge vertices its index list uses.
std::vector<float> DrawnEdge(tQuadTreeLeaf* L, int Edge) {
  tVertexArray* VA = L->TerrainData->LocalGeometryPool;
  const uint32_t* I = VA->GetIndices()->GetIndices();
  const tVector3* V = VA->GetVertices();
  const int32_t E = L->X1 - L->X;
  std::map<int32_t, float> Points;  // position along the edge -> height
  for (int32_t K = 0; K < VA->GetActiveVertexCount(); ++K) {
    const int32_t Col = I[K] % (E + 1), Row = I[K] / (E + 1);
    const bool On[4] = {Row == 0, Col == 0, Row == E, Col == E};
    if (On[Edge]) Points[Edge % 2 == 0 ? Col : Row] = V[I[K]].Z;
  }
  std::vector<float> Heights;
  for (int32_t P = 0; P <= E; ++P) {
    auto Hi = Points.lower_bound(P);
    if (Hi->first == P) {
      Heights.push_back(Hi->second);
      continue;
    }
    auto Lo = std::prev(Hi);
    const float F = static_cast<float>(P - Lo->first) / (Hi->first - Lo->first);
    Heights.push_back(Lo->second + (Hi->second - Lo->second) * F);
  }
  return Heights;
}

// Rendered under Xvfb from a camera that flies low over rough ground: every
// frame, each pair of neighbouring tiles draws the same heights along their
// shared edge, and looking down no pixel of the background shows through.
TEST(QuadTreeOnGL, NeighboursOfDifferentLevelsLeaveNoCracks) {
  constexpr int32_t W = 200, H = 150;
  tNoLeakCheck NoLeaks;  // Mesa keeps the fixed-function program it builds past the context
  tTestHeightMaps T({{W, H}});
  tHeightMapResource* Map = T.Make("k", 513, Rough(1234), "  HSCALE 0.1\r\n");
  tQuadTree* Tree = NewTree(Map);
  const auto All = Leaves(Tree->GetRoot());
  // glFrustum(-0.4, 0.4, -0.3, 0.3, 0.5, 2000), column after column.
  const float N = 0.5f, F = 2000.0f;
  const float Projection[16] = {N / 0.4f, 0, 0, 0, 0, N / 0.3f, 0, 0, 0, 0, -(F + N) / (F - N), -1,
                                0, 0, -2 * F * N / (F - N), 0};
  int Mixed = 0;
  for (int32_t Frame = 0; Frame < 12; ++Frame) {
    const tVector3 Eye = {210.0f + Frame * 8.0f, 160.0f + Frame * 16.0f, 330.0f};  // the view stays over the map
    Tree->LastFrameCameraPos = Eye;
    T.Device->Drawn.clear();
    GL.glViewport(0, 0, W, H);
    GL.glClearColor(1, 0, 0, 1);
    GL.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    GL.glEnable(GL_DEPTH_TEST);
    GL.glMatrixMode(GL_PROJECTION);
    GL.glLoadIdentity();
    GL.glLoadMatrixf(Projection);
    GL.glMatrixMode(GL_MODELVIEW);
    GL.glLoadIdentity();
    GL.glTranslatef(-Eye.X, -Eye.Y, -Eye.Z);  // looking straight down
    GL.glColor4f(1, 1, 1, 1);
    GL.glEnableClientState(GL_VERTEX_ARRAY);  // as every frame of the render device starts
    Tree->Render();
    GL.glFinish();
    std::vector<uint8_t> Pixels(W * H * 3);
    GL.glReadBuffer(GL_BACK);
    GL.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    GL.glReadPixels(0, 0, W, H, GL_RGB, GL_UNSIGNED_BYTE, Pixels.data());
    int Background = 0;
    for (int32_t P = 0; P < W * H; ++P) Background += Pixels[3 * P + 1] == 0 ? 1 : 0;
    EXPECT_EQ(Background, 0) << "frame " << Frame;
    auto Drawn = [&](tQuadTreeLeaf* L) {
      return std::find(T.Device->Drawn.begin(), T.Device->Drawn.end(), L->TerrainData->LocalGeometryPool) !=
             T.Device->Drawn.end();
    };
    for (tQuadTreeLeaf* L : All) {
      for (int Edge = 0; Edge < 4; ++Edge) {
        tQuadTreeLeaf* N = L->NeighborNodes[Edge];
        if (!N || !Drawn(L) || !Drawn(N) || L->LastLOD == N->LastLOD) continue;
        ++Mixed;
        EXPECT_EQ(DrawnEdge(L, Edge), DrawnEdge(N, (Edge + 2) % 4)) << "frame " << Frame;
      }
    }
  }
  EXPECT_GT(Mixed, 0);  // the flight did show neighbours of different levels
  EXPECT_FALSE(T.Device->Drawn.empty());
  tQObject::DisposeObject(Tree);
}

// A tile's array holds its grid of vertices and no more, and draws the
// full-resolution strip, which takes about twice as many indices, through it.
TEST(QuadTreeOnGL, ATileHoldsItsGridAndDrawsTheFullResolutionStrip) {
  tNoLeakCheck NoLeaks;  // Mesa keeps the fixed-function program it builds past the context
  tTestHeightMaps T({{64, 64}});
  tQuadTree* Tree = NewTree(T.Make("g", 257, Rough(3)));
  GL.glEnableClientState(GL_VERTEX_ARRAY);  // as every frame of the render device starts
  for (tQuadTreeLeaf* L : Leaves(Tree->GetRoot())) {
    tVertexArray* VA = L->TerrainData->LocalGeometryPool;
    EXPECT_EQ(VA->GetAllocatedVertexCount(), 129 * 129);
    // As Render switches a tile to level 1.
    VA->SetIndices(Tree->JunctionLists.GetList(1, tJunctionInfo{}));
    VA->SetActiveVertexCount(Tree->JunctionLists.GetCount(1));
    EXPECT_EQ(VA->GetActiveVertexCount(), 128 * (2 * 128 + 4) - 2);
    T.Device->AddBuffer(VA, nullptr);
  }
  EXPECT_EQ(T.Device->Drawn.size(), 4u);
  EXPECT_EQ(GL.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  tQObject::DisposeObject(Tree);
}

// Two terrains of different sizes draw at once; disposing one leaves the
// other's index lists alone (under AddressSanitizer a shared list would be
// read after its release).
TEST(QuadTree, TwoTerrainsOfDifferentSizesKeepTheirOwnLists) {
  tTestHeightMaps T;
  tQuadTree* Small = NewTree(T.Make("s", 129, Rough(2)));
  tQuadTree* Big = NewTree(T.Make("b", 513, Rough(2)));
  for (tQuadTree* Tree : {Small, Big}) {
    Tree->LastFrameCameraPos = {64, 64, 30};
    Tree->Render();
    for (tQuadTreeLeaf* L : Leaves(Tree->GetRoot())) {
      tVertexArray* VA = L->TerrainData->LocalGeometryPool;
      const uint32_t* I = VA->GetIndices()->GetIndices();
      const uint32_t Grid = static_cast<uint32_t>(VA->GetAllocatedVertexCount());
      for (int32_t K = 0; K < VA->GetActiveVertexCount(); ++K) ASSERT_LT(I[K], Grid);
    }
  }
  tQObject::DisposeObject(Small);
  Big->LastFrameCameraPos = {300, 300, 30};
  Big->Render();
  for (tQuadTreeLeaf* L : Leaves(Big->GetRoot())) {
    tVertexArray* VA = L->TerrainData->LocalGeometryPool;
    EXPECT_EQ(VA->GetIndices()->GetIndicesCount(), tJunctionLists::AllocatedCount(128, L->LastLOD));
  }
  tQObject::DisposeObject(Big);
}

}  // namespace
