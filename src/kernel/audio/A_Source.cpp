/*
 * Wraps one OpenAL source and keeps it in step with the buffer it plays. AttachWaveform registers
 * the source with its tWaveformBuffer, and Done or DetachBuffer takes it off again, so neither
 * side keeps a pointer to a disposed partner. SourceID 0 marks a source OpenAL could not create,
 * and the methods test it before they touch OpenAL.
 */
#include "A_Source.h"

#include <AL/al.h>

#include "A_WaveformBuffer.h"
#include "Globals.h"
#include "O_Engine.h"
#include "O_World.h"
#include "O_OutputDevice.h"

Q_DEFINE_CLASS(tSource, tAudioSource)

void tSource::Init() {
  tAudioSource::Init();
  // Clears any error left by an earlier call, which the check below would otherwise take for a
  // failure of alGenSources.
  alGetError();
  ALuint Id = 0;
  alGenSources(1, &Id);
  if (alGetError() != AL_NO_ERROR) {
    Logger->Log("Unable to create an OpenAL source: the sound is not played");
    return;
  }
  SourceID = Id;
  alSourcef(SourceID, AL_PITCH, 1.0f);
  alSourcef(SourceID, AL_GAIN, 1.0f);
  alSourcei(SourceID, AL_LOOPING, AL_FALSE);
}

void tSource::Done() {
  // The buffer must forget this source first, or its own Done would later call DetachBuffer on a
  // disposed object.
  if (Buffer) Buffer->RemoveUser(this);
  if (SourceID != 0) alDeleteSources(1, &SourceID);
  tAudioSource::Done();
}

void tSource::AttachWaveform(tWaveformResource* Waveform) {
  if (Buffer) Buffer->RemoveUser(this);
  Buffer = nullptr;
  if (SourceID == 0) return;
  const uint32_t Id = Waveform->GetBufferID();
  alSourcei(SourceID, AL_BUFFER, static_cast<ALint>(Id));
  // Only OpenAL buffers of this subsystem are told of the source.
  if (Id != 0 && Waveform->DynamicCast("tWaveformBuffer")) {
    Buffer = static_cast<tWaveformBuffer*>(Waveform);
    Buffer->AddUser(this);
  }
}

void tSource::DetachBuffer() {
  if (SourceID != 0) {
    // OpenAL refuses to change the buffer of a playing source, so the stop has to come first.
    alSourceStop(SourceID);
    alSourcei(SourceID, AL_BUFFER, 0);
  }
  if (Buffer) Buffer->RemoveUser(this);
  Buffer = nullptr;
}

void tSource::Play(tActor* Actor) {
  if (SourceID == 0) return;
  // An actor made before any level (SpawnClass at the main menu) sits in the
  // null world, which neither moves nor draws it: it makes no sound either.
  if (Actor && Engine->GetWorld()->DynamicCast("tNullWorld")) return;
  if (IsPlaying()) alSourceStop(SourceID);
  alSourcePlay(SourceID);
}

void tSource::Stop() {
  if (IsPlaying()) alSourceStop(SourceID);
}

void tSource::Pause() {
  if (SourceID != 0) alSourcePause(SourceID);
}

void tSource::LoopSound(bool Loop) {
  if (SourceID != 0) alSourcei(SourceID, AL_LOOPING, Loop ? AL_TRUE : AL_FALSE);
}

bool tSource::IsPlaying() {
  if (SourceID == 0) return false;
  ALint State = 0;
  alGetSourcei(SourceID, AL_SOURCE_STATE, &State);
  // A paused source counts as not playing, just like a stopped one.
  return State == AL_PLAYING;
}
