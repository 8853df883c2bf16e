// tRenderDevice: the renderer as the rest of the engine sees it, reached as
// Engine->Renderer. The engine attaches it to the viewport (which makes the
// rendering context) and brackets every frame with BeginFrame / EndFrame;
// between them drawing code hands it vertex arrays with their shaders, texts
// and transforms. It makes the renderer's resources (meshes, shaders,
// textures, fonts, light sources, programs, occlusion queries), which belong
// to the caller, and owns its vertex-array manager and geometry server.
#pragma once

#include <cstdint>
#include <string>

#include "O_Object.h"
#include "Q_Types.h"
#include "R_Types.h"

class tFont;
class tGeometryServer;
class tLightSource;
class tMeshResource;
class tQueryFeedbackContext;
class tShaderProgram;
class tShaderResource;
class tTextureResource;
class tVertexArray;
class tVertexArrayManager;
class tViewport;

class tRenderDevice : public tQObject {
  Q_CLASS(tRenderDevice, tQObject)
public:
  // No context, zero counters, the identity as projection, no manager or server yet.
  void Init() override;
  // Destroys the rendering context first: the device's own Done has run by then.
  void Done() override;

  // Makes the context of TargetViewport's window.
  virtual bool CreateRenderingContext(tViewport* TargetViewport) = 0;
  virtual void DestroyRenderingContext() = 0;
  virtual void SetFOV(float FOV) = 0;
  virtual float GetFOV() = 0;
  virtual tMeshResource* CreateMesh() = 0;
  virtual tShaderResource* CreateShader() = 0;
  virtual tTextureResource* CreateTexture(tTextureType Type) = 0;
  // How large a texture of Type the display holds: the image loaders refuse a
  // larger one before they decode it.
  virtual tTextureSizeLimit TextureSizeLimit(tTextureType Type) = 0;
  virtual tFont* CreateFont(const std::string& FontParams) = 0;
  virtual uint32_t GetDefaultFontID() = 0;
  virtual tLightSource* CreateLightSource() = 0;
  virtual void DeleteLightSource(tLightSource* Light) = 0;
  virtual void DeleteFont(tFont* Font) = 0;
  virtual tShaderProgram* CreateShaderProgram() = 0;
  virtual void SetProjection(tProjection Proj) = 0;
  // X1 and Y1 are the width and height, not a corner.
  virtual void SetViewport(int32_t X, int32_t Y, int32_t X1, int32_t Y1) = 0;
  virtual void SetFogColor(const tVector4& Color) = 0;
  virtual tVector4 GetFogColor() = 0;
  // Starts the frame's statistics at zero.
  virtual void BeginFrame(tRenderTarget Target);
  virtual void EndFrame() = 0;
  virtual void ForceFixedPipeline() = 0;
  virtual void CheckError() = 0;
  virtual void SetRenderState(tShaderResource* Shader) = 0;
  // Draws Geometry with Shader: the shader's state, the array, the shader's matrices back.
  virtual void AddBuffer(tVertexArray* Geometry, tShaderResource* Shader) = 0;
  // AddBuffer with the primary colour Color (0 .. 1 each), which the
  // shader's texture combiner mixes in; the colour is white again after it.
  // A device without colours draws the buffer plain.
  virtual void AddTintedBuffer(tVertexArray* Geometry, tShaderResource* Shader, const tVector4& Color) {
    AddBuffer(Geometry, Shader);
  }
  // Queue a text drawn when the frame ends; (X, Y) in pixels from the top
  // left, C the colour (nil: the default).
  virtual void AddTextString(float X, float Y, const std::string& S, const tVector4* C) = 0;
  virtual void AddTextStringZ(float X, float Y, const std::string& S, const tVector4* C) = 0;
  virtual void AddTextStringZFont(float X, float Y, const std::string& S, const tVector4* C, uint32_t FontID) = 0;
  virtual void BeginTransform(tTransformType TType, const tMatrix4* Matrix) = 0;
  virtual void EndTransform(tTransformType TType) = 0;
  // Plane: the four coefficients of the plane equation.
  virtual void EnableClipPlane(int32_t PlaneID, const double* Plane) = 0;
  virtual void DisableClipPlane(int32_t PlaneID) = 0;
  virtual tVector3 ProjectPoint(const tVector3& P) = 0;
  virtual tMatrix4 ProjectTexture() = 0;
  virtual tCullFrustum CullBoxAgainstFrustum(const tBoundingBox& Box) = 0;
  virtual tCullFrustum CullSphereAgainstFrustum(const tBoundingSphere& Sphere) = 0;
  // The handle of the window's own rendering context (a pointer on this platform).
  virtual intptr_t GetPrimaryRenderingContext() = 0;
  virtual tQueryFeedbackContext* AllocateOcclusionQueryFC() = 0;

  int64_t VerticesRendered() const { return R_Vertices; }
  int64_t TrianglesRendered() const { return R_Triangles; }

  bool ContextExist = false;
  tMatrix4 MProjection_Matrix = Identity_Matrix4;  // the projection last selected
  int64_t R_Vertices = 0;                          // drawn since the last BeginFrame
  int64_t R_Triangles = 0;
  int64_t FramesPresented = 0;  // counted by EndFrame as each frame is shown
  tVertexArrayManager* VertexArrayManager = nullptr;
  tGeometryServer* GeometryServer = nullptr;
};
