// The game's own content: the boulder's and the credits' textures, the
// announcer's voice (one recording per word of the lost
// match countdown and of the aircraft) and the sound of credits taken. The
// voice is a buzz shaped by vowel resonances, a syllable at a time, with a
// short breath of noise before each: recognisably different words from
// formulas alone.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "ContentWriter.h"
#include "MediaFiles.h"
#include "Generators.h"

namespace {

constexpr double TwoPi = 2 * std::numbers::pi;

float Clamp01(float V) { return V < 0 ? 0 : V > 1 ? 1 : V; }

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

// A vowel by its two lowest resonances, in Hz.
struct tVowel {
  float F1, F2;
};

float Resonance(float Frequency, float Centre, float Width) {
  const float D = (Frequency - Centre) / Width;
  return std::exp(-D * D);
}

// One syllable: a breath of noise, then a voiced buzz at a falling pitch.
void AddSyllable(std::vector<float>& Out, const tVowel& Vowel, float Seconds, uint32_t Seed) {
  const size_t Count = static_cast<size_t>(Seconds * SampleRate);
  const size_t Breath = SampleRate / 30;
  tNoise Noise(Seed);
  float Low = 0;
  for (size_t I = 0; I < Breath; ++I) {
    Low += (Noise.Next() - Low) * 0.5f;
    Out.push_back(Low * 0.3f * std::sin(static_cast<float>(std::numbers::pi) * I / Breath));
  }
  double Phase = 0;
  for (size_t I = 0; I < Count; ++I) {
    const float T = static_cast<float>(I) / Count;
    const float Pitch = 125.0f * (1.0f - 0.15f * T);
    Phase += Pitch / SampleRate;
    float Sum = 0;
    for (int H = 1; H <= 30; ++H) {
      const float F = Pitch * H;
      const float Weight = (Resonance(F, Vowel.F1, 110) + 0.7f * Resonance(F, Vowel.F2, 160) + 0.03f) / H;
      Sum += Weight * static_cast<float>(std::sin(TwoPi * H * Phase));
    }
    const float Envelope = Clamp01(T * 15) * Clamp01((1 - T) * 5);
    Out.push_back(Sum * Envelope);
  }
}

// A word of syllables with short pauses, scaled to a peak of 0.8.
std::vector<float> Word(const std::vector<tVowel>& Syllables, uint32_t Seed) {
  std::vector<float> Out;
  for (const tVowel& V : Syllables) {
    AddSyllable(Out, V, Syllables.size() == 1 ? 0.45f : 0.28f, Seed++);
    Out.insert(Out.end(), SampleRate / 25, 0.0f);
  }
  float Peak = 0;
  for (const float S : Out) Peak = std::max(Peak, std::fabs(S));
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
  const tVowel Ay{400, 2000}, Uh{600, 1200}, Oo{300, 870}, Ee{270, 2290}, Or{500, 900}, Ai{700, 1100},
      Ih{400, 1900}, Eh{550, 1770}, Ow{650, 1100}, O{570, 840};
  const std::string Folder = "sounds/announcer/";
  Writer.Write(Folder + "play.wav", MakeWAV(Word({Ay}, 301)));
  Writer.Write(Folder + "one.wav", MakeWAV(Word({Uh}, 302)));
  Writer.Write(Folder + "two.wav", MakeWAV(Word({Oo}, 303)));
  Writer.Write(Folder + "three.wav", MakeWAV(Word({Ee}, 304)));
  Writer.Write(Folder + "four.wav", MakeWAV(Word({Or}, 305)));
  Writer.Write(Folder + "five.wav", MakeWAV(Word({Ai}, 306)));
  Writer.Write(Folder + "six.wav", MakeWAV(Word({Ih}, 307)));
  Writer.Write(Folder + "seven.wav", MakeWAV(Word({Eh, Uh}, 308)));
  Writer.Write(Folder + "new round in.wav", MakeWAV(Word({Oo, Ow, Ih}, 309)));
  Writer.Write(Folder + "lost.wav", MakeWAV(Word({O}, 310)));
  Writer.Write("sounds/pickups/credits.wav", MakeWAV(Chime()));
}

}  // namespace

void GenerateGame(tContentWriter& Writer) {
  WriteTextures(Writer);
  WriteSounds(Writer);
}
