// A peak limiter for interleaved stereo blocks: no sample leaves it louder
// than its ceiling. Each block is scaled by a gain that moves in a straight
// line over the block, from where the block before left it down to what the
// block itself and the one after it allow (a block of look-ahead), so a loud
// attack is met before it sounds; after the loud part the gain comes back up
// towards 1 over the release time.
#pragma once

class tLimiter {
public:
  // Ceiling in full scale (1.0), Release in seconds for the gain to come
  // back most of the way (63 %), at Rate frames a second.
  tLimiter(float Ceiling, double Release, int Rate) : Ceiling(Ceiling), Release(Release), Rate(Rate) {}
  // Scales Frames frames of Block in place; NextPeak is the loudest sample of
  // the block that follows (0 when none does).
  void Apply(float* Block, long Frames, float NextPeak);
  // The gain back to 1, as at a piece's start.
  void Reset() { Gain = 1; }
  static float Peak(const float* Block, long Frames);

private:
  // The largest gain at which a block whose loudest sample is Peak stays at the ceiling.
  float Allowed(float Peak) const { return Peak > Ceiling ? Ceiling / Peak : 1.0f; }
  float Ceiling;
  double Release;
  int Rate;
  float Gain = 1;  // at the end of the block before
};
