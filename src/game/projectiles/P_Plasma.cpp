/*
 * Restyles the base projectile as a large glare, giving the shader program its age before drawing.
 */
#include "P_Plasma.h"

#include "O_OutputDevice.h"
#include "O_Shader.h"

Q_DEFINE_CLASS(tPlasmaProjectile, tParticleProjectile)

void tPlasmaProjectile::Init(const std::string& Params) {
  tProcScope Trail("tPlasmaProjectile.Init()");
  tParticleProjectile::Init(Params);
  // Follows the base Init, which would otherwise put its own shader back.
  UseShader("shaders\\effects\\glare_small.shader");
  SpriteSize = 15.0f;
}

void tPlasmaProjectile::Render() {
  Time.X = LifeTime;
  Time.Y = TTL;
  if (Shader->ShaderProgram) Shader->ShaderProgram->SetDeltaTex(Time);
  tParticleProjectile::Render();
}
