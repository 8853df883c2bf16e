/*
 * Tests the world's actors against the pickup's sphere and gives it to the first that touches.
 */
#include "G_Pickup.h"

#include "Globals.h"
#include "O_Engine.h"
#include "O_World.h"

Q_DEFINE_CLASS(tPickup, tEffect)

void tPickup::Init(const std::string& Params) {
  tEffect::Init(Params);
  IsTaken = false;
}

void tPickup::Update(float DeltaSeconds) {
  if (IsTaken) return;
  tActorsList* Actors = Engine->GetWorld()->GetActorsList();
  // The actors list counts from 1, so the last index is the total itself.
  for (int32_t N = 1; N <= Actors->GetTotalItems(); ++N) {
    tActor* Actor = Actors->Get(N);
    if (!Actor->EstimateSphereCollision(GetPickupPosition(), GetPickupRadius())) continue;
    // Set before Taken runs, so the pickup already counts as taken there.
    IsTaken = true;
    Taken(Actor);
    Kill();
    return;
  }
}
