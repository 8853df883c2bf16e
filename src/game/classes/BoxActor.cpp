/*
 * Supplies the boulder's mesh file and size, then leaves reading and loading to the base class.
 */
#include "BoxActor.h"

#include "Globals.h"
#include "O_OutputDevice.h"

Q_DEFINE_CLASS(tBoxActor, tMeshActor)

void tBoxActor::Init(const std::string& Params) {
  tProcScope Trail("tBoxActor.Init(" + Params + ")");
  SceneNode = nullptr;
  MeshFileName = "box\\boulder_normals.ase";
  MeshSize = 5;
  tMeshActor::Init(Params);
}
