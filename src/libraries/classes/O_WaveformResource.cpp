/*
 * Defines the audio loader and waveform classes; the caching directory comes from
 * WaveformsCachingDir.
 */
#include "O_WaveformResource.h"

#include "Globals.h"
#include "O_INIFile.h"

Q_DEFINE_CLASS(tAudioLoader, tLoader)
Q_DEFINE_CLASS(tWaveformResource, tResource)

std::string tWaveformResource::GetCachingDir() { return CachingDirOf("WaveformsCachingDir"); }
