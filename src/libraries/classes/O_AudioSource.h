// tAudioSource: one sound being played, made by the audio subsystem for a
// waveform file and owned by whoever asked for it.
#pragma once

#include "O_Object.h"

class tActor;

class tAudioSource : public tQObject {
  Q_CLASS(tAudioSource, tQObject)
public:
  // Actor is the object the sound belongs to, or nil.
  virtual void Play(tActor* Actor) = 0;
  virtual void Stop() = 0;
  virtual void Pause() = 0;
  virtual void LoopSound(bool Loop) = 0;
  virtual bool IsPlaying() = 0;
};
