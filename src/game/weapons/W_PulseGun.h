// tPulseGun: the fast gun, ten shells a second.
#pragma once

#include "G_Weapon.h"

class tPulseGun : public tWeapon {
  Q_CLASS(tPulseGun, tWeapon)
public:
  static constexpr float RechargePeriod = 0.1f;  // seconds

  // Makes the fire sound, "sounds\weapons\pulse.wav".
  void Init(const std::string& Params) override;
  // Spawns a tShellProjectile.
  void Fire(tActor* Owner, const tVector3& Position, const tVector3& Direction) override;
};
