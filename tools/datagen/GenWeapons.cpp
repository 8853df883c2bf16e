// The weapons' content: the sprites of the shells, the plasma glare and the
// rail trail, the three guns' fire sounds and the sounds of a shot striking
// the ground or the water. Tones are computed with a phase accumulator and
// noise from fixed seeds, so the bytes never change.
#include <cmath>
#include <string>
#include <vector>

#include "ContentWriter.h"
#include "Generators.h"
#include "MediaFiles.h"

namespace {

constexpr float TwoPi = 6.28318530718f;

void WriteTextures(tContentWriter& Writer) {
  const std::string Effects = "textures/effects/";
  // A hot spark: a white core in an orange halo.
  Writer.Write(Effects + "particle.bmp", MakeBMP(32, [](float U, float V) {
    const float R = Radius(U, V), Core = Smooth(0.4f, 0.0f, R), Halo = Smooth(1.0f, 0.0f, R);
    return tPixel{Halo, 0.55f * Halo + 0.45f * Core, 0.2f * Halo + 0.8f * Core, Halo};
  }));
  // The plasma ball: a blue-green glare that falls off softly.
  Writer.Write(Effects + "glare_small.bmp", MakeBMP(64, [](float U, float V) {
    const float R = Radius(U, V), Glow = Smooth(1.0f, 0.0f, R), G2 = Glow * Glow;
    return tPixel{0.3f * G2, 0.8f * Glow, Glow, Glow};
  }));
  // One bead of the rail trail: a small bluish-white disc.
  Writer.Write(Effects + "rail.bmp", MakeBMP(16, [](float U, float V) {
    const float Bead = Smooth(1.0f, 0.3f, Radius(U, V));
    return tPixel{0.6f * Bead, 0.8f * Bead, Bead, Bead};
  }));
}

// Seconds × the sample rate, as a sample count.
size_t Samples(float Seconds) { return static_cast<size_t>(Seconds * SampleRate); }

// A tone gliding from StartHz to EndHz, with a fast attack and an
// exponential decay (Decay per second), mixed with NoiseMix of noise.
std::vector<float> Shot(float Seconds, float StartHz, float EndHz, float Decay, float NoiseMix, uint32_t Seed) {
  std::vector<float> Out(Samples(Seconds));
  tNoise Noise(Seed);
  float Phase = 0;
  for (size_t I = 0; I < Out.size(); ++I) {
    const float T = static_cast<float>(I) / SampleRate, Along = T / Seconds;
    Phase += (StartHz + (EndHz - StartHz) * Along) / SampleRate;
    Phase -= std::floor(Phase);
    const float Tone = std::sin(Phase * TwoPi) * (1 - NoiseMix) + Noise.Next() * NoiseMix;
    Out[I] = 0.8f * Tone * std::exp(-T * Decay) * Smooth(0.0f, 0.004f, T);
  }
  return Out;
}

// Noise through a one-pole low-pass filter (Smoothing 0 .. 1, smaller is
// darker) under an exponential decay: a thud on ground, a splash in water.
std::vector<float> Burst(float Seconds, float Smoothing, float Decay, uint32_t Seed) {
  std::vector<float> Out(Samples(Seconds));
  tNoise Noise(Seed);
  float Low = 0;
  for (size_t I = 0; I < Out.size(); ++I) {
    const float T = static_cast<float>(I) / SampleRate;
    Low += (Noise.Next() - Low) * Smoothing;
    Out[I] = 2.0f * Low * std::exp(-T * Decay) * Smooth(0.0f, 0.003f, T);
  }
  return Out;
}

void WriteSounds(tContentWriter& Writer) {
  const std::string Weapons = "sounds/weapons/";
  Writer.Write(Weapons + "pulse.wav", MakeWAV(Shot(0.12f, 1400, 500, 30, 0.2f, 301)));
  Writer.Write(Weapons + "plasma.wav", MakeWAV(Shot(0.3f, 300, 1200, 10, 0.15f, 302)));
  Writer.Write(Weapons + "railgun.wav", MakeWAV(Shot(0.8f, 2200, 120, 4, 0.4f, 303)));
  Writer.Write("sounds/hit.wav", MakeWAV(Burst(0.3f, 0.2f, 14, 304)));
  Writer.Write("sounds/splash_sml.wav", MakeWAV(Burst(0.5f, 0.5f, 7, 305)));
}

}  // namespace

void GenerateWeapons(tContentWriter& Writer) {
  WriteTextures(Writer);
  WriteSounds(Writer);
}
