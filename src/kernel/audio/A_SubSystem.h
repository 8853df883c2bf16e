// tAudioSystem: the audio subsystem on OpenAL, chosen by engine.ini [Core]
// Audio. It opens the default OpenAL device for sound effects: sources
// (tSource) playing buffers (tWaveformBuffer) that the resources manager loads
// once per file name. Sounds are not placed in space: the listener stays put.
// Music plays through the music library (MusicLibrary), which it loads at
// start-up, by a player chosen by the music file's extension.
#pragma once

#include <AL/alc.h>

#include <string>

#include "O_AudioSubSystem.h"

class tStreamPlayer;

class tAudioSystem : public tAudioSubSystem {
  Q_CLASS(tAudioSystem, tAudioSubSystem)
public:
  void Init() override;
  void Done() override;
  void Tick(float DeltaSeconds) override {}
  void RenderFrame() override {}
  // A source for the file's shared buffer; the caller disposes the source.
  tAudioSource* CreateSource(const std::string& FileName) override;
  tWaveformResource* CreateWaveform() override;
  void UpdateListener(tCamera* Camera) override {}
  // Stops the music playing and starts FileName with the player of its extension.
  void PlayModule(const std::string& FileName) override;
  void StopModule() override;

  std::string GetALVersion();
  std::string GetALVendor();
  std::string GetALRenderer();
  std::string GetALExtensions();

  ALCdevice* Device = nullptr;
  ALCcontext* Context = nullptr;
  tStreamPlayer* Stream = nullptr;  // the music playing, owned; nil when none
};
