// tExplosion: a particle explosion of camera-facing sprites drawn at the
// origin of the current transformation. Nothing shows during its first ten
// steps; then one more particle of the first pass joins each step up to 20,
// and every drawn frame each particle grows, slows, cools from white-orange
// to red and fades. The other three passes are set up (their shaders and
// particles) but draw nothing. Made by class name ("SpawnClass tExplosion").
#pragma once

#include <cstdint>
#include <string>

#include "O_Spawnable.h"

class tVertexArray;

struct tExplosionParticle {
  float Size;   // sprite size
  float Phase;  // rotation about Z, degrees
  float Mod_;   // offset along the rotated X axis
  float AxRot;  // second rotation about Z, degrees
  float Spd;    // growth speed
  float Fct;    // speed factor
  int32_t R, G, B, A;  // colour, 0 .. 255
};

struct tExplosionPass {
  tShaderResource* Shader;  // the resources manager's
  tExplosionParticle Particles[21];  // 1 .. 20
};

class tExplosion : public tEffect {
  Q_CLASS(tExplosion, tEffect)
public:
  static constexpr int32_t Passes = 4, ParticlesPerPass = 20;
  static constexpr int32_t FirstVisibleStep = 11;

  void Init(const std::string& Params) override;
  void Done() override;
  void Render() override;
  // Counts steps up to 20.
  void Update(float DeltaSeconds) override;

  void SetupExplosion();
  void DrawExplosion(const tExplosionParticle& P, int32_t PassN);
  void RenderPass1();
  // The particle fades by 2 of 255, down to 0.
  static void UpdateVars(tExplosionParticle& P);

  tVertexArray* VA = nullptr;  // owned, one quad
  float ExplosionRadius = 1.2f;
  tExplosionPass Pass[Passes + 1] = {};  // 1 .. 4
  int32_t Timer = 0;
};
