// tShaderResource: a surface shader, the GL state a piece of geometry is
// drawn with: up to four texture units, blending, projection, depth and
// colour writes, a vertex animation, point sprites, an optional occlusion
// query and an optional GPU program. Made by the render device, loaded
// through the loader family "tShaderLoader", kept by the resources manager.
// Its defaults and the ownership of its feedback context and program belong
// to the shader classes that read its file. tShaderProgram is a GPU program
// (vertex and fragment shader), a plain class.
#pragma once

#include <cstdint>
#include <string>

#include "O_Parametrizable.h"
#include "O_PlainObject.h"
#include "O_Resource.h"
#include "Q_Types.h"
#include "R_Types.h"

class tFeedbackContext;

// The program's four free slots, its vec4 uniforms local0 to local3, named by
// what the engine's drawers keep in them (SetLocalParam).
enum tLocalSlot : int32_t {
  LOCAL_FOG = 0,       // the fog's distances: x where it begins, y where it is complete
  LOCAL_SUN = 1,       // the sun's direction, the daylight in w
  LOCAL_RAYLEIGH = 2,  // the atmosphere's Rayleigh coefficients
  LOCAL_MIE = 3        // the atmosphere's Mie coefficients
};

class tShaderProgram : public tPlainObject {
public:
  virtual void Init() {}
  virtual void LoadVertexShaderFromFile(const std::string& FileName) = 0;
  virtual void LoadFragmentShaderFromFile(const std::string& FileName) = 0;
  virtual void Compile() = 0;
  virtual void UseProgram() = 0;
  virtual void SetupProgramsParams() = 0;
  virtual void SetDeltaTex(const tVector4& V) = 0;
  // Index: a tLocalSlot.
  virtual void SetLocalParam(int32_t Index, const tVector4& V) = 0;
  // The per-vertex binormals and tangents of the geometry drawn next.
  virtual void SetBinormals(const void* P) = 0;
  virtual void SetTangents(const void* P) = 0;
};

class tShaderResource : public tResource {
  Q_CLASS(tShaderResource, tResource)
public:
  std::string GetLoaderName() override { return "tShaderLoader"; }
  // engine.ini [ResourcesCache] ShadersCachingDir.
  std::string GetCachingDir() override;

  // Applies the whole state.
  virtual void SetState() = 0;
  // Applies what differs from Prev, the shader applied before (nil: none).
  virtual void UpdateState(tShaderResource* Prev) = 0;
  virtual void RestoreMatrices() = 0;
  // Matrix stays the caller's; nil detaches.
  virtual void AttachTextureMatrix(int32_t Unit, tMatrix4* Matrix) = 0;
  // The shader owns Context from now on; a context it held before is
  // disposed, so its users keep no pointer to the one they handed over.
  void SetFeedbackContext(tFeedbackContext* Context);

  int32_t TexturesUsed = 0;  // number of texture units described, -1 for none
  tShaderTextureRec Texture[4] = {};
  tBlending Blending = {};
  tProjection Projection = QPR_ORTHOGRAPHIC;
  bool DepthTest = false;
  bool DepthWrites = false;
  bool ColorWrites = false;
  bool OcclusionTest = false;
  tVertexAnimation Animation = VA_NONE;
  tVertexAnimationParams AnimationParams = {};
  tPointSprite PointSprite = {};
  tFeedbackContext* FeedbackContext = nullptr;  // the user's occlusion query; owned
  tShaderProgram* ShaderProgram = nullptr;      // nil for the fixed pipeline; owned
};

// The family of surface-shader file loaders.
class tShaderLoader : public tParametrizableLoader {
  Q_CLASS(tShaderLoader, tParametrizableLoader)
};
