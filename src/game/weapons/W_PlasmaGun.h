// tPlasmaGun: five glowing plasma balls a second.
#pragma once

#include "G_Weapon.h"

class tPlasmaGun : public tWeapon {
  Q_CLASS(tPlasmaGun, tWeapon)
public:
  static constexpr float RechargePeriod = 0.2f;  // seconds

  // Makes the fire sound, "sounds\weapons\plasma.wav".
  void Init(const std::string& Params) override;
  // Spawns a tPlasmaProjectile.
  void Fire(tActor* Owner, const tVector3& Position, const tVector3& Direction) override;
};
