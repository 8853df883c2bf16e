// A render device for tests that draws nothing: every operation does nothing
// or answers zero (it holds textures of any size), and the factories (it has no resources to make) end as a
// call of an abstract operation. Test devices derive from it and override
// what they record. It adds no class of its own to the object model: a
// device deriving from it names tRenderDevice as its parent.
#pragma once

#include <cstdint>
#include <string>

#include "O_RenderDevice.h"
#include "Q_Exceptions.h"

class tStandInRenderDevice : public tRenderDevice {
public:
  bool CreateRenderingContext(tViewport*) override { return true; }
  void DestroyRenderingContext() override {}
  void SetFOV(float) override {}
  float GetFOV() override { return 0.0f; }
  tMeshResource* CreateMesh() override { AbstractError(); }
  tShaderResource* CreateShader() override { AbstractError(); }
  tTextureResource* CreateTexture(tTextureType) override { AbstractError(); }
  tTextureSizeLimit TextureSizeLimit(tTextureType) override { return {INT32_MAX, "none"}; }
  tFont* CreateFont(const std::string&) override { AbstractError(); }
  uint32_t GetDefaultFontID() override { return 0; }
  tLightSource* CreateLightSource() override { AbstractError(); }
  void DeleteLightSource(tLightSource*) override {}
  void DeleteFont(tFont*) override {}
  tShaderProgram* CreateShaderProgram() override { AbstractError(); }
  void SetProjection(tProjection) override {}
  void SetViewport(int32_t, int32_t, int32_t, int32_t) override {}
  void SetFogColor(const tVector4&) override {}
  tVector4 GetFogColor() override { return {0, 0, 0, 0}; }
  void EndFrame() override {}
  void ForceFixedPipeline() override {}
  void CheckError() override {}
  void SetRenderState(tShaderResource*) override {}
  void AddBuffer(tVertexArray*, tShaderResource*) override {}
  void AddTextString(float, float, const std::string&, const tVector4*) override {}
  void AddTextStringZ(float, float, const std::string&, const tVector4*) override {}
  void AddTextStringZFont(float, float, const std::string&, const tVector4*, uint32_t) override {}
  void BeginTransform(tTransformType, const tMatrix4*) override {}
  void EndTransform(tTransformType) override {}
  void EnableClipPlane(int32_t, const double*) override {}
  void DisableClipPlane(int32_t) override {}
  tVector3 ProjectPoint(const tVector3& P) override { return P; }
  tMatrix4 ProjectTexture() override { return Identity_Matrix4; }
  tCullFrustum CullBoxAgainstFrustum(const tBoundingBox&) override { return INSIDE_FRUSTUM; }
  tCullFrustum CullSphereAgainstFrustum(const tBoundingSphere&) override { return INSIDE_FRUSTUM; }
  intptr_t GetPrimaryRenderingContext() override { return 0; }
  tQueryFeedbackContext* AllocateOcclusionQueryFC() override { AbstractError(); }
};
