// tOGLMeshResource: the render device's mesh. Its sub-meshes are kept in four
// lists, one per level of detail (level 1 is the one drawn); a loader fills
// the level chosen by the parameter "CURRENTLOD". The mesh is resized along
// x and centred by the resources manager, copied for each user by Replicate
// or shared with users that only draw (Share), and written to and read from the mesh cache ([ResourcesCache]
// MeshesCachingDir) in the layout of its stream:
//   object header, LastResizedDimension (float), then for each level 1 to 4
//   the count of its sub-meshes (int32) and their streams in list order,
// closed by the cache record (Q_CacheRecord).
#pragma once

#include <cstdint>
#include <string>

#include "O_Mesh.h"

class tOGLMeshResource : public tMeshResource {
  Q_CLASS(tOGLMeshResource, tMeshResource)
public:
  static constexpr int32_t LODCount = 4;

  void Init() override;
  // Disposes every sub-mesh of every level.
  void Done() override;
  void SaveToStream(tStream& Stream) override;
  // Reads a stream of SaveToStream into a mesh fresh from Init.
  void LoadFromStream(tIStream& Stream) override;
  // "CURRENTLOD": the level, 1 to 4, into which AddSubMesh puts sub-meshes.
  void AcceptParameter(const std::string& ParamName, const std::string& ParamValue) override;
  tCacheKind CacheKind() override { return {"MESH", 1}; }
  void CacheTo() override;
  // A cache that is short, damaged or written under another vertex-array
  // manager is refused (and the mesh rebuilt from its source) before the
  // mesh holds any of it.
  void CacheFrom() override;

  tMeshResource* Replicate() override;
  tMeshResource* Share() override;
  float ResizedDimension() override { return LastResizedDimension; }
  // Draws level 1; a purged mesh draws nothing in the call that brings it
  // back. A mesh whose bounding box lies wholly outside one side of the view
  // is not drawn.
  void RenderSubMeshes() override;
  void AddSubMesh(tSubMesh* SubMesh) override;
  // Scales level 1 so that its extent along x is NewSize, centres each
  // sub-mesh on its own translation and puts the first one at the origin.
  void Resize(float NewSize) override;
  // Moves every sub-mesh of level 1 by V.
  void Translate(const tVector3& V);

  // The sub-meshes of level LOD (1 to 4).
  tSubMeshesList& GetLOD(int32_t LOD);

  // The box round every vertex of level 1 at its sub-mesh's translation, in
  // the mesh's coordinates. It is measured when the mesh is first drawn after
  // its own operations changed level 1 (AddSubMesh, Resize, Translate,
  // loading); vertices written from outside are not seen.
  const tBoundingBox& Bounds();

  tSubMeshesList* FLODs[LODCount] = {};  // owned, with their sub-meshes
  int32_t FLOD = 1;
  float LastResizedDimension = 0.0f;

private:
  tBoundingBox Box = {};
  bool BoxMeasured = false;
};
