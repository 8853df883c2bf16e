// The music library's loudness meter against the reference points of ITU-R
// BS.1770: a 997 Hz sine at full scale on one channel reads -3.01 LUFS, on
// both 0 LUFS, and silence between the music takes no part in the mean.
#include "QM_Loudness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Seconds of a 997 Hz sine of Level (full scale 1) on the left channel, and on
// the right one when Both, at 48 kHz; then Silence seconds of nothing.
double LoudnessOfSine(double Level, bool Both, double Seconds, double Silence = 0) {
  constexpr int Rate = 48000;
  const long Frames = std::lround(Seconds * Rate), Quiet = std::lround(Silence * Rate);
  std::vector<float> Block(2 * static_cast<size_t>(Frames + Quiet), 0.0f);
  for (long I = 0; I < Frames; ++I) {
    const float V = static_cast<float>(Level * std::sin(2 * M_PI * 997 * I / Rate));
    Block[2 * I] = V;
    if (Both) Block[2 * I + 1] = V;
  }
  tLoudnessMeter Meter(Rate);
  Meter.Add(Block.data(), Frames + Quiet);
  return Meter.Integrated();
}

TEST(LoudnessMeter, ReadsTheStandardsReferenceTones) {
  EXPECT_NEAR(LoudnessOfSine(1, false, 2), -3.01, 0.05);
  EXPECT_NEAR(LoudnessOfSine(1, true, 2), 0, 0.05);
  EXPECT_NEAR(LoudnessOfSine(0.1, true, 2), -20, 0.05);
  // Without the gates the three seconds of silence would take 4 LU off; the blocks across the tone's end take 0.3.
  EXPECT_NEAR(LoudnessOfSine(0.1, true, 2, 3), -20.3, 0.1) << "silence after the tone is gated out";
  EXPECT_EQ(LoudnessOfSine(0, true, 2), tLoudnessMeter::AbsoluteGate);
}

}  // namespace
