/*
 * Stores byte vectors as files below one root folder and builds BMP and WAV files in memory. The
 * Make functions append header fields, then data, through the Put helpers; Write takes any
 * finished vector. Since the helpers only append, the order of the calls is the file's layout.
 */
#include "ContentWriter.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

tContentWriter::tContentWriter(std::string DataFolder) : Root(std::move(DataFolder)) {}

void tContentWriter::Write(const std::string& RelativePath, const std::vector<uint8_t>& Bytes) {
  const std::filesystem::path Target = std::filesystem::path(Root) / RelativePath;
  {
    // A missing target fails to open and falls through to the write. The block closes Old before
    // the rename, which Windows can refuse while the target is open.
    std::ifstream Old(Target, std::ios::binary);
    if (Old) {
      const std::vector<uint8_t> Present((std::istreambuf_iterator<char>(Old)), std::istreambuf_iterator<char>());
      if (Present == Bytes) return;
    }
  }
  std::filesystem::create_directories(Target.parent_path());
  const std::filesystem::path Temporary = Target.string() + ".tmp";
  {
    std::ofstream Out(Temporary, std::ios::binary | std::ios::trunc);
    Out.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
    // Flushing here brings a failed write to light before the rename, so the old file stays in
    // place.
    if (!Out.flush()) throw std::runtime_error("cannot write " + Temporary.string());
  }
  std::filesystem::rename(Temporary, Target);
  ++Written;
}

void PutU8(std::vector<uint8_t>& Out, uint8_t Value) { Out.push_back(Value); }

void PutU16(std::vector<uint8_t>& Out, uint16_t Value) {
  Out.push_back(static_cast<uint8_t>(Value));
  Out.push_back(static_cast<uint8_t>(Value >> 8));
}

void PutU32(std::vector<uint8_t>& Out, uint32_t Value) {
  PutU16(Out, static_cast<uint16_t>(Value));
  PutU16(Out, static_cast<uint16_t>(Value >> 16));
}

void PutF32(std::vector<uint8_t>& Out, float Value) {
  uint32_t Bits;
  // Copies the bit pattern, not the number: 1.0f becomes 0x3F800000, stored as 00 00 80 3F.
  std::memcpy(&Bits, &Value, sizeof Bits);
  PutU32(Out, Bits);
}

void PutText(std::vector<uint8_t>& Out, const std::string& Text) { Out.insert(Out.end(), Text.begin(), Text.end()); }

std::vector<uint8_t> MakeBMP32(int Width, int Height, const std::vector<uint8_t>& Pixels) {
  std::vector<uint8_t> Out;
  const uint32_t ImageBytes = static_cast<uint32_t>(Width * Height * 4);
  PutText(Out, "BM");
  // Headers take 14 + 40 bytes, so 2 × 2 pixels make 16 image bytes and a 70-byte file. Pixels
  // must match Width and Height, which alone set the sizes.
  PutU32(Out, 54 + ImageBytes);
  PutU32(Out, 0);
  PutU32(Out, 54);
  PutU32(Out, 40);
  PutU32(Out, static_cast<uint32_t>(Width));
  PutU32(Out, static_cast<uint32_t>(Height));
  PutU16(Out, 1);
  PutU16(Out, 32);
  PutU32(Out, 0);  // no compression
  PutU32(Out, ImageBytes);
  PutU32(Out, 2835);  // 72 dots per inch
  PutU32(Out, 2835);
  PutU32(Out, 0);
  PutU32(Out, 0);
  Out.insert(Out.end(), Pixels.begin(), Pixels.end());
  return Out;
}

std::vector<uint8_t> MakeWAV16(uint32_t SampleRate, const std::vector<float>& Samples) {
  std::vector<uint8_t> Out;
  const uint32_t DataBytes = static_cast<uint32_t>(Samples.size() * 2);
  PutText(Out, "RIFF");
  // Counts what follows this field: the 44-byte header less its first 8 bytes, plus the samples.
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
    const float C = S < -1 ? -1 : S > 1 ? 1 : S;
    // A sample of -1 becomes -32767, or 0x8001 as unsigned, stored as 01 80.
    PutU16(Out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(C * 32767.0f))));
  }
  return Out;
}
