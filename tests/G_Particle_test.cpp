// Projectiles in a level: their flight under gravity to the end of their
// life, the terrain hit within their radius with its sound (ground or water)
// and their removal when that sound has ended, and a level without terrain,
// where they fly on through where the ground would be.
#include "G_Particle.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <string>

#include "A_Source.h"
#include "N_AudioSubSystem.h"
#include "O_WaveformResource.h"
#include "M_Vector.h"
#include "P_Plasma.h"
#include "P_Shell.h"
#include "WeaponScene.h"

namespace {

using Projectiles = WeaponScene;

tParticleProjectile* Only(tLevel* Level) {
  EXPECT_EQ(Level->Effects.GetTotalItems(), 1);
  return Level->Effects.IsEmpty() ? nullptr : static_cast<tParticleProjectile*>(Level->Effects.Get(1));
}

// The OpenAL buffer a sound file plays from.
ALint BufferOf(const std::string& FileName) {
  return static_cast<ALint>(static_cast<tWaveformResource*>(Resources->LoadWaveform(FileName))->GetBufferID());
}
ALint BufferPlayedBy(tAudioSource* Sound) {
  ALint Id = -1;
  alGetSourcei(static_cast<tSource*>(Sound)->SourceID, AL_BUFFER, &Id);
  return Id;
}

TEST_F(Projectiles, FlyStraightPlusTheGravityOffsetUntilTheirTimeToLive) {
  Ground(0);
  for (const char* Class : {"tShellProjectile", "tPlasmaProjectile"}) {
    SCOPED_TRACE(Class);
    Make(Class, "10 20 100 0 30 400");
    tParticleProjectile* P = Only(Level);
    int32_t N = 0;
    while (!Level->Effects.IsEmpty()) {
      ASSERT_LT(P->LifeTime, P->TTL) << "alive only before its time to live";
      Step();
      ++N;
      if (Level->Effects.IsEmpty()) break;
      DrawFrame(Level);
      const float T = N * Dt;
      // Each step adds the same G·dt²/2; the velocity never changes.
      EXPECT_NEAR(P->Position.X, 10, 1e-4);
      EXPECT_NEAR(P->Position.Y, 20 + 30 * T, 5e-3);
      EXPECT_NEAR(P->Position.Z, 100 + 400 * T - N * 9.8f * Dt * Dt / 2, 0.02) << "step " << N;
      EXPECT_EQ(P->Velocity, (tVector3{0, 30, 400}));
      EXPECT_FALSE(P->Hit);
    }
    EXPECT_EQ(N, 301) << "removed at the step its life reached 3 s";
  }
}

TEST_F(Projectiles, HitTheTerrainWithinTheirRadius) {
  struct tCase {
    float AboveGround;
    bool Hits;
  };
  const tCase Cases[] = {{-2, true}, {0.5f, true}, {0.99f, true}, {1.01f, false}, {3, false}};
  tTestTerrain* T = Ground(50);
  for (const tCase& C : Cases) {
    SCOPED_TRACE(C.AboveGround);
    T->Impacts.clear();
    const std::string Z = GLD2Str(50 + C.AboveGround, 2);
    Make("tShellProjectile", "5 6 " + Z + " 0 0 0");
    tParticleProjectile* P = Only(Level);
    Step();
    EXPECT_EQ(P->Hit, C.Hits);
    ASSERT_EQ(T->Impacts.size(), C.Hits ? 1u : 0u);
    if (C.Hits) {
      EXPECT_EQ(T->Impacts[0].first, P->Position);
      EXPECT_FLOAT_EQ(T->Impacts[0].second, 0.1f);
      // While hit it neither moves nor grows older.
      const tVector3 At = P->Position;
      const float Age = P->LifeTime;
      P->HitSound->LoopSound(true);
      Step();
      EXPECT_EQ(P->Position, At);
      EXPECT_EQ(P->LifeTime, Age);
      EXPECT_EQ(T->Impacts.size(), 1u) << "one hit only";
    }
    Level->Effects.DeallocateAllItems();
  }
}

TEST_F(Projectiles, PlayTheHitSoundOnGroundAndTheSplashInWaterAndGoWhenItEnds) {
  struct tCase {
    float Ground;
    const char* Sound;
  };
  const tCase Cases[] = {{50, "sounds\\hit.wav"}, {10.5f, "sounds\\hit.wav"}, {8.5f, "sounds\\splash_sml.wav"},
                         {-20, "sounds\\splash_sml.wav"}};
  tTestTerrain* T = Ground(0);
  for (const tCase& C : Cases) {
    SCOPED_TRACE(C.Sound + std::string(" at ") + GLD2Str(C.Ground, 1));
    T->GroundHeight = C.Ground;
    Make("tShellProjectile", "0 0 " + GLD2Str(C.Ground + 0.5f, 2) + " 0 0 0");
    tParticleProjectile* P = Only(Level);
    Step();
    ASSERT_TRUE(P->Hit);
    EXPECT_EQ(BufferPlayedBy(P->HitSound), BufferOf(C.Sound));
    EXPECT_TRUE(P->HitSound->IsPlaying());
    Step();
    EXPECT_EQ(Level->Effects.GetTotalItems(), 1) << "stays while its sound plays";
    P->HitSound->Stop();
    Step();
    EXPECT_TRUE(Level->Effects.IsEmpty());
  }
}

TEST_F(Projectiles, WithTheSilentAudioGoTheStepAfterTheirHit) {
  // The silent audio in place of OpenAL's, as a game without sound has it.
  tQObject::DisposeObject(Audio);
  Audio = static_cast<tAudioSubSystem*>(Make("tNullAudioSubSystem"));
  Engine->Audio = Audio;
  Ground(50);
  Make("tPlasmaProjectile", "0 0 50.5 0 0 0");
  tParticleProjectile* P = Only(Level);
  Step();
  EXPECT_TRUE(P->Hit);
  DrawFrame(Level);  // a hit projectile is not drawn, and its frame is whole
  Step();
  EXPECT_TRUE(Level->Effects.IsEmpty());
}

TEST_F(Projectiles, FlyOnInALevelWithoutTerrain) {
  ASSERT_FALSE(Level->HasTerrain());
  // Straight down through where the ground would be, to the end of its life.
  Make("tShellProjectile", "0 0 100 0 0 -400");
  Make("tRailShaft", "0 0 100 0 0 -400");
  auto* Shell = EffectsOf<tShellProjectile>()[0];
  int32_t N = 0;
  for (; EffectsOf<tShellProjectile>().size() == 1; ++N) {
    ASSERT_LT(N, 400);
    EXPECT_FALSE(Shell->Hit);
    Step();
    DrawFrame(Level);
  }
  EXPECT_EQ(N, 301);
  EXPECT_TRUE(EffectsOf<tParticleProjectile>().empty()) << "the rail shaft ended too";
}

}  // namespace
