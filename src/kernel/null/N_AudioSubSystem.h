// tNullAudioSubSystem: the silent audio, chosen when sound is disabled. It
// needs no sound device, accepts every call and plays nothing. Its sources
// never report playing, so one-shot sounds end at once; its waveforms free
// the sample blocks they are given, since no sound buffer takes them over.
#pragma once

#include <string>

#include "O_AudioSource.h"
#include "O_AudioSubSystem.h"
#include "O_WaveformResource.h"

class tNullAudioSubSystem : public tAudioSubSystem {
  Q_CLASS(tNullAudioSubSystem, tAudioSubSystem)
public:
  void Tick(float DeltaSeconds) override {}
  void RenderFrame() override {}
  // The file is neither loaded nor looked up.
  tAudioSource* CreateSource(const std::string& FileName) override;
  tWaveformResource* CreateWaveform() override;
  void UpdateListener(tCamera* Camera) override {}
  // No player is looked up, so any extension is accepted.
  void PlayModule(const std::string& FileName) override {}
  void StopModule() override {}
};

class tNullAudioSource : public tAudioSource {
  Q_CLASS(tNullAudioSource, tAudioSource)
public:
  void Play(tActor* Actor) override {}
  void Stop() override {}
  void Pause() override {}
  void LoopSound(bool Loop) override {}
  bool IsPlaying() override { return false; }
};

class tNullWaveformResource : public tWaveformResource {
  Q_CLASS(tNullWaveformResource, tWaveformResource)
public:
  // Frees the sample block: nothing else would.
  void AttachWaveform(const tWaveform& Waveform) override { delete[] Waveform.WaveData; }
  uint32_t GetBufferID() override { return 0; }
};
