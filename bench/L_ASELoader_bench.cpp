// Loading a generated ASE mesh of 200,000 faces (one object, every face
// textured, a normal per vertex) with the engine's ASE loader, timed beside
// the same bytes read by references in the same run and reported as the
// counter "ratio" (the loader's time over the reference's; 0.5 is twice as
// fast), with the loader's speed in bytes and faces per second:
// - a plain line reader: each line's end found (the first CR or LF) and the
//   line copied into a string in which a '*' is looked for, as a simple
//   line reader hands every line to its reader;
// - assimp reading the same file from memory (Debian libassimp-dev).
// The loader fills a mesh of heap vertex arrays (no GL context), with one
// shader the resources manager hands out (tests/MeshLoadingEnvironment.h).
// Measured on 8 shared and loaded CPUs: about 105-140 ms a load (300-400
// MB/s), ratio 6.2-7.4 to the line reader and 0.35-0.41 to assimp; the
// times of one binary vary by a third from run to run there. Of the
// loader's time about a fifth was the mender's unwelding (CreateVertexArray);
// since it writes straight into the heap array's one block, ratio 0.29-0.30
// to assimp beside 0.37-0.38 for the earlier binary in the same session, and
// the unwelding is under 3 % of the loader's instructions (callgrind).
// The small file (2,048 faces), at load 20-23: ratio 0.59-0.66 to assimp
// (0.43-0.62 for the large file in the same runs), 1.0-1.2 µs a face beside
// 1.4-2.4 µs for the large file, so a load has no fixed cost worth naming:
// perf finds the time in reading the lines (the first touch of the file's
// bytes) as for the large file. Opening the stream (a mapping of the file,
// outside the timing) and unmapping it cost some 15 % of a small load more.
#include <benchmark/benchmark.h>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <chrono>
#include <cstring>
#include <map>
#include <string>

#include "BenchEnvironment.h"
#include "F_FileStreams.h"
#include "Globals.h"
#include "L_ASELoader.h"
#include "M_OGLMeshResource.h"
#include "MeshLoadingEnvironment.h"

Q_DEFINE_MESH_LOADING_ENVIRONMENT

namespace {

// The mesh is a grid of Side × Side squares, two faces each: the large file
// has 200,978 faces, the small one 2,048, the size of a pickup or a prop,
// where what a load costs whatever the file's size shows.
constexpr int32_t LargeSide = 317;
constexpr int32_t SmallSide = 32;

std::string Fixed(double V) {
  char B[32];
  snprintf(B, sizeof B, "%.4f", V);  // the C locale: the benchmark sets no other
  return B;
}

// The text of the mesh of Side × Side squares, CR LF line ends as 3ds Max writes them.
std::string MeshText(int32_t Side) {
  std::string S = "*3DSMAX_ASCIIEXPORT\t200\r\n*MATERIAL_LIST {\r\n\t*MATERIAL_COUNT 1\r\n\t*MATERIAL 0 {\r\n"
                  "\t\t*MATERIAL_NAME \"shaders\\bench.shader\"\r\n\t}\r\n}\r\n*GEOMOBJECT {\r\n"
                  "\t*NODE_NAME \"Grid\"\r\n\t*MESH {\r\n\t\t*MESH_VERTEX_LIST {\r\n";
  const int32_t Row = Side + 1;
  for (int32_t I = 0; I < Row * Row; ++I)
    S += "\t\t\t*MESH_VERTEX " + std::to_string(I) + "\t" + Fixed(I % Row) + "\t" + Fixed(I / Row) + "\t" +
         Fixed((I * 7 % 13) * 0.1) + "\r\n";
  S += "\t\t}\r\n\t\t*MESH_FACE_LIST {\r\n";
  int32_t F = 0;
  std::string TFaces;
  for (int32_t Y = 0; Y < Side; ++Y)
    for (int32_t X = 0; X < Side; ++X) {
      const int32_t A = Y * Row + X, B = A + 1, C = A + Row, D = C + 1;
      const int32_t Corners[2][3] = {{A, B, C}, {B, D, C}};
      for (const int32_t* Face : Corners) {
        const std::string N = std::to_string(F), P = std::to_string(Face[0]), Q = std::to_string(Face[1]),
                          R = std::to_string(Face[2]);
        S += "\t\t\t*MESH_FACE " + N + ":    A: " + P + " B: " + Q + " C: " + R +
             " AB:    1 BC:    1 CA:    0\t *MESH_SMOOTHING 1 \t*MESH_MTLID 0\r\n";
        TFaces += "\t\t\t*MESH_TFACE " + N + "\t" + P + "\t" + Q + "\t" + R + "\r\n";
        ++F;
      }
    }
  S += "\t\t}\r\n\t\t*MESH_TVERTLIST {\r\n";
  for (int32_t I = 0; I < Row * Row; ++I)
    S += "\t\t\t*MESH_TVERT " + std::to_string(I) + "\t" + Fixed(double(I % Row) / Side) + "\t" +
         Fixed(double(I / Row) / Side) + "\t0.0000\r\n";
  S += "\t\t}\r\n\t\t*MESH_TFACELIST {\r\n" + TFaces + "\t\t}\r\n\t\t*MESH_NORMALS {\r\n";
  for (int32_t I = 0; I < Row * Row; ++I)
    S += "\t\t\t*MESH_VERTEXNORMAL " + std::to_string(I) + "\t0.0000\t0.0000\t1.0000\r\n";
  S += "\t\t}\r\n\t}\r\n\t*MATERIAL_REF 0\r\n}\r\n";
  return S;
}
// Each size's text, made when first asked for.
const std::string& TestFile(int32_t Side) {
  static std::map<int32_t, std::string> Files;
  std::string& File = Files[Side];
  if (File.empty()) File = MeshText(Side);
  return File;
}

using tClock = std::chrono::steady_clock;

double Seconds(tClock::time_point From) { return std::chrono::duration<double>(tClock::now() - From).count(); }

// Runs the loader and Reference alternately on the file of the benchmark's
// argument (its Side); the loader's time is the benchmark's.
template <class tReference>
void LoadBeside(benchmark::State& State, tReference Reference) {
  const int32_t Side = static_cast<int32_t>(State.range(0));
  const std::string& File = TestFile(Side);
  StartSilentLogger();
  MakeBenchDataFolder({{"meshes/bench.ase", File}, {"shaders/bench.shader", ""}});
  tMeshLoadingEnvironment<tOneShaderManager> Setting;
  double Ours = 0, Theirs = 0;
  for (auto _ : State) {
    tIFileMapper Stream;
    Stream.Init("meshes\\bench.ase", FSTREAM_HALTONERRORS);
    auto Start = tClock::now();
    auto* Mesh = NewObject<tOGLMeshResource>();
    auto* Loader = NewObject<tASELoader>();
    Loader->Load(Stream, Mesh);
    tQObject::DisposeObject(Loader);
    tQObject::DisposeObject(Mesh);
    const double Time = Seconds(Start);
    Stream.Done();
    State.SetIterationTime(Time);
    Ours += Time;
    Start = tClock::now();
    Reference(File);
    Theirs += Seconds(Start);
  }
  State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(File.size()));
  const double Faces = 2.0 * Side * Side;
  State.counters["faces"] = benchmark::Counter(Faces * double(State.iterations()), benchmark::Counter::kIsRate);
  State.counters["ratio"] = Ours / Theirs;
}

void BM_LoadASEBesideLineScan(benchmark::State& State) {
  LoadBeside(State, [](const std::string& File) {
    // What a plain line reader does: each line found (its end at the first
    // CR or LF) and handed over in a string the reader keeps, whose first
    // keyword character is looked at; the loader reads its lines so.
    std::string Line;
    size_t Stars = 0;
    for (size_t At = 0; At < File.size();) {
      const char* Start = File.data() + At;
      const void* LineFeed = std::memchr(Start, '\n', File.size() - At);
      const size_t Next = LineFeed ? static_cast<const char*>(LineFeed) - File.data() + 1 : File.size();
      const void* Return = std::memchr(Start, '\r', Next - At);
      Line.assign(Start, Return ? static_cast<const char*>(Return) - Start : Next - At);
      Stars += Line.find('*') != std::string::npos;
      At = Next;
    }
    benchmark::DoNotOptimize(Stars);
  });
}
BENCHMARK(BM_LoadASEBesideLineScan)->Arg(LargeSide)->Arg(SmallSide)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LoadASEBesideAssimp(benchmark::State& State) {
  LoadBeside(State, [](const std::string& File) {
    Assimp::Importer Importer;
    const aiScene* Scene = Importer.ReadFileFromMemory(File.data(), File.size(), 0, "ase");
    if (!Scene || Scene->mNumMeshes == 0) abort();
    benchmark::DoNotOptimize(Scene->mMeshes[0]->mNumFaces);
  });
}
BENCHMARK(BM_LoadASEBesideAssimp)->Arg(LargeSide)->Arg(SmallSide)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
