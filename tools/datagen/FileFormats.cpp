/*
 * Builds BMP pictures and WAV sounds in memory and returns their bytes. MakeBMP asks Shade for
 * each pixel's colour and turns every channel into a byte with Byte. MakeWAV clamps and scales its
 * samples itself.
 */
#include "FileFormats.h"

#include <cmath>

#include "ContentWriter.h"

namespace {

uint8_t Byte(float V) {
  const float C = V < 0 ? 0 : V > 1 ? 1 : V;
  // Rounds to the nearest step: 0.5 gives 127.5, which becomes 128.
  return static_cast<uint8_t>(std::lround(C * 255.0f));
}

}  // namespace

std::vector<uint8_t> MakeBMP(int Size, const tShade& Shade) {
  std::vector<uint8_t> Out;
  const uint32_t ImageBytes = static_cast<uint32_t>(Size * Size * 4);
  PutText(Out, "BM");
  PutU32(Out, 54 + ImageBytes);
  PutU32(Out, 0);
  PutU32(Out, 54);
  PutU32(Out, 40);
  PutU32(Out, static_cast<uint32_t>(Size));
  PutU32(Out, static_cast<uint32_t>(Size));
  PutU16(Out, 1);
  PutU16(Out, 32);
  PutU32(Out, 0);
  PutU32(Out, ImageBytes);
  PutU32(Out, 2835);
  PutU32(Out, 2835);
  PutU32(Out, 0);
  PutU32(Out, 0);
  for (int Y = 0; Y < Size; ++Y)
    for (int X = 0; X < Size; ++X) {
      // Shades at pixel centres: with Size 64, U runs from about 0.008 to 0.992. V grows upwards,
      // as the first row stored is the bottom one.
      const tPixel P = Shade((X + 0.5f) / Size, (Y + 0.5f) / Size);
      PutU8(Out, Byte(P.B));
      PutU8(Out, Byte(P.G));
      PutU8(Out, Byte(P.R));
      PutU8(Out, Byte(P.A));
    }
  return Out;
}

std::vector<uint8_t> MakeWAV(const std::vector<float>& Samples) {
  std::vector<uint8_t> Out;
  const uint32_t DataBytes = static_cast<uint32_t>(Samples.size() * 2);
  PutText(Out, "RIFF");
  PutU32(Out, 36 + DataBytes);
  PutText(Out, "WAVEfmt ");
  PutU32(Out, 16);
  PutU16(Out, 1);
  PutU16(Out, 1);
  PutU32(Out, SampleRate);
  PutU32(Out, SampleRate * 2);
  PutU16(Out, 2);
  PutU16(Out, 16);
  PutText(Out, "data");
  PutU32(Out, DataBytes);
  for (const float S : Samples) {
    // Clamping first keeps the scaled value within ±32767, so it fits 16 bits.
    const float C = S < -1 ? -1 : S > 1 ? 1 : S;
    PutU16(Out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(C * 32767.0f))));
  }
  return Out;
}
