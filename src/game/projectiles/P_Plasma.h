// tPlasmaProjectile: the plasma gun's ball, a large glare whose program
// reads the ball's age and time to live (DeltaTex x and y).
#pragma once

#include "G_Particle.h"

class tPlasmaProjectile : public tParticleProjectile {
  Q_CLASS(tPlasmaProjectile, tParticleProjectile)
public:
  void Init(const std::string& Params) override;
  void Render() override;

  tVector4 Time = {};  // x: LifeTime, y: TTL
};
