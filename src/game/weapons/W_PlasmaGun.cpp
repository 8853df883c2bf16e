/*
 * Supplies tWeapon's Shoot with the plasma gun's period, projectile and sound; Init must run
 * before the first Fire, because it creates the FireSound that Shoot plays.
 */
#include "W_PlasmaGun.h"

#include "Globals.h"
#include "O_AudioSubSystem.h"
#include "O_Engine.h"
#include "O_OutputDevice.h"

Q_DEFINE_CLASS(tPlasmaGun, tWeapon)

void tPlasmaGun::Init(const std::string& Params) {
  tProcScope Trail("tPlasmaGun.Init()");
  tWeapon::Init(Params);
  FireSound = Engine->Audio->CreateSource("sounds\\weapons\\plasma.wav");
}

void tPlasmaGun::Fire(tActor* Owner, const tVector3& Position, const tVector3& Direction) {
  Shoot(RechargePeriod, "tPlasmaProjectile", Position, Direction);
}
