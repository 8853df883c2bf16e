#include "E_Explosion.h"

#include <cmath>

#include "Globals.h"
#include "M_Random.h"
#include "O_Engine.h"
#include "O_GeometryServer.h"
#include "O_OutputDevice.h"
#include "O_RenderDevice.h"
#include "O_ResourcesManager.h"
#include "O_Shader.h"
#include "O_VertexArray.h"
#include "R_GLEntryPoints.h"
#include "Utils.h"

Q_DEFINE_CLASS(tExplosion, tEffect)

namespace {

// Round half to even, as the engine's rounding of particle colours does.
int32_t RoundEven(float V) { return static_cast<int32_t>(std::lrint(V)); }

}  // namespace

void tExplosion::Init(const std::string& Params) {
  tProcScope Trail("tExplosion.Init()");
  tEffect::Init(Params);
  VA = Engine->Renderer->VertexArrayManager->AllocateVA(4, 0, GN_FALSE, 7);  // GL_QUADS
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
  auto Byte = [](int32_t C) { return static_cast<GLubyte>(C < 0 ? 0 : C > 255 ? 255 : C); };
  // A shader drawn before may have left the texture matrix selected.
  GL.glMatrixMode(GL_MODELVIEW);
  GL.glPushMatrix();
  Engine->Renderer->GeometryServer->CreateQuad_CameraFaced(VA, {0, 0, 0}, P.Size * 0.5f);
  GL.glColor4ub(Byte(P.R), Byte(P.G), Byte(P.B), Byte(P.A));
  GL.glRotatef(P.Phase, 0, 0, 1);
  GL.glTranslatef(P.Mod_, 0, 0);
  GL.glRotatef(P.AxRot, 0, 0, 1);
  Engine->Renderer->AddBuffer(VA, Pass[PassN].Shader);
  GL.glMatrixMode(GL_MODELVIEW);
  GL.glPopMatrix();
}
