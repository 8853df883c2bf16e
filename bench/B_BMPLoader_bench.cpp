// Decoding a 2048 × 2048 24-bit BMP (12 MB) with the engine's loader, timed
// beside the same work done by references in the same run and reported as
// the counter "ratio" (the loader's time over the reference's; 0.5 is twice
// as fast), with the loader's speed in bytes per second:
// - a plain copy of the file's pixel bytes into a fresh block (the least a
//   decoder that allocates its result can cost);
// - stb_image decoding the same file from memory (when its header is
//   installed: Debian libstb-dev), into RGB.
// The loader's result block is freed after each decoding, so the allocator
// hands the same pages back to the next one, as the references' blocks are.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "BenchEnvironment.h"
#include "B_BMPLoader.h"
#include "C_Logger.h"
#include "Globals.h"

#if __has_include(<stb/stb_image.h>)
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#include <stb/stb_image.h>
#define HAVE_STB 1
#endif

namespace {

constexpr int32_t Side = 2048;

const std::vector<uint8_t>& TestFile() {
  static const std::vector<uint8_t> File = [] {
    std::vector<uint8_t> B(54 + size_t(Side) * Side * 3);
    const uint8_t Header[] = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 0, 8, 0, 0, 0, 8, 0, 0, 1, 0, 24};
    std::memcpy(B.data(), Header, sizeof(Header));
    for (size_t I = 54; I < B.size(); ++I) B[I] = static_cast<uint8_t>(I * 31 >> 3);
    return B;
  }();
  return File;
}

using tClock = std::chrono::steady_clock;

double Seconds(tClock::time_point From) { return std::chrono::duration<double>(tClock::now() - From).count(); }

// Runs the loader and Reference alternately; the loader's time is the benchmark's.
template <class tReference>
void DecodeBeside(benchmark::State& State, tReference Reference) {
  const std::vector<uint8_t>& File = TestFile();
  StartSilentLogger();  // the loader's call trail needs one
  auto* Loader = NewObject<tBMPLoader>();
  double Ours = 0, Theirs = 0;
  for (auto _ : State) {
    auto Start = tClock::now();
    tBMPRec Image = Loader->Decode("BENCH.BMP", File.data(), static_cast<int64_t>(File.size()));
    benchmark::DoNotOptimize(Image.PixelData);
    FreePixels(Image);
    const double Time = Seconds(Start);
    State.SetIterationTime(Time);
    Ours += Time;
    Start = tClock::now();
    Reference(File);
    Theirs += Seconds(Start);
  }
  tQObject::DisposeObject(Loader);
  State.SetBytesProcessed(int64_t(State.iterations()) * (int64_t(File.size()) - 54));
  State.counters["ratio"] = Ours / Theirs;
}

void BM_DecodeBMPBesideCopy(benchmark::State& State) {
  DecodeBeside(State, [](const std::vector<uint8_t>& File) {
    auto* Block = new uint8_t[File.size() - 54];
    std::memcpy(Block, File.data() + 54, File.size() - 54);
    benchmark::DoNotOptimize(Block);
    delete[] Block;
  });
}
BENCHMARK(BM_DecodeBMPBesideCopy)->UseManualTime()->Unit(benchmark::kMillisecond);

#ifdef HAVE_STB
void BM_DecodeBMPBesideStbImage(benchmark::State& State) {
  DecodeBeside(State, [](const std::vector<uint8_t>& File) {
    int W = 0, H = 0, N = 0;
    stbi_set_flip_vertically_on_load(0);
    stbi_uc* Pixels = stbi_load_from_memory(File.data(), static_cast<int>(File.size()), &W, &H, &N, 3);
    benchmark::DoNotOptimize(Pixels);
    stbi_image_free(Pixels);
  });
}
BENCHMARK(BM_DecodeBMPBesideStbImage)->UseManualTime()->Unit(benchmark::kMillisecond);
#endif

}  // namespace
