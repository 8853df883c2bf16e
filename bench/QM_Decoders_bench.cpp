// The music library's decoding, in times real time (seconds of music decoded
// per second of work), each beside the bare decoding library doing the same
// work in the same run:
//   - 60 s of an Ogg Vorbis stream (made here with libvorbisenc) beside
//     libvorbisfile's own reading;
//   - 60 s of a tracker module (the game's generated theme, played over and
//     over) beside libxmp rendering it in its own loop.
// The counter "ratio" is the library's time per the reference's.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>
#include <xmp.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "QM_Decoders.h"
#include "TestMusicFiles.h"

namespace {

constexpr int Rate = 44100;
constexpr int Seconds = 60;
constexpr long Frames = 4096;  // what the library decodes at a time
const std::string Module = std::string(QUENDARVIK_GAME_DIR) + "/data/music/theme.mod";

using tClock = std::chrono::steady_clock;
double Since(tClock::time_point Start) { return std::chrono::duration<double>(tClock::now() - Start).count(); }

// A 60 s stereo Ogg Vorbis file of two slowly gliding tones in a temporary
// file, removed when the program ends.
std::string MakeOGG() {
  static char Name[] = "/tmp/quendarvik-bench-XXXXXX.ogg";
  const int Fd = mkstemps(Name, 4);
  if (Fd < 0) abort();
  close(Fd);
  std::atexit([] { std::remove(Name); });
  const std::string Bytes = EncodeOGG(2, Rate, long(Rate) * Seconds, [](int Channel, long I) {
    const double T = double(I) / Rate;
    return 0.3f * float(Channel == 0 ? std::sin(2 * M_PI * (220 + 2 * T) * T) : std::sin(2 * M_PI * (330 + 3 * T) * T));
  });
  FILE* Out = std::fopen(Name, "wb");
  std::fwrite(Bytes.data(), 1, Bytes.size(), Out);
  std::fclose(Out);
  return Name;
}

// Reads the whole stream through the music library's decoder; the seconds taken.
double LibraryOGG(const std::string& File) {
  const auto Start = tClock::now();
  tOpenError Error;
  std::unique_ptr<tDecoder> D = OpenStreamDecoder(File, Error);
  if (!D) abort();
  std::vector<int16_t> Samples(Frames * D->Channels);
  long Total = 0;
  for (long Got; (Got = D->Read(Samples.data(), Frames)) > 0;) Total += Got;
  if (Total < long(Rate) * Seconds) abort();
  return Since(Start);
}

double ReferenceOGG(const std::string& File) {
  const auto Start = tClock::now();
  OggVorbis_File F;
  if (ov_fopen(File.c_str(), &F) != 0) abort();
  std::vector<char> Bytes(Frames * 4);
  long Total = 0;
  int Section = 0;
  for (long Got; (Got = ov_read(&F, Bytes.data(), int(Bytes.size()), 0, 2, 1, &Section)) > 0;) Total += Got;
  ov_clear(&F);
  if (Total < long(Rate) * Seconds * 4) abort();
  return Since(Start);
}

// 60 s of the module, started again at its end as the library plays songs.
double LibraryModule() {
  const auto Start = tClock::now();
  tOpenError Error;
  std::unique_ptr<tDecoder> D = OpenSongDecoder(Module, Rate, Error);
  if (!D) abort();
  std::vector<int16_t> Samples(Frames * 2);
  for (long Total = 0; Total < long(Rate) * Seconds;) {
    const long Got = D->Read(Samples.data(), Frames);
    if (Got == 0 && !D->Loop()) abort();
    Total += Got;
  }
  return Since(Start);
}

double ReferenceModule() {
  const auto Start = tClock::now();
  xmp_context X = xmp_create_context();
  if (xmp_load_module(X, const_cast<char*>(Module.c_str())) != 0 || xmp_start_player(X, Rate, 0) != 0) abort();
  std::vector<int16_t> Samples(Frames * 2);
  for (long Total = 0; Total < long(Rate) * Seconds; Total += Frames)
    xmp_play_buffer(X, Samples.data(), int(Frames * 4), 0);  // loop count 0: over and over
  xmp_end_player(X);
  xmp_release_module(X);
  xmp_free_context(X);
  return Since(Start);
}

void Report(benchmark::State& State, double Library, double Reference) {
  const double Runs = static_cast<double>(State.iterations());
  State.counters["library_x_realtime"] = Seconds * Runs / Library;
  State.counters["reference_x_realtime"] = Seconds * Runs / Reference;
  State.counters["ratio"] = Library / Reference;
}

void DecodeOGG60s(benchmark::State& State) {
  static const std::string File = MakeOGG();
  double Library = 0, Reference = 0;
  for (auto _ : State) {
    Library += LibraryOGG(File);
    Reference += ReferenceOGG(File);
  }
  Report(State, Library, Reference);
}
BENCHMARK(DecodeOGG60s)->Unit(benchmark::kMillisecond);

void DecodeModule60s(benchmark::State& State) {
  double Library = 0, Reference = 0;
  for (auto _ : State) {
    Library += LibraryModule();
    Reference += ReferenceModule();
  }
  Report(State, Library, Reference);
}
BENCHMARK(DecodeModule60s)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
