#include "W_Level.h"

#include "Globals.h"
#include "O_Camera.h"
#include "O_Engine.h"
#include "O_Linker.h"
#include "O_OutputDevice.h"
#include "O_RenderDevice.h"
#include "Utils.h"
#include "W_Water.h"

Q_DEFINE_CLASS(tLevel, tWorld)

void tLevel::Init() {
  tProcScope Trail("tLevel.Init()");
  // First: the world before this one goes, and its commands with it.
  tWorld::Init();
  Registrations.AddCommand("BeginPlay", ConsoleProc(this, &tLevel::BeginPlayC));
  Registrations.AddCommand("ResetWorld", ConsoleProc(this, &tLevel::ResetWorldC));
  WorldTime = 0;
  Water = NewObject<tWater>();
  MadeAt = ReadingPlace();
}

void tLevel::Done() {
  tProcScope Trail("tLevel.Done()");
  Registrations.TakeBack();
  tWorld::Done();
  // Last: what the world disposed before may still ask for the waterline.
  DisposeObject(Water);
}

tPlane tLevel::GetWaterlinePlane() { return Water->GetWaterlinePlane(); }

void tLevel::Tick(float DeltaSeconds) {
  WorldTime += DeltaSeconds;
  Atmosphere->Update(DeltaSeconds);
  KillList.RemoveAllItems();
  // The effect walk counts its list after the actor walk: an effect an actor
  // spawns is updated in the same step, an actor only from the next one.
  UpdateSpawnables(Actors, DeltaSeconds);
  UpdateSpawnables(Effects, DeltaSeconds);
  DisposeKilled();
}

void tLevel::RenderFrame() {
  // A level whose script spawns no camera draws nothing but haze: said once, and the game goes on.
  if (!FirstFrameDrawn && GetCamera()->DynamicCast("tNullCamera"))
    Logger->Log("The level has no camera at its first frame: only haze is drawn until one is spawned "
                "(SpawnClass tFreeCamera)" +
                (MadeAt.empty() ? std::string() : "; the level was made" + MadeAt));
  FirstFrameDrawn = true;
  tRenderDevice* Renderer = Engine->Renderer;
  const tMatrix4 View = GetCamera()->GetViewingTransformation();
  Renderer->BeginTransform(QFT_REPLACE, &View);
  Atmosphere->PreRender();
  Water->Render();
  for (int32_t N = 1; N <= Actors.GetTotalItems(); ++N) Actors.Get(N)->Render();
  // The sky and the weather over the opaque world, the effects over everything.
  Atmosphere->Render();
  for (int32_t N = 1; N <= Effects.GetTotalItems(); ++N) Effects.Get(N)->Render();
  Renderer->EndTransform(QFT_REPLACE);
}

void tLevel::BeginPlayC(const std::string& Params) { Linker->BroadcastBeginPlay(); }

void tLevel::ResetWorldC(const std::string& Params) {
  ResetWorld();
  // Each installs itself while it is made, disposing the one it replaces.
  Linker->InstantiateAs<tAtmosphere>("tNullAtmosphere", "");
  Linker->InstantiateAs<tCamera>("tNullCamera", "");
}
