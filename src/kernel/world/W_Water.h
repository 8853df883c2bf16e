// tWater: the level's sea, one flat sheet of triangle strips at z = 7 drawn
// with the water shader, or its low-detail variant when the camera is high.
// The level makes it directly and owns it. It answers the world's waterline
// plane from the start, but draws nothing until "BeginPlay" (its published
// BeginPlay) has moved the sheet under the world's terrain. The sheet is
// built for a map of 257 samples; placed under a terrain it grows with the
// terrain's map, and its outermost cells reach out to the horizon, so the sea
// meets the sky wherever the camera flies.
#pragma once

#include <cstdint>

#include "M_Plane.h"
#include "O_Renderable.h"
#include "Q_Types.h"

class tShaderResource;
class tVertexArray;

class tWater : public tRenderable {
  Q_CLASS(tWater, tRenderable)
public:
  // The sheet is flat and its programs take every colour from the position
  // per pixel, so the picture does not depend on how finely it is cut: a
  // coarse grid draws the same sea as a fine one at a fifteenth of the
  // triangles, which the main thread hands to the device each frame.
  static constexpr int32_t GridCells = 32;    // cells a side
  static constexpr float CellSize = 120.0f;   // the grid spans 3,840 units a side before placing
  // Each row: two vertices per grid line, then two that join it to the next.
  static constexpr int32_t AllocatedVertices = GridCells * (2 * (GridCells + 1) + 2);
  static constexpr float Height = 7.0f;
  // Above this camera height the low-detail shader draws the water.
  static constexpr float LowDetailAbove = 300.0f;

  void Init() override;
  void Done() override;
  void Render() override;
  virtual bool IsVisible() { return true; }
  virtual tPlane GetWaterlinePlane() { return Waterline; }

  // The outermost cells reach this far from the map's middle (the far plane
  // is at 200,000 units).
  static constexpr float HorizonDistance = 150000.0f;

  // Builds the grid once: one strip of GridCells rows around the origin.
  void TesselateWater();
  // Scales the grid by the map's size over 257, moves its border lines out to
  // HorizonDistance and the whole grid under the map's middle (by (128, 128)
  // for 257 samples); from now on it draws.
  void RepositionWater(int32_t MapSize);
  // Published: once, when the world has a terrain, the grid moves under it.
  void BeginPlay();

  tPlane Waterline = {};
  tVertexArray* WaterVA = nullptr;
  tShaderResource* WaterShader = nullptr;  // the shaders belong to the resources manager
  tShaderResource* WaterLowDetailShader = nullptr;
  tShaderResource* OccluderShader = nullptr;
  bool WaterRepositioned = false;
  float SceneScale = 1.0f;  // the map's size over 257: the sea's extent grows with it
  tVector4 DeltaTex = {0, 0, 0, 0};  // the programs' texture-coordinate scales
  tMatrix4 TexProjectMatrix = Identity_Matrix4;
};
