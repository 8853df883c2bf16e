/*
 * Makes the weapons an aircraft carries and fires their projectiles. MakeCarried raises a flag for
 * the length of the instantiation, and Init checks it to refuse weapons spawned any other way.
 * Update adds up the time since the last shot, which Shoot compares with the period it is given.
 */
#include "G_Weapon.h"

#include "Globals.h"
#include "O_AudioSource.h"
#include "O_Linker.h"
#include "O_OutputDevice.h"
#include "Utils.h"

Q_DEFINE_CLASS(tWeapon, tSpawnable)

namespace {

// Set while MakeCarried makes a weapon.
bool MakingCarriedWeapon = false;

}  // namespace

tWeapon* tWeapon::MakeCarried(const std::string& ClassName) {
  MakingCarriedWeapon = true;
  tWeapon* Weapon = Linker->InstantiateAs<tWeapon>(ClassName, "");
  MakingCarriedWeapon = false;
  return Weapon;
}

void tWeapon::Init(const std::string& Params) {
  tProcScope Trail("tWeapon.Init()");
  Logger->Guard(MakingCarriedWeapon, "Unable to spawn ", UpCaseStr(ClassName()),
                " - a weapon is made by the aircraft that carries it");
  tSpawnable::Init(Params);
  // A new weapon starts uncharged, so its first shot also has to wait out the period.
  RechargeTrigger = 0;
}

void tWeapon::Done() {
  if (FireSound) DisposeObject(FireSound);
  tSpawnable::Done();
}

void tWeapon::Update(float DeltaSeconds) {
  tSpawnable::Update(DeltaSeconds);
  RechargeTrigger += DeltaSeconds;
}

std::string tWeapon::ProjectileParams(const tVector3& Position, const tVector3& Direction) {
  // Start point, lowered by 0.1, then velocity: the order the parameter string keeps.
  const float Values[6] = {Position.X, Position.Y, Position.Z - 0.1f, Direction.X * MuzzleSpeed,
                           Direction.Y * MuzzleSpeed, Direction.Z * MuzzleSpeed};
  std::string Params;
  for (const float V : Values) Params += (Params.empty() ? "" : " ") + GLD2Str(V, 2);
  return Params;
}

void tWeapon::Shoot(float Period, const std::string& ProjectileClass, const tVector3& Position,
                    const tVector3& Direction) {
  // With a Period of 0.5, exactly 0.5 seconds is still too early.
  if (RechargeTrigger <= Period) return;
  RechargeTrigger = 0;
  FireSound->Play(nullptr);
  Linker->InstantiateClassByName(ProjectileClass, ProjectileParams(Position, Direction));
}
