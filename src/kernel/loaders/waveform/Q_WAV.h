// tWAVLoader reads PCM WAV files (".WAV") into waveform resources. It walks
// the file's chunks for the format and data chunks, so files with a longer
// format chunk or other chunks before the data read right. Every size is
// checked against the file before anything is allocated; a file that is
// truncated, crafted or of a kind the audio cannot play is refused through
// the fatal path.
#pragma once

#include <cstdint>
#include <string>

#include "O_WaveformResource.h"

// Where a WAV file's sound lies, once checked against the file's length.
struct tWAVLayout {
  int32_t Channels = 0;       // 1 or 2
  int32_t SamplesPerSec = 0;  // above 0
  int32_t BitsPerSample = 0;  // 8 or 16
  int64_t DataOffset = 0;     // of the first sample byte
  int32_t DataSize = 0;       // whole sample frames, within the file
};

class tWAVLoader : public tAudioLoader {
  Q_CLASS(tWAVLoader, tAudioLoader)
public:
  // The text the file Name of Size bytes is refused with; empty when it can
  // be played, and Layout is then filled.
  static std::string Examine(const std::string& Name, const uint8_t* File, int64_t Size, tWAVLayout& Layout);
  // The decoded sound of the file, its block (new[]) owned by the caller; a
  // refused file ends through the fatal path.
  static tWaveform Decode(const std::string& Name, const uint8_t* File, int64_t Size);

  void Load(tIStream& Stream, tResource* Resource) override;
};
