// tWaveform is a decoded sound; tWaveformResource holds one for the audio
// library, filled by a loader of the tAudioLoader family found by the file's
// extension.
#pragma once

#include <cstdint>
#include <string>

#include "O_Resource.h"

struct tWaveform {
  int32_t Channels = 0;
  int32_t SamplesPerSec = 0;
  int32_t BitsPerSample = 0;
  uint8_t* WaveData = nullptr;  // allocated with new[]; whoever takes the record frees it
  int32_t DataSize = 0;         // bytes in WaveData
};

// The family under which sound-file loaders register.
class tAudioLoader : public tLoader {
  Q_CLASS(tAudioLoader, tLoader)
};

class tWaveformResource : public tResource {
  Q_CLASS(tWaveformResource, tResource)
public:
  std::string GetLoaderName() override { return "tAudioLoader"; }
  std::string GetCachingDir() override;
  // Takes the decoded sound and its sample block.
  virtual void AttachWaveform(const tWaveform& Waveform) = 0;
  // The sound buffer's handle in the audio library; 0 when there is none.
  virtual uint32_t GetBufferID() = 0;
};
