// tNullWorld: the engine's world until a level replaces it, made by class
// name when the engine is first asked for its world. It draws nothing; each
// step it updates its effects and disposes those that ask to be killed, so
// that an effect made before any level (a button's click sound) ends and
// frees what it holds. Its water line is the plane z = 7 and its time stands
// at 1 second.
#pragma once

#include "O_World.h"

class tNullWorld : public tWorld {
  Q_CLASS(tNullWorld, tWorld)
public:
  void Init() override;
  void Tick(float DeltaSeconds) override;
  void RenderFrame() override {}
  tPlane GetWaterlinePlane() override { return WaterLine; }
  float GetWorldTime() override { return 1.0f; }

  tPlane WaterLine = {};
};
