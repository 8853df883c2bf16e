#include "A_AtmosphereRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Globals.h"
#include "M_Vector.h"
#include "O_Camera.h"
#include "O_Engine.h"
#include "O_FeedbackContext.h"
#include "O_GeometryServer.h"
#include "O_MathServer.h"
#include "O_OutputDevice.h"
#include "O_RenderDevice.h"
#include "O_ResourcesManager.h"
#include "O_Shader.h"
#include "O_Timer.h"
#include "O_VertexArray.h"
#include "O_Viewport.h"
#include "O_World.h"
#include "S_ShaderSetup.h"

Q_DEFINE_CLASS(tAtmosphereRenderer, tAtmosphere)

void tAtmosphereRenderer::Init(const std::string& Param) {
  tProcScope Trail("tAtmosphereRenderer.Init(" + Param + ")");
  tAtmosphere::Init(Param);
  tRenderDevice* R = Engine->Renderer;
  CloudsDomeGeometry = R->VertexArrayManager->AllocateVA(5184, 3, GN_FALSE, PRIM_TRIANGLE_STRIP);
  PlanetGeometry = R->VertexArrayManager->AllocateVA(4, 3, GN_FALSE, PRIM_QUADS);
  SunSquare = R->VertexArrayManager->AllocateVA(4, 0, GN_FALSE, PRIM_QUADS);
  Logger->Log("Creating geometry...");
  Logger->Log("...CloudsDomeGeometry");
  R->GeometryServer->CreateDome(CloudsDomeGeometry, 450000.0f, 5.0f, 5.0f, 1.0f, 1.0f, 128.0f, 128.0f, -300960.0f);
  Logger->Log("...PlanetGeometry");
  R->GeometryServer->CreateRect(PlanetGeometry, -100, -100, 100, 100, 0.0f);
  PlanetPos = {0, 10, 0};
  Logger->Log("Creating occlusion queries...");
  // The sun's place depends on when the level starts; an engine without a
  // timer (a test's) gets the place of time 0.
  const double T = Engine->Timer ? Engine->Timer->GetSystemTime() : 0.0;
  Sun_Dir = {static_cast<float>(std::sin(T / 5)), static_cast<float>(std::cos(T / 5)),
             static_cast<float>(std::fabs(std::sin(T / 20)) + 0.1), 0};
  Normalize(Sun_Dir);
  PlanetShader = static_cast<tShaderResource*>(Resources->LoadShader("shaders\\atmosphere\\planet.shader"));
  OccluderShader = static_cast<tShaderResource*>(Resources->LoadShader("shaders\\occluder.shader"));
  // The query goes to the shader, which disposes it with itself or when it
  // is handed another one (the water shares this shader); so it is not kept here.
  auto* Fields = dynamic_cast<tShaderFields*>(OccluderShader);
  Logger->Guard(Fields, "The occluder shader cannot take an occlusion query");
  Fields->SetFeedbackContext(R->AllocateOcclusionQueryFC());
  Conditions = nullptr;
  SetupScattering();
}

void tAtmosphereRenderer::Done() {
  tProcScope Trail("tAtmosphereRenderer.Done()");
  DisposeObject(CloudsDomeGeometry);
  DisposeObject(PlanetGeometry);
  DisposeObject(SunSquare);
  if (Conditions) DisposeObject(Conditions);
  tAtmosphere::Done();
}

void tAtmosphereRenderer::SetWeatherConditions(tWeatherConditions* NewConditions) {
  if (NewConditions == Conditions) return;
  if (Conditions) DisposeObject(Conditions);
  Conditions = NewConditions;
}

void tAtmosphereRenderer::Update(float DeltaSeconds) {
  if (Conditions) Conditions->Update(DeltaSeconds);
}

void tAtmosphereRenderer::Render() {
  TestSunSight();
  if (Conditions) Conditions->Render();
}

void tAtmosphereRenderer::TestSunSight() {
  if (Sun_Dir.Z <= 0) return;  // below the horizon: no sun to see
  tRenderDevice* R = Engine->Renderer;
  // Culling and projection read the loaded projection, which the shader
  // drawn before may have left orthographic; the occluder shader then finds
  // the 2D projection loaded, whatever the shader before it was.
  R->SetProjection(QPR_PERSPECTIVE);
  const tVector3 Eye = Engine->GetWorld()->GetCamera()->GetCameraPosition();
  const tVector3 Sun = Eye + tVector3{Sun_Dir.X, Sun_Dir.Y, Sun_Dir.Z} * SunSquareDistance;
  if (R->CullSphereAgainstFrustum({Sun, 1.0f}) == OUTSIDE_FRUSTUM) return;
  const tVector3 P = R->ProjectPoint(Sun);
  R->SetProjection(QPR_ORTHOGRAPHIC);
  // The square on whole pixels, so the pixels it covers unhidden are known.
  const int32_t X0 = static_cast<int32_t>(std::lrint(P.X)) - SunSquareHalf;
  const int32_t Y0 = static_cast<int32_t>(std::lrint(P.Y)) - SunSquareHalf;
  const int32_t X1 = X0 + 2 * SunSquareHalf, Y1 = Y0 + 2 * SunSquareHalf;
  const int32_t Width = Engine->Viewport->GetViewportWidth(), Height = Engine->Viewport->GetViewportHeight();
  auto* Query = dynamic_cast<tQueryFeedbackContext*>(OccluderShader->FeedbackContext);
  if (X1 <= 0 || Y1 <= 0 || X0 >= Width || Y0 >= Height || !Query) return;
  SunSquarePixels = (std::min(X1, Width) - std::max(X0, 0)) * (std::min(Y1, Height) - std::max(Y0, 0));
  // The 2D projection maps z to the depth -z: the sun's square lies at the
  // depth of its point in the perspective.
  R->GeometryServer->CreateRect(SunSquare, static_cast<float>(X0), static_cast<float>(Y0), static_cast<float>(X1),
                                static_cast<float>(Y1), -P.Z);
  R->BeginTransform(QFT_REPLACE, &Identity_Matrix4);
  Query->BeginQuery();
  R->AddBuffer(SunSquare, OccluderShader);
  Query->EndQuery();
  R->EndTransform(QFT_REPLACE);
  SunQuery = Query;
}

void tAtmosphereRenderer::ReadSunSight() {
  SunSight = 0;
  // The shader may have been handed another query since (it owns them).
  if (SunQuery && SunQuery == OccluderShader->FeedbackContext && SunSquarePixels > 0) {
    const float Passed = static_cast<float>(SunQuery->GetQueryStatus());
    SunSight = std::clamp(Passed / static_cast<float>(SunSquarePixels), 0.0f, 1.0f);
  }
  SunQuery = nullptr;
}

void tAtmosphereRenderer::PreRender() {
  tRenderDevice* R = Engine->Renderer;
  ReadSunSight();
  PlanetPos.X += 0.001f;
  tVector3* V = PlanetGeometry->GetVertices();
  const float X = PlanetPos.X, Y = PlanetPos.Y;
  V[0] = MathServer->SphericalToOrtho(100000.0f, X, Y);
  V[1] = MathServer->SphericalToOrtho(100000.0f, X + 30, Y);
  V[2] = MathServer->SphericalToOrtho(100000.0f, X + 30, Y + 35);
  V[3] = MathServer->SphericalToOrtho(100000.0f, X, Y + 35);
  const tPlane Waterline = Engine->GetWorld()->GetWaterlinePlane();
  R->EnableClipPlane(0, Waterline.Equation);
  R->AddBuffer(PlanetGeometry, PlanetShader);
  if (Conditions) {
    UpdateAtmosphereParams(Conditions->GetSkyShader());
    if (Conditions->GetStarsShader()) R->AddBuffer(CloudsDomeGeometry, Conditions->GetStarsShader());
    if (Conditions->GetSkyShader()) R->AddBuffer(CloudsDomeGeometry, Conditions->GetSkyShader());
  }
  R->DisableClipPlane(0);
}

void tAtmosphereRenderer::UpdateAtmosphereParams(tShaderResource* Shader) {
  if (!Shader || !Shader->ShaderProgram) return;
  const float Daylight = Conditions ? Conditions->GetDaylight() : 1.0f;
  Shader->ShaderProgram->SetLocalParam(LOCAL_SUN, {Sun_Dir.X, Sun_Dir.Y, Sun_Dir.Z, Daylight});
  Shader->ShaderProgram->SetLocalParam(LOCAL_RAYLEIGH, BetaRay);
  Shader->ShaderProgram->SetLocalParam(LOCAL_MIE, BetaMie);
}

void tAtmosphereRenderer::SetDayTime(int32_t Hour) {
  const double Pi = std::numbers::pi;
  const double Day = Pi * (Hour - 6) / 14;  // 0 at sunrise, pi at sunset
  const double Elevation = Pi / 3 * std::sin(Day);
  Sun_Dir = {static_cast<float>(std::cos(Day) * std::cos(Elevation)),
             static_cast<float>(-std::sin(Day) * std::cos(Elevation)), static_cast<float>(std::sin(Elevation)), 0};
}

tVector3 tAtmosphereRenderer::GetSunPosition() { return tVector3{Sun_Dir.X, Sun_Dir.Y, Sun_Dir.Z} * 100.0f; }

namespace {

double SmoothStep(double Edge0, double Edge1, double X) {
  const double T = std::clamp((X - Edge0) / (Edge1 - Edge0), 0.0, 1.0);
  return T * T * (3 - 2 * T);
}

}  // namespace

tVector4 tAtmosphereRenderer::GetHorizonColor(const tVector4& Clouds) {
  // The sky program's arithmetic (shaders/atmosphere/sky.frag), for a view
  // this far above the horizon: where its haze band begins.
  constexpr double ViewZ = 0.06, AirScale = 250.0, Brightness = 3.0, G = 0.76;
  constexpr int Headings = 16;
  const double SunLength = std::sqrt(Sun_Dir.X * Sun_Dir.X + Sun_Dir.Y * Sun_Dir.Y + Sun_Dir.Z * Sun_Dir.Z);
  const double S[3] = {Sun_Dir.X / SunLength, Sun_Dir.Y / SunLength, Sun_Dir.Z / SunLength};
  const double Day = SmoothStep(-0.1, 0.1, S[2]);
  const double SunPath = 1.0 / std::max(S[2] + 0.12, 0.02), ViewPath = 1.0 / std::max(ViewZ + 0.05, 0.05);
  const double Ray[3] = {BetaRay.X, BetaRay.Y, BetaRay.Z}, Mie[3] = {BetaMie.X, BetaMie.Y, BetaMie.Z};
  const double Cloud[3] = {Clouds.X, Clouds.Y, Clouds.Z};
  double Colour[3] = {0, 0, 0};
  for (int H = 0; H < Headings; ++H) {
    const double Angle = 2 * std::numbers::pi * H / Headings, Flat = std::sqrt(1 - ViewZ * ViewZ);
    const double Mu = Flat * std::cos(Angle) * S[0] + Flat * std::sin(Angle) * S[1] + ViewZ * S[2];
    const double PhaseR = 0.75 * (1 + Mu * Mu);
    const double PhaseM = 0.08 * (1 - G * G) / std::pow(1 + G * G - 2 * G * Mu, 1.5);
    for (int C = 0; C < 3; ++C) {
      const double Beta = Ray[C] + Mie[C];
      const double Sunlight = std::exp(-Beta * SunPath * AirScale);
      const double InScatter = (Ray[C] * PhaseR + Mie[C] * PhaseM) / Beta * (1 - std::exp(-Beta * ViewPath * AirScale));
      Colour[C] += InScatter * Sunlight * Brightness * Day / Headings;
    }
  }
  // Under the cloud layer, lit as the program lights it.
  const double CloudLight = 0.08 + (1 - 0.08) * Day;
  tVector4 Result = {0, 0, 0, 1};
  for (int C = 0; C < 3; ++C)
    Result.Vec[C] = static_cast<float>(std::min(1.0, Colour[C] + (Cloud[C] * CloudLight - Colour[C]) * Clouds.W));
  return Result;
}

void tAtmosphereRenderer::SetupScattering() {
  using std::numbers::pi_v;
  constexpr long double Pi = pi_v<long double>;
  // 1/λ of red, green and blue light, in 1/m.
  const long double InvLambda[3] = {1538461.5L, 1754386.0L, 2105263.25L};
  const long double KR = Pi * Pi * 0.006009L * 0.006009L * 6.105L / 5.755L / 2.545e25L;
  const long double KM = 0.5L * Pi * 2.854852e-17L * (2 * Pi) * (2 * Pi);
  const long double MieFactor[3] = {0.685L, 0.679L, 0.67L};
  float Ray[3], Mie[3];
  for (int I = 0; I < 3; ++I) {
    const long double L2 = InvLambda[I] * InvLambda[I];
    Ray[I] = static_cast<float>(L2 * L2 * 8 * KR * Pi / 3 * 0.88L);
    Mie[I] = static_cast<float>(L2 * MieFactor[I] * KM * 0.16L);
  }
  BetaRay = {Ray[0], Ray[1], Ray[2], 0};
  BetaMie = {Mie[0], Mie[1], Mie[2], 0};
}
