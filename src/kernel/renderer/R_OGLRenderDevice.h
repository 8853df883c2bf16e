// tOGLRenderDevice: the engine's OpenGL render device. Made by class name
// from engine.ini ([Core] RenderDevice) once the viewport's window exists; the
// viewport then attaches it, which builds the rendering context and all that
// lives in it (the OS rendering layer, the primary target, the capability
// record, the frame state, the default font, the screenshot device) and draws
// one warm-up frame. Between BeginFrame and EndFrame it draws vertex arrays,
// queued and immediate texts, transforms, stencil masks and clip planes, and
// counts what it drew for the statistics overlay.
//
// A change of display mode keeps the viewport's window and so the GL
// context: every GL object made before it (meshes, vertex-array buffers,
// textures, font lists) still draws, and the viewport hands the device its
// new size (SetViewport, SetFOV). Only a viewport closed and opened again
// detaches the device (DestroyRenderingContext) and attaches it anew.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "O_Registrations.h"
#include "O_RenderDevice.h"
#include "R_GlyphAtlas.h"

class tFrame;
class tFrustumCuller;
class tOpenGLExtensions;
class tOSRenderingLayer;
class tRenderingTarget;
class tScreenCaptureDevice;
class tViewport;

class tOGLRenderDevice : public tRenderDevice {
  Q_CLASS(tOGLRenderDevice, tRenderDevice)
public:
  static constexpr int32_t MaxLights = 100;
  static constexpr int32_t FontGlyphs = 96;  // character codes 32 .. 127
  static constexpr float NearPlane = 0.4f;
  static constexpr float FarPlane = 200000.0f;

  // Resolves GL and GLU, makes the frustum culler, binds "WireFrame" and "ShowStats".
  void Init() override;
  void Done() override;

  bool CreateRenderingContext(tViewport* TargetViewport) override;
  void DestroyRenderingContext() override;
  void SetFOV(float FOV) override;
  float GetFOV() override { return CurrentFOV; }
  tMeshResource* CreateMesh() override;
  tShaderResource* CreateShader() override;
  tTextureResource* CreateTexture(tTextureType Type) override;
  tTextureSizeLimit TextureSizeLimit(tTextureType Type) override;
  tFont* CreateFont(const std::string& FontParams) override;
  uint32_t GetDefaultFontID() override;
  tLightSource* CreateLightSource() override;
  void DeleteLightSource(tLightSource* Light) override;
  void DeleteFont(tFont* Font) override;
  tShaderProgram* CreateShaderProgram() override;
  void SetProjection(tProjection Proj) override;
  void SetViewport(int32_t X, int32_t Y, int32_t X1, int32_t Y1) override;
  void SetFogColor(const tVector4& Color) override;
  tVector4 GetFogColor() override;
  void BeginFrame(tRenderTarget Target) override;
  void EndFrame() override;
  void ForceFixedPipeline() override;
  void CheckError() override;
  void SetRenderState(tShaderResource* Shader) override;
  void AddBuffer(tVertexArray* Geometry, tShaderResource* Shader) override;
  void AddTintedBuffer(tVertexArray* Geometry, tShaderResource* Shader, const tVector4& Color) override;
  void AddTextString(float X, float Y, const std::string& S, const tVector4* C) override;
  void AddTextStringZ(float X, float Y, const std::string& S, const tVector4* C) override;
  void AddTextStringZFont(float X, float Y, const std::string& S, const tVector4* C, uint32_t FontID) override;
  void BeginTransform(tTransformType TType, const tMatrix4* Matrix) override;
  void EndTransform(tTransformType TType) override;
  void EnableClipPlane(int32_t PlaneID, const double* Plane) override;
  void DisableClipPlane(int32_t PlaneID) override;
  tVector3 ProjectPoint(const tVector3& P) override;
  tMatrix4 ProjectTexture() override;
  tCullFrustum CullBoxAgainstFrustum(const tBoundingBox& Box) override;
  tCullFrustum CullSphereAgainstFrustum(const tBoundingSphere& Sphere) override;
  intptr_t GetPrimaryRenderingContext() override;
  tQueryFeedbackContext* AllocateOcclusionQueryFC() override;

  // Adds VC vertices of a GL primitive to the frame's counters.
  void UpdateStatistics(uint32_t Primitive, int32_t VC);

  float CurrentFOV = 0.0f;
  tFrame* DefaultFrame = nullptr;
  tRenderingTarget* DefaultRenderingTarget = nullptr;
  tOSRenderingLayer* ORL = nullptr;
  tViewport* Viewport = nullptr;
  tFrustumCuller* Frustum = nullptr;
  std::array<tLightSource*, MaxLights> Lights{};  // entries 0 .. ActiveLights - 1 are used
  int32_t ActiveLights = 0;
  bool WireFrame = false;
  bool ShowStats = true;
  tScreenCaptureDevice* ScreenShot = nullptr;
  tShaderResource* EmptyShader = nullptr;  // belongs to the resources manager
  tMatrix4 CurrentPerspective = Identity_Matrix4;
  tMatrix4 CurrentOrtho = Identity_Matrix4;
  int32_t MaskValue = 0;
  tOpenGLExtensions* OpenGLExt = nullptr;
  tFont* DefaultFont = nullptr;

private:
  // Empty-shader state and the 2D projection in which texts are drawn.
  void BeginTextDrawing();
  // Queues at most 256 characters of S into its font's atlas; the atlas, or
  // nil for a font the device did not make (or has deleted), which has no
  // glyphs to draw.
  tGlyphAtlas* QueueText(const std::string& S, float X, float Y, const tVector4& Color, uint32_t FontID);
  tRegistrations Registrations;  // "WireFrame" and "ShowStats"
  std::map<uint32_t, tGlyphAtlas> Atlases;  // of each font made by CreateFont, by its ID
  std::array<std::string, 3> StatsLines;    // the overlay's texts, rewritten in place every frame
};
