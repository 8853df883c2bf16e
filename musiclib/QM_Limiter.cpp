#include "QM_Limiter.h"

#include <algorithm>
#include <cmath>

float tLimiter::Peak(const float* Block, long Frames) {
  float P = 0;
  for (long I = 0; I < Frames * 2; ++I) P = std::max(P, std::fabs(Block[I]));
  return P;
}

void tLimiter::Apply(float* Block, long Frames, float NextPeak) {
  if (Frames <= 0) return;
  const float Here = Allowed(Peak(Block, Frames));
  // Both ends of the line are at most what this block allows, so every gain
  // on it is: the block never passes the ceiling.
  const float From = std::min(Gain, Here);
  const float Back = static_cast<float>(1 - std::exp(-Frames / (Release * Rate)));
  const float To = std::min({Here, Allowed(NextPeak), From + (1 - From) * Back});
  for (long I = 0; I < Frames; ++I) {
    const float G = From + (To - From) * static_cast<float>(I + 1) / static_cast<float>(Frames);
    Block[2 * I] *= G;
    Block[2 * I + 1] *= G;
  }
  Gain = To;
}
