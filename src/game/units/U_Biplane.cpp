/*
 * Picks the mesh file and its size before the inherited Init runs.
 */
#include "U_Biplane.h"

Q_DEFINE_CLASS(tBiplane, tAirplaneActor)

void tBiplane::Init(const std::string& Params) {
  SceneNode = nullptr;
  MeshFileName = "plane3\\plane_normals.ase";
  MeshSize = 3;
  tAirplaneActor::Init(Params);
}
