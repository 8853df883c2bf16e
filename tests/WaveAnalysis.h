// What OpenAL Soft's wave output wrote, measured as a listener would judge
// it: level (peak and RMS), pitch (the spectrum's peak), and the times at
// which sound starts after a pause (a loop's period is the time between two).
#pragma once

#include <string>
#include <vector>

struct tMixedSound {
  std::vector<float> Samples;  // the channels' mean, -1 .. 1
  std::vector<float> Left, Right;  // each speaker's own samples in a stereo file; empty in others
  int Rate = 0;                // frames a second; 0 when the file was not a wave file

  double Seconds() const { return Rate ? static_cast<double>(Samples.size()) / Rate : 0; }
  // Over From .. To seconds (cut to what was written).
  float Peak(double From, double To) const;
  float RMS(double From, double To) const;
  // Of one speaker (0 left, 1 right) of a stereo file, and of both together
  // (the root of their mean power: a sound panned to one side has the same
  // level as in the middle).
  float SpeakerRMS(int Speaker, double From, double To) const;
  float SpeakersRMS(double From, double To) const;
  // The loudest sample of either speaker, and how many samples of both are
  // at full scale (clipped), over From .. To.
  float SpeakerPeak(double From, double To) const;
  long FullScaleSamples(double From, double To) const;
  // Of the steps between two samples in a row of either speaker over From ..
  // To, the one below which a share Quantile (0 .. 1) of them lie (1: the largest).
  float Step(double From, double To, double Quantile) const;
  // The first sample frame after From that starts Seconds in which no sample of
  // either speaker is larger than Floor (silence); -1 when none.
  long QuietFrom(double From, double Seconds, float Floor) const;
  // The larger of the two speakers' samples at Frame, in size.
  float FrameLevel(long Frame) const;
  // The frequency of the strongest partial between 40 Hz and 4 kHz (a
  // tone's pitch), to half a hertz: the peak of the spectrum.
  double Pitch(double From, double To) const;
  // The first time after From at which 10 ms are louder than Threshold RMS;
  // -1 when none.
  double SoundFrom(double From, float Threshold) const;
  // The first time after From at which 10 ms are quieter than Threshold RMS; -1 when none.
  double SilenceFrom(double From, float Threshold) const;
  // The integrated loudness (ITU-R BS.1770, LUFS) of both speakers of a stereo file over From .. To.
  double Loudness(double From, double To) const;
};

// The samples of a wave file of 16-bit integers or 32-bit floats.
tMixedSound ReadMixedSound(const std::string& FileBytes);
