// The sky's and the weather's content: the textures of the sky shaders (cloud
// layers, stars, the planet, rain drops), of the lens flare and of the
// explosion, and the rain and thunder sounds. Everything is computed from
// fixed seeds with integer noise, so the bytes never change.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "ContentWriter.h"
#include "MediaFiles.h"
#include "Generators.h"

namespace {

// Integer hash noise in [0, 1), the same on every machine.
float Hash(uint32_t X, uint32_t Y, uint32_t Seed) {
  uint32_t H = X * 374761393u + Y * 668265263u + Seed * 2246822519u;
  H = (H ^ (H >> 13)) * 1274126177u;
  H ^= H >> 16;
  return static_cast<float>(H >> 8) / 16777216.0f;
}

// Smooth noise that tiles with the given period, in [0, 1).
float ValueNoise(float U, float V, int Period, uint32_t Seed) {
  const float X = U * Period, Y = V * Period;
  const int X0 = static_cast<int>(std::floor(X)), Y0 = static_cast<int>(std::floor(Y));
  const float FX = X - X0, FY = Y - Y0;
  const float SX = FX * FX * (3 - 2 * FX), SY = FY * FY * (3 - 2 * FY);
  auto At = [&](int I, int J) {
    return Hash(static_cast<uint32_t>((I % Period + Period) % Period), static_cast<uint32_t>((J % Period + Period) % Period),
                Seed);
  };
  const float A = At(X0, Y0) + (At(X0 + 1, Y0) - At(X0, Y0)) * SX;
  const float B = At(X0, Y0 + 1) + (At(X0 + 1, Y0 + 1) - At(X0, Y0 + 1)) * SX;
  return A + (B - A) * SY;
}

// Four octaves of tiling noise, in [0, 1).
float Clouds(float U, float V, uint32_t Seed) {
  float Sum = 0, Weight = 0.5f, Total = 0;
  for (int Octave = 0, Period = 4; Octave < 4; ++Octave, Period *= 2, Weight *= 0.5f) {
    Sum += ValueNoise(U, V, Period, Seed + Octave) * Weight;
    Total += Weight;
  }
  return Sum / Total;
}

void WriteTextures(tContentWriter& Writer) {
  const std::string Sky = "textures/atmosphere/";
  // Cloud layers: colour and cover of the clouds over the scattered sky.
  Writer.Write(Sky + "clouds.bmp", MakeBMP(256, [](float U, float V) {
    const float C = Clouds(U, V, 11);
    return tPixel{1, 1, 1, Smooth(0.5f, 0.8f, C) * 0.8f};
  }));
  Writer.Write(Sky + "clear.bmp", MakeBMP(8, [](float, float) { return tPixel{1, 1, 1, 0}; }));
  Writer.Write(Sky + "hellfire.bmp", MakeBMP(256, [](float U, float V) {
    const float C = Clouds(U, V, 23);
    return tPixel{1.0f, 0.25f + 0.3f * C, 0.05f, 0.55f + 0.4f * C};
  }));
  Writer.Write(Sky + "stormy.bmp", MakeBMP(256, [](float U, float V) {
    const float C = 0.18f + 0.12f * Clouds(U, V, 37);
    return tPixel{C, C, C * 1.05f, 1};
  }));
  Writer.Write(Sky + "thunder.bmp", MakeBMP(256, [](float U, float V) {
    const float C = 0.75f + 0.2f * Clouds(U, V, 37);
    return tPixel{C, C, C * 1.05f, 1};
  }));
  Writer.Write(Sky + "stars.bmp", MakeBMP(512, [](float U, float V) {
    const uint32_t X = static_cast<uint32_t>(U * 512), Y = static_cast<uint32_t>(V * 512);
    const float Star = Hash(X, Y, 41) > 0.996f ? 0.5f + 0.5f * Hash(X, Y, 43) : 0.0f;
    return tPixel{Star, Star, Star, 1};
  }));
  Writer.Write(Sky + "planet.bmp", MakeBMP(128, [](float U, float V) {
    const float R = Radius(U, V), Surface = 0.55f + 0.45f * Clouds(U, V, 53);
    const float Lit = Smooth(1.0f, 0.0f, std::hypot(U - 0.3f, V - 0.7f) * 1.4f);
    return tPixel{0.8f * Surface * Lit, 0.75f * Surface * Lit, 0.9f * Surface * Lit, Smooth(1.0f, 0.94f, R)};
  }));
  Writer.Write(Sky + "raindrop.bmp", MakeBMP(32, [](float U, float V) {
    const float Across = Smooth(1.0f, 0.0f, std::fabs(U - 0.5f) * 2), Along = Smooth(0.0f, 0.3f, V);
    return tPixel{0.75f, 0.78f, 0.85f, Across * Along * 0.9f};
  }));

  const std::string Effects = "textures/effects/";
  Writer.Write(Effects + "flareglow.bmp", MakeBMP(256, [](float U, float V) {
    // A soft glow with rays, which turns with the texture matrix.
    const float R = Radius(U, V), Angle = std::atan2(V - 0.5f, U - 0.5f);
    const float Rays = 0.5f + 0.5f * std::cos(Angle * 12);
    const float Glow = Smooth(1.0f, 0.0f, R) * (0.6f + 0.4f * Rays * Smooth(1.0f, 0.2f, R));
    return tPixel{Glow, Glow * 0.95f, Glow * 0.8f, Glow};
  }));
  // The ghosts, one picture for each of the flare's four sets: faint tinted
  // discs and rings, as a lens's inner reflections show, each adding at most
  // GhostPeak to what lies under it (the sets are drawn added to the frame).
  // Along their line ten to twenty of the 125 ghosts overlap, more where the
  // light is nearer the screen's centre and on a smaller screen: at two
  // levels each, the chain over an 800 x 600 screen (the smallest window)
  // stays within 40 levels of what lies under it.
  constexpr float GhostPeak = 2.0f / 255;
  const auto Ghost = [](float R, float G, float B, float Shape) {
    const float Level = Shape * GhostPeak;
    return tPixel{R * Level, G * Level, B * Level, Shape};
  };
  Writer.Write(Effects + "flareghost.bmp", MakeBMP(64, [&](float U, float V) {
    // A pale blue disc with a brighter rim.
    const float R = Radius(U, V), Disc = Smooth(1.0f, 0.85f, R) * (0.3f + 0.7f * Smooth(0.6f, 0.95f, R));
    return Ghost(0.45f, 0.75f, 1.0f, Disc);
  }));
  Writer.Write(Effects + "flarering.bmp", MakeBMP(64, [&](float U, float V) {
    // An amber ring.
    const float R = Radius(U, V), Ring = Smooth(0.7f, 0.85f, R) * Smooth(1.0f, 0.88f, R);
    return Ghost(1.0f, 0.7f, 0.35f, Ring);
  }));
  Writer.Write(Effects + "flaredisc.bmp", MakeBMP(64, [&](float U, float V) {
    // A soft violet disc, brightest in its middle.
    const float Disc = Smooth(1.0f, 0.2f, Radius(U, V));
    return Ghost(0.7f, 0.5f, 1.0f, Disc);
  }));
  Writer.Write(Effects + "flarehalo.bmp", MakeBMP(64, [&](float U, float V) {
    // A wide green halo.
    const float R = Radius(U, V), Halo = Smooth(0.4f, 0.75f, R) * Smooth(1.0f, 0.8f, R);
    return Ghost(0.5f, 1.0f, 0.55f, Halo);
  }));
  Writer.Write(Effects + "explosion.bmp", MakeBMP(64, [](float U, float V) {
    const float R = Radius(U, V), Puff = Smooth(1.0f, 0.0f, R) * (0.7f + 0.3f * ValueNoise(U, V, 8, 61));
    return tPixel{1, 1, 1, Puff};
  }));
}

// Rain: a second of softly filtered noise that loops without a click (it
// fades across its end into its start).
std::vector<float> Rain() {
  const size_t N = SampleRate, Fade = SampleRate / 10;
  std::vector<float> Raw(N + Fade);
  tNoise Noise(71);
  float Low = 0;
  for (float& S : Raw) {
    Low += (Noise.Next() - Low) * 0.35f;
    S = Low * 0.45f;
  }
  std::vector<float> Loop(Raw.begin(), Raw.begin() + N);
  for (size_t I = 0; I < Fade; ++I) {
    const float T = static_cast<float>(I) / Fade;
    Loop[I] = Raw[I] * T + Raw[N + I] * (1 - T);
  }
  return Loop;
}

// Thunder: a crack, then a low rumble that dies away. Far thunder has no
// crack and a longer, darker rumble.
std::vector<float> Thunder(uint32_t Seed, bool Close) {
  const float Seconds = Close ? 2.5f : 3.5f;
  std::vector<float> Out(static_cast<size_t>(Seconds * SampleRate));
  tNoise Noise(Seed);
  float Low = 0, Lower = 0;
  const float Smoothing = Close ? 0.08f : 0.03f;
  for (size_t I = 0; I < Out.size(); ++I) {
    const float T = static_cast<float>(I) / SampleRate, White = Noise.Next();
    Low += (White - Low) * Smoothing;
    Lower += (Low - Lower) * Smoothing;
    const float Rumble = Lower * 6.0f * std::exp(-T * (Close ? 1.6f : 1.1f)) * Smooth(0.0f, Close ? 0.05f : 0.4f, T);
    const float Crack = Close ? White * 0.8f * std::exp(-T * 18.0f) : 0.0f;
    Out[I] = Rumble + Crack;
  }
  return Out;
}

void WriteSounds(tContentWriter& Writer) {
  const std::string Folder = "sounds/environment/";
  Writer.Write(Folder + "rain.wav", MakeWAV(Rain()));
  Writer.Write(Folder + "thndr_cls.wav", MakeWAV(Thunder(101, true)));
  Writer.Write(Folder + "thndr_cls2.wav", MakeWAV(Thunder(102, true)));
  Writer.Write(Folder + "thndr_cls3.wav", MakeWAV(Thunder(103, true)));
  Writer.Write(Folder + "thndr_far.wav", MakeWAV(Thunder(201, false)));
  Writer.Write(Folder + "thndr_far2.wav", MakeWAV(Thunder(202, false)));
  Writer.Write(Folder + "thndr_far3.wav", MakeWAV(Thunder(203, false)));
}

}  // namespace

void GenerateSky(tContentWriter& Writer) {
  WriteTextures(Writer);
  WriteSounds(Writer);
}
