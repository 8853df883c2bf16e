// tWaveformBuffer: a waveform resource held in an OpenAL buffer, loaded once
// per file name by the resources manager and shared by the sources playing it.
// The buffer knows those sources: disposing it first stops them and takes it
// off them, so OpenAL never deletes a buffer in use and no source is left on
// a freed one (shut-down disposes the resources before the world's objects).
#pragma once

#include <cstdint>
#include <vector>

#include "O_WaveformResource.h"

class tSource;

class tWaveformBuffer : public tWaveformResource {
  Q_CLASS(tWaveformBuffer, tWaveformResource)
public:
  void Done() override;
  // Uploads the sound into a new OpenAL buffer and frees the sample block
  // (OpenAL keeps its own copy).
  void AttachWaveform(const tWaveform& NewWaveform) override;
  // 0 while the resource is being brought back from the purged list.
  uint32_t GetBufferID() override;

  // Called by a source when it starts or stops using this buffer.
  void AddUser(tSource* Source);
  void RemoveUser(tSource* Source);

  uint32_t BufferID = 0;  // 0 until a waveform is attached
  tWaveform Waveform;     // the attached sound's format; its samples live in OpenAL

private:
  std::vector<tSource*> Users;
};
