/*
 * Shares its firing logic with the other guns through Shoot and passes its own period and
 * projectile; Init has to come first, as it creates the sound Shoot plays.
 */
#include "W_PulseGun.h"

#include "Globals.h"
#include "O_AudioSubSystem.h"
#include "O_Engine.h"
#include "O_OutputDevice.h"

Q_DEFINE_CLASS(tPulseGun, tWeapon)

void tPulseGun::Init(const std::string& Params) {
  tProcScope Trail("tPulseGun.Init()");
  tWeapon::Init(Params);
  FireSound = Engine->Audio->CreateSource("sounds\\weapons\\pulse.wav");
}

void tPulseGun::Fire(tActor* Owner, const tVector3& Position, const tVector3& Direction) {
  Shoot(RechargePeriod, "tShellProjectile", Position, Direction);
}
