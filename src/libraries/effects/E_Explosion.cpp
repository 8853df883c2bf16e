#include "E_Explosion.h"

#include <cmath>

#include "Globals.h"
#include "M_Matrix.h"
#include "M_Random.h"
#include "O_Engine.h"
#include "O_GeometryServer.h"
#include "O_OutputDevice.h"
#include "O_RenderDevice.h"
#include "O_ResourcesManager.h"
#include "O_Shader.h"
#include "O_VertexArray.h"
#include "Utils.h"

Q_DEFINE_CLASS(tExplosion, tEffect)

namespace {

// Round half to even, as the engine's rounding of particle colours does.
int32_t RoundEven(float V) { return static_cast<int32_t>(std::lrint(V)); }

constexpr float DegreesToRadians = 3.14159265358979f / 180.0f;

// A turn by Phase degrees about Z, a move by Offset along the turned X axis,
// then a turn by AxRot degrees about Z: together one turn by Phase + AxRot
// placed at Offset along the first turn's X axis.
tMatrix4 ParticlePlacement(float Phase, float Offset, float AxRot) {
  const float Turn = (Phase + AxRot) * DegreesToRadians, Along = Phase * DegreesToRadians;
  tMatrix4 M = Identity_Matrix4;
  M(1, 1) = std::cos(Turn);
  M(1, 2) = std::sin(Turn);
  M(2, 1) = -std::sin(Turn);
  M(2, 2) = std::cos(Turn);
  M(4, 1) = Offset * std::cos(Along);
  M(4, 2) = Offset * std::sin(Along);
  return M;
}

}  // namespace

void tExplosion::Init(const std::string& Params) {
  tProcScope Trail("tExplosion.Init()");
  tEffect::Init(Params);
  VA = Engine->Renderer->VertexArrayManager->AllocateVA(4, 0, GN_FALSE, PRIM_QUADS);
  for (int32_t N = 1; N <= Passes; ++N)
    Pass[N].Shader = static_cast<tShaderResource*>(
        Resources->LoadShader("shaders\\explosion_pass" + Int2Str(N) + ".shader"));
  ExplosionRadius = 1.2f;
  Timer = 0;
  SetupExplosion();
}

void tExplosion::Done() {
  DisposeObject(VA);
  tEffect::Done();
}

void tExplosion::SetupExplosion() {
  // The templates: Size, Phase, Mod_, AxRot, Spd, Fct; R, G, B, A.
  static constexpr tExplosionParticle Templates[Passes + 1] = {{},
                                                               {0, 0.36f, 0, 0, 0, 0, 255, 224, 208, 0},
                                                               {0, 0.36f, 0.5f, 0, 0, 1.025f, 255, 224, 208, 0},
                                                               {0, 0.36f, 0.5f, 0, 0, 1.0f, 255, 224, 208, 0},
                                                               {0, 0.36f, 0.5f, 0, 0, 1.0f, 255, 255, 255, 0}};
  for (int32_t N = 1; N <= Passes; ++N) {
    for (int32_t I = 1; I <= ParticlesPerPass; ++I) {
      tExplosionParticle& P = Pass[N].Particles[I];
      P = Templates[N];
      P.Phase = static_cast<float>(Random(1000)) * 0.36f;
      if (N == 1) {
        P.Spd = static_cast<float>(Random(1000)) * 0.00025f + 0.075f;
        P.Fct = static_cast<float>(Random(1000)) * 0.0005f + 0.5f;
        P.A = Random(255);
      } else {
        P.Spd = static_cast<float>(Random(1000)) * 0.00025f + 0.025f;
        P.A = N == 4 ? Random(63) + 192 : Random(127) + 128;
      }
    }
  }
}

void tExplosion::Update(float DeltaSeconds) {
  if (Timer < ParticlesPerPass) ++Timer;
}

void tExplosion::Render() {
  // Only the first pass draws; the others are set up for a drawing of their own.
  RenderPass1();
}

void tExplosion::RenderPass1() {
  if (Timer < FirstVisibleStep) return;
  for (int32_t I = 1; I <= Timer; ++I) {
    tExplosionParticle& P = Pass[1].Particles[I];
    if (P.A <= 0) continue;
    DrawExplosion(P, 1);
    P.Mod_ += P.Spd / 3;
    P.Size += P.Spd / 2;
    P.AxRot += 0.125f;
    if (P.Size > 1.5f * P.Fct) P.Spd = P.Spd * P.Fct / 1.1f;
    if (P.Spd < 0.0125f) P.Spd = 0.0125f;
    if (P.R >= 130) P.R -= RoundEven(P.Mod_ + 1);
    if (P.G >= 90) P.G -= RoundEven(P.Mod_ * 2 + 2);
    if (P.B >= 24) P.B -= RoundEven(P.Mod_ * 4 + 4);
    UpdateVars(P);
  }
}

void tExplosion::UpdateVars(tExplosionParticle& P) {
  P.A -= 2;
  if (P.A < 1) P.A = 0;
}

void tExplosion::DrawExplosion(const tExplosionParticle& P, int32_t PassN) {
  auto Unit = [](int32_t C) { return static_cast<float>(C < 0 ? 0 : C > 255 ? 255 : C) / 255.0f; };
  tRenderDevice* R = Engine->Renderer;
  // The quad faces the camera of the transformation the particle is placed in.
  R->GeometryServer->CreateQuad_CameraFaced(VA, {0, 0, 0}, P.Size * 0.5f);
  const tMatrix4 Placement = ParticlePlacement(P.Phase, P.Mod_, P.AxRot);
  R->BeginTransform(QFT_MULT, &Placement);
  R->AddTintedBuffer(VA, Pass[PassN].Shader, {Unit(P.R), Unit(P.G), Unit(P.B), Unit(P.A)});
  R->EndTransform(QFT_MULT);
}
