// The guns in a level, held by an actor that fires them from its step: each
// fires only after more than its recharge period, spawns its projectile with
// the muzzle point and velocity as parameters, and the projectile is stepped
// in the same step it was fired in; a long burst of shots and hits never
// runs OpenAL out of sources.
#include "G_Weapon.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "A_Source.h"
#include "ChildProcess.h"
#include "G_Particle.h"
#include "M_Vector.h"
#include "P_Plasma.h"
#include "P_RailShaft.h"
#include "P_Shell.h"
#include "Utils.h"
#include "W_PlasmaGun.h"
#include "W_PulseGun.h"
#include "W_RailGun.h"
#include "WeaponScene.h"

namespace {

using Weapons = WeaponScene;

struct tGunCase {
  const char* Gun;
  const char* Projectile;
  float Period;
  int32_t StepsPerShot;  // at 10 ms a step, the float sum passing the period
};

const tGunCase GunCases[] = {
    {"tPulseGun", "tShellProjectile", tPulseGun::RechargePeriod, 11},
    {"tPlasmaGun", "tPlasmaProjectile", tPlasmaGun::RechargePeriod, 20},
    {"tRailGun", "tRailShaft", tRailGun::RechargePeriod, 81},
};

int32_t CountOf(tLevel* Level, const std::string& ClassName) {
  int32_t Count = 0;
  for (int32_t N = 1; N <= Level->Effects.GetTotalItems(); ++N)
    if (std::string(Level->Effects.Get(N)->GetClass().Name) == ClassName) ++Count;
  return Count;
}

TEST_F(Weapons, EachGunFiresOnlyAfterItsRechargePeriodAtItsOwnRate) {
  for (const tGunCase& C : GunCases) {
    SCOPED_TRACE(C.Gun);
    Arm(C.Gun);
    Trigger = true;
    std::vector<int32_t> ShotSteps;
    for (int32_t S = 1; S <= 3 * C.StepsPerShot; ++S) {
      const int32_t Before = CountOf(Level, C.Projectile);
      Step();
      if (CountOf(Level, C.Projectile) > Before) ShotSteps.push_back(S);
    }
    // The first shot waits a whole period too.
    EXPECT_EQ(ShotSteps, (std::vector<int32_t>{C.StepsPerShot, 2 * C.StepsPerShot, 3 * C.StepsPerShot}));
    // A period exactly reached is not enough; a little more is.
    const int32_t Shots = CountOf(Level, C.Projectile);
    Gun->RechargeTrigger = C.Period;
    Gun->Fire(nullptr, Muzzle, Heading);
    EXPECT_EQ(CountOf(Level, C.Projectile), Shots);
    Gun->RechargeTrigger = std::nextafter(C.Period, 1.0f);
    Gun->Fire(nullptr, Muzzle, Heading);
    EXPECT_EQ(CountOf(Level, C.Projectile), Shots + 1);
    EXPECT_EQ(Gun->RechargeTrigger, 0.0f);
    tQObject::DisposeObject(Gun);
    Level->ResetWorld();
  }
}

TEST_F(Weapons, AGunNeverUpdatedNeverFires) {
  Gun = tWeapon::MakeCarried("tPulseGun");
  for (int I = 0; I < 100; ++I) Gun->Fire(nullptr, Muzzle, Heading);
  EXPECT_TRUE(Level->Effects.IsEmpty());
  // A weapon is held by its owner, never by the world.
  EXPECT_TRUE(Level->Actors.IsEmpty());
}

TEST_F(Weapons, TheProjectileGetsTheMuzzlePointAndVelocityWithTwoDecimals) {
  struct tCase {
    tVector3 Position, Direction;
    const char* Params;
  };
  const tCase Cases[] = {
      {{1, 2, 3}, {0, 1, 0}, "1.00 2.00 2.90 0.00 400.00 0.00"},
      {{-64.126f, 0.004f, 200}, {0.6f, -0.8f, 0}, "-64.13 0.00 199.90 240.00 -320.00 0.00"},
  };
  for (const tCase& C : Cases) EXPECT_EQ(tWeapon::ProjectileParams(C.Position, C.Direction), C.Params);
  Arm("tPulseGun");
  Muzzle = {1, 2, 3};
  Gun->RechargeTrigger = 1;
  Gun->Fire(nullptr, Muzzle, Heading);
  const auto Shells = EffectsOf<tShellProjectile>();
  ASSERT_EQ(Shells.size(), 1u);
  EXPECT_EQ(Shells[0]->Position, (tVector3{1, 2, 2.9f}));
  EXPECT_EQ(Shells[0]->Velocity, (tVector3{0, 400, 0}));
}

TEST_F(Weapons, AShotFiredFromAnActorsStepFliesInThatSameStep) {
  Arm("tPulseGun");
  Trigger = true;
  for (int S = 0; S < 11; ++S) Step();
  const auto Shells = EffectsOf<tShellProjectile>();
  ASSERT_EQ(Shells.size(), 1u);
  EXPECT_FLOAT_EQ(Shells[0]->LifeTime, Dt);
  EXPECT_NEAR(Shells[0]->Position.Y, 400 * Dt, 1e-4);
}

TEST_F(Weapons, TheWeaponClassItselfIsAbstract) {
  ExpectFatal([&] { Make("tWeapon"); }, "Class is abstract: TWEAPON");
}

// A gun made by its class name alone, as a console's "SpawnClass" makes it,
// would have no aircraft to dispose of it: it is refused by its name.
TEST_F(Weapons, AGunMadeWithoutAnAircraftIsRefused) {
  for (size_t Row = 0; const tGunCase& C : GunCases) {
    SCOPED_TRACE(C.Gun);
    ExpectFatal(
        [&] { Make(C.Gun); },
        "Fatal error:\nUnable to spawn " + UpCaseStr(C.Gun) + " - a weapon is made by the aircraft that carries it\r\n",
        "", AtRow(Row++));
  }
}

TEST_F(Weapons, ALongBurstOfShotsAndHitsNeverRunsOutOfSoundSources) {
  // Every shell meets the ground at once; more shots than OpenAL has
  // sources, one after another. The first hit sound plays to its end, the
  // others are cut short to keep the test quick.
  Ground(Muzzle.Z - 0.5f);
  Arm("tPulseGun");
  Trigger = true;
  std::set<uint64_t> Heard;  // the shells whose hit was seen
  for (int32_t S = 0; S < 300 * 11 || !Level->Effects.IsEmpty(); ++S) {
    if (S >= 300 * 11) Trigger = false;
    ASSERT_LT(S, 400 * 11) << "the hit sounds never ended";
    Step();
    ASSERT_NE(static_cast<tSource*>(Gun->FireSound)->SourceID, 0u);
    for (tShellProjectile* Shell : EffectsOf<tShellProjectile>()) {
      if (!Shell->HitSound || !Heard.insert(Shell->FGUID).second) continue;
      auto* Sound = static_cast<tSource*>(Shell->HitSound);
      ASSERT_NE(Sound->SourceID, 0u) << "hit " << Heard.size();
      if (Heard.size() > 1) Sound->Stop();
    }
    if (!Level->Effects.IsEmpty()) std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  const size_t Hits = Heard.size();
  EXPECT_GE(Hits, 300u);
}

}  // namespace
