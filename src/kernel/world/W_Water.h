// tWater: the level's sea, one flat sheet of triangle strips at z = 7 drawn
// with the water shader, or its low-detail variant when the camera is high.
// The level makes it directly and owns it. It answers the world's waterline
// plane from the start, but draws nothing until "BeginPlay" (its published
// BeginPlay) has moved the sheet under the world's terrain.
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

  // Builds the grid once: one strip of 128 rows around the origin.
  void TesselateWater();
  // Moves the grid under the middle of a 257-sample terrain; from now on it draws.
  void RepositionWater();
  // Published: once, when the world has a terrain, the grid moves under it.
  void BeginPlay();

  tPlane Waterline = {};
  tVertexArray* WaterVA = nullptr;
  tShaderResource* WaterShader = nullptr;  // the shaders belong to the resources manager
  tShaderResource* WaterLowDetailShader = nullptr;
  tShaderResource* OccluderShader = nullptr;
  bool WaterRepositioned = false;
  tVector4 DeltaTex = {0, 0, 0, 0};  // the programs' texture-coordinate scales
  tMatrix4 TexProjectMatrix = Identity_Matrix4;
};
