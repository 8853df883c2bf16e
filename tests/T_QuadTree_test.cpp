#include "T_QuadTree.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>

#include "ChildProcess.h"
#include "M_Vector.h"
#include "NoLeakCheck.h"
#include "O_Mesh.h"
#include "O_VertexArray.h"
#include "R_GLEntryPoints.h"
#include "TestCaches.h"
#include "TestEnvironment.h"
#include "TestHeightMaps.h"
#include "WinOSSystem.h"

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

// The OS services, recording the memory the tree asks to be made ready.
class tRecordingOS : public tWinOSSystem {
public:
  void PrepareMemory(size_t Bytes) override { Asked.push_back(Bytes); }
  std::vector<size_t> Asked;
};

// Before it makes its tiles, the tree asks for as much memory as their
// vertices (a position and a normal) and index lists then take.
TEST(QuadTree, AsksForTheMemoryOfItsTilesBeforeMakingThem) {
  for (const int32_t Size : {129, 257, 513}) {
    tTestHeightMaps T;
    tHeightMapResource* Map = T.Make("m" + std::to_string(Size), Size, [](int32_t, int32_t) { return 10u; });
    tRecordingOS OS;
    tOSSystem* const Saved = OSSystem;
    OSSystem = &OS;
    tQuadTree* Tree = NewTree(Map);
    OSSystem = Saved;
    size_t Taken = 0;
    for (tQuadTreeLeaf* L : Leaves(Tree->GetRoot())) {
      const auto Vertices = static_cast<size_t>(L->TerrainData->LocalGeometryPool->GetAllocatedVertexCount());
      const auto Indices = static_cast<size_t>(L->Strips->GetIndicesCount());
      Taken += Vertices * 2 * sizeof(tVector3) + Indices * sizeof(uint32_t);
    }
    ASSERT_EQ(OS.Asked.size(), 1u) << Size;
    EXPECT_EQ(OS.Asked[0], Taken) << Size;
    tQObject::DisposeObject(Tree);
  }
}

TEST(QuadTree, SizesItCannotTileAreRefused) {
  struct tCase {
    int32_t Size;
    const char* Message;
  };
  const tCase Cases[] = {
      {128, "Minimal terrain size is 129x129 (geomorpher limitation): m.raw (HEIGHTDATA of M.QHM) is 128x128"},
      {2050, "Maximal terrain size is 2049x2049 (128Mb of video memory is a limitation - force SW emulation if needed): "
             "m.raw (HEIGHTDATA of M.QHM) is 2050x2050"},
      {200, "Terrain size must be 2^n+1 (129, 257, 513, 1025 or 2049), not 200x200: m.raw (HEIGHTDATA of M.QHM)"},
      {1000, "Terrain size must be 2^n+1 (129, 257, 513, 1025 or 2049), not 1000x1000: m.raw (HEIGHTDATA of M.QHM)"},
      {130, "Terrain size must be 2^n+1 (129, 257, 513, 1025 or 2049), not 130x130: m.raw (HEIGHTDATA of M.QHM)"},
  };
  const std::string Place = "m.raw (HEIGHTDATA of M.QHM)";
  for (size_t Row = 0; const tCase& C : Cases)
    ExpectFatal([&] { tQuadTree::CheckTerrainSize(C.Size, Place); }, C.Message, C.Message, AtRow(Row++));
  for (size_t Row = 0; int32_t Size : {129, 257, 513, 1025, 2049})
    EXPECT_EQ(RunInChild([&] { tQuadTree::CheckTerrainSize(Size, Place); }, AtRow(Row++)).ExitCode, 0) << Size;
}

// Every level and every gradient combination that can occur, on a block
// inside a larger grid, checked by brute force.
TEST(QuadTree, StripsCoverTheBlockAndSnapTheirEdges) {
  const int32_t E = tJunctionLists::BlockCells, Stride = 3 * E + 1, Base = E * Stride + E;  // the middle block of 3 × 3
  const int32_t Levels = tJunctionLists::BlockLevels;
  for (int32_t Level = 1; Level <= Levels; ++Level) {
    const int32_t S = tJunctionLists::GetMipStep(Level), Cells = E / S;
    for (int32_t Code = 0; Code < 625; ++Code) {
      tJunctionInfo J;
      for (int I = 0, C = Code; I < 4; ++I, C /= 5) J.Dirs[I] = static_cast<uint8_t>(C % 5);
      // A neighbour is at most at the coarsest level: steeper gradients never occur.
      if (*std::max_element(J.Dirs, J.Dirs + 4) > Levels - Level) continue;
      std::vector<uint32_t> Indices(static_cast<size_t>(tJunctionLists::AllocatedCount(E, Level)), 0xFFFFFFFFu);
      const int32_t Count = tJunctionLists::Tesselate(Indices.data(), E, Stride, Base, Level, J);
      ASSERT_EQ(Count, Cells * (2 * Cells + 4) - 2);
      ASSERT_EQ(Indices[0], static_cast<uint32_t>(Base));  // a strip starts at its block's corner
      // On an edge of gradient g every vertex lies on multiples of 2^g·S.
      const int32_t Steps[4] = {S << J.Dirs[0], S << J.Dirs[1], S << J.Dirs[2], S << J.Dirs[3]};
      for (uint32_t V : Indices) {
        ASSERT_GE(V, static_cast<uint32_t>(Base));  // all written
        const int32_t Col = static_cast<int32_t>(V - Base) % Stride, Row = static_cast<int32_t>(V - Base) / Stride;
        ASSERT_LE(Col, E);  // all inside the block
        ASSERT_LE(Row, E);
        if (Row == 0 && Col != 0 && Col != E) {
          ASSERT_EQ(Col % Steps[0], 0) << Level << " " << Code;
        }
        if (Row == E && Col != 0 && Col != E) {
          ASSERT_EQ(Col % Steps[2], 0) << Level << " " << Code;
        }
        if (Col == 0) {
          ASSERT_EQ(Row % Steps[1], 0) << Level << " " << Code;
        }
        if (Col == E) {
          ASSERT_EQ(Row % Steps[3], 0) << Level << " " << Code;
        }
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
  for (const tTerrainBlock& B : Inner->Blocks)
    for (const float D : B.Deviations) EXPECT_FLOAT_EQ(D, 0.0f);
  // Rough ground: level 1 is exact, coarser levels are not.
  tHeightMapResource* Ground = T.Make("r", 257, Rough(7));
  tQuadTree* Other = NewTree(Ground);
  for (tQuadTreeLeaf* L : Leaves(Other->GetRoot())) {
    EXPECT_FLOAT_EQ(L->Deviations[0].PlanarDeviation, 0.0f);
    EXPECT_GT(L->Deviations[5].PlanarDeviation, 3.0f);
    // The tile's error is the largest of its blocks' at each of their levels.
    for (int32_t K = 0; K < tJunctionLists::BlockLevels; ++K) {
      float Largest = 0;
      for (const tTerrainBlock& B : L->Blocks) Largest = std::max(Largest, B.Deviations[K]);
      EXPECT_FLOAT_EQ(Largest, L->Deviations[K].PlanarDeviation) << K;
    }
  }
  tQObject::DisposeObject(Other);
  tQObject::DisposeObject(Tree);
}

// A block takes the coarsest level whose own error stays under
// ErrorPerDistance (0.025) of its distance, measured to the nearest point
// of its box.
TEST(QuadTree, LevelIsTheCoarsestWhoseProjectedErrorPasses) {
  const tVector3 Min = {0, 0, 0}, Max = {16, 16, 10};
  const struct {
    float Deviations[5];
    tVector3 Camera;
    int32_t Level;
  } Cases[] = {
      {{0, 1, 2, 4, 8}, {8, 8, 30}, 1},     // 20 above the top: 0.5 allowed
      {{0, 1, 2, 4, 8}, {8, 8, 70}, 2},     // 60 above: 1.5
      {{0, 1, 2, 4, 8}, {116, 8, 5}, 3},    // 100 beside: 2.5
      {{0, 1, 2, 4, 8}, {8, -200, 5}, 4},   // 200 beside: 5
      {{0, 1, 2, 4, 8}, {416, 8, 5}, 5},    // 400 beside: 10
      {{0, 5, 1, 9, 9}, {116, 8, 5}, 3},    // the coarsest that passes, though a finer one fails
      {{0, 0, 0, 0, 0}, {8, 8, 5}, 5},      // inside the box: a flat block is still drawn coarsest
      {{0, 0.1f, 0.1f, 0.1f, 0.1f}, {8, 8, 5}, 1},  // but any error inside it is drawn exact
      {{0, 1, 2, 4, 8}, {76, 76, 90}, 3},   // (60, 60, 80) from the corner: 117
  };
  for (const auto& C : Cases)
    EXPECT_EQ(tQuadTreeLeaf::LevelFor(C.Deviations, 5, C.Camera, Min, Max), C.Level)
        << C.Camera.X << "," << C.Camera.Y << "," << C.Camera.Z;
}

// Over a whole map, from cameras low and high: every block drawn at its
// level strays no more than allowed from the samples, and the next coarser
// level would have; the tiles take the near shader within 224 of their
// centre; the tree's limit keeps every block at it or coarser.
TEST(QuadTree, EveryBlockTakesItsOwnLevel) {
  tTestHeightMaps T;
  tHeightMapResource* Map = T.Make("l", 513, Rough(3), "  HSCALE 0.1\r\n");
  tQuadTree* Tree = NewTree(Map);
  const auto All = Leaves(Tree->GetRoot());
  std::set<int32_t> Seen;
  for (const tVector3 Camera : {tVector3{100, 100, 120}, tVector3{300, 200, 200}, tVector3{256, 256, 900}}) {
    Tree->LastFrameCameraPos = Camera;
    Tree->GetRoot()->EvaluateLOD();
    for (tQuadTreeLeaf* L : All) {
      int32_t Finest = tJunctionLists::BlockLevels;
      for (const tTerrainBlock& B : L->Blocks) {
        // The block's own error, measured again on its samples.
        auto Error = [&](int32_t Level) {
          float Worst = 0;
          for (int32_t J = static_cast<int32_t>(B.Min.Y); J <= B.Max.Y; ++J)
            for (int32_t I = static_cast<int32_t>(B.Min.X); I <= B.Max.X; ++I)
              Worst = std::max(Worst,
                               std::fabs(Map->LandscapeHeight(I, J) - L->LandscapeHeightInterpolated(I, J, Level)));
          return Worst;
        };
        const tVector3 Near = {std::clamp(Camera.X, B.Min.X, B.Max.X), std::clamp(Camera.Y, B.Min.Y, B.Max.Y),
                               std::clamp(Camera.Z, B.Min.Z, B.Max.Z)};
        const float Allowed = tQuadTree::ErrorPerDistance * std::sqrt(SqrV(Camera - Near));
        ASSERT_LE(Error(B.Level), Allowed * 1.0001f) << B.Min.X << "," << B.Min.Y;
        if (B.Level < tJunctionLists::BlockLevels) {
          ASSERT_GT(Error(B.Level + 1), Allowed) << B.Min.X << "," << B.Min.Y;
        }
        Seen.insert(B.Level);
        Finest = std::min(Finest, B.Level);
      }
      EXPECT_EQ(L->LOD, Finest);
      const float D = std::sqrt(SqrV(L->BoundingBox.Center - Camera));
      if (D < 223 || D > 225) {
        EXPECT_EQ(L->ShaderLOD < 4, D < 224) << D;
      }
    }
  }
  EXPECT_EQ(Seen.size(), 5u);  // the flights saw every level
  Tree->SetLODLimit(3);
  Tree->GetRoot()->EvaluateLOD();
  for (tQuadTreeLeaf* L : All) {
    EXPECT_GE(L->LOD, 3);
    for (const tTerrainBlock& B : L->Blocks) EXPECT_GE(B.Level, 3);
  }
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
  const std::string Content = ContentOfCache(Written);
  ASSERT_EQ(Content.size(), 48u);
  tQuadTreeLeaf* Leaf = Leaves(Tree->GetRoot())[0];
  EXPECT_EQ(Written, SealedCache(Content, tQuadTree::DeviationCacheKind, Leaf->CacheSource()));
  const tPlanarDeviation Measured = Leaf->Deviations[5];
  float First;
  std::memcpy(&First, Content.data() + 40, 4);
  EXPECT_FLOAT_EQ(First, Measured.PlanarDeviation);
  tQObject::DisposeObject(Tree);

  // A sound cache is read as it is.
  const time_t Now = time(nullptr);
  SetTime("terrain/c.raw", Now - 100);
  SetTime("terrain/c.qhm", Now - 100);
  T.Files.Mirror();
  Tree = NewTree(Map);
  std::string Kept(48, '\0');
  const float Seven = 7.0f;
  std::memcpy(Kept.data() + 40, &Seven, 4);
  T.Files.Make(Name(257), SealedCache(Kept, tQuadTree::DeviationCacheKind, Leaves(Tree->GetRoot())[0]->CacheSource()));
  tQObject::DisposeObject(Tree);
  T.Files.Mirror();
  Tree = NewTree(Map);
  EXPECT_EQ(Leaves(Tree->GetRoot())[0]->Deviations[5].PlanarDeviation, 7.0f);
  tQObject::DisposeObject(Tree);

  // Raw data edited after the cache: measured again and written again.
  SetTime("terrain/c.raw", Now - 10);
  T.Files.Mirror();
  Tree = NewTree(Map);
  EXPECT_FLOAT_EQ(Leaves(Tree->GetRoot())[0]->Deviations[5].PlanarDeviation, Measured.PlanarDeviation);
  EXPECT_EQ(ContentOfCache(T.Files.Read(Name(257))), Content);
  tQObject::DisposeObject(Tree);
}

TEST_F(DeviationCache, MapsOfOneNameButAnotherSizeKeepTheirOwn) {
  tQuadTree* Big = NewTree(T.Make("c", 513, Rough(5)));
  tQObject::DisposeObject(Big);
  tQuadTree* Small = NewTree(T.Make("c", 257, Rough(5)));
  EXPECT_EQ(ContentOfCache(T.Files.Read(Name(513))).size(), 48u);
  EXPECT_EQ(ContentOfCache(T.Files.Read(Name(257))).size(), 48u);
  tQObject::DisposeObject(Small);
}

// Each damage a crash, a copied folder, a backup or a disk error leaves in a
// deviation cache is logged once on the first start and the deviations are
// measured again and written anew; the second start reads them. A folder in
// the place of a file or of the cache folder is left to the player, whom the
// log line names once a start.
TEST(DeviationCacheDamage, IsLoggedOnceAndMeasuredAgain) {
  const std::string Pdc = "Cache/Heightmaps/Strips/TERRAIN_C.QHM_257_11291129.pdc";
  const std::string Swapped = "Cache/Heightmaps/Strips/TERRAIN_C.QHM_257_1129129257.pdc";
  const time_t Base = time(nullptr) - 1000;
  const auto SetSourceTimes = [](tTestHeightMaps& T, time_t Time) {
    for (const char* Source : {"terrain/c.raw", "terrain/c.qhm"}) {
      const utimbuf Times{Time, Time};
      utime((T.Files.Data + "/" + Source).c_str(), &Times);
    }
  };
  std::string Measured, Other;
  tCacheSource Source;
  {
    tTestHeightMaps T;
    tHeightMapResource* Map = T.Make("c", 257, Rough(11));
    SetSourceTimes(T, Base);
    T.Files.Mirror();
    tQuadTree* Tree = NewTree(Map);
    Source = TakenWhole(Leaves(Tree->GetRoot())[0]->CacheSource());
    tQObject::DisposeObject(Tree);
    Measured = T.Files.Read(Pdc);
    Other = T.Files.Read(Swapped);
    ASSERT_EQ(ContentOfCache(Measured).size(), 48u);
    ASSERT_NE(ContentOfCache(Other), ContentOfCache(Measured));
  }
  const std::string Content = ContentOfCache(Measured);
  const auto Sealed = [&](const std::string& C) { return SealedCache(C, tQuadTree::DeviationCacheKind, Source); };
  const std::string NegativeOne("\x00\x00\x80\xbf", 4);
  std::string Flipped = Measured;
  for (int I = 40; I < 44; ++I) Flipped[I] = static_cast<char>(~Flipped[I]);
  const std::string Refused = "Cache file Cache\\Heightmaps\\Strips\\TERRAIN_C.QHM_257_11291129.pdc is refused (";
  const struct {
    const char* Damage;
    std::function<void(tTestHeightMaps&)> Make;
    std::string Logged;
    bool Rewritten;
  } Cases[] = {
      {"cut", [&](tTestHeightMaps& T) { T.Files.Make(Pdc, Measured.substr(0, 60)); },
       Refused + "it holds no whole record): measuring the deviations again", true},
      {"zeroed", [&](tTestHeightMaps& T) { T.Files.Make(Pdc, std::string(Measured.size(), '\0')); },
       Refused + "it holds no whole record)", true},
      {"flipped bytes in a deviation", [&](tTestHeightMaps& T) { T.Files.Make(Pdc, Flipped); },
       Refused + "its checksum is not its content's)", true},
      {"another tile's cache", [&](tTestHeightMaps& T) { T.Files.Make(Pdc, Other); },
       Refused + "it was made from " + Source.Name.substr(0, Source.Name.find(" (")) + " (129,1)-(257,129))", true},
      {"an older-dated height map", [&](tTestHeightMaps& T) { SetSourceTimes(T, Base - 100000); },
       Refused + "its source has changed since)", true},
      {"a description of the same size replaced within the same second", [&](tTestHeightMaps& T) {
         const std::string Path = T.Files.Data + "/terrain/c.qhm";
         std::string Text = ReadFile(Path);
         Text.back() = Text.back() == ' ' ? '\t' : ' ';
         WriteFile(Path, Text);
         const timespec Times[2] = {{Base, 1}, {Base, 1}};
         ASSERT_EQ(utimensat(AT_FDCWD, Path.c_str(), Times, 0), 0);
       },
       Refused + "its source has changed since)", true},
      {"a wrong version", [&](tTestHeightMaps& T) {
         T.Files.Make(Pdc, SealedCache(Content, {"PDEV", 2}, Source));
       },
       Refused + "it was written in another format)", true},
      {"NaN deviations", [&](tTestHeightMaps& T) { T.Files.Make(Pdc, Sealed(std::string(48, '\xff'))); },
       Refused + "it holds no measured deviations)", true},
      {"a negative deviation", [&](tTestHeightMaps& T) { T.Files.Make(Pdc, Sealed(Content.substr(0, 44) + NegativeOne)); },
       Refused + "it holds no measured deviations)", true},
      {"a deviation at the finest level", [&](tTestHeightMaps& T) {
         const float One = 1.0f;
         std::string C = Content;
         std::memcpy(C.data(), &One, 4);
         T.Files.Make(Pdc, Sealed(C));
       },
       Refused + "it holds no measured deviations)", true},
      {"a folder for the file",
       [&](tTestHeightMaps& T) {
         std::filesystem::remove(T.Files.Data + "/" + Pdc);
         std::filesystem::create_directories(T.Files.Data + "/" + Pdc);
       },
       "Cache file Cache\\Heightmaps\\Strips\\TERRAIN_C.QHM_257_11291129.pdc is a folder: remove it so that it can "
       "be written",
       false},
      {"a file for the folder",
       [&](tTestHeightMaps& T) {
         std::filesystem::remove_all(T.Files.Data + "/Cache");
         T.Files.Make("Cache/HeightMaps/Strips", "x");
       },
       "Cache folder Cache\\Heightmaps\\Strips is a file: remove it so that the caches in it can be written", false},
      {"a file for its parent",
       [&](tTestHeightMaps& T) {
         std::filesystem::remove_all(T.Files.Data + "/Cache");
         T.Files.Make("Cache/HeightMaps", "x");
       },
       "Cache folder Cache\\Heightmaps is a file: remove it so that the caches in it can be written", false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Damage);
    tTestHeightMaps T;
    tHeightMapResource* Map = T.Make("c", 257, Rough(11));
    SetSourceTimes(T, Base);
    T.Files.Make(Pdc, Measured);
    C.Make(T);
    for (int Start = 1; Start <= 2; ++Start) {
      SCOPED_TRACE(Start);
      T.Files.Mirror();
      const size_t Before = TestLogLines().size();
      tQuadTree* Tree = NewTree(Map);
      const std::vector<std::string> Lines = TestLogLines();
      const auto Damage = [&](const std::string& L) { return L.find("Cache f") != std::string::npos; };
      EXPECT_EQ(std::count_if(Lines.begin() + Before, Lines.end(), Damage), Start == 1 || !C.Rewritten ? 1 : 0);
      EXPECT_EQ(std::any_of(Lines.begin() + Before, Lines.end(),
                            [&](const std::string& L) { return L.find(C.Logged) != std::string::npos; }),
                Start == 1 || !C.Rewritten);
      float First;
      std::memcpy(&First, Content.data() + 40, 4);
      EXPECT_FLOAT_EQ(Leaves(Tree->GetRoot())[0]->Deviations[5].PlanarDeviation, First);
      if (C.Rewritten) {
        EXPECT_EQ(ContentOfCache(T.Files.Read(Pdc)), Content);
      }
      tQObject::DisposeObject(Tree);
    }
  }
}

// The drawn edges of a tile's blocks, [block][edge]: the heights along each
// border line of a block, piecewise linear between the vertices its
// triangles (those of the strip whose middle lies in the block) have on it.
std::vector<std::array<std::vector<float>, 4>> DrawnEdges(tQuadTreeLeaf* L) {
  tVertexArray* VA = L->TerrainData->LocalGeometryPool;
  const uint32_t* I = VA->GetIndices()->GetIndices();
  const tVector3* V = VA->GetVertices();
  const int32_t E = tJunctionLists::BlockCells;
  std::vector<std::array<std::map<int32_t, float>, 4>> Points(L->Blocks.size());  // position along the edge -> height
  for (int32_t K = 2; K < VA->GetActiveVertexCount(); ++K) {
    const tVector3 &A = V[I[K - 2]], &B = V[I[K - 1]], &C = V[I[K]];
    if ((B.X - A.X) * (C.Y - A.Y) - (B.Y - A.Y) * (C.X - A.X) == 0) continue;  // an empty triangle
    const float CX = (A.X + B.X + C.X) / 3 - L->X, CY = (A.Y + B.Y + C.Y) / 3 - L->Y;
    const int32_t Column = static_cast<int32_t>(CX) / E, Row = static_cast<int32_t>(CY) / E;
    const size_t Block = static_cast<size_t>(Row * L->BlocksPerSide + Column);
    const tTerrainBlock& T = L->Blocks[Block];
    for (const tVector3* P : {&A, &B, &C}) {
      const bool On[4] = {P->Y == T.Min.Y, P->X == T.Min.X, P->Y == T.Max.Y, P->X == T.Max.X};
      for (int Edge = 0; Edge < 4; ++Edge)
        if (On[Edge]) Points[Block][Edge][static_cast<int32_t>(Edge % 2 == 0 ? P->X - T.Min.X : P->Y - T.Min.Y)] = P->Z;
    }
  }
  std::vector<std::array<std::vector<float>, 4>> Edges(L->Blocks.size());
  for (size_t Block = 0; Block < Points.size(); ++Block)
    for (int Edge = 0; Edge < 4; ++Edge) {
      const std::map<int32_t, float>& On = Points[Block][Edge];
      for (int32_t P = 0; P <= E; ++P) {
        auto Hi = On.lower_bound(P);
        if (Hi == On.end() || Hi == On.begin()) {
          Edges[Block][Edge].push_back(Hi == On.end() ? -1e30f : Hi->second);  // a gap shows as a mismatch
          continue;
        }
        if (Hi->first == P) {
          Edges[Block][Edge].push_back(Hi->second);
          continue;
        }
        auto Lo = std::prev(Hi);
        const float F = static_cast<float>(P - Lo->first) / (Hi->first - Lo->first);
        Edges[Block][Edge].push_back(Lo->second + (Hi->second - Lo->second) * F);
      }
    }
  return Edges;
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
  int Mixed = 0, Across = 0;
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
    std::map<const tTerrainBlock*, std::array<std::vector<float>, 4>> Edges;
    for (tQuadTreeLeaf* L : All) {
      if (!Drawn(L)) continue;
      const auto Of = DrawnEdges(L);
      for (size_t K = 0; K < Of.size(); ++K) Edges[&L->Blocks[K]] = Of[K];
    }
    const int32_t Step[4][2] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};  // towards the edges' neighbours
    for (tQuadTreeLeaf* L : All) {
      if (!Drawn(L)) continue;
      for (int32_t BY = 0; BY < L->BlocksPerSide; ++BY)
        for (int32_t BX = 0; BX < L->BlocksPerSide; ++BX) {
          const tTerrainBlock* B = L->BlockAt(BX, BY);
          for (int Edge = 0; Edge < 4; ++Edge) {
            const tTerrainBlock* N = L->BlockAt(BX + Step[Edge][0], BY + Step[Edge][1]);
            if (!N || !Edges.count(N) || N->Level == B->Level) continue;
            ++Mixed;
            Across += N < &L->Blocks.front() || N > &L->Blocks.back();
            EXPECT_EQ(Edges[B][Edge], Edges[N][(Edge + 2) % 4]) << "frame " << Frame << " block " << B->Min.X << ","
                                                                << B->Min.Y << " edge " << Edge;
          }
        }
    }
  }
  EXPECT_GT(Mixed, 0);   // the flight did show neighbours of different levels
  EXPECT_GT(Across, 0);  // also across the tiles' borders
  EXPECT_FALSE(T.Device->Drawn.empty());
  tQObject::DisposeObject(Tree);
}

// A tile's array holds its grid of vertices and no more, and draws the
// full-resolution strips of all its blocks, which take about twice as many
// indices, at once through a list of its own.
TEST(QuadTreeOnGL, ATileHoldsItsGridAndDrawsTheFullResolutionStrips) {
  tNoLeakCheck NoLeaks;  // Mesa keeps the fixed-function program it builds past the context
  tTestHeightMaps T({{64, 64}});
  tQuadTree* Tree = NewTree(T.Make("g", 257, Rough(3)));
  GL.glEnableClientState(GL_VERTEX_ARRAY);  // as every frame of the render device starts
  std::set<tElementsArray*> Lists;
  for (tQuadTreeLeaf* L : Leaves(Tree->GetRoot())) {
    tVertexArray* VA = L->TerrainData->LocalGeometryPool;
    EXPECT_EQ(VA->GetAllocatedVertexCount(), 129 * 129);
    // Every block at level 1, as a tile starts: 64 strips of 16 rows and their 63 joints.
    ASSERT_EQ(L->Blocks.size(), 64u);
    for (const tTerrainBlock& B : L->Blocks) ASSERT_EQ(B.Level, 1);
    EXPECT_EQ(VA->GetActiveVertexCount(), 64 * (16 * (2 * 16 + 4) - 2) + 63 * 2);
    Lists.insert(VA->GetIndices());
    T.Device->AddBuffer(VA, nullptr);
  }
  EXPECT_EQ(Lists.size(), 4u);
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
    EXPECT_EQ(VA->GetIndices()->GetIndicesCount(), 64 * (tJunctionLists::AllocatedCount(16, 1) + 2));
  }
  tQObject::DisposeObject(Big);
}

}  // namespace
