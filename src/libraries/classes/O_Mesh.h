// tMeshResource: a model made of sub-meshes, made by the render device and
// loaded through the loader family "tMeshLoader". The resources manager keeps
// one mesh per file name and size and hands out replicas, which belong to
// the caller, or shared meshes, which draw the kept mesh's own data and
// belong to the caller too. tSubMesh is one drawable part: a vertex array
// (its own) drawn with a surface shader (the resources manager's) at a
// translation.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "O_List.h"
#include "O_Parametrizable.h"
#include "O_Renderable.h"
#include "O_Resource.h"
#include "Q_Types.h"

class tShaderResource;
class tVertexArray;

class tSubMesh : public tRenderable {
  Q_CLASS(tSubMesh, tRenderable)
public:
  // No geometry, no shader, no translation.
  void Init() override;
  // Disposes the geometry; the shader is the resources manager's.
  void Done() override;
  // Translation := V, and the fourth row of TranslationMat with it.
  void SetTranslationVec(const tVector3& V);
  // The sub-mesh owns VA from now on; an array set before is left to whoever set it.
  void SetGeometryPool(tVertexArray* VA);
  // Draws the geometry with the shader, moved by the translation.
  void Render() override;
  // A copy with its own copy of the geometry and the same shader; the caller disposes it.
  tSubMesh* Replicate() override;
  // The object header, the shader's file name in a 256-byte counted block,
  // the translation, its matrix and the vertex-array stream.
  void SaveToStream(tStream& Stream) override;
  // Reads what SaveToStream wrote into a sub-mesh fresh from Init; the
  // geometry comes from the device's vertex-array manager, the shader from
  // the resources manager.
  void LoadFromStream(tIStream& Stream) override;
  // LoadFromStream for a cache being read (Cache.CacheStream): a short or
  // damaged stream, one of another vertex-array class, or fields the writer
  // cannot produce (a shader name that is no shader file, a translation
  // matrix that is not the translation's) refuse the cache.
  void LoadFromCache(tCacheable& Cache);

  tVertexArray* LocalGeometryPool = nullptr;  // owned
  tShaderResource* LocalShader = nullptr;     // not owned
  tVector3 Translation = {0, 0, 0};
  tMatrix4 TranslationMat = Identity_Matrix4;  // the identity with Translation in row 4

  // The bytes of the shader's name block.
  static constexpr int32_t ShaderNameBlockSize = 256;

private:
  // Reads the fields after the header with Read; Check sees the shader's
  // name block and the translation before anything else is made, then
  // LoadArray fills the new vertex array.
  void LoadBody(const std::function<void(void*, int32_t)>& Read, const std::function<void(tVertexArray*)>& LoadArray,
                const std::function<void(const uint8_t*)>& Check);
};

// The sub-meshes of a mesh, 1-based.
class tSubMeshesList : public tTypedList<tSubMesh> {
public:
  // The sub-mesh at Index; nil outside the list.
  virtual tSubMesh* GetSubMesh(int32_t Index) const;
};

class tMeshResource : public tResource {
  Q_CLASS(tMeshResource, tResource)
public:
  std::string GetLoaderName() override { return "tMeshLoader"; }
  // engine.ini [ResourcesCache] MeshesCachingDir.
  std::string GetCachingDir() override;

  // A copy whose sub-meshes have their own vertex arrays and share the shaders; the caller disposes it.
  tMeshResource* Replicate() override = 0;
  // A new mesh that draws this one's sub-meshes and holds no geometry of its
  // own, for a user that only draws; it cannot be changed (Replicate gives a
  // copy that can). The caller disposes it; it must not be drawn after this
  // mesh is gone.
  virtual tMeshResource* Share() = 0;
  // The size the mesh was last resized to.
  virtual float ResizedDimension() = 0;
  // Draws the mesh under the current transformation, unless the whole of it
  // lies outside the view.
  virtual void RenderSubMeshes() = 0;
  // The mesh owns SubMesh from now on.
  virtual void AddSubMesh(tSubMesh* SubMesh) = 0;
  virtual void Resize(float NewSize) = 0;
};

// The family of mesh file loaders; none of them writes files.
class tMeshLoader : public tLoader {
  Q_CLASS(tMeshLoader, tLoader)
};
