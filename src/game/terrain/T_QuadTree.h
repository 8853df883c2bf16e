// The quad tree a terrain draws its height map through. Inner nodes split the
// map into four until the pieces are small enough; the leaves are square
// tiles of 128 (64 for a 129-sample map) cells, each holding the full
// vertex grid of its piece, drawn at one of six mip levels (every 1st, 2nd,
// ... 32nd sample). A tile's level comes every frame from its distance to the
// camera and from how far each level's surface strays from the samples (its
// planar deviations, measured once and kept in a 48-byte ".pdc" file per
// tile). Along an edge where the neighbouring tile is coarser the edge
// vertices snap onto the neighbour's spacing (tJunctionLists), so no cracks
// open.
//
// Grid coordinates are world x and y: the root covers 1..Size on both axes,
// sectors are inclusive rectangles that share their border lines.
#pragma once

#include <cstdint>
#include <string>

#include "O_Renderable.h"
#include "Q_Types.h"
#include "T_JunctionLists.h"

class tHeightMapResource;
class tQuadTree;
class tSubMesh;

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
  // must be a tQuadTree); the bounding box spans its heights.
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
};

class tQuadTreeNode : public tQuadTreeSector {
  Q_CLASS(tQuadTreeNode, tQuadTreeSector)
public:
  // Four children: nodes while this node spans 257 samples or more, else leaves.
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
  // Deviations from the cache or measured (and cached), the vertex grid,
  // the coarsest level drawn first.
  void Init(int32_t _X, int32_t _Y, int32_t _X1, int32_t _Y1, tHeightMapResource* _HeightMap,
            tRenderable* _QuadTree) override;
  void Done() override;
  // Switches the index list when the level or the junctions changed, picks
  // the near or far shader and draws the tile.
  void Render() override;
  void Refresh() override;
  void EvaluateLOD() override;
  // The level seen from the camera's last position (sets ShaderLOD too).
  int32_t GetLOD() override;
  tQuadTreeSector* FindSector(int32_t _X, int32_t _Y) override;

  // The height that MipLevel draws at grid point (_X, _Y) of this tile.
  float LandscapeHeightInterpolated(int32_t _X, int32_t _Y, int32_t MipLevel);
  // The height of the strip's surface at (_X, _Y) for cells of Step samples
  // whose corners lie at OriginX + k·Step, OriginY + k·Step. A cell is drawn
  // as the two triangles (0,0)-(0,1)-(1,0) and (0,1)-(1,0)-(1,1) of its
  // corners (column, row), so the surface is exact for planes.
  static float StripHeight(tHeightMapResource& Map, int32_t OriginX, int32_t OriginY, int32_t Step, int32_t _X,
                           int32_t _Y);
  void BuildDeviations();
  // "Cache\Heightmaps\Strips\" + the height map's flat name + "_" + Size +
  // "_" + Y Y1 X X1 + ".pdc". The folder keeps these apart from files whose
  // deviations were measured against another surface; the size in the name
  // keeps maps of one name but different sizes apart.
  std::string GetCacheFileName();

  tQuadTreeLeaf* NeighborNodes[4] = {};  // in the order of tJunctionInfo; nil at the map's border
  tSubMesh* TerrainData = nullptr;       // owned
  tJunctionInfo Junction, LastJunction;
  int32_t ShaderLOD = 1;
  int32_t LOD = 1;
  int32_t LastLOD = 6;
  tPlanarDeviation Deviations[tJunctionLists::MipLevels];  // [level - 1]
  int32_t MinLOD = 1;  // the finest level worth drawing
  int32_t MaxLOD = 6;  // the coarsest level whose largest error is at most 100

private:
  // The cached deviations when the cache matches the height map (its size by
  // name, a file time not older than the height map's sources, 48 bytes of
  // deviations that are finite and not negative, as measured ones are). A
  // cache that does not is logged and written anew; a folder in its place is
  // logged by the write that cannot be made.
  bool ReadCache(const std::string& Name);
  void WriteCache(const std::string& Name);
  void GenerateVertices(tSubMesh* SceneNode);
};

class tQuadTree : public tRenderable {
  Q_CLASS(tQuadTree, tRenderable)
public:
  // Folder of the deviation cache files.
  static constexpr const char* CacheFolder = "Cache\\Heightmaps\\Strips\\";

  void Init() override;
  // Disposes the tree, then the index lists its tiles drew with.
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

  // A height map the tree can tile: 2^n + 1 samples a side, 129 to 2049; others are fatal.
  static void CheckTerrainSize(int32_t Size);

  tHeightMapResource* HeightMap = nullptr;  // not owned
  tQuadTreeSector* Root = nullptr;          // owned
  int32_t LODLimit = 1;                     // the finest level a tile may use
  int32_t ActualDimension = 257;            // the smallest tile extent
  tVector3 LastFrameCameraPos = {0, 0, 0};
  tJunctionLists JunctionLists;             // for this tree's tile extent
  // False when a part of CacheFolder is a file (logged once, naming it): the
  // deviations are then measured at every start and not written.
  bool CachesDeviations = true;
};
