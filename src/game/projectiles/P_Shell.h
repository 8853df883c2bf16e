// tShellProjectile: the pulse gun's shell, a small spark.
#pragma once

#include "G_Particle.h"

class tShellProjectile : public tParticleProjectile {
  Q_CLASS(tShellProjectile, tParticleProjectile)
public:
  void Init(const std::string& Params) override;
};
