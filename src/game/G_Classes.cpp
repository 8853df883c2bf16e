#include "G_Classes.h"

#include "A_Announcer.h"
#include "O_Linker.h"
#include "Q_HeightMap.h"
#include "T_MipTerrain.h"

// The game's table in its order; the comment gives each class its place, and
// the places of classes still to come are left out.
void RegisterGameClasses(tLinker& Linker) {
  Linker.AddClass(tAnnouncer::StaticClass(CT_SpawnableConstructor));  // 5
  Linker.AddClass(tMipTerrain::StaticClass(CT_SpawnableConstructor));  // 11
  Linker.AddClass(tHeightMapResource::StaticClass());                 // 12
}
