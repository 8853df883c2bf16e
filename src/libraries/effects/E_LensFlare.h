// tLensFlare: the glare of a bright light (the sun). A 400-pixel glow on the
// light's screen point, turning as the light moves across the screen, and
// four sets of ghost discs in screen space along the line from the light
// through the screen centre, drawn over the whole frame and faded as one by
// the part of the light in sight (Sight). Made by class name with the light's
// position ("x y z"); the weather that made it moves it with UpdatePosition
// and tells it the sun's sight. The glow
// turns through a texture matrix of the flare's own that it attaches to the
// shared glow shader, and takes back in its Done.
#pragma once

#include <cstdint>
#include <string>

#include "O_Spawnable.h"

class tProxy;
class tVertexArray;

// One ghost: half the edge of its square in pixels, and its place on the
// axis (0 at the light, 1 at the screen centre).
struct tFlareSize {
  float Size;
  float Pos;
};

struct tFlare {
  tShaderResource* Shader;  // the resources manager's
  tVertexArray* VA;         // owned
  int32_t Min, Max, Qty;    // the size range and the number of ghosts
  tFlareSize Sizes[51];
};

class tLensFlare : public tEffect {
  Q_CLASS(tLensFlare, tEffect)
public:
  static constexpr int32_t FlareSets = 5;  // set 0 is the glow

  void Init(const std::string& Params) override;
  void Done() override;
  void Render() override;
  void UpdatePosition(const tVector3& Position) override { Attached3DPoint = Position; }

  // The ghost quad J of set I for a light at (SX, SY) on a screen of the
  // given size: its four corners, counter-clockwise from the lower left.
  void GhostCorners(int32_t I, int32_t J, float SX, float SY, float Width, float Height, tVector3 (&Corners)[4]) const;

  tFlare Flares[FlareSets] = {};
  tVector3 Attached3DPoint = {0, 0, 0};  // the light, in world units
  float Sight = 1;                       // the part of the light in sight, 0 to 1: the flare's brightness
  tMatrix4 GlowMatrix = Identity_Matrix4;  // attached to the glow shader's unit 0 while drawing
  tProxy* GlowShaderProxy = nullptr;       // owned; tells whether the glow shader still exists
};
