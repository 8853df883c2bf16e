// tWorld: the engine's current world, a subsystem that holds what lives in
// it: the actors and effects in the order they were spawned, one atmosphere
// and one camera (the null ones until others replace them), and the last
// terrain added. Constructing a world makes it the engine's world and
// disposes the one before. The world owns its actors, effects, atmosphere
// and camera; it updates them each step and disposes those that ask to be
// killed. The concrete worlds are the level and the null world.
#pragma once

#include <cstdint>

#include "M_Plane.h"
#include "O_Spawnable.h"
#include "O_SubSystem.h"
#include "Q_Types.h"

class tCamera;

class tWorld : public tSubSystem {
  Q_CLASS(tWorld, tSubSystem)
public:
  // Registers the world, makes it the engine's world (the previous one is
  // disposed) and gives it the null atmosphere and camera.
  void Init() override;
  void Done() override;

  virtual void AddActor(tActor* Actor);
  virtual void AddEffect(tEffect* Effect);
  // Disposes every actor and effect; the atmosphere and camera stay.
  virtual void ResetWorld();
  virtual void Spawn(tSpawnable* SomethingSpawnable);
  // Each disposes the object held before, unless it is the one given; nil empties the slot.
  virtual void SetAtmosphere(tAtmosphere* NewAtmosphere);
  virtual void SetCamera(tCamera* NewCamera);
  virtual tPlane GetWaterlinePlane() = 0;
  virtual tCamera* GetCamera() { return Camera; }
  virtual tAtmosphere* GetAtmosphere() { return Atmosphere; }
  // The world's terrain, whatever the point: one terrain serves the whole world.
  virtual tTerrain* GetTerrainForPoint(const tVector3& Point);
  // Whether a terrain serves the world: code that works only over a terrain
  // asks this first, since GetTerrainForPoint ends the program without one.
  bool HasTerrain() const { return Terrain != nullptr; }
  // The fog's distances of the world's terrain (tTerrain::GetFogRange), or of
  // a map of the default size where there is none.
  tVector2 GetFogRange();
  virtual tActorsList* GetActorsList() { return &Actors; }
  virtual float GetWorldTime() = 0;

  // Published: ResetWorld, then the camera is disposed.
  void PreDone();

  tActorsList Actors;
  tEffectsList Effects;
  // Starts nil: the null atmosphere and camera are made inside Init and call
  // back into the half-built world, which must see empty slots.
  tAtmosphere* Atmosphere = nullptr;
  tCamera* Camera = nullptr;
  tTerrain* Terrain = nullptr;  // also one of the actors; not owned

protected:
  // One step of the spawnables on List (the actors or the effects): each
  // object on it when the walk starts is updated once, in list order, and
  // goes to KillList when it answers FEEDBACK_KILL. An object spawned during
  // the walk is first updated in the next step; an object that leaves the
  // list during the walk (a reset) is not touched again.
  void UpdateSpawnables(tList& List, float DeltaSeconds);
  // Takes every object on KillList off the actors or effects and disposes
  // it, in the order of the kill list.
  void DisposeKilled();

  // The spawnables to remove at the end of the current step.
  tSpawnablesList KillList;
};
