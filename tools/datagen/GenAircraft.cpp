// The aircraft's content: the biplane's and the pursuit plane's textures and
// the looping engine drone. The drone is a whole number of propeller beats
// long, so its end joins its start without a click.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "ContentWriter.h"
#include "Generators.h"
#include "MediaFiles.h"

namespace {

constexpr double TwoPi = 2 * std::numbers::pi;

void WriteTextures(tContentWriter& Writer) {
  // Red doped fabric with lighter ribs and a dark border on every panel.
  Writer.Write("textures/aircraft/biplane.bmp", MakeBMP(64, [](float U, float V) {
    const float Rib = 0.85f + 0.15f * static_cast<float>(std::cos(U * TwoPi * 8));
    const float Border = Smooth(0.9f, 0.97f, 2 * std::max(std::fabs(U - 0.5f), std::fabs(V - 0.5f)));
    const float L = Rib * (1 - 0.6f * Border);
    return tPixel{0.8f * L, 0.15f * L, 0.1f * L, 1};
  }));
  // Signal yellow with orange bands and a red and white roundel in the middle:
  // warm colours that stand out against the island's greens and browns and
  // the blue of the sea and the sky, as the biplane's red does.
  Writer.Write("textures/aircraft/pursuit_plane.bmp", MakeBMP(64, [](float U, float V) {
    const float R = Radius(U, V);
    if (R < 0.16f) return tPixel{0.85f, 0.12f, 0.1f, 1};
    if (R < 0.28f) return tPixel{0.97f, 0.97f, 0.95f, 1};
    const float Band = Smooth(0.4f, 0.6f, static_cast<float>(std::sin((U + V) * TwoPi * 2)));
    return tPixel{0.98f, 0.82f - 0.35f * Band, 0.1f, 1};
  }));
}

// Two seconds of a piston engine: a beat at 40 Hz with its harmonics, each
// beat opened by a short burst of exhaust noise.
std::vector<float> EngineDrone() {
  constexpr uint32_t Beat = 40;
  const size_t Count = 2 * SampleRate;  // 80 whole beats
  tNoise Noise(401);
  std::vector<float> Out;
  float Low = 0;
  for (size_t I = 0; I < Count; ++I) {
    const double Phase = static_cast<double>(I) * Beat / SampleRate;
    const double InBeat = Phase - std::floor(Phase);
    double Tone = 0;
    for (int H = 1; H <= 6; ++H) Tone += std::sin(TwoPi * H * Phase) / H;
    Low += (Noise.Next() - Low) * 0.3f;
    const double Burst = std::exp(-InBeat * 12);
    Out.push_back(static_cast<float>(0.35 * Tone + 0.35 * Low * Burst));
  }
  return Out;
}

}  // namespace

void GenerateAircraft(tContentWriter& Writer) {
  WriteTextures(Writer);
  Writer.Write("sounds/BigEngine3.wav", MakeWAV(EngineDrone()));
}
