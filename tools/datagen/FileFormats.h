// The file formats the generators write their pictures and sounds in: 32-bit
// BMP pictures shaded point by point and 16-bit mono PCM wave files, and the
// white noise that textures and sounds are made from. All of it depends on
// the parameters alone, so the bytes are the same on every machine.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct tPixel {
  float R, G, B, A;  // 0 .. 1
};
using tShade = std::function<tPixel(float U, float V)>;  // U, V in [0, 1)

// A 32-bit bottom-up BMP (blue, green, red, alpha) of Size × Size pixels.
std::vector<uint8_t> MakeBMP(int Size, const tShade& Shade);

// The sample rate of the generated sounds.
constexpr uint32_t SampleRate = 22050;

// A 16-bit mono PCM wave file of the samples (-1 .. 1).
std::vector<uint8_t> MakeWAV(const std::vector<float>& Samples);

// White noise from a 32-bit linear congruential generator, in [-1, 1).
class tNoise {
public:
  explicit tNoise(uint32_t Seed) : State(Seed) {}
  float Next() {
    State = State * 1664525u + 1013904223u;
    return static_cast<float>(State >> 8) / 8388608.0f - 1.0f;
  }

private:
  uint32_t State;
};
