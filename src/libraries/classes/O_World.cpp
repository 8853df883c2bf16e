#include "O_World.h"

#include "Globals.h"
#include "O_Camera.h"
#include "O_Engine.h"
#include "O_Linker.h"
#include "O_OutputDevice.h"

Q_DEFINE_CLASS_WITH(tWorld, tSubSystem, [](tClassInfo& I) { Q_PUBLISH(I, tWorld, PreDone); })

void tWorld::Init() {
  tProcScope Trail("tWorld.Init()");
  tSubSystem::Init(SUBSYS_AUTOREGISTER);
  // The lists come first, so that nothing made below meets a list not yet set up.
  Actors.Init();
  Effects.Init();
  KillList.Init();
  Engine->SetWorld(this);
  // Both install themselves in this world while they are made (SetAtmosphere,
  // SetCamera); the atmosphere's result is the object already installed.
  Atmosphere = Linker->InstantiateAs<tAtmosphere>("tNullAtmosphere", "");
  Linker->InstantiateAs<tCamera>("tNullCamera", "");
  Terrain = nullptr;
}

void tWorld::Done() {
  tProcScope Trail("tWorld.Done()");
  if (Camera) DisposeObject(Camera);
  if (Atmosphere) DisposeObject(Atmosphere);
  ResetWorld();
  KillList.Done();
  Effects.Done();
  Actors.Done();
  tSubSystem::Done();
  // A world disposed by anyone but the engine leaves no reference behind.
  if (Engine && Engine->World == this) Engine->World = nullptr;
}

void tWorld::ResetWorld() {
  tProcScope Trail("tWorld.ResetWorld()");
  // The kill list and the terrain refer to objects disposed here.
  KillList.RemoveAllItems();
  Terrain = nullptr;
  Actors.DeallocateAllItems();
  Effects.DeallocateAllItems();
}

void tWorld::Spawn(tSpawnable* SomethingSpawnable) {
  tProcScope Trail("tWorld.Spawn()");
  SomethingSpawnable->Spawned();
}

void tWorld::AddActor(tActor* Actor) {
  Actors.AddFirstItem(Actor->AllocateListItem());
  // The last terrain added serves the world; a terrain before it stays an actor.
  if (Actor->DynamicCast("tTerrain")) Terrain = static_cast<tTerrain*>(Actor);
}

void tWorld::AddEffect(tEffect* Effect) { Effects.AddFirstItem(Effect->AllocateListItem()); }

void tWorld::SetAtmosphere(tAtmosphere* NewAtmosphere) {
  if (NewAtmosphere == Atmosphere) return;
  if (Atmosphere) DisposeObject(Atmosphere);
  Atmosphere = NewAtmosphere;
}

void tWorld::SetCamera(tCamera* NewCamera) {
  if (NewCamera == Camera) return;
  if (Camera) DisposeObject(Camera);
  Camera = NewCamera;
}

tTerrain* tWorld::GetTerrainForPoint(const tVector3& Point) {
  Logger->Guard(Terrain, "GetTerrainForPoint(): Level doesn't contain any Terrain objects");
  return Terrain;
}

tVector2 tWorld::GetFogRange() {
  return Terrain ? Terrain->GetFogRange() : tTerrain::FogRange(tTerrain::ViewWindow(tTerrain::DefaultMapSize));
}

void tWorld::PreDone() {
  ResetWorld();
  SetCamera(nullptr);
}

void tWorld::UpdateSpawnables(tList& List, float DeltaSeconds) {
  // The count is read once: what is spawned during the walk is appended
  // behind it. The walk also stops where the list now ends, and an object is
  // asked for its answer only while it still holds its place (checked by
  // address and identifier), so nothing disposed during an Update is reached.
  const int32_t Count = List.GetTotalItems();
  for (int32_t N = 1; N <= Count && N <= List.GetTotalItems(); ++N) {
    auto* Object = static_cast<tSpawnable*>(List.GetObject(N));
    const uint64_t GUID = Object->FGUID;
    Object->Update(DeltaSeconds);
    const bool InPlace = N <= List.GetTotalItems() && List.GetObject(N) == Object && Object->FGUID == GUID;
    if (InPlace && Object->FeedbackSignal() == FEEDBACK_KILL) KillList.AddFirstItem(Object->AllocateListItem());
  }
}

void tWorld::DisposeKilled() {
  while (KillList.GetTotalItems() > 0) {
    tQObject* Object = KillList.Get(1);
    if (Object->DynamicCast("tActor"))
      Actors.RemoveItem(Object);
    else if (Object->DynamicCast("tEffect"))
      Effects.RemoveItem(Object);
    if (Object == Terrain) Terrain = nullptr;
    KillList.DeallocateItem(Object);
  }
}
