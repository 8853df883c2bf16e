// tRailShaft: the rail gun's shot, a helix of sprites that grows from the
// muzzle along the line of fire for 1.5 s (up to 1,000 points and a radius
// of 4). Its position stays at the muzzle, so the terrain is tested there
// only. After 0.15 s it starts one tFXOrbitCamera around a point ahead on
// the line of fire. A trail wholly outside the view is not drawn.
#pragma once

#include <string>

#include "G_Particle.h"

class tRailShaft : public tParticleProjectile {
  Q_CLASS(tRailShaft, tParticleProjectile)
public:
  static constexpr int32_t MaxParticles = 1000;
  static constexpr float MaxRadius = 4.0f;
  static constexpr float SquareSize = 2.0f;

  void Init(const std::string& Params) override;
  void Done() override;
  void Render() override;
  // Replaces the flight: the trail grows instead.
  void Update(float DeltaSeconds) override;

  tVector4 Time = {};                    // x: LifeTime, y: TTL
  tVertexArray* ParticlesVA = nullptr;   // a quad per point, owned
  tVector3 Particles[MaxParticles] = {};  // the trail points in use come first
  int32_t ParticlesCount = 0;
  tVector3 IPos = {};                    // the start of the trail
  bool Orbited = false;                  // the orbit camera has been started
  tBoundingBox TrailBounds = {};         // round the trail's squares, in the world's coordinates

private:
  // TrailBounds of the points in use (and the start of the trail).
  void MeasureTrail();
};
