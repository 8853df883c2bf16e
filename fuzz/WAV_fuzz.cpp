// Fuzzes the WAV loader with arbitrary files: every file is either refused
// (the text the loader would end with) or decoded within its bytes (the
// sanitizers see any read past them), never allocating more than it holds.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzFileSystem.h"
#include "Q_WAV.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  FuzzDataFolder();  // the silent logger
  // A copy of exactly Size bytes, so that a read past them is caught.
  const std::vector<uint8_t> File(Data, Data + Size);
  tWAVLayout Layout;
  if (!tWAVLoader::Examine("INPUT.WAV", File.data(), static_cast<int64_t>(Size), Layout).empty()) return 0;
  const tWaveform W = tWAVLoader::Decode("INPUT.WAV", File.data(), static_cast<int64_t>(Size));
  if (W.DataSize > static_cast<int64_t>(Size) || W.Channels != Layout.Channels) abort();
  delete[] W.WaveData;
  return 0;
}
