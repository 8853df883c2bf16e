// tAudioSubSystem: the sound subsystem behind Engine->Audio, chosen by
// engine.ini [Core] Audio. It registers itself as a subsystem when built and
// owns the two music commands, "PlayAmbientSound" and "StopAmbientSound".
#pragma once

#include <string>

#include "O_Registrations.h"
#include "O_SubSystem.h"

class tAudioSource;
class tCamera;
class tWaveformResource;

class tAudioSubSystem : public tSubSystem {
  Q_CLASS(tAudioSubSystem, tSubSystem)
public:
  void Init() override;
  void Done() override;
  // A new source playing the named waveform file; the caller disposes it.
  virtual tAudioSource* CreateSource(const std::string& FileName) = 0;
  // A new empty waveform resource of this subsystem's kind, for the resources manager.
  virtual tWaveformResource* CreateWaveform() = 0;
  virtual void UpdateListener(tCamera* Camera) = 0;
  virtual void PlayModule(const std::string& FileName) = 0;
  virtual void StopModule() = 0;

  // "PlayAmbientSound <file name>": plays the first token; none shows the usage tip.
  void PlayAmbientSoundC(const std::string& Params);
  // "StopAmbientSound": stops the music, whatever follows.
  void StopAmbientSoundC(const std::string& Params);

private:
  tRegistrations Registrations;
};
