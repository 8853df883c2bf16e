#include "T_MipTerrain.h"

#include <algorithm>
#include <cmath>

#include "Globals.h"
#include "M_Random.h"
#include "O_Engine.h"
#include "O_FileSystem.h"
#include "O_HeightMapLoader.h"
#include "O_Linker.h"
#include "O_OutputDevice.h"
#include "O_RenderDevice.h"
#include "O_Shader.h"
#include "O_World.h"
#include "Q_HeightMap.h"
#include "T_QuadTree.h"
#include "Utils.h"

Q_DEFINE_CLASS(tMipTerrain, tTerrain)

namespace {

// The grid coordinate nearest to a world coordinate. Far outside the map the
// value is held in range, where every lookup answers the outside height.
int32_t NearestGridPoint(float Coordinate) {
  return static_cast<int32_t>(std::nearbyint(std::clamp(Coordinate, -1.0e9f, 1.0e9f)));
}

}  // namespace

void tMipTerrain::Init(const std::string& Params) {
  tProcScope Trail("tMipTerrain.Init(" + Params + ")");
  const std::string HeightMapName = GetToken(Params, 1);
  Logger->Guard(!HeightMapName.empty(), "No height map name given to a constructor");
  HeightMap = LoadHeightMap(HeightMapName);
  QuadTree = NewObject<tQuadTree>();
  // Refuses a size it cannot tile before building anything.
  QuadTree->CreateTree(HeightMap);
  const int32_t Size = HeightMap->Size;
  TerrainRadius = std::sqrt(2.0f * (Size / 2.0f) * (Size / 2.0f));
  tTerrain::Init(Params);

  Logger->Log("Precalculating minimal camera heights...");
  PrecalculateCameraHeights();
}

void tMipTerrain::Done() {
  // The tree first: its tiles point into the height map.
  if (QuadTree) DisposeObject(QuadTree);
  if (HeightMap) DisposeObject(HeightMap);
  MinCameraHeight.clear();
  tTerrain::Done();
}

tHeightMapResource* tMipTerrain::LoadHeightMap(const std::string& FileName) {
  tProcScope Trail("tMipTerrain.LoadQHM(" + FileName + ")");
  tXQMLStream* Stream = FileSystem->CreateFileReader(FileName, {RF_HALTONERRORS});
  tQClass LoaderClass;
  Linker->FindFileLoader("tHeightMapLoader", FileName, LoaderClass);
  auto* Loader = static_cast<tHeightMapLoader*>(Instantiate(LoaderClass, ""));
  auto* Map = static_cast<tHeightMapResource*>(Loader->LoadQHM(*Stream, FileName));
  DisposeObject(Loader);
  DonePlain(Stream);
  return Map;
}

void tMipTerrain::Spawned() {
  tProcScope Trail("tMipTerrain.Spawned()");
  tTerrain::Spawned();
  Logger->Log("Populating forest...");
  PopulateTerrain();
}

void tMipTerrain::PopulateTerrain() {
  const int32_t Size = HeightMap->Size;
  Logger->Log("SizeX=" + Int2Str(Size));
  Logger->Log("SizeY=" + Int2Str(Size));
  auto* Forest = Linker->InstantiateAs<tForest>("tVirginForest", "");
  for (int32_t Tree = 0; Tree < MaxTrees; ++Tree) {
    int32_t X = 0, Y = 0;
    float Z = 0;
    int32_t Draws = 0;
    do {
      // Each uniform in 2..Size-3, X drawn first.
      X = Random(Size - 4) + 2;
      Y = Random(Size - 4) + 2;
      Z = HeightMap->LandscapeHeight(X, Y);
      // A tree that finds no high ground ends the planting: the map has
      // little or none of it.
      if (++Draws > MaxDrawsPerTree) return;
    } while (Z <= TreeLine);
    Forest->AddVegetation(static_cast<float>(X), static_cast<float>(Y), Z);
  }
}

void tMipTerrain::Render() {
  tWorld* World = Engine->GetWorld();
  // The sky's scattering values and the fog's distances go into both terrain shaders.
  const tVector2 Fog = GetFogRange();
  for (tShaderResource* Shader : {HeightMap->ShaderLOD_Hi, HeightMap->ShaderLOD_Lo}) {
    World->GetAtmosphere()->UpdateAtmosphereParams(Shader);
    if (Shader->ShaderProgram) Shader->ShaderProgram->SetLocalParam(LOCAL_FOG, {Fog.X, Fog.Y, 0, 0});
  }
  // Nothing below the water is drawn.
  tPlane Waterline = World->GetWaterlinePlane();
  Engine->Renderer->EnableClipPlane(0, Waterline.GetEquation());
  QuadTree->SetLODLimit(1);
  QuadTree->Render();
  Engine->Renderer->DisableClipPlane(0);
}

void tMipTerrain::RenderReflection() {
  QuadTree->SetLODLimit(3);
  QuadTree->Render();
}

int32_t tMipTerrain::GetMapSize() { return HeightMap->Size; }

tVector2 tMipTerrain::GetFogRange() {
  return FogRange(ViewWindow(HeightMap->Size) - 0.5f * static_cast<float>(QuadTree->GetGranularity()));
}

bool tMipTerrain::EstimateSphereCollision(const tVector3& Pos, float Radius) {
  const float Ground = HeightMap->LandscapeHeight(NearestGridPoint(Pos.X), NearestGridPoint(Pos.Y));
  return Radius > Pos.Z - Ground;
}

float tMipTerrain::GetLowestCameraHeight(int32_t X, int32_t Y) {
  const int32_t Size = HeightMap->Size;
  if (X < 1 || X > Size || Y < 1 || Y > Size) return CameraFloor;
  return std::max(MinCameraHeight[static_cast<size_t>(X - 1) * Size + (Y - 1)], CameraFloor);
}

void tMipTerrain::PrecalculateCameraHeights() {
  // Each sample is looked up once, and the 3 x 3 maximum is taken in two
  // passes, along Y and then along X. The result is that of the maximum over
  // the nine samples plus the clearance: a maximum does not depend on the
  // order, and adding the clearance after it rounds as adding it to each
  // sample does (rounding keeps heights in order). Both passes work in the
  // result's own memory with a row or two beside it: fresh memory is slow to
  // touch the first time, and the map's size squared is large.
  const int32_t Size = HeightMap->Size;
  const auto At = [Size](int32_t X, int32_t Y) { return static_cast<size_t>(X) * Size + Y; };
  MinCameraHeight.resize(static_cast<size_t>(Size) * Size);
  std::vector<float> Row(static_cast<size_t>(Size));
  for (int32_t X = 0; X < Size; ++X) {
    for (int32_t Y = 0; Y < Size; ++Y) Row[Y] = HeightMap->LandscapeHeight(X, Y);
    for (int32_t Y = 0; Y < Size; ++Y) {
      float Highest = Row[Y];
      if (Y > 0) Highest = std::max(Highest, Row[Y - 1]);
      if (Y < Size - 1) Highest = std::max(Highest, Row[Y + 1]);
      MinCameraHeight[At(X, Y)] = Highest;
    }
  }
  // Row X - 1 of the first pass, kept before this pass overwrites it.
  std::vector<float> Before(static_cast<size_t>(Size)), Current(static_cast<size_t>(Size));
  for (int32_t X = 0; X < Size; ++X) {
    std::copy_n(MinCameraHeight.begin() + static_cast<std::ptrdiff_t>(At(X, 0)), Size, Current.begin());
    for (int32_t Y = 0; Y < Size; ++Y) {
      float Highest = Current[Y];
      if (X > 0) Highest = std::max(Highest, Before[Y]);
      if (X < Size - 1) Highest = std::max(Highest, MinCameraHeight[At(X + 1, Y)]);
      MinCameraHeight[At(X, Y)] = std::max(3.0f, Highest + CameraClearance);
    }
    std::swap(Before, Current);
  }
}
