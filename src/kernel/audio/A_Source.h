// tSource: one OpenAL source playing a shared waveform buffer. A source that
// OpenAL cannot create (it has a fixed number of them) keeps the id 0: it
// plays nothing and never reports playing, so one-shot sounds end at once.
#pragma once

#include <cstdint>

#include "O_AudioSource.h"

class tWaveformBuffer;
class tWaveformResource;

class tSource : public tAudioSource {
  Q_CLASS(tSource, tAudioSource)
public:
  void Init() override;
  void Done() override;
  // Playing again restarts the sound from its beginning. The sound of an
  // actor (Actor not nil) is not played while the world is the null world.
  void Play(tActor* Actor) override;
  void Stop() override;
  void Pause() override;
  void LoopSound(bool Loop) override;
  bool IsPlaying() override;
  // Binds the waveform's buffer to the source.
  virtual void AttachWaveform(tWaveformResource* Waveform);
  // Stops the source and takes its buffer off it (the buffer is being disposed).
  void DetachBuffer();
  // The buffer bound (the sound the source plays), nil when none.
  tWaveformBuffer* GetBuffer() const { return Buffer; }

  uint32_t SourceID = 0;  // 0: OpenAL had no source to give

private:
  tWaveformBuffer* Buffer = nullptr;  // the buffer bound, nil when none
};
