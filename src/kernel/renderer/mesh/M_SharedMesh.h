// tSharedMesh: a mesh that draws another mesh's sub-meshes, made by Share for
// a user that only draws, so that every actor showing one mesh uses one copy
// of its vertices. It holds no geometry: drawing, the size and a replica are
// the source's. It cannot be changed (a sub-mesh added or a resize would
// change what every other user draws), and its disposal leaves the source
// alone, since the source (a mesh the resources manager keeps) may be gone by
// then.
#pragma once

#include <string>

#include "O_Mesh.h"

class tSharedMesh : public tMeshResource {
  Q_CLASS(tSharedMesh, tMeshResource)
public:
  // A copy of the source that the caller may change and disposes.
  tMeshResource* Replicate() override { return Source->Replicate(); }
  tMeshResource* Share() override { return Source->Share(); }
  float ResizedDimension() override { return Source->ResizedDimension(); }
  void RenderSubMeshes() override { Source->RenderSubMeshes(); }
  // Both end the program: "A shared mesh cannot be changed: " and the file name.
  void AddSubMesh(tSubMesh* SubMesh) override;
  void Resize(float NewSize) override;

  tMeshResource* Source = nullptr;  // not owned
};
