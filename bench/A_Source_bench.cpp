// The per-tick cost of 64 playing sounds: each tick, every one-shot sound's
// owner asks its source whether it still plays (tSource::IsPlaying), beside
// the same 64 questions put to OpenAL directly in the same run. OpenAL Soft
// mixes on its null output. The counter "ratio" is the sources' time per the
// reference's.
#include <AL/al.h>
#include <AL/alc.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "A_Source.h"
#include "BenchEnvironment.h"
#include "O_Object.h"

namespace {

constexpr int Sounds = 64;
constexpr int Ticks = 1000;

using tClock = std::chrono::steady_clock;
double Since(tClock::time_point Start) { return std::chrono::duration<double>(tClock::now() - Start).count(); }

// A second of a tone in an OpenAL buffer.
ALuint MakeBuffer() {
  std::vector<int16_t> Samples(44100);
  for (size_t I = 0; I < Samples.size(); ++I) Samples[I] = int16_t(8000 * std::sin(I * 0.06));
  ALuint Buffer = 0;
  alGenBuffers(1, &Buffer);
  alBufferData(Buffer, AL_FORMAT_MONO16, Samples.data(), ALsizei(Samples.size() * 2), 44100);
  return Buffer;
}

void Start(ALuint Source, ALuint Buffer) {
  alSourcei(Source, AL_BUFFER, ALint(Buffer));
  alSourcei(Source, AL_LOOPING, AL_TRUE);
  alSourcePlay(Source);
}

void Tick64PlayingSources(benchmark::State& State) {
  StartSilentLogger();
  setenv("ALSOFT_DRIVERS", "null", 0);
  ALCdevice* Device = alcOpenDevice(nullptr);
  ALCcontext* Context = Device ? alcCreateContext(Device, nullptr) : nullptr;
  if (!Context || !alcMakeContextCurrent(Context)) {
    State.SkipWithError("no OpenAL device");
    return;
  }
  const ALuint Buffer = MakeBuffer();
  // The engine's sources and as many bare OpenAL sources, all playing.
  std::vector<tSource*> Engine;
  std::vector<ALuint> Bare(Sounds);
  alGenSources(Sounds, Bare.data());
  for (int I = 0; I < Sounds; ++I) {
    Engine.push_back(NewObject<tSource>());
    Start(Engine.back()->SourceID, Buffer);  // as AttachWaveform binds a resource's buffer
    Start(Bare[I], Buffer);
  }
  double Sources = 0, Reference = 0;
  for (auto _ : State) {
    auto Begin = tClock::now();
    int Playing = 0;
    for (int T = 0; T < Ticks; ++T)
      for (tSource* S : Engine) Playing += S->IsPlaying();
    Sources += Since(Begin);
    benchmark::DoNotOptimize(Playing);
    Begin = tClock::now();
    for (int T = 0; T < Ticks; ++T)
      for (ALuint Id : Bare) {
        ALint S = 0;
        alGetSourcei(Id, AL_SOURCE_STATE, &S);
        Playing += S == AL_PLAYING;
      }
    Reference += Since(Begin);
    benchmark::DoNotOptimize(Playing);
  }
  const double Runs = static_cast<double>(State.iterations()) * Ticks;
  State.counters["sources_us_per_tick"] = Sources / Runs * 1e6;
  State.counters["reference_us_per_tick"] = Reference / Runs * 1e6;
  State.counters["ratio"] = Sources / Reference;
  for (tSource* S : Engine) tQObject::DisposeObject(S);
  alDeleteSources(Sounds, Bare.data());
  alDeleteBuffers(1, &Buffer);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(Context);
  alcCloseDevice(Device);
}
BENCHMARK(Tick64PlayingSources);

}  // namespace

BENCHMARK_MAIN();
