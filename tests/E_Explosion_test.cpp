// The explosion in a real scene, from "SpawnClass tExplosion": nothing shows
// during its first ten steps, then the first pass's particles grow and fade
// frame by frame until nothing is left; the other passes draw nothing; the
// world removes it when it is killed; what is drawn after it finds the
// primary colour white.
#include "E_Explosion.h"

#include <gtest/gtest.h>

#include "M_Trans.h"
#include "R_GLEntryPoints.h"
#include "R_OGLRenderDevice.h"
#include "SkyScene.h"

namespace {

class Explosion : public SkyScene {
protected:
  tExplosion* Spawn() {
    Run("SpawnClass tExplosion");
    return static_cast<tExplosion*>(World->Effects.Get(World->Effects.GetTotalItems()));
  }
  const tMatrix4 View = M_LookAt({0, -4, 0}, {0, 0, 0}, {0, 0, 1});
};

TEST_F(Explosion, RunsItsLifeAndIsRemovedWhenKilled) {
  const tSceneImage Empty = DrawFrame(View);
  tExplosion* Boom = Spawn();
  for (int N = 1; N <= 10; ++N) {
    Step(0.01f);
    EXPECT_EQ(CountDifferent(DrawFrame(View), Empty, 0), 0) << "step " << N;
  }
  Step(0.01f);
  EXPECT_EQ(Boom->Timer, 11);
  int32_t MostLit = 0;
  for (int N = 0; N < 20; ++N) {
    Step(0.01f);
    MostLit = std::max(MostLit, CountDifferent(DrawFrame(View), Empty, 8));
  }
  EXPECT_GT(MostLit, 200) << "the particles grow into view";
  EXPECT_EQ(Boom->Timer, tExplosion::ParticlesPerPass);
  // Every particle fades by 2 of 255 a drawn frame.
  for (int N = 0; N < 130; ++N) DrawFrame(View);
  for (int32_t I = 1; I <= tExplosion::ParticlesPerPass; ++I) EXPECT_EQ(Boom->Pass[1].Particles[I].A, 0) << I;
  EXPECT_EQ(CountDifferent(DrawFrame(View), Empty, 0), 0);
  // The other passes are set up but never drawn nor changed.
  for (int32_t P = 2; P <= tExplosion::Passes; ++P)
    for (int32_t I = 1; I <= tExplosion::ParticlesPerPass; ++I) EXPECT_EQ(Boom->Pass[P].Particles[I].Size, 0);
  Boom->Kill();
  Step(0.01f);
  EXPECT_EQ(World->Effects.GetTotalItems(), 0);
}

TEST_F(Explosion, ParticlesStartFromTheirPassesTemplates) {
  const tExplosion* Boom = Spawn();
  for (int32_t I = 1; I <= tExplosion::ParticlesPerPass; ++I) {
    const tExplosionParticle& P1 = Boom->Pass[1].Particles[I];
    EXPECT_TRUE(P1.R == 255 && P1.G == 224 && P1.B == 208 && P1.A >= 0 && P1.A < 255);
    EXPECT_TRUE(P1.Spd >= 0.075f && P1.Spd < 0.325f && P1.Fct >= 0.5f && P1.Fct < 1.0f);
    const tExplosionParticle& P4 = Boom->Pass[4].Particles[I];
    EXPECT_TRUE(P4.R == 255 && P4.G == 255 && P4.B == 255 && P4.A >= 192 && P4.A < 255 && P4.Fct == 1.0f);
  }
}

// The menu and the console are drawn after the world's effects in the same
// frame: a burning explosion must not tint them.
TEST_F(Explosion, WhatIsDrawnAfterItFindsThePrimaryColourWhite) {
  tExplosion* Boom = Spawn();
  for (int N = 0; N < 15; ++N) Step(0.01f);
  Device->BeginFrame(QRT_BACKBUFFER);
  Boom->Render();
  tVector4 Colour;
  GL.glGetFloatv(GL_CURRENT_COLOR, Colour.Vec);
  Device->EndFrame();
  EXPECT_TRUE(Colour.X == 1 && Colour.Y == 1 && Colour.Z == 1 && Colour.W == 1)
      << Colour.X << " " << Colour.Y << " " << Colour.Z << " " << Colour.W;
  EXPECT_GT(Boom->Pass[1].Particles[1].Size, 0);  // it drew
}

}  // namespace
