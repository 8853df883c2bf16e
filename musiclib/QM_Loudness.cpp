#include "QM_Loudness.h"

#include <cmath>

namespace {

// The K-weighting's two sections, given at 48 kHz by the standard, set up here
// for any rate from their analogue shapes (as the standard's own 48 kHz
// coefficients come from them).
constexpr double ShelfHz = 1681.974450955533, ShelfGainDB = 3.999843853973347, ShelfQ = 0.7071752369554196;
constexpr double HighPassHz = 38.13547087602444, HighPassQ = 0.5003270373238773;
// The loudness of a block from its mean power, and the relative gate below the gated mean.
constexpr double LoudnessOffset = -0.691, RelativeGate = -10;

double LoudnessOf(double Power) { return LoudnessOffset + 10 * std::log10(Power); }

}  // namespace

double tLoudnessMeter::tSection::Run(double X, int Channel) {
  // Transposed direct form II.
  const double Y = B0 * X + Z1[Channel];
  Z1[Channel] = B1 * X - A1 * Y + Z2[Channel];
  Z2[Channel] = B2 * X - A2 * Y;
  return Y;
}

tLoudnessMeter::tLoudnessMeter(int Rate) : StepFrames(Rate / 10) {
  double K = std::tan(M_PI * ShelfHz / Rate);
  const double Vh = std::pow(10, ShelfGainDB / 20), Vb = std::pow(Vh, 0.4996667741545416);
  double A0 = 1 + K / ShelfQ + K * K;
  Shelf.B0 = (Vh + Vb * K / ShelfQ + K * K) / A0;
  Shelf.B1 = 2 * (K * K - Vh) / A0;
  Shelf.B2 = (Vh - Vb * K / ShelfQ + K * K) / A0;
  Shelf.A1 = 2 * (K * K - 1) / A0;
  Shelf.A2 = (1 - K / ShelfQ + K * K) / A0;
  K = std::tan(M_PI * HighPassHz / Rate);
  A0 = 1 + K / HighPassQ + K * K;
  HighPass.B0 = 1;
  HighPass.B1 = -2;
  HighPass.B2 = 1;
  HighPass.A1 = 2 * (K * K - 1) / A0;
  HighPass.A2 = (1 - K / HighPassQ + K * K) / A0;
}

void tLoudnessMeter::Add(const float* Block, long Frames) {
  for (long I = 0; I < Frames; ++I) {
    for (int C = 0; C < 2; ++C) {
      const double Y = HighPass.Run(Shelf.Run(Block[2 * I + C], C), C);
      StepPower += Y * Y;
    }
    if (++StepAt == StepFrames) {
      Steps.push_back(StepPower / static_cast<double>(StepFrames));
      StepAt = 0;
      StepPower = 0;
    }
  }
}

double tLoudnessMeter::Integrated() const {
  // Each block of four steps (400 ms), one step after the one before.
  std::vector<double> Blocks;
  for (size_t I = 3; I < Steps.size(); ++I) Blocks.push_back((Steps[I - 3] + Steps[I - 2] + Steps[I - 1] + Steps[I]) / 4);
  const auto GatedMean = [&](double Gate) {
    double Sum = 0;
    long Count = 0;
    for (double Power : Blocks)
      if (Power > 0 && LoudnessOf(Power) > Gate) Sum += Power, ++Count;
    return Count ? Sum / static_cast<double>(Count) : 0.0;
  };
  const double Above = GatedMean(AbsoluteGate);
  if (Above <= 0) return AbsoluteGate;
  const double Mean = GatedMean(LoudnessOf(Above) + RelativeGate);
  return Mean > 0 ? LoudnessOf(Mean) : AbsoluteGate;
}
