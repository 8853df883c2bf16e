// tWeapon: the gun an aircraft carries. It counts the seconds since its last
// shot (its owner updates it every step; the world never sees it) and, when
// asked to fire after its recharge period, plays its fire sound and spawns
// its projectile by class name with the muzzle point and velocity written as
// "x y z vx vy vz". The guns below it only choose the period, the sound and
// the projectile.
#pragma once

#include <string>

#include "O_Spawnable.h"

class tAudioSource;

class tWeapon : public tSpawnable {
  Q_CLASS(tWeapon, tSpawnable)
public:
  // The muzzle speed along the direction given to Fire, units per second.
  static constexpr float MuzzleSpeed = 400.0f;

  // A weapon of that class for an aircraft to carry (its owner disposes of it).
  static tWeapon* MakeCarried(const std::string& ClassName);
  // A weapon made otherwise (a console's "SpawnClass") would have no owner to
  // dispose of it: it is refused, naming its class.
  void Init(const std::string& Params) override;
  // Disposes the fire sound.
  void Done() override;
  void Render() override {}
  void Update(float DeltaSeconds) override;
  // Not added to the world's lists: the owner holds and updates the weapon.
  void Spawned() override {}
  // Fires from Position along the unit Direction when recharged; Owner is not used.
  virtual void Fire(tActor* Owner, const tVector3& Position, const tVector3& Direction) = 0;

  // The projectile's parameter string: the muzzle point 0.1 below Position
  // and the velocity Direction × MuzzleSpeed, two decimals each.
  static std::string ProjectileParams(const tVector3& Position, const tVector3& Direction);

  float RechargeTrigger = 0;             // seconds since the last shot
  tAudioSource* FireSound = nullptr;     // owned; the guns make it

protected:
  // One shot of a gun: only when more than Period seconds have passed since
  // the last one (strictly more), the sound plays and ProjectileClass is
  // spawned; the gun keeps no reference to the projectile.
  void Shoot(float Period, const std::string& ProjectileClass, const tVector3& Position, const tVector3& Direction);
};
