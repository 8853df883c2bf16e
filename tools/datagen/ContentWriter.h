// Writes the generated binary content of the data folder. Every generator
// makes its bytes from parameters alone (shapes, noise with fixed seeds,
// synthesis), so a build makes the same bytes every time. A file whose bytes
// are already there is left alone, so its time stays and the engine's disk
// caches that compare times with it stay valid.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class tContentWriter {
public:
  explicit tContentWriter(std::string DataFolder);

  // Writes Bytes to the data folder's RelativePath (forward slashes, lower
  // case, as the engine's file system finds them case-insensitively). The
  // file is written beside itself and renamed over the old one.
  void Write(const std::string& RelativePath, const std::vector<uint8_t>& Bytes);

  int FilesWritten() const { return Written; }

private:
  std::string Root;
  int Written = 0;
};

// Little-endian helpers for the generators' file formats.
void PutU8(std::vector<uint8_t>& Out, uint8_t Value);
void PutU16(std::vector<uint8_t>& Out, uint16_t Value);
void PutU32(std::vector<uint8_t>& Out, uint32_t Value);
void PutF32(std::vector<uint8_t>& Out, float Value);
void PutText(std::vector<uint8_t>& Out, const std::string& Text);

// A 32-bit BMP file (blue, green, red, alpha) of Width × Height pixels; Pixels
// holds the rows from the bottom up, 4 bytes a pixel, as the file stores them.
std::vector<uint8_t> MakeBMP32(int Width, int Height, const std::vector<uint8_t>& Pixels);
// A 16-bit mono PCM wave file (the canonical 44-byte header) of the samples (-1 .. 1).
std::vector<uint8_t> MakeWAV16(uint32_t SampleRate, const std::vector<float>& Samples);
