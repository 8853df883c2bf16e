// FluidSynth's own rendering of a MIDI file, the reference that the music
// library's MIDI playback is measured against: the same synthesizer and
// sound font with FluidSynth's defaults, at Gain, with nothing after it.
#pragma once

#include <string>

#include "WaveAnalysis.h"

// Seconds of File rendered at Rate in stereo floating point, from its first
// block; an empty sound (Rate 0) with Error set when FluidSynth, the sound
// font or the file cannot be loaded.
tMixedSound RenderWithFluidSynth(const std::string& File, const std::string& SoundFont, int Rate, double Gain,
                                 double Seconds, std::string& Error);
