// tRailGun: the slow gun whose shaft leaves a helical trail and starts an orbit of the camera.
#pragma once

#include "G_Weapon.h"

class tRailGun : public tWeapon {
  Q_CLASS(tRailGun, tWeapon)
public:
  static constexpr float RechargePeriod = 0.8f;  // seconds

  // Makes the fire sound, "sounds\weapons\railgun.wav".
  void Init(const std::string& Params) override;
  // Spawns a tRailShaft.
  void Fire(tActor* Owner, const tVector3& Position, const tVector3& Direction) override;
};
