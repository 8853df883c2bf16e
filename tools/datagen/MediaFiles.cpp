/*
 * Turns shading functions and float samples into BMP and WAV bytes through MakeBMP32 and
 * MakeWAV16.
 */
#include "MediaFiles.h"

#include <cmath>

#include "ContentWriter.h"

namespace {

uint8_t Byte(float V) {
  const float C = V < 0 ? 0 : V > 1 ? 1 : V;
  return static_cast<uint8_t>(std::lround(C * 255.0f));
}

}  // namespace

// Edge0 above Edge1 gives a falling ramp: Smooth(1, 0, 0.25) has T = 0.75 and returns about 0.84.
// The edges must differ.
float Smooth(float Edge0, float Edge1, float X) {
  const float T = std::fmin(std::fmax((X - Edge0) / (Edge1 - Edge0), 0.0f), 1.0f);
  return T * T * (3 - 2 * T);
}

float Radius(float U, float V) { return std::hypot(U - 0.5f, V - 0.5f) * 2; }

std::vector<uint8_t> MakeBMP(int Size, const tShade& Shade) {
  std::vector<uint8_t> Pixels;
  for (int Y = 0; Y < Size; ++Y)
    for (int X = 0; X < Size; ++X) {
      const tPixel P = Shade((X + 0.5f) / Size, (Y + 0.5f) / Size);
      // Blue goes first, and rows run from the bottom up, so V grows upward.
      PutU8(Pixels, Byte(P.B));
      PutU8(Pixels, Byte(P.G));
      PutU8(Pixels, Byte(P.R));
      PutU8(Pixels, Byte(P.A));
    }
  return MakeBMP32(Size, Size, Pixels);
}

std::vector<uint8_t> MakeWAV(const std::vector<float>& Samples) { return MakeWAV16(SampleRate, Samples); }
