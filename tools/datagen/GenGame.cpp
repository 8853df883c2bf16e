// The game's own content: the boulder's and the credits' textures, the
// announcer's voice (one recording per word of the lost match countdown and
// of the aircraft, spoken by espeak-ng) and the sound of credits taken.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "ContentWriter.h"
#include "MediaFiles.h"
#include "Generators.h"

namespace {

constexpr double TwoPi = 2 * std::numbers::pi;

void WriteTextures(tContentWriter& Writer) {
  // Grey-brown stone with darker veins and speckles.
  Writer.Write("textures/game/boulder.bmp", MakeBMP(64, [](float U, float V) {
    const float Veins = 0.5f + 0.5f * static_cast<float>(std::sin(U * 31 + std::sin(V * 17) * 3));
    const float Speck = 0.5f + 0.5f * static_cast<float>(std::sin(U * 97) * std::sin(V * 89));
    const float L = 0.45f + 0.25f * Veins + 0.15f * Speck;
    return tPixel{L * 0.85f, L * 0.75f, L * 0.6f, 1};
  }));
  // A golden coin face with a bright rim.
  Writer.Write("textures/game/credits.bmp", MakeBMP(64, [](float U, float V) {
    const float R = std::hypot(U - 0.5f, V - 0.5f) * 2;
    const float L = R > 0.85f ? 1.0f : 0.7f + 0.3f * static_cast<float>(std::cos(R * 12));
    return tPixel{L, L * 0.8f, L * 0.2f, 1};
  }));
}

// A word or phrase as the speech synthesizer espeak-ng (Debian package
// espeak-ng) speaks it in English: 16-bit mono at 22,050 Hz, the generated
// sounds' rate, scaled to a peak of 0.8. The synthesizer gives the same
// samples on every run of one version; a machine without it cannot build.
std::vector<float> Spoken(const std::string& Text) {
  const std::string Command = "espeak-ng -v en -s 150 --stdout \"" + Text + "\"";
  FILE* Pipe = popen(Command.c_str(), "r");
  std::string Wave;
  if (Pipe) {
    char Chunk[4096];
    for (size_t Got; (Got = std::fread(Chunk, 1, sizeof Chunk, Pipe)) > 0;) Wave.append(Chunk, Got);
    if (pclose(Pipe) != 0) Wave.clear();
  }
  // The wave espeak-ng writes to a pipe: a 44-byte header at 22,050 Hz
  // (its sizes unknown when written), then the samples to the end.
  uint32_t Rate = 0;
  if (Wave.size() > 44) std::memcpy(&Rate, Wave.data() + 24, 4);
  if (Wave.size() <= 44 || Wave.compare(0, 4, "RIFF") != 0 || Rate != SampleRate) {
    std::fprintf(stderr, "espeak-ng (package espeak-ng) did not speak \"%s\" at %u Hz\n", Text.c_str(), SampleRate);
    std::exit(1);
  }
  std::vector<float> Out((Wave.size() - 44) / 2);
  float Peak = 0;
  for (size_t I = 0; I < Out.size(); ++I) {
    int16_t Sample = 0;
    std::memcpy(&Sample, Wave.data() + 44 + 2 * I, 2);
    Out[I] = Sample / 32768.0f;
    Peak = std::max(Peak, std::fabs(Out[I]));
  }
  for (float& S : Out) S *= 0.8f / Peak;
  return Out;
}

// Two rising bell notes.
std::vector<float> Chime() {
  std::vector<float> Out;
  for (const float Note : {880.0f, 1318.5f}) {
    const size_t Count = SampleRate / 4;
    for (size_t I = 0; I < Count; ++I) {
      const double T = static_cast<double>(I) / SampleRate;
      const double Bell = std::sin(TwoPi * Note * T) + 0.3 * std::sin(TwoPi * Note * 2.76 * T);
      Out.push_back(static_cast<float>(0.5 * Bell * std::exp(-T * 9)));
    }
  }
  return Out;
}

void WriteSounds(tContentWriter& Writer) {
  // Each file speaks its name.
  for (const char* Word : {"play", "one", "two", "three", "four", "five", "six", "seven", "new round in", "lost"})
    Writer.Write(std::string("sounds/announcer/") + Word + ".wav", MakeWAV(Spoken(Word)));
  Writer.Write("sounds/pickups/credits.wav", MakeWAV(Chime()));
}

}  // namespace

void GenerateGame(tContentWriter& Writer) {
  WriteTextures(Writer);
  WriteSounds(Writer);
}
