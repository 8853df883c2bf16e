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
  static constexpr int32_t AllocatedVertices = 33280;
  static constexpr int32_t GridCells = 128;       // cells a side
  static constexpr float CellSize = 30.0f;        // 10 units times the spacing factor 3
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

  // Builds the grid once: one strip of 128 rows around the origin.
  void TesselateWater();
  // Scales the grid by the map's size over 257, moves its border out to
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
  float SceneScale = 1.0f;  // the map's size over 257; the programs' fog distances grow with it
  tVector4 DeltaTex = {0, 0, 0, 0};  // the programs' texture-coordinate scales
  tMatrix4 TexProjectMatrix = Identity_Matrix4;
};
