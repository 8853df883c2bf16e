// The music library's cost while a looping Ogg stream plays on OpenAL Soft's
// null output: the processor time the process takes over 2 s of playing a
// stream two samples long, beside the same for a half-second stream (the
// reference) in the same run. The counter "ratio" is the short stream's time
// per the long one's: near 1 when a short loop costs what a long one does.
#include <AL/alc.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "QMusic.h"
#include "TestMusicFiles.h"

namespace {

constexpr int Rate = 44100;

double ProcessSeconds() {
  timespec T{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &T);
  return double(T.tv_sec) + double(T.tv_nsec) / 1e9;
}

// Frames frames of a 440 Hz tone in a temporary Ogg file, removed when the program ends.
std::string MakeOGG(long Frames) {
  static std::vector<std::string> Made;
  if (Made.empty()) std::atexit([] {
      for (const std::string& File : Made) std::remove(File.c_str());
    });
  Made.push_back("/tmp/quendarvik-loop-bench-" + std::to_string(getpid()) + "-" + std::to_string(Made.size()) + ".ogg");
  const std::string Bytes =
      EncodeOGG(1, Rate, Frames, [](int, long I) { return 0.5f * float(std::sin(2 * M_PI * 440 * double(I) / Rate)); });
  FILE* Out = std::fopen(Made.back().c_str(), "wb");
  std::fwrite(Bytes.data(), 1, Bytes.size(), Out);
  std::fclose(Out);
  return Made.back();
}

// The processor seconds the process takes while File loops for 2 s.
double Playing(const std::string& File) {
  QMUSIC_STREAM* Stream = QMusic_Stream_Open(File.c_str(), QMUSIC_LOOP_NORMAL, 0, 0);
  if (!Stream || QMusic_Stream_Play(-1, Stream) < 0) abort();
  const double Start = ProcessSeconds();
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const double Used = ProcessSeconds() - Start;
  QMusic_Stream_Close(Stream);
  return Used;
}

void LoopTwoSamplesBesideHalfASecond(benchmark::State& State) {
  setenv("ALSOFT_DRIVERS", "null", 1);
  ALCdevice* Device = alcOpenDevice(nullptr);
  ALCcontext* Context = alcCreateContext(Device, nullptr);
  alcMakeContextCurrent(Context);
  if (!QMusic_Init(Rate, 32, 0)) abort();
  const std::string Short = MakeOGG(2), Long = MakeOGG(Rate / 2);
  // The library loads its sound font on a thread at its start: a first,
  // uncounted round waits that out.
  Playing(Long);
  double Library = 0, Reference = 0;
  for (auto _ : State) {
    Library += Playing(Short);
    Reference += Playing(Long);
  }
  QMusic_Close();
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(Context);
  alcCloseDevice(Device);
  State.counters["short_core_share"] = Library / (2.0 * double(State.iterations()));
  State.counters["long_core_share"] = Reference / (2.0 * double(State.iterations()));
  State.counters["ratio"] = Library / Reference;
}
BENCHMARK(LoopTwoSamplesBesideHalfASecond)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
