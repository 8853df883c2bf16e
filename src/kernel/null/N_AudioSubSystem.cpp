/*
 * Hands out a new silent source or waveform on each request, so callers work the same with sound
 * disabled.
 */
#include "N_AudioSubSystem.h"

Q_DEFINE_CLASS(tNullAudioSubSystem, tAudioSubSystem)
Q_DEFINE_CLASS(tNullAudioSource, tAudioSource)
Q_DEFINE_CLASS(tNullWaveformResource, tWaveformResource)

tAudioSource* tNullAudioSubSystem::CreateSource(const std::string& FileName) { return NewObject<tNullAudioSource>(); }

tWaveformResource* tNullAudioSubSystem::CreateWaveform() { return NewObject<tNullWaveformResource>(); }
