// The integrated loudness of interleaved stereo blocks, as ITU-R BS.1770
// measures it: each channel K-weighted (a high shelf of +4 dB above about
// 1.7 kHz, then a high-pass at 38 Hz), the power of both summed over blocks
// of 400 ms that start 100 ms apart, and the blocks averaged that pass the
// gates (above -70 LUFS, and above 10 LU below the mean of those).
#pragma once

#include <vector>

class tLoudnessMeter {
public:
  explicit tLoudnessMeter(int Rate);
  void Add(const float* Block, long Frames);
  // LUFS of what was added; AbsoluteGate when nothing passes the gate.
  double Integrated() const;
  static constexpr double AbsoluteGate = -70;

private:
  // A second-order filter section, one state per channel.
  struct tSection {
    double B0 = 1, B1 = 0, B2 = 0, A1 = 0, A2 = 0;
    double Z1[2] = {}, Z2[2] = {};
    double Run(double X, int Channel);
  };
  tSection Shelf, HighPass;
  long StepFrames;         // 100 ms
  long StepAt = 0;         // frames of the step under way
  double StepPower = 0;    // their summed power
  std::vector<double> Steps;  // the mean power of each step done
};
