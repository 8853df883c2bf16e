// tMipTerrain: the world's terrain actor. It is made by class name with the
// height-map description as the first token of its parameters ("SpawnClass
// tMipTerrain terrain\island.qhm"), loads that height map, draws it through a
// quad tree of tiles with levels of detail, plants a forest on its high
// ground when it enters the world, and answers the lowest height a camera
// may take over a grid point and whether a sphere touches the ground.
//
// Grid point (i, j) of the height map lies at world x = i, y = j.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "O_Spawnable.h"

class tHeightMapResource;
class tQuadTree;

class tMipTerrain : public tTerrain {
  Q_CLASS(tMipTerrain, tTerrain)
public:
  // The camera never goes lower than this, whatever the ground.
  static constexpr float CameraFloor = 7.4f;
  // A camera stays this far above the highest sample around it.
  static constexpr float CameraClearance = 5.0f;
  // Trees grow only on samples higher than this.
  static constexpr float TreeLine = 28.0f;
  static constexpr int32_t MaxTrees = 1000;
  // Draws of a place for one tree before planting gives up.
  static constexpr int32_t MaxDrawsPerTree = 1000;

  // Loads the height map named by the first token of Params, builds the
  // tiles and the table of camera heights.
  void Init(const std::string& Params) override;
  void Done() override;
  // The terrain drawn above the waterline, every level of detail allowed.
  void Render() override;
  // Becomes the world's terrain, then plants the forest.
  void Spawned() override;
  // The terrain in the water's mirror: the two finest levels left out.
  void RenderReflection() override;
  // True when the sphere's centre is less than Radius above the ground under
  // its rounded position, or below it.
  bool EstimateSphereCollision(const tVector3& Pos, float Radius) override;
  // X and Y count from 1: the answer for (X, Y) is that of grid point
  // (X - 1, Y - 1); outside the map, and never below, CameraFloor.
  float GetLowestCameraHeight(int32_t X, int32_t Y) override;
  // The ground is not deformed.
  void Impact(const tVector3& Position, float Ammount) override {}
  int32_t GetMapSize() override;
  // A tile is drawn while its middle lies in the view window, so the ground
  // may end half a tile inside it: the fog is complete there.
  tVector2 GetFogRange() override;

  // Reads the description FileName through the height-map loader that serves
  // its extension; the caller owns the result and ends it with DisposeObject.
  tHeightMapResource* LoadHeightMap(const std::string& FileName);
  // Up to MaxTrees trees on samples above TreeLine, at random places drawn
  // from the engine's shared generator.
  void PopulateTerrain();
  // Fills MinCameraHeight: for each grid point, CameraClearance above the
  // highest of the 3 x 3 samples around it that lie on the map; at least 3.
  void PrecalculateCameraHeights();

  tQuadTree* QuadTree = nullptr;            // owned
  tHeightMapResource* HeightMap = nullptr;  // owned
  std::vector<float> MinCameraHeight;       // Size × Size, index X·Size + Y of the grid point
  float TerrainRadius = 0;                  // half the map's diagonal
};
