// The sea's wave texture: the crests of two layers of smooth noise that
// tiles, summed, read once a pixel by the water program with filtering.
// Each layer is white noise from an integer hash blurred with a round
// Gaussian, a coarse octave and a finer one at half its strength: round
// blurs leave no lattice of cells and no preferred direction, as value noise
// has; the second layer's waves are longer. Every number comes from fixed
// seeds, so the bytes never change.
#include <cmath>
#include <cstdint>
#include <vector>

#include "ContentWriter.h"
#include "Generators.h"
#include "MediaFiles.h"

namespace {

constexpr int Size = 256;  // texels a side: 32 of the program's wave cells of 8 texels

// White noise in [-1, 1) for texel X, Y, the same on every machine.
float White(uint32_t X, uint32_t Y, uint32_t Seed) {
  uint32_t H = X * 374761393u + Y * 668265263u + Seed * 2246822519u;
  H = (H ^ (H >> 13)) * 1274126177u;
  H ^= H >> 16;
  return static_cast<float>(H >> 8) / 8388608.0f - 1.0f;
}

// Noise blurred with a Gaussian of Sigma texels, wrapping at the edges, scaled
// to a standard deviation of 0.4.
std::vector<float> Octave(float Sigma, uint32_t Seed) {
  const int Reach = static_cast<int>(std::ceil(Sigma * 3));
  std::vector<float> Kernel(2 * Reach + 1);
  float KernelSum = 0;
  for (int I = -Reach; I <= Reach; ++I) KernelSum += Kernel[I + Reach] = std::exp(-0.5f * I * I / (Sigma * Sigma));
  for (float& K : Kernel) K /= KernelSum;
  std::vector<float> Noise(Size * Size), Across(Size * Size), Blurred(Size * Size);
  for (int Y = 0; Y < Size; ++Y)
    for (int X = 0; X < Size; ++X) Noise[Y * Size + X] = White(X, Y, Seed);
  const auto Wrap = [](int I) { return (I % Size + Size) % Size; };
  for (int Y = 0; Y < Size; ++Y)
    for (int X = 0; X < Size; ++X) {
      float Sum = 0;
      for (int I = -Reach; I <= Reach; ++I) Sum += Kernel[I + Reach] * Noise[Y * Size + Wrap(X + I)];
      Across[Y * Size + X] = Sum;
    }
  double Square = 0;
  for (int Y = 0; Y < Size; ++Y)
    for (int X = 0; X < Size; ++X) {
      float Sum = 0;
      for (int I = -Reach; I <= Reach; ++I) Sum += Kernel[I + Reach] * Across[Wrap(Y + I) * Size + X];
      Blurred[Y * Size + X] = Sum;
      Square += Sum * Sum;
    }
  const float Scale = 0.4f / static_cast<float>(std::sqrt(Square / (Size * Size)));
  for (float& V : Blurred) V *= Scale;
  return Blurred;
}

// One layer of waves, in [-1.5, 1.5]: the coarse octave and half the finer,
// their blurs Length times the first layer's.
std::vector<float> Layer(uint32_t Seed, float Length) {
  std::vector<float> Coarse = Octave(2.5f * Length, Seed), Fine = Octave(1.1f * Length, Seed + 1);
  for (size_t I = 0; I < Coarse.size(); ++I) Coarse[I] = std::fmax(-1.5f, std::fmin(1.5f, Coarse[I] + 0.5f * Fine[I]));
  return Coarse;
}

}  // namespace

void GenerateWater(tContentWriter& Writer) {
  const std::vector<float> First = Layer(301, 1), Second = Layer(401, 1 / 0.7f);
  // The crest, in [-1, 1], stored as 0.5 + crest / 2, which the program takes back.
  Writer.Write("textures/water/waves.bmp", MakeBMP(Size, [&](float U, float V) {
    const size_t At = static_cast<size_t>(V * Size) * Size + static_cast<size_t>(U * Size);
    const float Crest = std::fmax(-1.0f, std::fmin(1.0f, 0.35f * (First[At] + Second[At])));
    return tPixel{0.5f + Crest / 2, 0.5f + Crest / 2, 0.5f + Crest / 2, 1};
  }));
}
