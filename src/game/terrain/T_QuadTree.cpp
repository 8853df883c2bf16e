#include "T_QuadTree.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Globals.h"
#include "M_Vector.h"
#include "O_Camera.h"
#include "O_Engine.h"
#include "O_FileSystem.h"
#include "O_Mesh.h"
#include "O_OSSystem.h"
#include "O_OutputDevice.h"
#include "O_RenderDevice.h"
#include "O_Resource.h"
#include "O_ResourcesManager.h"
#include "O_Spawnable.h"
#include "O_VertexArray.h"
#include "O_World.h"
#include "Q_CacheRecord.h"
#include "Q_HeightMap.h"
#include "Q_Parallel.h"
#include "Utils.h"

Q_DEFINE_CLASS(tQuadTreeSector, tRenderable)
Q_DEFINE_CLASS(tQuadTreeNode, tQuadTreeSector)
Q_DEFINE_CLASS(tQuadTreeLeaf, tQuadTreeSector)
Q_DEFINE_CLASS(tQuadTree, tRenderable)

namespace {

// Neighbour i of a tile (and of a block) lies one granularity step away in direction i.
constexpr int32_t LeafGranularity[4][2] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};
constexpr int32_t CacheBytes = 48;

// Whether a node of Cells cells a side is made of four nodes, not of four tiles.
bool HasSubNodes(int32_t Cells) { return Cells >= 257; }

// The indices a tile of Cells cells a side keeps room for: every block at
// level 1 with its joining pair.
int32_t TileIndexCount(int32_t Cells) {
  constexpr int32_t B = tJunctionLists::BlockCells;
  return (tJunctionLists::AllocatedCount(B, 1) + 2) * (Cells / B) * (Cells / B);
}

// The memory the tiles of a terrain of Size samples a side take, as
// tQuadTreeLeaf::Init makes them: each one's vertices (a position and a
// normal each) and its index list.
size_t TilesBytes(int32_t Size) {
  int32_t NodeCells = Size - 1;  // the root is a node
  while (HasSubNodes(NodeCells)) NodeCells /= 2;
  const int32_t TileCells = NodeCells / 2, TilesPerSide = (Size - 1) / TileCells;
  const size_t Vertices = static_cast<size_t>(TileCells + 1) * static_cast<size_t>(TileCells + 1);
  const size_t TileBytes =
      Vertices * 2 * sizeof(tVector3) + static_cast<size_t>(TileIndexCount(TileCells)) * sizeof(uint32_t);
  return static_cast<size_t>(TilesPerSide * TilesPerSide) * TileBytes;
}

void PutFloatLE(uint8_t* Out, float V) {
  uint32_t Bits;
  std::memcpy(&Bits, &V, 4);
  for (int I = 0; I < 4; ++I) Out[I] = static_cast<uint8_t>(Bits >> (8 * I));
}

// The unit normal of the full-resolution surface at grid point (I, J), from
// the central differences of its neighbours. Every level of detail and both
// tiles along a junction light and colour a point alike, so neither the
// coarser cells nor the tile borders show.
tVector3 SurfaceNormal(tHeightMapResource& Map, int32_t I, int32_t J) {
  const float DX = Map.LandscapeHeight(I + 1, J) - Map.LandscapeHeight(I - 1, J);
  const float DY = Map.LandscapeHeight(I, J + 1) - Map.LandscapeHeight(I, J - 1);
  tVector3 N = {-DX, -DY, 2.0f};
  Normalize(N);
  return N;
}

// The distance from P to the nearest point of the box (Min, Max).
float DistanceToBox(const tVector3& P, const tVector3& Min, const tVector3& Max) {
  const float DX = std::max({Min.X - P.X, 0.0f, P.X - Max.X});
  const float DY = std::max({Min.Y - P.Y, 0.0f, P.Y - Max.Y});
  const float DZ = std::max({Min.Z - P.Z, 0.0f, P.Z - Max.Z});
  return std::sqrt(DX * DX + DY * DY + DZ * DZ);
}

float GetFloatLE(const uint8_t* In) {
  uint32_t Bits = 0;
  for (int I = 0; I < 4; ++I) Bits |= static_cast<uint32_t>(In[I]) << (8 * I);
  float V;
  std::memcpy(&V, &Bits, 4);
  return V;
}

}  // namespace

// ---- tQuadTreeSector ------------------------------------------------------------

void tQuadTreeSector::Init(int32_t _X, int32_t _Y, int32_t _X1, int32_t _Y1, tHeightMapResource* _HeightMap,
                           tRenderable* _QuadTree) {
  tRenderable::Init();
  Logger->Guard(_QuadTree && _QuadTree->DynamicCast("tQuadTree"), "QuadTree isn't a tQuadTree object");
  QuadTree = static_cast<tQuadTree*>(_QuadTree);
  X = _X;
  Y = _Y;
  X1 = _X1;
  Y1 = _Y1;
  HeightMap = _HeightMap;
}

void tQuadTreeSector::SpanHeights(float Lowest, float Highest) {
  BoundingBox.Min = {static_cast<float>(X), static_cast<float>(Y), Lowest};
  BoundingBox.Max = {static_cast<float>(X1), static_cast<float>(Y1), Highest};
  BoundingBox.Center = (BoundingBox.Min + BoundingBox.Max) * 0.5f;
  BoundingBox.W = BoundingBox.Max.X - BoundingBox.Min.X;
  BoundingBox.H = BoundingBox.Max.Y - BoundingBox.Min.Y;
  BoundingBox.D = BoundingBox.Max.Z - BoundingBox.Min.Z;
}

bool tQuadTreeSector::IsInsideSector(int32_t _X, int32_t _Y) { return X <= _X && _X < X1 && Y <= _Y && _Y < Y1; }

bool tQuadTreeSector::IsVisible() {
  const tVector3& Camera = QuadTree->LastFrameCameraPos;
  const float Window = tTerrain::ViewWindow(HeightMap->Size);
  if (std::fabs(Camera.X - BoundingBox.Center.X) > Window) return false;
  if (std::fabs(Camera.Y - BoundingBox.Center.Y) > Window) return false;
  return IsInsideFrustum();
}

bool tQuadTreeSector::IsInsideFrustum() {
  return Engine->Renderer->CullBoxAgainstFrustum(BoundingBox) != OUTSIDE_FRUSTUM;
}

// ---- tQuadTreeNode --------------------------------------------------------------

void tQuadTreeNode::Init(int32_t _X, int32_t _Y, int32_t _X1, int32_t _Y1, tHeightMapResource* _HeightMap,
                         tRenderable* _QuadTree) {
  tQuadTreeSector::Init(_X, _Y, _X1, _Y1, _HeightMap, _QuadTree);
  const bool Nodes = HasSubNodes(std::abs(X1 - X)) && HasSubNodes(std::abs(Y1 - Y));
  const int32_t MX = X + (X1 - X) / 2, MY = Y + (Y1 - Y) / 2;
  const int32_t Rects[4][4] = {{X, Y, MX, MY}, {MX, Y, X1, MY}, {X, MY, MX, Y1}, {MX, MY, X1, Y1}};
  for (int32_t I = 0; I < 4; ++I) {
    const int32_t* R = Rects[I];
    if (Nodes)
      SubNodes[I] = NewObject<tQuadTreeNode>(R[0], R[1], R[2], R[3], HeightMap, static_cast<tRenderable*>(QuadTree));
    else
      SubNodes[I] = NewObject<tQuadTreeLeaf>(R[0], R[1], R[2], R[3], HeightMap, static_cast<tRenderable*>(QuadTree));
  }
  // The children cover the node's rectangle (sharing their border lines).
  float Lowest = SubNodes[0]->BoundingBox.Min.Z, Highest = SubNodes[0]->BoundingBox.Max.Z;
  for (const tQuadTreeSector* Child : SubNodes) {
    Lowest = std::min(Lowest, Child->BoundingBox.Min.Z);
    Highest = std::max(Highest, Child->BoundingBox.Max.Z);
  }
  SpanHeights(Lowest, Highest);
}

void tQuadTreeNode::Done() {
  for (tQuadTreeSector*& Child : SubNodes)
    if (Child) DisposeObject(Child);
  tQuadTreeSector::Done();
}

void tQuadTreeNode::Render() {
  if (!IsInsideFrustum()) return;
  for (tQuadTreeSector* Child : SubNodes) Child->Render();
}

void tQuadTreeNode::Refresh() {
  for (tQuadTreeSector* Child : SubNodes) Child->Refresh();
}

void tQuadTreeNode::EvaluateLOD() {
  for (tQuadTreeSector* Child : SubNodes) Child->EvaluateLOD();
}

int32_t tQuadTreeNode::GetLOD() { Logger->Fatal("Unable to calculate LOD for tQuadTreeNode"); }

tQuadTreeSector* tQuadTreeNode::FindSector(int32_t _X, int32_t _Y) {
  for (tQuadTreeSector* Child : SubNodes)
    if (Child->IsInsideSector(_X, _Y)) return Child->FindSector(_X, _Y);
  return nullptr;
}

// ---- tQuadTreeLeaf --------------------------------------------------------------

void tQuadTreeLeaf::Init(int32_t _X, int32_t _Y, int32_t _X1, int32_t _Y1, tHeightMapResource* _HeightMap,
                         tRenderable* _QuadTree) {
  tProcScope Trail("tQuadTreeLeaf.Init()");
  tQuadTreeSector::Init(_X, _Y, _X1, _Y1, _HeightMap, _QuadTree);
  float Lowest = 2147483648.0f, Highest = -2147483648.0f;
  for (int32_t I = X; I <= X1; ++I) {
    for (int32_t J = Y; J <= Y1; ++J) {
      const float H = HeightMap->LandscapeHeight(I, J);
      Lowest = std::min(Lowest, H);
      Highest = std::max(Highest, H);
    }
  }
  SpanHeights(Lowest, Highest);
  const std::string CacheName = GetCacheFileName();
  if (!ReadCache(CacheName)) {
    BuildDeviations();
    if (QuadTree->CachesDeviations && CachePathClear(CacheName)) WriteCache(CacheName);
  }
  QuadTree->ActualDimension = std::min({QuadTree->ActualDimension, X1 - X, Y1 - Y});
  constexpr int32_t B = tJunctionLists::BlockCells;
  Logger->Guard((X1 - X) % B == 0 && (Y1 - Y) == (X1 - X), "Terrain tiles must be squares of blocks of ", Int2Str(B),
                " cells");
  BlocksPerSide = (X1 - X) / B;
  TerrainData = NewObject<tSubMesh>();
  GenerateVertices(TerrainData);
  Logger->Log("Setting indices...");
  Strips = Engine->Renderer->VertexArrayManager->AllocateEmptyEA();
  Strips->AllocIndices(TileIndexCount(X1 - X));
  TerrainData->LocalGeometryPool->SetIndices(Strips);
  QuadTree->UnfilledLeaves.push_back(this);
  TerrainData->LocalShader = HeightMap->ShaderLOD_Lo;
  LOD = 1;
  ShaderLOD = 1;
}

void tQuadTreeLeaf::Done() {
  if (TerrainData) DisposeObject(TerrainData);
  if (Strips) DisposeObject(Strips);
  tQuadTreeSector::Done();
}

void tQuadTreeLeaf::Fill() {
  MeasureBlocks();
  FillVertices();
  WriteStrips();
}

void tQuadTreeLeaf::MeasureBlocks() {
  constexpr int32_t B = tJunctionLists::BlockCells;
  Blocks.assign(static_cast<size_t>(BlocksPerSide) * BlocksPerSide, tTerrainBlock{});
  for (int32_t BY = 0; BY < BlocksPerSide; ++BY)
    for (int32_t BX = 0; BX < BlocksPerSide; ++BX) {
      tTerrainBlock& Block = Blocks[static_cast<size_t>(BY * BlocksPerSide + BX)];
      Block.Column = BX * B;
      Block.Row = BY * B;
      const int32_t BlockX = X + Block.Column, BlockY = Y + Block.Row;
      // The block's samples, looked up once: its levels' cells begin at its corner.
      float Samples[B + 1][B + 1];
      float Lowest = std::numeric_limits<float>::max(), Highest = -Lowest;
      for (int32_t J = 0; J <= B; ++J)
        for (int32_t I = 0; I <= B; ++I) {
          const float H = Samples[J][I] = HeightMap->LandscapeHeight(BlockX + I, BlockY + J);
          Lowest = std::min(Lowest, H);
          Highest = std::max(Highest, H);
        }
      // A sample on the far edges begins a cell beyond them, whose far
      // corners weigh nothing there: any height stands in for them.
      auto Sample = [&Samples](int32_t I, int32_t J) {
        return Samples[std::min(J, int32_t{B})][std::min(I, int32_t{B})];
      };
      // Level 1 draws every sample: its error is 0.
      for (int32_t K = 2; K <= tJunctionLists::BlockLevels; ++K) {
        const int32_t Step = tJunctionLists::GetMipStep(K);
        for (int32_t J = 0; J <= B; ++J)
          for (int32_t I = 0; I <= B; ++I) {
            const float E = std::fabs(Samples[J][I] - StripHeightOf(Sample, 0, 0, Step, I, J));
            Block.Deviations[K - 1] = std::max(Block.Deviations[K - 1], E);
          }
      }
      Block.Min = {static_cast<float>(BlockX), static_cast<float>(BlockY), Lowest};
      Block.Max = {static_cast<float>(BlockX + B), static_cast<float>(BlockY + B), Highest};
    }
}

std::string tQuadTreeLeaf::GetCacheFileName() {
  std::string Name = HeightMap->GetFileName();
  Resources->ConvertName(Name);
  return std::string(tQuadTree::CacheFolder) + Name + "_" + Int2Str(HeightMap->Size) + "_" + Int2Str(Y) +
         Int2Str(Y1) + Int2Str(X) + Int2Str(X1) + ".pdc";
}

tCacheSource tQuadTreeLeaf::CacheSource() {
  tCacheSource Source = tCacheSource::OfFile(HeightMap->HeightMapFileName);
  Source.Name += " (" + Int2Str(X) + "," + Int2Str(Y) + ")-(" + Int2Str(X1) + "," + Int2Str(Y1) + ")";
  // The deviations depend on the description too (its scale), so it is
  // identified as well as the raw heights.
  if (FileSystem->FileExists(HeightMap->GetFileName())) Source.AddFile(HeightMap->GetFileName());
  return Source;
}

bool tQuadTreeLeaf::ReadCache(const std::string& Name) {
  // Anything but a file in its place is logged, and the deviations are measured.
  if (!FileSystem->GetDirectoryEntry(Name) || !CachePathClear(Name)) return false;
  std::string Content;
  std::string Refused = ReadCacheFile(Name, tQuadTree::DeviationCacheKind, CacheSource(), Content);
  if (Refused.empty() && Content.size() != CacheBytes) Refused = "its length is not its content's";
  tPlanarDeviation Read[tJunctionLists::MipLevels];
  const auto* Bytes = reinterpret_cast<const uint8_t*>(Content.data());
  for (int32_t K = 0; Refused.empty() && K < tJunctionLists::MipLevels; ++K) {
    Read[K] = {GetFloatLE(Bytes + 8 * K), GetFloatLE(Bytes + 8 * K + 4)};
    // Measured deviations are absolute values: finite and not negative, and
    // the finest level is the surface itself.
    for (const float D : {Read[K].PlanarDeviation, Read[K].MeanPlanarDeviation})
      if (!(D >= 0.0f && D <= std::numeric_limits<float>::max()) || (K == 0 && D != 0.0f))
        Refused = "it holds no measured deviations";
  }
  if (!Refused.empty()) {
    LogRefusedCache(Name, Refused, "measuring the deviations again");
    return false;
  }
  std::copy(std::begin(Read), std::end(Read), std::begin(Deviations));
  return true;
}

void tQuadTreeLeaf::WriteCache(const std::string& Name) {
  uint8_t Bytes[CacheBytes];
  for (int32_t K = 0; K < tJunctionLists::MipLevels; ++K) {
    PutFloatLE(Bytes + 8 * K, Deviations[K].PlanarDeviation);
    PutFloatLE(Bytes + 8 * K + 4, Deviations[K].MeanPlanarDeviation);
  }
  WriteCacheFile(Name, tQuadTree::DeviationCacheKind, CacheSource(),
                 std::string(reinterpret_cast<const char*>(Bytes), CacheBytes));
}

void tQuadTreeLeaf::GenerateVertices(tSubMesh* SceneNode) {
  tProcScope Trail("tQuadTreeLeaf.GenerateVertices()");
  Logger->Log("Allocationg region: (" + Int2Str(X) + "," + Int2Str(Y) + ")-(" + Int2Str(X1) + "," + Int2Str(Y1) + ")");
  const int32_t DimX = X1 - X + 1, DimY = Y1 - Y + 1;
  // The grid's vertices; the strips of the index lists draw more indices
  // than that, which an array drawn through a list of its own allows.
  tVertexArray* VA = Engine->Renderer->VertexArrayManager->AllocateVA(DimX * DimY, -1, GN_TRUE, PRIM_TRIANGLE_STRIP);
  // A new array is left mapped for writing, so the tile's fill, on another
  // thread, asks for its pointers without a GL call.
  SceneNode->SetGeometryPool(VA);
  SceneNode->LocalShader = HeightMap->ShaderLOD_Hi;
}

void tQuadTreeLeaf::FillVertices() {
  tVertexArray* VA = TerrainData->LocalGeometryPool;
  tVector3* V = VA->GetVertices();
  tVector3* N = VA->GetNormals();
  for (int32_t J = Y; J <= Y1; ++J)
    for (int32_t I = X; I <= X1; ++I) {
      *V++ = {static_cast<float>(I), static_cast<float>(J), HeightMap->LandscapeHeight(I, J)};
      *N++ = SurfaceNormal(*HeightMap, I, J);
    }
}

float tQuadTreeLeaf::StripHeight(tHeightMapResource& Map, int32_t OriginX, int32_t OriginY, int32_t Step, int32_t _X,
                                 int32_t _Y) {
  return StripHeightOf([&Map](int32_t I, int32_t J) { return Map.LandscapeHeight(I, J); }, OriginX, OriginY, Step,
                       _X, _Y);
}

float tQuadTreeLeaf::LandscapeHeightInterpolated(int32_t _X, int32_t _Y, int32_t MipLevel) {
  return StripHeight(*HeightMap, X, Y, tJunctionLists::GetMipStep(MipLevel), _X, _Y);
}

void tQuadTreeLeaf::BuildDeviations() {
  tProcScope Trail("tQuadTreeLeaf.BuildDeviations()");
  for (int32_t K = 1; K <= tJunctionLists::MipLevels; ++K) {
    tPlanarDeviation& D = Deviations[K - 1];
    D = {};
    double Sum = 0;
    for (int32_t J = Y; J <= Y1; ++J) {
      for (int32_t I = X; I <= X1; ++I) {
        const float E = std::fabs(HeightMap->LandscapeHeight(I, J) - LandscapeHeightInterpolated(I, J, K));
        D.PlanarDeviation = std::max(D.PlanarDeviation, E);
        Sum += E;
      }
    }
    D.MeanPlanarDeviation = static_cast<float>(Sum / (static_cast<double>(X1 - X) * (Y1 - Y)));
    Logger->Log("Planar deviation for ML " + Int2Str(K) + ": Max: " + Flt2Str(D.PlanarDeviation, 3) +
                "  Mean: " + Flt2Str(D.MeanPlanarDeviation, 3));
  }
}

tQuadTreeSector* tQuadTreeLeaf::FindSector(int32_t _X, int32_t _Y) {
  if (!IsInsideSector(_X, _Y)) return nullptr;
  Logger->Log("Found leaf: (" + Int2Str(X) + "," + Int2Str(Y) + ")-(" + Int2Str(X1) + "," + Int2Str(Y1) + ")");
  return this;
}

void tQuadTreeLeaf::Refresh() {
  Logger->Log("Refreshing leaf (" + Int2Str(X) + "," + Int2Str(Y) + ")-(" + Int2Str(X1) + "," + Int2Str(Y1) + ")");
  const int32_t G = QuadTree->GetGranularity();
  const int32_t CX = static_cast<int32_t>(std::lrint(BoundingBox.Center.X));
  const int32_t CY = static_cast<int32_t>(std::lrint(BoundingBox.Center.Y));
  for (int32_t I = 0; I < 4; ++I) {
    // Only leaves are found: FindSector answers through the leaf that holds the point.
    tQuadTreeSector* Found = QuadTree->FindSector(CX + G * LeafGranularity[I][0], CY + G * LeafGranularity[I][1]);
    NeighborNodes[I] = static_cast<tQuadTreeLeaf*>(Found);
  }
}

int32_t tQuadTreeLeaf::LevelFor(const float* Deviations, int32_t Levels, const tVector3& Camera, const tVector3& Min,
                                const tVector3& Max) {
  const float Allowed = tQuadTree::ErrorPerDistance * DistanceToBox(Camera, Min, Max);
  int32_t L = Levels;
  while (L > 1 && Deviations[L - 1] > Allowed) --L;
  return L;
}

int32_t tQuadTreeLeaf::GetLOD() {
  const tVector3& Camera = QuadTree->LastFrameCameraPos;
  const int32_t Limit = std::min(QuadTree->GetLODLimit(), tJunctionLists::BlockLevels);
  constexpr int32_t Coarsest = tJunctionLists::BlockLevels;
  float TileErrors[Coarsest];
  for (int32_t K = 0; K < Coarsest; ++K) TileErrors[K] = Deviations[K].PlanarDeviation;
  // No block strays further than the tile, nor lies nearer: when the tile
  // passes at the coarsest level, every block does.
  const bool AllCoarsest = LevelFor(TileErrors, Coarsest, Camera, BoundingBox.Min, BoundingBox.Max) == Coarsest;
  int32_t Finest = Coarsest;
  for (tTerrainBlock& Block : Blocks) {
    const int32_t L = AllCoarsest ? Coarsest : LevelFor(Block.Deviations, Coarsest, Camera, Block.Min, Block.Max);
    Block.Level = std::max(L, Limit);
    Finest = std::min(Finest, Block.Level);
  }
  const float D = std::sqrt(SqrV(BoundingBox.Center - Camera));
  ShaderLOD = static_cast<int32_t>(std::lrint(D * 0.015625f));
  return Finest;
}

void tQuadTreeLeaf::EvaluateLOD() { LOD = GetLOD(); }

tTerrainBlock* tQuadTreeLeaf::BlockAt(int32_t BX, int32_t BY) {
  tQuadTreeLeaf* Tile = this;
  if (BY < 0) Tile = NeighborNodes[0];
  if (BX < 0) Tile = NeighborNodes[1];
  if (BY >= BlocksPerSide) Tile = NeighborNodes[2];
  if (BX >= BlocksPerSide) Tile = NeighborNodes[3];
  if (!Tile) return nullptr;
  const int32_t N = Tile->BlocksPerSide;
  return &Tile->Blocks[static_cast<size_t>((BY + N) % N * N + (BX + N) % N)];
}

void tQuadTreeLeaf::WriteStrips() {
  uint32_t* Out = Strips->GetIndices();
  const int32_t Stride = X1 - X + 1;
  int32_t Count = 0;
  for (const tTerrainBlock& Block : Blocks) {
    const uint32_t Base = static_cast<uint32_t>(Block.Row * Stride + Block.Column);
    // Two repeated indices, the last of the strip before and the first of
    // this one (its corner), join them with empty triangles.
    if (Count > 0) {
      Out[Count] = Out[Count - 1];
      Out[Count + 1] = Base;
      Count += 2;
    }
    Count += tJunctionLists::Tesselate(Out + Count, tJunctionLists::BlockCells, Stride, Base, Block.Level,
                                       Block.Junction);
  }
  TerrainData->LocalGeometryPool->SetActiveVertexCount(Count);
}

void tQuadTreeLeaf::Render() {
  if (!IsVisible()) return;
  bool Changed = false;
  for (int32_t BY = 0; BY < BlocksPerSide; ++BY)
    for (int32_t BX = 0; BX < BlocksPerSide; ++BX) {
      tTerrainBlock& Block = Blocks[static_cast<size_t>(BY * BlocksPerSide + BX)];
      // Only a coarser neighbour counts.
      for (int32_t I = 0; I < 4; ++I) {
        const tTerrainBlock* Next = BlockAt(BX + LeafGranularity[I][0], BY + LeafGranularity[I][1]);
        Block.Junction.Dirs[I] = static_cast<uint8_t>(Next ? std::max(0, Next->Level - Block.Level) : 0);
      }
      if (Block.WrittenLevel != Block.Level || !(Block.WrittenJunction == Block.Junction)) {
        Block.WrittenLevel = Block.Level;
        Block.WrittenJunction = Block.Junction;
        Changed = true;
      }
    }
  if (Changed) WriteStrips();
  TerrainData->LocalShader = ShaderLOD < 4 ? HeightMap->ShaderLOD_Hi : HeightMap->ShaderLOD_Lo;
  TerrainData->Render();
}

// ---- tQuadTree ------------------------------------------------------------------

void tQuadTree::Init() {
  tRenderable::Init();
  Root = nullptr;
  LODLimit = 1;
  ActualDimension = 257;
  CachesDeviations = true;
}

void tQuadTree::Done() {
  if (Root) DisposeObject(Root);
  tRenderable::Done();
}

void tQuadTree::CheckTerrainSize(int32_t Size, const std::string& Place) {
  const auto IsTerrainSize = [](int32_t S) { return S >= 129 && S <= 2049 && ((S - 1) & (S - 2)) == 0; };
  const std::string Sides = Int2Str(Size) + "x" + Int2Str(Size);
  // Samples of 4 bytes of a right size make a square of twice its side of 8-bit ones.
  const int32_t Half = Size / 2;
  const std::string FourBytes =
      Size % 2 == 0 && IsTerrainSize(Half)
          ? "; its bytes make " + Int2Str(Half) + "x" + Int2Str(Half) + " samples of 4 bytes, and samples are of 1 or 2 bytes"
          : "";
  Logger->Guard(Size <= 2049,
                "Maximal terrain size is 2049x2049 (128Mb of video memory is a limitation - force SW emulation if "
                "needed): ",
                Place, " is ", Sides, FourBytes);
  Logger->Guard(Size >= 129, "Minimal terrain size is 129x129 (geomorpher limitation): ", Place, " is ", Sides);
  Logger->Guard(IsTerrainSize(Size), "Terrain size must be 2^n+1 (129, 257, 513, 1025 or 2049), not ", Sides,
                ": ", Place, FourBytes);
}

void tQuadTree::CreateTree(tHeightMapResource* _HeightMap) {
  tProcScope Trail("tQuadTree.CreateTree()");
  Logger->Guard(Root == nullptr, "tQuadTree.CreateTree() shouldn't be called twice");
  CheckTerrainSize(_HeightMap->Size, _HeightMap->SamplesPlace(_HeightMap->HeightMapFileName));
  HeightMap = _HeightMap;
  CachesDeviations = CachePathClear(CacheFolder);
  if (CachesDeviations) FileSystem->CreateDirs(CacheFolder);
  // The tiles' vertex arrays and index lists are made on this thread, one
  // after another, and memory is slow to touch the first time (the system
  // clears each new page): it is made ready for them on all CPUs first.
  OSSystem->PrepareMemory(TilesBytes(HeightMap->Size));
  Root = NewObject<tQuadTreeNode>(1, 1, HeightMap->Size, HeightMap->Size, HeightMap, static_cast<tRenderable*>(this));
  // The tiles' blocks, vertices and strips depend on nothing but the height
  // map and each tile's own memory: they are filled on all CPUs at once.
  ForEachInParallel(UnfilledLeaves.size(), [this](size_t I) { UnfilledLeaves[I]->Fill(); });
  UnfilledLeaves.clear();
  SetupNeighbors();
}

void tQuadTree::SetupNeighbors() {
  tProcScope Trail("tQuadTree.SetupNeighbors()");
  Root->Refresh();
}

void tQuadTree::Render() {
  Logger->Guard(Root != nullptr, "Quadtree root isn't assigned");
  if (Engine->World && Engine->World->GetCamera()) LastFrameCameraPos = Engine->World->GetCamera()->GetCameraPosition();
  Root->EvaluateLOD();
  Root->Render();
}

tQuadTreeSector* tQuadTree::FindSector(int32_t _X, int32_t _Y) {
  Logger->Log("Looking for sector at (" + Int2Str(_X) + "," + Int2Str(_Y) + ")");
  return Root->FindSector(_X, _Y);
}
