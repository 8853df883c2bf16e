#include "G_Classes.h"

#include "A_Announcer.h"
#include "BoxActor.h"
#include "FX_InfiniteOrbit.h"
#include "FX_OrbitCamera.h"
#include "G_MeshActor.h"
#include "G_Pickup.h"
#include "LostTheMatch.h"
#include "O_Linker.h"
#include "P_Credits.h"
#include "Q_HeightMap.h"

// The game's table in its order; the comment gives each class its place, and
// the places of classes still to come are left out.
void RegisterGameClasses(tLinker& Linker) {
  Linker.AddClass(tPickup::StaticClass(CT_SpawnableConstructor));                 // 1
  Linker.AddClass(tCreditsPickup::StaticClass(CT_SpawnableConstructor));          // 2
  Linker.AddClass(tMeshActor::StaticClass(CT_SpawnableConstructor));              // 3
  Linker.AddClass(tAnnouncer::StaticClass(CT_SpawnableConstructor));              // 5
  Linker.AddClass(tLostTheMatchAnnouncer::StaticClass(CT_SpawnableConstructor));  // 6
  Linker.AddClass(tHeightMapResource::StaticClass());                             // 12
  Linker.AddClass(tFXOrbitCamera::StaticClass(CT_SpawnableConstructor));          // 21
  Linker.AddClass(tFXInfiniteOrbit::StaticClass(CT_SpawnableConstructor));        // 22
  Linker.AddClass(tBoxActor::StaticClass(CT_SpawnableConstructor));               // 23
}
