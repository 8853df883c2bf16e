/*
 * Updates its effects each step, then disposes those killed by then.
 */
#include "N_World.h"

#include "O_OutputDevice.h"

Q_DEFINE_CLASS(tNullWorld, tWorld)

void tNullWorld::Init() {
  tWorld::Init();
  WaterLine.Init(0, 0, 1, -7);
}

void tNullWorld::Tick(float DeltaSeconds) {
  UpdateSpawnables(Effects, DeltaSeconds);
  DisposeKilled();
}
