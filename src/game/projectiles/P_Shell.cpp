/*
 * Shrinks the base projectile's sprite to half a unit, keeping its flight, shader and hits.
 */
#include "P_Shell.h"

#include "O_OutputDevice.h"

Q_DEFINE_CLASS(tShellProjectile, tParticleProjectile)

void tShellProjectile::Init(const std::string& Params) {
  tProcScope Trail("tShellProjectile.Init()");
  tParticleProjectile::Init(Params);
  SpriteSize = 0.5f;
}
