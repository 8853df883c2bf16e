// tOGLShaderResource: the surface shader the render device makes, a read
// script (tShaderSetup) that turns its fields into OpenGL state before each
// draw. SetState sets everything; UpdateState(Prev) sets only what differs
// from Prev, the shader applied just before. Texture-coordinate animations,
// attached texture matrices and the vertex rotation are pushed on their
// matrix stacks, each inside its own bracket; RestoreMatrices, called once
// after each draw, pops them. The matrix mode is left as it was found.
#pragma once

#include <cstdint>

#include "S_ShaderSetup.h"

class tOGLShaderResource : public tShaderSetup {
  Q_CLASS(tOGLShaderResource, tShaderSetup)
public:
  void SetState() override;
  void UpdateState(tShaderResource* Prev) override;
  void RestoreMatrices() override;
  void AttachTextureMatrix(int32_t Unit, tMatrix4* Matrix) override;

  // The units whose texture matrix the last application pushed.
  bool TextureMatrixChanged[MaxTextureUnits] = {};
  // The last application pushed the model-view matrix for the rotation.
  bool VertexRotated = false;

private:
  // Both applications: Prev is nil for SetState, which sets everything.
  void Apply(const tOGLShaderResource* Prev);
  void SetupVertexAnimation();
  void SetupTextureAnimation(int32_t Unit);
  void SetupTextureUnit(int32_t Unit);
  void SetupCombiners(int32_t Unit);
  void SetupBlending(const tOGLShaderResource* Prev);
  void SetupDepthTest();
  void SetupDepthWrites();
  void SetupColorWrites();
  void SetupPointSprite();
  void SetupOcclusionTest();
  // The texture the unit shows now, or nil.
  tTextureResource* ShownTexture(int32_t Unit) const;
  // The unit's matrix changes with an attached matrix or a moving animation.
  bool MovesTextureMatrix(int32_t Unit) const;
};
