// tPickup: the base of collectable objects, world effects that lie at a
// point. Each step a pickup looks for an actor that reaches it (the actor's
// own sphere test); the first one takes it, and the pickup then asks to be
// removed. Taking happens inside the world's walk, so it only kills and
// spawns, both of which the walk allows. Drawing is the subclass's.
#pragma once

#include <string>

#include "O_Spawnable.h"

class tPickup : public tEffect {
  Q_CLASS(tPickup, tEffect)
public:
  void Init(const std::string& Params) override;
  // Looks for an actor that takes the pickup; a taken pickup looks no more.
  void Update(float DeltaSeconds) override;

  // Where the pickup lies and how far it reaches.
  virtual tVector3 GetPickupPosition() = 0;
  virtual float GetPickupRadius() = 0;
  // Called once, for the actor that took the pickup.
  virtual void Taken(tActor* By) {}

  bool IsTaken = false;
};
