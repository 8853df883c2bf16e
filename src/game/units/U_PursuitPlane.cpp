/*
 * Chooses its own mesh and size, then runs the inherited Init.
 */
#include "U_PursuitPlane.h"

Q_DEFINE_CLASS(tPursuitPlane, tAirplaneActor)

void tPursuitPlane::Init(const std::string& Params) {
  SceneNode = nullptr;
  MeshFileName = "plane4\\craft.ase";
  MeshSize = 3;
  tAirplaneActor::Init(Params);
}
