/*
 * Runs a projectile from its parameters to its removal. Update moves and ages it, Render rebuilds
 * its quad at the current position, and FeedbackSignal tests the terrain and decides when to call
 * Kill. The Hit flag links them: once set, the projectile no longer moves, ages or is drawn, and
 * waits for its sound to end.
 */
#include "G_Particle.h"

#include "Globals.h"
#include "M_Vector.h"
#include "O_AudioSource.h"
#include "O_AudioSubSystem.h"
#include "O_Engine.h"
#include "O_GeometryServer.h"
#include "O_OutputDevice.h"
#include "O_RenderDevice.h"
#include "O_ResourcesManager.h"
#include "O_Shader.h"
#include "O_VertexArray.h"
#include "O_World.h"
#include "Utils.h"

Q_DEFINE_CLASS(tParticleProjectile, tEffect)

void tParticleProjectile::Init(const std::string& Params) {
  tProcScope Trail("tParticleProjectile.Init()");
  tEffect::Init(Params);
  float Values[6];
  // Tokens are counted from 1, hence N + 1: "0 0 50 20 0 0" starts at height 50 and flies at 20
  // along X.
  for (uint8_t N = 0; N < 6; ++N) Values[N] = Str2Flt(GetToken(Params, N + 1));
  Position = {Values[0], Values[1], Values[2]};
  Velocity = {Values[3], Values[4], Values[5]};
  UseShader("shaders\\effects\\particle.shader");
  VA = Engine->Renderer->VertexArrayManager->AllocateVA(4, 3, GN_FALSE, PRIM_QUADS);
  HitSound = nullptr;
  Hit = false;
  LifeTime = 0;
  TTL = 3.0f;
  // The quad is built where it is drawn: it faces the camera of that frame.
}

void tParticleProjectile::Done() {
  DisposeObject(VA);
  if (HitSound) DisposeObject(HitSound);
  tEffect::Done();
}

void tParticleProjectile::UseShader(const std::string& FileName) {
  Shader = static_cast<tShaderResource*>(Resources->LoadShader(FileName));
}

void tParticleProjectile::Render() {
  tProcScope Trail("tParticleProjectile.Render()");
  if (Hit) return;
  Engine->Renderer->GeometryServer->CreateQuad_CameraFaced(VA, Position, SpriteSize);
  Engine->Renderer->AddBuffer(VA, Shader);
}

void tParticleProjectile::Update(float DeltaSeconds) {
  if (Hit) return;
  LifeTime += DeltaSeconds;
  Position = (Position + Velocity * DeltaSeconds) + Gravity * (DeltaSeconds * DeltaSeconds / 2);
}

tFeedbackSignal tParticleProjectile::FeedbackSignal() {
  // Tested before the age, so a hit late in life still plays its sound out. HitSound is set
  // together with Hit, so it is not null here.
  if (Hit) {
    if (!HitSound->IsPlaying()) Kill();
  } else if (LifeTime >= TTL) {
    Kill();
  } else {
    tWorld* World = Engine->GetWorld();
    if (World->HasTerrain()) {
      tTerrain* Terrain = World->GetTerrainForPoint(Position);
      if (Terrain->EstimateSphereCollision(Position, HitRadius)) {
        // A height of exactly 10 counts as ground.
        HitSound = Engine->Audio->CreateSource(Position.Z < WaterHeight ? "sounds\\splash_sml.wav" : "sounds\\hit.wav");
        HitSound->Play(nullptr);
        Hit = true;
        Terrain->Impact(Position, ImpactAmount);
      }
    }
  }
  return tEffect::FeedbackSignal();
}
