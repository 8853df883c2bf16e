#include "P_RailShaft.h"

#include <algorithm>
#include <cmath>

#include "Globals.h"
#include "M_Vector.h"
#include "O_Engine.h"
#include "O_GeometryServer.h"
#include "O_Linker.h"
#include "O_OutputDevice.h"
#include "O_RenderDevice.h"
#include "O_Shader.h"
#include "O_VertexArray.h"
#include "Utils.h"

Q_DEFINE_CLASS(tRailShaft, tParticleProjectile)

void tRailShaft::Init(const std::string& Params) {
  tProcScope Trail("tRailShaft.Init()");
  tParticleProjectile::Init(Params);
  UseShader("shaders\\effects\\rail.shader");
  ParticlesVA = Engine->Renderer->VertexArrayManager->AllocateVA(MaxParticles * 4, 3, GN_FALSE, PRIM_QUADS);
  TTL = 1.5f;
  IPos = Position;
  Orbited = false;
  ParticlesCount = 0;
  MeasureTrail();
}

void tRailShaft::Done() {
  // The array is freed at the size it was allocated with.
  ParticlesVA->SetActiveVertexCount(MaxParticles * 4);
  DisposeObject(ParticlesVA);
  tParticleProjectile::Done();
}

void tRailShaft::Update(float DeltaSeconds) {
  if (Hit) return;
  if (!Orbited && LifeTime > TTL / 10) {
    IPos = IPos + Velocity * (LifeTime / 10);
    Linker->InstantiateClassByName("tFXOrbitCamera",
                                   GLD2Str(IPos.X, 2) + " " + GLD2Str(IPos.Y, 2) + " " + GLD2Str(IPos.Z, 2));
    Orbited = true;
  }
  LifeTime += DeltaSeconds;
  tVector3 O1 = GetOrthogonalVector(Velocity);
  tVector3 O2 = Cross(O1, Velocity);
  Normalize(O1);
  Normalize(O2);
  if (LifeTime > TTL) LifeTime = TTL;
  ParticlesCount = static_cast<int32_t>(std::nearbyint(LifeTime * MaxParticles / TTL));
  const float R = LifeTime * MaxRadius / TTL;
  for (int32_t I = 1; I <= ParticlesCount; ++I)
    Particles[I - 1] = IPos + Velocity * (I / 500.0f) + O1 * (R * std::sin(0.3f * I)) + O2 * (R * std::cos(0.3f * I));
  MeasureTrail();
}

void tRailShaft::MeasureTrail() {
  // A square's corners lie at most a half diagonal from its point; a whole
  // side is more than enough.
  tVector3 Min = IPos, Max = IPos;
  for (int32_t I = 0; I < ParticlesCount; ++I) {
    const tVector3& P = Particles[I];
    Min = {std::min(Min.X, P.X), std::min(Min.Y, P.Y), std::min(Min.Z, P.Z)};
    Max = {std::max(Max.X, P.X), std::max(Max.Y, P.Y), std::max(Max.Z, P.Z)};
  }
  const tVector3 Margin = {SquareSize, SquareSize, SquareSize};
  TrailBounds.Min = Min - Margin;
  TrailBounds.Max = Max + Margin;
  TrailBounds.Center = (Min + Max) * 0.5f;
  TrailBounds.W = TrailBounds.Max.X - TrailBounds.Min.X;
  TrailBounds.H = TrailBounds.Max.Y - TrailBounds.Min.Y;
  TrailBounds.D = TrailBounds.Max.Z - TrailBounds.Min.Z;
}

void tRailShaft::Render() {
  if (Hit) return;
  // Effects are drawn in the world's coordinates: a trail wholly beside the
  // view costs neither its squares nor their drawing.
  if (Engine->Renderer->CullBoxAgainstFrustum(TrailBounds) == OUTSIDE_FRUSTUM) return;
  // The geometry server checks that the array holds exactly four vertices a point.
  ParticlesVA->SetActiveVertexCount(ParticlesCount * 4);
  Engine->Renderer->GeometryServer->CreateRectsArray_CameraFaced(ParticlesVA, ParticlesCount, Particles, SquareSize,
                                                                 SquareSize);
  Time.X = LifeTime;
  Time.Y = TTL;
  if (Shader->ShaderProgram) Shader->ShaderProgram->SetDeltaTex(Time);
  Engine->Renderer->AddBuffer(ParticlesVA, Shader);
}
