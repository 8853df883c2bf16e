// tVirginForest: the world's vegetation, up to 40,000 trees, each two crossed
// upright 4 x 4 quads standing on its foot point, all in one vertex array
// drawn with the tree shader. The terrain makes it by class name and plants
// its trees; adding trees only marks the array stale, and the next world step
// rebuilds it once. A tree beyond the limit is refused through the fatal path.
// The forest is culled with the ground: it is drawn while its bounds lie
// within the terrain's view window of the camera and inside the frustum, lit
// by the weather's daylight and fogged as the ground.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "O_Spawnable.h"

class tVertexArray;

class tVirginForest : public tForest {
  Q_CLASS(tVirginForest, tForest)
public:
  static constexpr int32_t MaxVegetations = 40000;

  // The parameter string is not read.
  void Init(const std::string& Params) override;
  void Done() override;
  void Render() override;
  void Update(float DeltaSeconds) override;
  void RenderReflection() override {}  // trees are not reflected in the water
  void SetPosition(const tVector3& Position) override {}
  void AddVegetation(float X, float Y, float Z) override;
  // Builds the vertex array of every tree planted and their bounds; none without trees.
  void RegenerateForest();
  // True when the trees' bounds lie within Window of Camera along x and y and inside the frustum.
  bool IsVisible(const tVector3& Camera, float Window);

  // The integer bounds of the trees; they always include the origin.
  int32_t MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
  tVertexArray* VA = nullptr;            // owned; nil without trees
  tShaderResource* Shader = nullptr;     // the resources manager's
  std::vector<tVector3> Vegetations;     // the foot points, in planting order
  tBoundingBox TreeBounds = {};          // of every quad of the vertex array
  bool PendingRegeneration = false;
};
