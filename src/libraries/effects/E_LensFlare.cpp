#include "E_LensFlare.h"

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
#include "O_Texture.h"
#include "O_VertexArray.h"
#include "O_Viewport.h"
#include "Utils.h"

Q_DEFINE_CLASS(tLensFlare, tEffect)

namespace {

struct tFlareSet {
  const char* Shader;
  int32_t Min, Max, Qty;
};
const tFlareSet FlareSetTable[tLensFlare::FlareSets] = {{"Shaders\\Effects\\LensFlare\\0.shader", 0, 0, 0},
                                                        {"Shaders\\Effects\\LensFlare\\1.shader", 5, 20, 35},
                                                        {"Shaders\\Effects\\LensFlare\\2.shader", 3, 15, 20},
                                                        {"Shaders\\Effects\\LensFlare\\3.shader", 5, 35, 40},
                                                        {"Shaders\\Effects\\LensFlare\\4.shader", 10, 20, 30}};

}  // namespace

void tLensFlare::Init(const std::string& Params) {
  tProcScope Trail("tLensFlare.Init(" + Params + ")");
  tEffect::Init(Params);
  Attached3DPoint = {Str2Flt(GetToken(Params, 1)), Str2Flt(GetToken(Params, 2)), Str2Flt(GetToken(Params, 3))};
  tVertexArrayManager* VAM = Engine->Renderer->VertexArrayManager;
  for (int32_t I = 0; I < FlareSets; ++I) {
    tFlare& F = Flares[I];
    const tFlareSet& Row = FlareSetTable[I];
    F.Min = Row.Min;
    F.Max = Row.Max;
    F.Qty = Row.Qty;
    F.VA = I == 0 ? VAM->AllocateVA(4, 3, GN_FALSE, PRIM_QUADS) : VAM->AllocateVA(F.Qty * 4, 0, GN_FALSE, PRIM_QUADS);
    F.Shader = static_cast<tShaderResource*>(Resources->LoadShader(Row.Shader));
    for (int32_t J = 0; J < F.Qty; ++J) {
      F.Sizes[J].Size = static_cast<float>(Random(10 * F.Max - 10 * F.Min) + 10 * F.Min) / 6.0f;
      F.Sizes[J].Pos = static_cast<float>(Random(350) - 80) / 150.0f;
    }
  }
  // The glow turns about its centre: its corners read outside the image,
  // which must give the image's dark edge, not the next copy's bright middle.
  if (tTextureResource* Glow = Flares[0].Shader->Texture[0].TextureID[0]) Glow->ClampToEdge();
  GlowShaderProxy = Flares[0].Shader->AllocateProxy();
}

void tLensFlare::Done() {
  tProcScope Trail("tLensFlare.Done()");
  // The glow shader is shared and may be gone already (the resources go
  // before the world at shut-down); while it lives it must not keep a
  // pointer into this flare.
  if (GlowShaderProxy->IsAlive() && Flares[0].Shader->Texture[0].TextureMatrix == &GlowMatrix)
    Flares[0].Shader->AttachTextureMatrix(0, nullptr);
  DonePlain(GlowShaderProxy);
  for (tFlare& F : Flares) DisposeObject(F.VA);
  tEffect::Done();
}

void tLensFlare::GhostCorners(int32_t I, int32_t J, float SX, float SY, float Width, float Height,
                              tVector3 (&Corners)[4]) const {
  const tFlareSize& G = Flares[I].Sizes[J];
  const float CX = (Width / 2 - SX) * G.Pos, CY = (Height / 2 - SY) * G.Pos, S = G.Size;
  Corners[0] = {CX - S + SX, CY - S + SY, 0};
  Corners[1] = {CX + S + SX, CY - S + SY, 0};
  Corners[2] = {CX + S + SX, CY + S + SY, 0};
  Corners[3] = {CX - S + SX, CY + S + SY, 0};
}

void tLensFlare::Render() {
  tRenderDevice* R = Engine->Renderer;
  // Culling and projection read the loaded projection, which the shader
  // drawn before may have left orthographic; the flare's own shaders then
  // find the 2D projection loaded, whatever the shader before them was.
  R->SetProjection(QPR_PERSPECTIVE);
  if (Sight <= 0 || R->CullSphereAgainstFrustum({Attached3DPoint, 1.0f}) == OUTSIDE_FRUSTUM) return;
  const tVector3 P = R->ProjectPoint(Attached3DPoint);
  const float SX = P.X, SY = P.Y;
  R->SetProjection(QPR_ORTHOGRAPHIC);

  GlowMatrix = Identity_Matrix4;
  MTranslateMatrixF(&GlowMatrix, 0.5f, 0.5f, 0);
  MRotateMatrixZF(&GlowMatrix, tAngle16(static_cast<int64_t>(std::lrint(SX * 30 - SY * 50))));
  MTranslateMatrixF(&GlowMatrix, -0.5f, -0.5f, 0);
  Flares[0].Shader->AttachTextureMatrix(0, &GlowMatrix);
  R->GeometryServer->CreateRect(Flares[0].VA, SX - 200, SY - 200, SX + 200, SY + 200, 0);

  // The textures are modulated by the colour: the whole flare fades as one.
  const tVector4 Fade = {Sight, Sight, Sight, Sight};
  R->BeginTransform(QFT_REPLACE, &Identity_Matrix4);
  R->AddTintedBuffer(Flares[0].VA, Flares[0].Shader, Fade);
  const float Width = static_cast<float>(Engine->Viewport->GetViewportWidth());
  const float Height = static_cast<float>(Engine->Viewport->GetViewportHeight());
  static constexpr tVector2 TexCoords[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int32_t I = 1; I < FlareSets; ++I) {
    tFlare& F = Flares[I];
    tVector3* V = F.VA->GetVertices();
    tVector2* T = F.VA->GetTexCoords(0);
    for (int32_t J = 0; J < F.Qty; ++J) {
      tVector3 Corners[4];
      GhostCorners(I, J, SX, SY, Width, Height, Corners);
      for (int32_t K = 0; K < 4; ++K) {
        V[4 * J + K] = Corners[K];
        T[4 * J + K] = TexCoords[K];
      }
    }
    R->AddTintedBuffer(F.VA, F.Shader, Fade);
  }
  R->EndTransform(QFT_REPLACE);
}
