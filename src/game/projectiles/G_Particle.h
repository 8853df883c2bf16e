// tParticleProjectile: a shot in flight, a world effect drawn as one
// camera-facing sprite. It flies along its velocity under a constant
// downward offset, tests the world's terrain (only when the world has one:
// over a level without terrain it flies to the end of its life), plays
// "sounds\hit.wav" on ground or "sounds\splash_sml.wav" in the water (below
// z 10) when it meets the terrain, and asks to be removed at its time to
// live or when its hit sound has ended. Parameters: "x y z vx vy vz".
#pragma once

#include <string>

#include "O_Spawnable.h"

class tAudioSource;
class tShaderResource;
class tVertexArray;

class tParticleProjectile : public tEffect {
  Q_CLASS(tParticleProjectile, tEffect)
public:
  static constexpr tVector3 Gravity = {0, 0, -9.8f};
  // The radius of the sphere tested against the terrain.
  static constexpr float HitRadius = 1.0f;
  // Below this height a hit lands in the water.
  static constexpr float WaterHeight = 10.0f;
  // How hard a hit strikes the terrain.
  static constexpr float ImpactAmount = 0.1f;

  void Init(const std::string& Params) override;
  // Disposes the quad and the hit sound.
  void Done() override;
  void Render() override;
  void Update(float DeltaSeconds) override;
  tFeedbackSignal FeedbackSignal() override;

  tVector3 Position = {};
  tVector3 Velocity = {};  // units per second; never changes
  float LifeTime = 0;      // seconds lived
  float TTL = 3.0f;        // time to live, seconds
  float SpriteSize = 1.0f;
  tShaderResource* Shader = nullptr;  // shared, of the resources manager
  tVertexArray* VA = nullptr;         // one quad, owned
  tAudioSource* HitSound = nullptr;   // nil until the hit; owned
  bool Hit = false;

protected:
  // Loads the shader file FileName as the sprite's surface.
  void UseShader(const std::string& FileName);
};
