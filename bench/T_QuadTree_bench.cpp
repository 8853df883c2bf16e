// The quad-tree terrain of a 1025 x 1025 height map drawn at 800 x 600
// through the OpenGL render device, beside Irrlicht 1.8's terrain scene node
// (its defaults: patches of 17 samples, 5 levels) drawing the same heights in
// a window of its own, on the same camera flight in the same run, over two
// fields: the island's rolling hills, and the rougher diamond-square field
// the reference node is flown over on its own (its generator's bytes, its
// loop at a tenth of its scale). Each run of the benchmark flies the flight
// once with each; the two windows share the X server and take turns at
// being current.
// Counters, per side: frames per second, triangles a frame (the triangles
// the blocks or patches drawn hold, not the strips' empty joints) and the
// screen error: the largest height error of a drawn block or patch at its
// level (against the samples, on the engine's triangulation) over its
// distance from the camera, in pixels, averaged over the frames. "ratio" is
// the engine's fps over Irrlicht's.
// Latest figures, under Xvfb on Mesa llvmpipe (LIBGL_ALWAYS_SOFTWARE=1),
// medians of 5 runs on 6 of 8 shared CPUs (load 11-13), then on 2 of them:
//   island  engine 707 fps, 9.0k triangles, 10.7 px; node 195 fps; ratio 3.6
//           (4.4 on 2 CPUs)
//   rough   engine 953 fps, 27.9k triangles, 10.7 px; node 143 fps; ratio 5.6
//           (8.4 on 2 CPUs)
// The island's frames are bound by clearing and presenting. The engine draws
// each tile from a static vertex buffer in one call, through an index list
// it rewrites only when a block's level or junction changes; the node
// rebuilds the index list of its 4,096 patches on the processor every frame
// the camera moves.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "BenchDevice.h"
#include "IrrlichtTerrain.h"
#include "Globals.h"
#include "M_Trans.h"
#include "M_Vector.h"
#include "O_Engine.h"
#include "Q_HeightMap.h"
#include "Q_QHM.h"
#include "R_GLEntryPoints.h"
#include "R_OGLRenderDevice.h"
#include "T_QuadTree.h"
#include "Utils.h"

namespace {

constexpr int32_t Width = 800, Height = 600, Size = 1025;
constexpr float FieldOfView = 70.0f;  // the free camera's, vertical, in degrees
constexpr int32_t Frames = 240;       // one flight

// ---- The island ------------------------------------------------------------------

// Rolling hills with ridges and a little roughness, in 1/100 units (HSCALE
// 0.01): from about 6 to 190 units, falling over the outer 96 samples to 6, the
// height the map has outside its samples, so no cliff stands at the border.
// Integer hash and sines of fixed arguments only: every run draws the same ground.
uint32_t IslandSample(int32_t X, int32_t Y) {
  uint32_t H = static_cast<uint32_t>(X) * 374761393u + static_cast<uint32_t>(Y) * 668265263u;
  H = (H ^ (H >> 13)) * 1274126177u;
  const double Hills = std::sin(X * 0.011) * std::cos(Y * 0.013) + 0.5 * std::sin((X + Y) * 0.037) +
                       0.25 * std::cos(X * 0.091 - Y * 0.077);
  const double Edge = std::min({X, Y, Size - 1 - X, Size - 1 - Y}) / 96.0;
  const double Fall = Edge >= 1 ? 1 : Edge * Edge * (3 - 2 * Edge);
  return static_cast<uint32_t>(600 + Fall * (9000 + 5000 * Hills + ((H >> 16) & 0xFF)));
}

std::string IslandHeights() {
  std::string Bytes;
  Bytes.reserve(static_cast<size_t>(Size) * Size * 2);
  for (int32_t X = 0; X < Size; ++X)
    for (int32_t Y = 0; Y < Size; ++Y) {
      const uint32_t V = IslandSample(X, Y);
      Bytes += static_cast<char>(V & 0xFF);
      Bytes += static_cast<char>(V >> 8);
    }
  return Bytes;
}

// ---- The rough field -------------------------------------------------------------

// Python's random.Random(Seed) for a seed of one word: the Mersenne Twister
// with the state init_by_array makes of that word, as a seed sequence.
struct tPythonSeed {
  using result_type = uint32_t;
  uint32_t Seed;
  template <class It>
  void generate(It Begin, It) {
    constexpr int32_t N = 624;
    uint32_t Mt[N];
    Mt[0] = 19650218u;
    for (int32_t I = 1; I < N; ++I) Mt[I] = 1812433253u * (Mt[I - 1] ^ (Mt[I - 1] >> 30)) + static_cast<uint32_t>(I);
    int32_t I = 1;
    auto Next = [&] {
      if (++I < N) return;
      Mt[0] = Mt[N - 1];
      I = 1;
    };
    for (int32_t K = N; K > 0; --K, Next()) Mt[I] = (Mt[I] ^ ((Mt[I - 1] ^ (Mt[I - 1] >> 30)) * 1664525u)) + Seed;
    for (int32_t K = N - 1; K > 0; --K, Next())
      Mt[I] = (Mt[I] ^ ((Mt[I - 1] ^ (Mt[I - 1] >> 30)) * 1566083941u)) - static_cast<uint32_t>(I);
    Mt[0] = 0x80000000u;
    std::copy(Mt, Mt + N, Begin);
  }
};

// The 8-bit samples, row after row, of the reference node's own height map:
// seeded diamond-square of roughness 0.58 over Size² samples, seed 3, the
// bytes of the peer's generator (gen_heightmap.py) to the last one.
std::string RoughHeights() {
  tPythonSeed Seed{3};
  std::mt19937 R(Seed);
  auto Random = [&] {
    const double A = R() >> 5, B = R() >> 6;
    return (A * 67108864.0 + B) / 9007199254740992.0;
  };
  std::vector<double> H(static_cast<size_t>(Size) * Size, 0.0);
  auto At = [&](int32_t X, int32_t Y) -> double& { return H[static_cast<size_t>(Y) * Size + X]; };
  At(0, 0) = At(Size - 1, 0) = At(0, Size - 1) = At(Size - 1, Size - 1) = 0.5;
  double Amplitude = 1.0;
  for (int32_t Step = Size - 1; Step > 1; Step /= 2, Amplitude *= 0.58) {
    const int32_t Half = Step / 2;
    for (int32_t Y = Half; Y < Size; Y += Step)
      for (int32_t X = Half; X < Size; X += Step) {
        const double Corners = At(X - Half, Y - Half) + At(X + Half, Y - Half) + At(X - Half, Y + Half) +
                               At(X + Half, Y + Half);
        At(X, Y) = Corners / 4 + (Random() - 0.5) * Amplitude;
      }
    for (int32_t Y = 0; Y < Size; Y += Half)
      for (int32_t X = (Y + Half) % Step; X < Size; X += Step) {
        double Sum = 0;
        int32_t Count = 0;
        for (const auto& [DX, DY] : {std::pair{-Half, 0}, std::pair{Half, 0}, std::pair{0, -Half}, std::pair{0, Half}})
          if (X + DX >= 0 && X + DX < Size && Y + DY >= 0 && Y + DY < Size) {
            Sum += At(X + DX, Y + DY);
            ++Count;
          }
        At(X, Y) = Sum / Count + (Random() - 0.5) * Amplitude;
      }
  }
  const auto [Low, High] = std::minmax_element(H.begin(), H.end());
  const double Lowest = *Low, Range = *High - *Low;
  std::string Bytes;
  Bytes.reserve(H.size());
  for (const double V : H) Bytes += static_cast<char>(static_cast<int32_t>(255 * (V - Lowest) / Range));
  return Bytes;
}

// The camera of one frame of a flight.
struct tView {
  tVector3 Eye, Centre;
};

// Over the island, frame F: a circle of radius 330 about the map's centre at
// height 230, looking ahead along the circle and 20 degrees down, in the
// engine's coordinates (z up).
tView IslandView(int32_t F, tHeightMapResource&) {
  const float A = 6.2831853f * static_cast<float>(F) / Frames;
  const tVector3 Eye = {513 + 330 * std::cos(A), 513 + 330 * std::sin(A), 230};
  const tVector3 Ahead = {-std::sin(A), std::cos(A), -std::tan(20.0f * 3.14159265f / 180)};
  return {Eye, Eye + Ahead};
}

// The height of the full-resolution surface at a point between the samples.
float GroundHeight(tHeightMapResource& Map, float X, float Y) {
  const int32_t I = static_cast<int32_t>(std::floor(X)), J = static_cast<int32_t>(std::floor(Y));
  const float U = X - I, V = Y - J;
  const float Low = Map.LandscapeHeight(I, J) * (1 - U) + Map.LandscapeHeight(I + 1, J) * U;
  const float High = Map.LandscapeHeight(I, J + 1) * (1 - U) + Map.LandscapeHeight(I + 1, J + 1) * U;
  return Low * (1 - V) + High * V;
}

// Over the rough field, the reference node's own loop at a tenth of its
// scale (its samples lie 10 units apart, ours 1): a circle of radius 350
// about the centre, 25 units over the ground rising and falling by 8 three
// times a turn, looking 100 units ahead along the circle and 26 down.
tView RoughView(int32_t F, tHeightMapResource& Map) {
  const float A = 6.2831853f * static_cast<float>(F) / Frames;
  const float X = 513 + 350 * std::cos(A), Y = 513 + 350 * std::sin(A);
  const float Z = std::max(GroundHeight(Map, X, Y), 0.0f) + 25 + 8 * std::sin(3 * A);
  return {{X, Y, Z}, {X - 100 * std::sin(A), Y + 100 * std::cos(A), Z - 26}};
}

// A height map and the flight over it.
struct tField {
  const char* Name;     // of its files under terrain/
  const char* HScale;   // as the description writes it
  std::string (*Heights)();
  tView (*View)(int32_t F, tHeightMapResource& Map);
};
const tField Island = {"island", "0.01", IslandHeights, IslandView};
const tField Rough = {"rough", "0.2", RoughHeights, RoughView};

// Pixels per unit of height error at distance 1.
float PixelsPerSlope() { return Height * 0.5f / std::tan(FieldOfView * 3.14159265f / 360); }

// The distance from P to the nearest point of the box.
float DistanceToBox(const tVector3& P, const tVector3& Min, const tVector3& Max) {
  const float DX = std::max({Min.X - P.X, 0.0f, P.X - Max.X});
  const float DY = std::max({Min.Y - P.Y, 0.0f, P.Y - Max.Y});
  const float DZ = std::max({Min.Z - P.Z, 0.0f, P.Z - Max.Z});
  return std::max(std::sqrt(DX * DX + DY * DY + DZ * DZ), tOGLRenderDevice::NearPlane);
}

// The largest height error of the surface of cells of Step samples over the
// square of Extent cells at (X, Y), against the samples.
float SurfaceError(tHeightMapResource& Map, int32_t X, int32_t Y, int32_t Extent, int32_t Step) {
  float Worst = 0;
  for (int32_t J = Y; J <= Y + Extent; ++J)
    for (int32_t I = X; I <= X + Extent; ++I)
      Worst = std::max(Worst, std::fabs(Map.LandscapeHeight(I, J) - tQuadTreeLeaf::StripHeight(Map, X, Y, Step, I, J)));
  return Worst;
}

std::vector<tQuadTreeLeaf*> Leaves(tQuadTreeSector* S) {
  if (auto* Leaf = dynamic_cast<tQuadTreeLeaf*>(S)) return {Leaf};
  std::vector<tQuadTreeLeaf*> All;
  for (tQuadTreeSector* Child : static_cast<tQuadTreeNode*>(S)->SubNodes) {
    const auto Below = Leaves(Child);
    All.insert(All.end(), Below.begin(), Below.end());
  }
  return All;
}

// What one side measured over its flights.
struct tTally {
  double Seconds = 0, Triangles = 0, Error = 0;
  int64_t FrameCount = 0;
};

// ---- The engine's side ----------------------------------------------------------

// The render device, opened once with the files of both fields.
struct tEngineDevice {
  tOGLRenderDevice* Device = nullptr;
  SDL_Window* SDLWindow = nullptr;
  SDL_GLContext Context = nullptr;

  tEngineDevice() {
    std::vector<std::pair<std::string, std::string>> Files = {
        {"shaders/hi.shader", "!!QSS1.1\r\nSurfaceShader {\r\n}\r\n"},
        {"shaders/lo.shader", "!!QSS1.1\r\nSurfaceShader {\r\n}\r\n"}};
    for (const tField* F : {&Island, &Rough}) {
      const std::string Raw = std::string("terrain\\") + F->Name + ".raw";
      Files.push_back({std::string("terrain/") + F->Name + ".raw", F->Heights()});
      Files.push_back({std::string("terrain/") + F->Name + ".qhm",
                       "!!QHM1.0\r\nHEIGHTMAP\r\n{\r\n  SHADERNAME shaders\\hi.shader\r\n"
                       "  LOWDETAILSHADERNAME shaders\\lo.shader\r\n  HEIGHTDATA " +
                           Raw + "\r\n  HSCALE " + F->HScale + "\r\n}\r\n"});
    }
    Device = OpenBenchDevice(Width, Height, Files);
    SDLWindow = SDL_GL_GetCurrentWindow();
    Context = SDL_GL_GetCurrentContext();
    Device->SetFOV(FieldOfView);
  }
};

tEngineDevice& TheDevice() {
  static tEngineDevice Device;
  return Device;
}

struct tEngineSide {
  const tField& Field;
  tOGLRenderDevice* Device = nullptr;
  tHeightMapResource* Map = nullptr;
  tQuadTree* Tree = nullptr;
  std::vector<tQuadTreeLeaf*> All;

  explicit tEngineSide(const tField& _Field) : Field(_Field), Device(TheDevice().Device) {
    // The height map loaded as the terrain loads it: through the loader registered for ".qhm".
    const std::string Name = std::string("terrain\\") + Field.Name + ".qhm";
    tQClass LoaderClass;
    Linker->FindFileLoader("tHeightMapLoader", Name, LoaderClass);
    auto* Loader = static_cast<tHeightMapLoader*>(tQObject::Instantiate(LoaderClass, ""));
    tXQMLStream* Stream = FileSystem->CreateFileReader(Name, {RF_HALTONERRORS});
    Map = static_cast<tHeightMapResource*>(Loader->LoadQHM(*Stream, Name));
    tQObject::DisposeObject(Loader);
    DonePlain(Stream);
    Tree = NewObject<tQuadTree>();
    Tree->CreateTree(Map);
    All = Leaves(Tree->GetRoot());
  }

  void Fly(tTally& Tally) {
    SDL_GL_MakeCurrent(TheDevice().SDLWindow, TheDevice().Context);
    for (int32_t F = 0; F < Frames; ++F) {
      const tView View = Field.View(F, *Map);
      const auto Start = std::chrono::steady_clock::now();
      Device->BeginFrame(QRT_BACKBUFFER);
      Device->SetProjection(QPR_PERSPECTIVE);
      GL.glMatrixMode(GL_MODELVIEW);
      GL.glLoadMatrixf(M_LookAt(View.Eye, View.Centre, {0, 0, 1}).Data());
      Tree->LastFrameCameraPos = View.Eye;
      Tree->Render();
      Device->EndFrame();
      Tally.Seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
      // What was drawn, outside the timed part, culled with the frame's matrices again.
      Device->SetProjection(QPR_PERSPECTIVE);
      GL.glLoadMatrixf(M_LookAt(View.Eye, View.Centre, {0, 0, 1}).Data());
      float Worst = 0;
      for (tQuadTreeLeaf* L : All) {
        if (!L->IsVisible()) continue;
        for (const tTerrainBlock& B : L->Blocks) {
          const int32_t Cells = tJunctionLists::BlockCells / tJunctionLists::GetMipStep(B.Level);
          Tally.Triangles += 2.0 * Cells * Cells;
          const float D = DistanceToBox(View.Eye, B.Min, B.Max);
          Worst = std::max(Worst, B.Deviations[B.Level - 1] / D * PixelsPerSlope());
        }
      }
      Tally.Error += Worst;
      ++Tally.FrameCount;
    }
  }
};

// ---- Irrlicht's side ------------------------------------------------------------

// Irrlicht's coordinates are the engine's with y and z swapped (y up); its
// vertex (x, z) is the engine's grid point (x + 1, z + 1).
void ToIrrlicht(const tVector3& V, float Out[3]) {
  Out[0] = V.X - 1;
  Out[1] = V.Z;
  Out[2] = V.Y - 1;
}

struct tIrrlichtSide {
  static constexpr int32_t Patch = tIrrlichtTerrain::PatchSize - 1, Patches = (Size - 1) / Patch;
  static constexpr int32_t Levels = tIrrlichtTerrain::Levels;
  const tField& Field;
  tHeightMapResource& Map;
  std::unique_ptr<tIrrlichtTerrain> Node;
  std::vector<float> PatchError;  // [patch · Levels + level]
  std::vector<tVector3> PatchMin, PatchMax;

  tIrrlichtSide(const tField& _Field, tHeightMapResource& _Map) : Field(_Field), Map(_Map) {
    std::vector<float> Heights;
    Heights.reserve(static_cast<size_t>(Size) * Size);
    for (int32_t X = 0; X < Size; ++X)
      for (int32_t Z = 0; Z < Size; ++Z) Heights.push_back(Map.LandscapeHeight(X + 1, Z + 1));
    Node = std::make_unique<tIrrlichtTerrain>(Width, Height, Size, Heights, FieldOfView, tOGLRenderDevice::NearPlane,
                                              tOGLRenderDevice::FarPlane);
    // Each patch's error at each level, and its box, in the engine's coordinates.
    for (int32_t PX = 0; PX < Patches; ++PX)
      for (int32_t PZ = 0; PZ < Patches; ++PZ) {
        const int32_t X = PX * Patch + 1, Y = PZ * Patch + 1;
        float Low = 1e30f, High = -1e30f;
        for (int32_t I = X; I <= X + Patch; ++I)
          for (int32_t J = Y; J <= Y + Patch; ++J) {
            Low = std::min(Low, Map.LandscapeHeight(I, J));
            High = std::max(High, Map.LandscapeHeight(I, J));
          }
        PatchMin.push_back({static_cast<float>(X), static_cast<float>(Y), Low});
        PatchMax.push_back({static_cast<float>(X + Patch), static_cast<float>(Y + Patch), High});
        for (int32_t L = 0; L < Levels; ++L) PatchError.push_back(SurfaceError(Map, X, Y, Patch, 1 << L));
      }
  }

  void Fly(tTally& Tally) {
    Node->MakeCurrent();
    for (int32_t F = 0; F < Frames; ++F) {
      const tView View = Field.View(F, Map);
      float Eye[3], Target[3];
      ToIrrlicht(View.Eye, Eye);
      ToIrrlicht(View.Centre, Target);
      const auto Start = std::chrono::steady_clock::now();
      Node->DrawFrame(Eye, Target);
      Tally.Seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
      Tally.Triangles += static_cast<double>(Node->TrianglesDrawn());
      const std::vector<int32_t> LODs = Node->PatchLevels();
      float Worst = 0;
      for (size_t P = 0; P < LODs.size(); ++P) {
        if (LODs[P] < 0) continue;  // culled
        const float D = DistanceToBox(View.Eye, PatchMin[P], PatchMax[P]);
        Worst = std::max(Worst, PatchError[P * Levels + static_cast<size_t>(LODs[P])] / D * PixelsPerSlope());
      }
      Tally.Error += Worst;
      ++Tally.FrameCount;
    }
  }
};

// Both sides over one field.
struct tSides {
  tEngineSide Engine;
  std::unique_ptr<tIrrlichtSide> Irrlicht;

  // A flight of each side before the measured ones makes the index lists
  // and fills the caches. The engine's vertex buffers are filled and
  // unmapped in its first frame, which must come before the other context.
  explicit tSides(const tField& Field) : Engine(Field) {
    tTally Warm;
    Engine.Fly(Warm);
    Irrlicht = std::make_unique<tIrrlichtSide>(Field, *Engine.Map);
    Irrlicht->Fly(Warm);
  }
};

void QuadTreeBesideIrrlichtTerrain(benchmark::State& State, const tField& Field) {
  static std::map<const tField*, std::unique_ptr<tSides>> AllSides;
  std::unique_ptr<tSides>& Sides = AllSides[&Field];
  if (!Sides) Sides = std::make_unique<tSides>(Field);
  tTally Ours, Theirs;
  for (auto _ : State) {
    Sides->Engine.Fly(Ours);
    Sides->Irrlicht->Fly(Theirs);
  }
  auto Report = [&](const std::string& Side, const tTally& T) {
    State.counters[Side + "_fps"] = static_cast<double>(T.FrameCount) / T.Seconds;
    State.counters[Side + "_triangles"] = T.Triangles / static_cast<double>(T.FrameCount);
    State.counters[Side + "_error_px"] = T.Error / static_cast<double>(T.FrameCount);
  };
  Report("engine", Ours);
  Report("irrlicht", Theirs);
  State.counters["ratio"] = (static_cast<double>(Ours.FrameCount) / Ours.Seconds) /
                            (static_cast<double>(Theirs.FrameCount) / Theirs.Seconds);
}
BENCHMARK_CAPTURE(QuadTreeBesideIrrlichtTerrain, island, Island)->Iterations(3)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(QuadTreeBesideIrrlichtTerrain, rough, Rough)->Iterations(3)->Unit(benchmark::kSecond);

}  // namespace
