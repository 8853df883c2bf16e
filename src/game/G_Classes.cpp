/*
 * Fills the linker's table with the game's classes, one AddClass call for each, handing over what
 * the class's own StaticClass returns. The calls run in a fixed sequence, and the number beside a
 * call is the place that sequence gives its class. Once they are in the table, game code can ask
 * the linker for a class by its name as text, as the lost-match countdown does for its sounds.
 */
#include "G_Classes.h"

#include "A_Announcer.h"
#include "A_MusicSwitch.h"
#include "BoxActor.h"
#include "FX_InfiniteOrbit.h"
#include "FX_OrbitCamera.h"
#include "G_Aircraft.h"
#include "G_MeshActor.h"
#include "G_Particle.h"
#include "G_Pickup.h"
#include "G_Weapon.h"
#include "I_3DModel.h"
#include "I_About.h"
#include "LostTheMatch.h"
#include "O_Linker.h"
#include "P_Credits.h"
#include "P_Plasma.h"
#include "P_RailShaft.h"
#include "P_Shell.h"
#include "Q_HeightMap.h"
#include "T_MipTerrain.h"
#include "U_Biplane.h"
#include "U_PursuitPlane.h"
#include "W_PlasmaGun.h"
#include "W_PulseGun.h"
#include "W_RailGun.h"

// The game's table in its order; the comment gives each class its place, and
// the places of classes still to come are left out.
void RegisterGameClasses(tLinker& Linker) {
  // A call inserted or moved here shifts the place of the classes after it, so a new class belongs
  // at the end.
  Linker.AddClass(tPickup::StaticClass(CT_SpawnableConstructor));                 // 1
  Linker.AddClass(tCreditsPickup::StaticClass(CT_SpawnableConstructor));          // 2
  Linker.AddClass(tMeshActor::StaticClass(CT_SpawnableConstructor));              // 3
  // Registered although only its subclasses at 7 and 8 are meant to be spawned.
  Linker.AddClass(tAirplaneActor::StaticClass(CT_SpawnableConstructor));          // 4
  // The countdown asks for this class by the string "tAnnouncer", so the compiler would not notice
  // if this line went away.
  Linker.AddClass(tAnnouncer::StaticClass(CT_SpawnableConstructor));              // 5
  Linker.AddClass(tLostTheMatchAnnouncer::StaticClass(CT_SpawnableConstructor));  // 6
  Linker.AddClass(tPursuitPlane::StaticClass(CT_SpawnableConstructor));           // 7
  Linker.AddClass(tBiplane::StaticClass(CT_SpawnableConstructor));                // 8
  Linker.AddClass(tGUIAboutBox::StaticClass(CT_SpawnableConstructor));            // 9
  Linker.AddClass(tGUI3DModel::StaticClass(CT_SpawnableConstructor));             // 10
  Linker.AddClass(tMipTerrain::StaticClass(CT_SpawnableConstructor));             // 11
  // The one entry added without CT_SpawnableConstructor: it is a resource, so StaticClass runs
  // with its default argument.
  Linker.AddClass(tHeightMapResource::StaticClass());                             // 12
  Linker.AddClass(tParticleProjectile::StaticClass(CT_SpawnableConstructor));     // 13
  Linker.AddClass(tShellProjectile::StaticClass(CT_SpawnableConstructor));        // 14
  Linker.AddClass(tPlasmaProjectile::StaticClass(CT_SpawnableConstructor));       // 15
  Linker.AddClass(tRailShaft::StaticClass(CT_SpawnableConstructor));              // 16
  Linker.AddClass(tWeapon::StaticClass(CT_SpawnableConstructor));                 // 17
  Linker.AddClass(tPulseGun::StaticClass(CT_SpawnableConstructor));               // 18
  Linker.AddClass(tPlasmaGun::StaticClass(CT_SpawnableConstructor));              // 19
  Linker.AddClass(tRailGun::StaticClass(CT_SpawnableConstructor));                // 20
  Linker.AddClass(tFXOrbitCamera::StaticClass(CT_SpawnableConstructor));          // 21
  Linker.AddClass(tFXInfiniteOrbit::StaticClass(CT_SpawnableConstructor));        // 22
  Linker.AddClass(tBoxActor::StaticClass(CT_SpawnableConstructor));               // 23
  Linker.AddClass(tMusicSwitch::StaticClass(CT_SpawnableConstructor));            // 24
}
