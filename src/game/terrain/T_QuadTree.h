// The quad tree a terrain draws its height map through. Inner nodes split the
// map into four until the pieces are small enough; the leaves are square
// tiles of 128 (64 for a 129-sample map) cells, each holding the full
// vertex grid of its piece. A tile is drawn as blocks of 16 cells, each at
// one of five mip levels (every 1st, 2nd, ... 16th sample): every frame a
// block takes the coarsest level whose largest height error, seen from the
// camera, stays under ErrorPerDistance of its distance, so no block shows
// more than a few pixels of error wherever it lies. Along an edge where the
// neighbouring block is coarser, the edge vertices snap onto the
// neighbour's spacing (tJunctionLists), so no cracks open; a tile writes
// the strips of all its blocks into one index list of its own and draws
// them at once. The tile's planar deviations, measured once and kept in a
// 48-byte ".pdc" file per tile, bound its blocks' errors: a tile whose
// coarsest block level passes as a whole takes it for every block.
//
// Grid coordinates are world x and y: the root covers 1..Size on both axes,
// sectors are inclusive rectangles that share their border lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "O_Renderable.h"
#include "Q_CacheRecord.h"
#include "Q_Types.h"
#include "T_JunctionLists.h"

class tHeightMapResource;
class tQuadTree;
class tElementsArray;
class tSubMesh;

// A block of a tile: BlockCells cells a side, drawn at a level of its own.
struct tTerrainBlock {
  int32_t Column = 0, Row = 0;  // its corner in the tile's grid
  tVector3 Min = {}, Max = {};  // its box
  // The largest height difference between the samples and each level's surface, [level - 1].
  float Deviations[tJunctionLists::BlockLevels] = {};
  int32_t Level = 1;       // this frame's
  tJunctionInfo Junction;  // this frame's gradients towards the neighbouring blocks
  // What the tile's index list holds for the block (level 0: not written by a frame yet).
  int32_t WrittenLevel = 0;
  tJunctionInfo WrittenJunction;
};

// The error of one mip level: the largest height difference between the
// samples and the level's surface, and the summed difference per cell.
struct tPlanarDeviation {
  float PlanarDeviation = 0;
  float MeanPlanarDeviation = 0;
};

class tQuadTreeSector : public tRenderable {
  Q_CLASS(tQuadTreeSector, tRenderable)
public:
  // The rectangle (X, Y)-(X1, Y1) of HeightMap in the tree QuadTree (which
  // must be a tQuadTree). The subclass's Init gives it the bounding box that
  // spans its heights (SpanHeights).
  virtual void Init(int32_t _X, int32_t _Y, int32_t _X1, int32_t _Y1, tHeightMapResource* _HeightMap,
                    tRenderable* _QuadTree);
  // Every leaf finds its neighbours.
  virtual void Refresh() = 0;
  // Every leaf picks its mip level for the frame.
  virtual void EvaluateLOD() = 0;
  virtual int32_t GetLOD() = 0;
  // The leaf whose rectangle holds the point, or nil.
  virtual tQuadTreeSector* FindSector(int32_t _X, int32_t _Y) = 0;
  // X <= _X < X1 and Y <= _Y < Y1: a border line belongs to the sector after it.
  virtual bool IsInsideSector(int32_t _X, int32_t _Y);
  // Within the map's view window of the camera along x and y (1,200 units
  // for 257 samples), and inside the frustum.
  virtual bool IsVisible();
  virtual bool IsInsideFrustum();
  virtual tBoundingBox GetBoundingBox() { return BoundingBox; }

  tHeightMapResource* HeightMap = nullptr;  // not owned
  int32_t X = 0, Y = 0, X1 = 0, Y1 = 0;
  tBoundingBox BoundingBox = {};
  tQuadTree* QuadTree = nullptr;  // the owning tree

protected:
  // The box over the rectangle from the height Lowest to Highest.
  void SpanHeights(float Lowest, float Highest);
};

class tQuadTreeNode : public tQuadTreeSector {
  Q_CLASS(tQuadTreeNode, tQuadTreeSector)
public:
  // Four children: nodes while this node spans 257 samples or more, else
  // leaves; the box spans theirs.
  void Init(int32_t _X, int32_t _Y, int32_t _X1, int32_t _Y1, tHeightMapResource* _HeightMap,
            tRenderable* _QuadTree) override;
  void Done() override;
  // The children, when the node's box is inside the frustum.
  void Render() override;
  void Refresh() override;
  void EvaluateLOD() override;
  [[noreturn]] int32_t GetLOD() override;
  tQuadTreeSector* FindSector(int32_t _X, int32_t _Y) override;

  // 1 = (X, Y)-(MX, MY), 2 = (MX, Y)-(X1, MY), 3 = (X, MY)-(MX, Y1), 4 = (MX, MY)-(X1, Y1); owned.
  tQuadTreeSector* SubNodes[4] = {};
};

class tQuadTreeLeaf : public tQuadTreeSector {
  Q_CLASS(tQuadTreeLeaf, tQuadTreeSector)
public:
  // The box over its samples, the deviations from the cache or measured (and
  // cached), the vertex grid and the index list allocated; the tree then
  // has the tile filled (Fill).
  void Init(int32_t _X, int32_t _Y, int32_t _X1, int32_t _Y1, tHeightMapResource* _HeightMap,
            tRenderable* _QuadTree) override;
  void Done() override;
  // The blocks with their errors, the vertices and normals, and the index
  // list: work that reads only the height map and writes only the tile's
  // own memory, so the tree fills its tiles at the same time, on threads of
  // their own. Calls nothing of GL, the logger or the file system.
  void Fill();
  // Rewrites the index list when a block's level or junction changed, picks
  // the near or far shader and draws the tile.
  void Render() override;
  void Refresh() override;
  void EvaluateLOD() override;
  // Each block's level seen from the camera's last position, never finer
  // than the tree's limit; answers the finest (sets ShaderLOD too).
  int32_t GetLOD() override;
  tQuadTreeSector* FindSector(int32_t _X, int32_t _Y) override;

  // The coarsest level whose largest error is at most ErrorPerDistance of
  // the distance from Camera to the box (Min, Max).
  static int32_t LevelFor(const float* Deviations, int32_t Levels, const tVector3& Camera, const tVector3& Min,
                          const tVector3& Max);
  // The height that MipLevel draws at grid point (_X, _Y) of this tile.
  float LandscapeHeightInterpolated(int32_t _X, int32_t _Y, int32_t MipLevel);
  // The height of the strip's surface at (_X, _Y) for cells of Step samples
  // whose corners lie at OriginX + k·Step, OriginY + k·Step. A cell is drawn
  // as the two triangles (0,0)-(0,1)-(1,0) and (0,1)-(1,0)-(1,1) of its
  // corners (column, row), so the surface is exact for planes.
  static float StripHeight(tHeightMapResource& Map, int32_t OriginX, int32_t OriginY, int32_t Step, int32_t _X,
                           int32_t _Y);
  // The same for the heights Height(I, J) gives.
  template <class tHeights>
  static float StripHeightOf(const tHeights& Height, int32_t OriginX, int32_t OriginY, int32_t Step, int32_t _X,
                             int32_t _Y) {
    const int32_t CX = OriginX + (_X - OriginX) / Step * Step, CY = OriginY + (_Y - OriginY) / Step * Step;
    const float U = static_cast<float>(_X - CX) / Step, V = static_cast<float>(_Y - CY) / Step;
    const float H00 = Height(CX, CY), H01 = Height(CX, CY + Step);
    const float H10 = Height(CX + Step, CY), H11 = Height(CX + Step, CY + Step);
    if (U + V <= 1.0f) return H00 + (H10 - H00) * U + (H01 - H00) * V;
    return H11 + (H01 - H11) * (1.0f - U) + (H10 - H11) * (1.0f - V);
  }
  void BuildDeviations();
  // "Cache\Heightmaps\Strips\" + the height map's flat name + "_" + Size +
  // "_" + Y Y1 X X1 + ".pdc". The folder keeps these apart from files whose
  // deviations were measured against another surface; the size in the name
  // keeps maps of one name but different sizes apart.
  std::string GetCacheFileName();
  // What the deviations are measured from: the height map's raw data (its
  // name, size and the newest time of it and its description) and this tile.
  tCacheSource CacheSource();
  // The block at (BX, BY) counted in blocks from this tile's corner, one
  // step beyond its border in the neighbouring tile; nil past the map's border.
  tTerrainBlock* BlockAt(int32_t BX, int32_t BY);

  tQuadTreeLeaf* NeighborNodes[4] = {};  // in the order of tJunctionInfo; nil at the map's border
  tSubMesh* TerrainData = nullptr;       // owned
  tElementsArray* Strips = nullptr;      // owned: the strips of every block, joined
  int32_t ShaderLOD = 1;
  int32_t LOD = 1;  // the finest level of its blocks this frame
  tPlanarDeviation Deviations[tJunctionLists::MipLevels];  // [level - 1]
  int32_t BlocksPerSide = 0;
  std::vector<tTerrainBlock> Blocks;  // row after row

private:
  // The cached deviations when the cache's record holds for this tile of
  // the height map (CacheSource) and it holds 48 bytes of deviations as
  // measured ones are: finite, not negative, none at the finest level. A
  // cache that does not is logged and written anew; a folder in its place is
  // logged by the write that cannot be made.
  bool ReadCache(const std::string& Name);
  void WriteCache(const std::string& Name);
  // The vertex array with its normals, mapped; Fill writes them (FillVertices).
  void GenerateVertices(tSubMesh* SceneNode);
  void FillVertices();
  void MeasureBlocks();
  // Every block's strip into Strips, each joined to the next by two repeated indices.
  void WriteStrips();
};

class tQuadTree : public tRenderable {
  Q_CLASS(tQuadTree, tRenderable)
public:
  // Folder of the deviation cache files.
  static constexpr const char* CacheFolder = "Cache\\Heightmaps\\Strips\\";
  static constexpr tCacheKind DeviationCacheKind = {"PDEV", 1};

  void Init() override;
  void Done() override;
  // Camera position of the world's camera, every tile's level, then drawing.
  void Render() override;
  virtual void SetupNeighbors();
  // Builds every tile of _HeightMap (not owned); the size must pass CheckTerrainSize.
  virtual void CreateTree(tHeightMapResource* _HeightMap);
  virtual void SetLODLimit(int32_t _LODLimit) { LODLimit = _LODLimit; }
  virtual int32_t GetLODLimit() { return LODLimit; }
  virtual tQuadTreeSector* FindSector(int32_t _X, int32_t _Y);
  virtual tQuadTreeSector* GetRoot() { return Root; }
  virtual int32_t GetGranularity() { return ActualDimension; }

  // A height map the tree can tile: 2^n + 1 samples a side, 129 to 2049;
  // others are fatal, naming the map's files (Place, as SamplesPlace gives it).
  static void CheckTerrainSize(int32_t Size, const std::string& Place);

  tHeightMapResource* HeightMap = nullptr;  // not owned
  tQuadTreeSector* Root = nullptr;          // owned
  // A block's largest height error may be this share of its distance:
  // about 10.7 pixels at 600 rows and the free camera's 70 degrees.
  static constexpr float ErrorPerDistance = 0.025f;

  int32_t LODLimit = 1;                     // the finest level a block may use
  int32_t ActualDimension = 257;            // the smallest tile extent
  tVector3 LastFrameCameraPos = {0, 0, 0};
  // False when a part of CacheFolder is a file (logged once, naming it): the
  // deviations are then measured at every start and not written.
  bool CachesDeviations = true;
  // The tiles made since CreateTree began, not filled yet.
  std::vector<tQuadTreeLeaf*> UnfilledLeaves;
};
