#include "W_Water.h"

#include "Globals.h"
#include "O_Camera.h"
#include "O_Engine.h"
#include "O_FeedbackContext.h"
#include "O_GeometryServer.h"
#include "O_OutputDevice.h"
#include "O_RenderDevice.h"
#include "O_ResourcesManager.h"
#include "O_Shader.h"
#include "O_VertexArray.h"
#include "O_World.h"

Q_DEFINE_CLASS_WITH(tWater, tRenderable, [](tClassInfo& I) { Q_PUBLISH(I, tWater, BeginPlay); })


void tWater::Init() {
  tProcScope Trail("tWater.Init()");
  tRenderable::Init();
  Waterline.Init(0, 0, 1, -Height);
  TesselateWater();
  WaterRepositioned = false;
  WaterShader = static_cast<tShaderResource*>(Resources->LoadShader("shaders\\water.shader"));
  WaterLowDetailShader = static_cast<tShaderResource*>(Resources->LoadShader("shaders\\water_lowdetail.shader"));
  // The occlusion query is the occluder shader's from here on: it disposes it
  // when it is replaced or unloaded, so the water keeps no pointer to it.
  OccluderShader = static_cast<tShaderResource*>(Resources->LoadShader("shaders\\occluder.shader"));
  OccluderShader->SetFeedbackContext(Engine->Renderer->AllocateOcclusionQueryFC());
}

void tWater::Done() {
  if (WaterVA) DisposeObject(WaterVA);
  tRenderable::Done();
}

void tWater::TesselateWater() {
  tProcScope Trail("tWater.TesselateWater()");
  Logger->Log("Allocationg region...");
  WaterVA = Engine->Renderer->VertexArrayManager->AllocateVA(AllocatedVertices, 0, GN_FALSE, PRIM_TRIANGLE_STRIP);
  DeltaTex = {0.078125f, 0.078125f, 0.09375f, 0.09375f};
  Logger->Log("Tesselating...");
  tVector3* V = WaterVA->GetVertices();
  const int32_t Half = GridCells / 2;
  int32_t Offset = 0;
  for (int32_t I = 0; I < GridCells; ++I) {
    const float Y = static_cast<float>(I - Half);
    for (int32_t J = 0; J <= GridCells; ++J) {
      const float X = static_cast<float>(J - Half);
      V[Offset] = {X * CellSize, Y * CellSize, Height};
      V[Offset + 1] = {X * CellSize, (Y + 1) * CellSize, Height};
      Offset += 2;
    }
    // A repeated vertex and the next row's first join the rows into one
    // strip through triangles of no area.
    V[Offset] = V[Offset - 1];
    V[Offset + 1] = {-Half * CellSize, (Y + 1) * CellSize, Height};
    Offset += 2;
  }
  Logger->Log("Tesselation done.");
  // The join after the last row leads nowhere and is not drawn.
  WaterVA->SetActiveVertexCount(Offset - 2);
}

void tWater::RepositionWater(int32_t MapSize) {
  SceneScale = tTerrain::SceneScale(MapSize);
  // The grid's border lines at -Edge and Edge go out to the horizon.
  const float Edge = GridCells / 2 * CellSize;
  const auto Place = [this, Edge](float Coordinate) {
    if (Coordinate <= -Edge) return -HorizonDistance;
    if (Coordinate >= Edge) return HorizonDistance;
    return Coordinate * SceneScale;
  };
  tVector3* V = WaterVA->GetVertices();
  for (int32_t I = 0; I < WaterVA->GetAllocatedVertexCount(); ++I) {
    V[I].X = Place(V[I].X);
    V[I].Y = Place(V[I].Y);
  }
  const float Middle = static_cast<float>(MapSize - 1) / 2;
  Engine->Renderer->GeometryServer->Translate(WaterVA, {Middle, Middle, 0});
  WaterRepositioned = true;
}

void tWater::BeginPlay() {
  tProcScope Trail("tWater.BeginPlay()");
  if (WaterRepositioned) return;
  tWorld* World = Engine->GetWorld();
  if (!World->HasTerrain()) return;
  if (tTerrain* Terrain = World->GetTerrainForPoint({0, 0, 0})) RepositionWater(Terrain->GetMapSize());
}

void tWater::Render() {
  if (!WaterRepositioned) return;
  tRenderDevice* Renderer = Engine->Renderer;
  tCamera* Camera = Engine->GetWorld()->GetCamera();
  if (Camera->IsPositionChanged()) TexProjectMatrix = Renderer->ProjectTexture();
  tShaderResource* Shader = Camera->GetCameraPosition().Z > LowDetailAbove ? WaterLowDetailShader : WaterShader;
  if (Shader->ShaderProgram) {
    // The sea ends in the fog where the ground does.
    const tVector2 Fog = Engine->GetWorld()->GetFogRange();
    Shader->ShaderProgram->SetDeltaTex(DeltaTex);
    Shader->ShaderProgram->SetLocalParam(LOCAL_FOG, {Fog.X, Fog.Y, 0, 0});
  }
  // The sun and the weather's daylight: the sea darkens at night and in storms.
  Engine->GetWorld()->GetAtmosphere()->UpdateAtmosphereParams(Shader);
  Renderer->AddBuffer(WaterVA, Shader);
}
