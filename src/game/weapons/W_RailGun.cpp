/*
 * Leaves the recharge test, sound and spawning to Shoot, which gets this gun's period and
 * projectile; the sound Shoot plays exists only once Init has run.
 */
#include "W_RailGun.h"

#include "Globals.h"
#include "O_AudioSubSystem.h"
#include "O_Engine.h"
#include "O_OutputDevice.h"

Q_DEFINE_CLASS(tRailGun, tWeapon)

void tRailGun::Init(const std::string& Params) {
  tProcScope Trail("tRailGun.Init()");
  tWeapon::Init(Params);
  FireSound = Engine->Audio->CreateSource("sounds\\weapons\\railgun.wav");
}

void tRailGun::Fire(tActor* Owner, const tVector3& Position, const tVector3& Direction) {
  Shoot(RechargePeriod, "tRailShaft", Position, Direction);
}
