// tMeshActor: the base of every actor that shows one mesh. A subclass names
// the mesh file and its size before it runs this constructor; the actor takes
// a shared mesh when the world takes it (every actor of one mesh and size
// draws the resources manager's one copy of its vertices), draws it under the
// current transformation, which places it (a mesh outside the view is not
// drawn), and disposes the shared mesh with itself. Position handling is
// the subclass's (SetPosition stays abstract), so only subclasses are made.
#pragma once

#include <cstdint>
#include <string>

#include "O_Spawnable.h"

class tMeshResource;

class tMeshActor : public tActor {
  Q_CLASS(tMeshActor, tActor)
public:
  // Params: "x y z"; a missing coordinate is 0. The position goes to SetPosition.
  void Init(const std::string& Params) override;
  void Done() override;
  void Render() override;
  // Loads the mesh; a mesh that cannot be had ends the program ("SceneNode=Nil").
  void Spawned() override;
  void RenderReflection() override { Render(); }

  tMeshResource* SceneNode = nullptr;  // owned: the shared mesh the resources manager hands out
  int32_t MeshSize = 0;                // the size the mesh is scaled to
  std::string MeshFileName;
};
