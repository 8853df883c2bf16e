/*
 * Stops with a fatal message when somebody tries to add to or resize a borrowed mesh.
 */
#include "M_SharedMesh.h"

#include "Globals.h"
#include "O_OutputDevice.h"

Q_DEFINE_CLASS(tSharedMesh, tMeshResource)

void tSharedMesh::AddSubMesh(tSubMesh*) { Logger->Fatal("A shared mesh cannot be changed: " + GetFileName()); }

void tSharedMesh::Resize(float) { Logger->Fatal("A shared mesh cannot be changed: " + GetFileName()); }
