#include "W_VirginForest.h"

#include <algorithm>
#include <cmath>

#include "Globals.h"
#include "M_Vector.h"
#include "O_Camera.h"
#include "O_Engine.h"
#include "O_OutputDevice.h"
#include "O_RenderDevice.h"
#include "O_ResourcesManager.h"
#include "O_Shader.h"
#include "O_VertexArray.h"
#include "O_World.h"
#include "Utils.h"

Q_DEFINE_CLASS(tVirginForest, tForest)

namespace {

// One tree: a quad across y and one across x, each 4 wide and 4 high, as
// offsets from the foot point, with their texture coordinates.
constexpr tVector3 TreeCorners[8] = {{0, 2, 0}, {0, -2, 0}, {0, -2, 4}, {0, 2, 4},
                                     {2, 0, 0}, {-2, 0, 0}, {-2, 0, 4}, {2, 0, 4}};
constexpr tVector2 TreeUV[8] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}};

}  // namespace

void tVirginForest::Init(const std::string& Params) {
  tProcScope Trail("tVirginForest.Init()");
  PendingRegeneration = true;
  Shader = static_cast<tShaderResource*>(Resources->LoadShader("tree\\tree.shader"));
  tForest::Init(Params);
}

void tVirginForest::Done() {
  if (VA) DisposeObject(VA);
  tForest::Done();
}

void tVirginForest::AddVegetation(float X, float Y, float Z) {
  Logger->Guard(static_cast<int32_t>(Vegetations.size()) < MaxVegetations, "Forest is full: no more than ",
                Int2Str(MaxVegetations), " vegetations");
  Vegetations.push_back({X, Y, Z});
  if (X < MinX) MinX = static_cast<int32_t>(std::floor(X));
  if (Y < MinY) MinY = static_cast<int32_t>(std::floor(Y));
  if (X > MaxX) MaxX = static_cast<int32_t>(std::ceil(X));
  if (Y > MaxY) MaxY = static_cast<int32_t>(std::ceil(Y));
  PendingRegeneration = true;
}

void tVirginForest::Update(float DeltaSeconds) {
  if (PendingRegeneration) RegenerateForest();
}

void tVirginForest::Render() {
  // A frame may come before the first step after the trees were planted:
  // the engine steps no time for the frame that loaded the level.
  if (PendingRegeneration) RegenerateForest();
  if (!VA) return;
  tWorld* World = Engine->GetWorld();
  const int32_t MapSize = World->HasTerrain() ? World->GetTerrainForPoint({0, 0, 0})->GetMapSize()
                                              : tTerrain::DefaultMapSize;
  if (!IsVisible(World->GetCamera()->GetCameraPosition(), tTerrain::ViewWindow(MapSize))) return;
  // The sun and the weather's daylight, and the fog's distances, as the ground has them.
  World->GetAtmosphere()->UpdateAtmosphereParams(Shader);
  const tVector2 Fog = World->GetFogRange();
  if (Shader->ShaderProgram) Shader->ShaderProgram->SetLocalParam(LOCAL_FOG, {Fog.X, Fog.Y, 0, 0});
  Engine->Renderer->AddBuffer(VA, Shader);
}

bool tVirginForest::IsVisible(const tVector3& Camera, float Window) {
  // The ground's rule: the trees' bounds, as high as the trees stand, within
  // the view window of the camera along x and y and inside the frustum.
  if (Camera.X < TreeBounds.Min.X - Window || Camera.X > TreeBounds.Max.X + Window) return false;
  if (Camera.Y < TreeBounds.Min.Y - Window || Camera.Y > TreeBounds.Max.Y + Window) return false;
  return Engine->Renderer->CullBoxAgainstFrustum(TreeBounds) != OUTSIDE_FRUSTUM;
}

void tVirginForest::RegenerateForest() {
  tProcScope Trail("tVirginForest.RegenerateForest()");
  PendingRegeneration = false;
  if (VA) DisposeObject(VA);
  if (Vegetations.empty()) return;
  Logger->Log("Regenerating forest...");
  const auto Total = static_cast<int32_t>(Vegetations.size());
  VA = Engine->Renderer->VertexArrayManager->AllocateVA(8 * Total, 0, GN_FALSE, PRIM_QUADS);
  tVector3* Vertices = VA->GetVertices();
  tVector2* UV = VA->GetTexCoords(0);
  tVector3 Min = Vegetations[0] + TreeCorners[0], Max = Min;
  for (int32_t Tree = 0; Tree < Total; ++Tree) {
    const tVector3& Foot = Vegetations[Tree];
    for (int32_t Corner = 0; Corner < 8; ++Corner) {
      const tVector3 V = Foot + TreeCorners[Corner];
      Vertices[8 * Tree + Corner] = V;
      UV[8 * Tree + Corner] = TreeUV[Corner];
      Min = {std::min(Min.X, V.X), std::min(Min.Y, V.Y), std::min(Min.Z, V.Z)};
      Max = {std::max(Max.X, V.X), std::max(Max.Y, V.Y), std::max(Max.Z, V.Z)};
    }
  }
  TreeBounds = {Min, Max, (Min + Max) * 0.5f, Max.X - Min.X, Max.Y - Min.Y, Max.Z - Min.Z};
  Logger->Log("Created " + Int2Str(Total) + " vegetations");
  Engine->Renderer->CheckError();
}
