/*
 * Carries a mesh through an actor's life: Init reads the position, Spawned fetches the mesh,
 * Render draws it and Done gives it up. Render relies on Spawned having run, since Init leaves
 * SceneNode null.
 */
#include "G_MeshActor.h"

#include "Globals.h"
#include "O_Mesh.h"
#include "O_OutputDevice.h"
#include "O_ResourcesManager.h"
#include "Utils.h"

Q_DEFINE_CLASS(tMeshActor, tActor)

void tMeshActor::Init(const std::string& Params) {
  tProcScope Trail("tMeshActor.Init()");
  tActor::Init(Params);
  SceneNode = nullptr;
  // No parameters put the actor at the origin.
  float P[3];
  ReadClassNumbers(ClassName(), Params, P, 3, "a position: three numbers X Y Z, in quotes (\"40 100 50\")", true);
  // Virtual, so the subclass decides whether the position is stored or dropped.
  SetPosition({P[0], P[1], P[2]});
}

void tMeshActor::Spawned() {
  SceneNode = static_cast<tMeshResource*>(Resources->LoadSharedMesh(MeshFileName, static_cast<float>(MeshSize)));
  Logger->Guard(SceneNode != nullptr, "SceneNode=Nil");
  tActor::Spawned();
}

void tMeshActor::Render() {
  tProcScope Trail("tMeshActor.Render()");
  SceneNode->RenderSubMeshes();
}

void tMeshActor::Done() {
  tProcScope Trail("tMeshActor.Done()");
  // Null when the actor ends before Spawned ran.
  if (SceneNode) DisposeObject(SceneNode);
  tActor::Done();
}
