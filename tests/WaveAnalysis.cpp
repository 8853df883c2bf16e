/*
 * Decodes the bytes of a 16-bit integer or 32-bit float wave file into samples from -1 to 1 and
 * measures level, pitch, steps, silence and loudness on them. Measurements given two times turn
 * them into a sample range first, cut to the recording. Samples holds the mean of the channels and
 * serves Peak, RMS, Pitch and the searches built on RMS. Left and Right are filled for two
 * channels alone, so the per-speaker measurements see empty vectors for other files.
 */
#include "WaveAnalysis.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>

#include "QM_Loudness.h"

namespace {

constexpr double LoudnessWindow = 0.01;  // the ear's "moment" for loudness, in seconds

template <class T>
T At(const std::string& Bytes, size_t Offset) {
  // Bytes past the end read as zero, so a cut-off header fails the format test; memcpy because
  // Offset need not be aligned for T.
  T V{};
  if (Offset + sizeof V <= Bytes.size()) std::memcpy(&V, Bytes.data() + Offset, sizeof V);
  return V;
}

}  // namespace

tMixedSound ReadMixedSound(const std::string& File) {
  tMixedSound Mixed;
  const size_t Fmt = File.find("fmt "), Data = File.find("data");
  if (Fmt == std::string::npos || Data == std::string::npos) return Mixed;
  // Offsets count from the chunk's name: 4 bytes of name and 4 of size come before the format tag
  // at 8.
  uint16_t Tag = At<uint16_t>(File, Fmt + 8);
  const int Channels = At<uint16_t>(File, Fmt + 10), Bits = At<uint16_t>(File, Fmt + 22);
  if (Tag == 0xFFFE) Tag = At<uint16_t>(File, Fmt + 32);  // extensible: the sub-format's first two bytes
  const bool Float = Tag == 3 && Bits == 32, Int16 = Tag == 1 && Bits == 16;
  // Rate is set last, so each early return leaves it 0, the mark of an unreadable file.
  if (Channels < 1 || (!Float && !Int16)) return Mixed;
  const size_t Frame = static_cast<size_t>(Channels) * Bits / 8;
  // Whole frames only: an incomplete one at the end is dropped.
  for (size_t At0 = Data + 8; At0 + Frame <= File.size(); At0 += Frame) {
    float Sum = 0;
    for (int C = 0; C < Channels; ++C) {
      const float V = Float ? At<float>(File, At0 + C * 4) : At<int16_t>(File, At0 + C * 2) / 32768.0f;
      Sum += V;
      if (Channels == 2) (C == 0 ? Mixed.Left : Mixed.Right).push_back(V);
    }
    Mixed.Samples.push_back(Sum / Channels);
  }
  Mixed.Rate = static_cast<int>(At<uint32_t>(File, Fmt + 12));
  return Mixed;
}

namespace {

// The sample range of From .. To seconds, cut to the samples there are.
std::pair<size_t, size_t> Range(const tMixedSound& S, double From, double To) {
  const auto Index = [&](double T) { return std::min(S.Samples.size(), static_cast<size_t>(std::max(0.0, T) * S.Rate)); };
  // The end is never before the beginning, or End - Begin would wrap around as unsigned. At 48000
  // Hz, 0.5 .. 0.25 s gives the empty range 24000 .. 24000.
  return {Index(From), std::max(Index(From), Index(To))};
}

float RMSOf(const std::vector<float>& Samples, std::pair<size_t, size_t> Range) {
  const auto [Begin, End] = Range;
  // Range is cut to Samples, not to the vector passed here; an empty Left or Right must give 0,
  // not a read past its end.
  if (End <= Begin || End > Samples.size()) return 0;
  double Sum = 0;
  for (size_t I = Begin; I < End; ++I) Sum += double(Samples[I]) * Samples[I];
  return static_cast<float>(std::sqrt(Sum / double(End - Begin)));
}

}  // namespace

float tMixedSound::Peak(double From, double To) const {
  const auto [Begin, End] = Range(*this, From, To);
  float P = 0;
  for (size_t I = Begin; I < End; ++I) P = std::max(P, std::fabs(Samples[I]));
  return P;
}

float tMixedSound::RMS(double From, double To) const { return RMSOf(Samples, Range(*this, From, To)); }

float tMixedSound::SpeakerRMS(int Speaker, double From, double To) const {
  return RMSOf(Speaker == 0 ? Left : Right, Range(*this, From, To));
}

float tMixedSound::SpeakersRMS(double From, double To) const {
  const float L = SpeakerRMS(0, From, To), R = SpeakerRMS(1, From, To);
  return std::sqrt((L * L + R * R) / 2);
}

float tMixedSound::SpeakerPeak(double From, double To) const {
  const auto [Begin, End] = Range(*this, From, To);
  float P = 0;
  // Left and Right grow in pairs, so checking Left's size covers both.
  for (size_t I = Begin; I < End && I < Left.size(); ++I) P = std::max({P, std::fabs(Left[I]), std::fabs(Right[I])});
  return P;
}

long tMixedSound::FullScaleSamples(double From, double To) const {
  const auto [Begin, End] = Range(*this, From, To);
  // Within 0.01 dB of full scale: OpenAL Soft clips its mix at full scale
  // and dithers it, so a clipped sample lands a few steps below 32767.
  constexpr float Full = 0.999f;
  long Count = 0;
  for (size_t I = Begin; I < End && I < Left.size(); ++I) Count += (std::fabs(Left[I]) >= Full) + (std::fabs(Right[I]) >= Full);
  return Count;
}

double tMixedSound::Pitch(double From, double To) const {
  // A quarter of a second from the middle of the stretch tells frequencies
  // 4 Hz apart; Hann-windowed, so a tone leaks little into its neighbours.
  const double Middle = (From + To) / 2, Half = std::min((To - From) / 2, 0.125);
  const auto [Begin, End] = Range(*this, Middle - Half, Middle + Half);
  if (End - Begin < 16) return 0;
  std::vector<double> Windowed(End - Begin);
  for (size_t I = 0; I < Windowed.size(); ++I)
    Windowed[I] = Samples[Begin + I] * (0.5 - 0.5 * std::cos(2 * M_PI * double(I) / double(Windowed.size())));
  // The power at one frequency, which need not lie on a transform's grid. Phase is turned by a
  // fixed step for each sample, which saves a sine and cosine per sample.
  const auto Power = [&](double Hz) {
    const std::complex<double> Turn = std::polar(1.0, -2 * M_PI * Hz / Rate);
    std::complex<double> Phase = 1, Sum = 0;
    for (const double V : Windowed) {
      Sum += V * Phase;
      Phase *= Turn;
    }
    return std::norm(Sum);
  };
  // Every 2 Hz, then every tenth of a hertz around the strongest.
  const auto Strongest = [&](double Low, double High, double Step) {
    // Starting below zero lets the first candidate win even at power 0; on a tie the lower
    // frequency stays.
    double Best = Low, BestPower = -1;
    for (double Hz = Low; Hz <= High; Hz += Step)
      if (const double P = Power(Hz); P > BestPower) {
        BestPower = P;
        Best = Hz;
      }
    return Best;
  };
  // The 2 Hz grid can't step over a tone: the main lobe of a quarter-second Hann window is about
  // 16 Hz wide, and wider for shorter stretches.
  const double Coarse = Strongest(40, 4000, 2);
  return Strongest(Coarse - 2, Coarse + 2, 0.1);
}

double tMixedSound::SoundFrom(double From, float Threshold) const {
  // Windows overlap by three quarters, moving on 2.5 ms at a time. The result is the start of the
  // first loud window, so the sound itself may begin up to 10 ms later.
  for (double T = From; T + LoudnessWindow <= Seconds(); T += LoudnessWindow / 4)
    if (RMS(T, T + LoudnessWindow) > Threshold) return T;
  return -1;
}

double tMixedSound::SilenceFrom(double From, float Threshold) const {
  for (double T = From; T + LoudnessWindow <= Seconds(); T += LoudnessWindow / 4)
    if (RMS(T, T + LoudnessWindow) < Threshold) return T;
  return -1;
}

float tMixedSound::Step(double From, double To, double Quantile) const {
  const auto [Begin, End] = Range(*this, From, To);
  std::vector<float> Steps;
  // A step needs a sample before it, so frame 0 has none; for a later Begin the first step reaches
  // back one frame before the range.
  for (size_t I = std::max<size_t>(Begin, 1); I < End && I < Left.size(); ++I)
    Steps.insert(Steps.end(), {std::fabs(Left[I] - Left[I - 1]), std::fabs(Right[I] - Right[I - 1])});
  if (Steps.empty()) return 0;
  // With 1000 steps, 0.5 picks index 500; 1 would pick 1000 and is cut to 999, the largest.
  const size_t Nth = std::min(Steps.size() - 1, static_cast<size_t>(Quantile * double(Steps.size())));
  std::nth_element(Steps.begin(), Steps.begin() + static_cast<long>(Nth), Steps.end());
  return Steps[Nth];
}

long tMixedSound::QuietFrom(double From, double Seconds, float Floor) const {
  const size_t Needed = static_cast<size_t>(Seconds * Rate);
  size_t Quiet = 0;
  for (size_t I = Range(*this, From, From).first; I < Left.size(); ++I) {
    Quiet = FrameLevel(static_cast<long>(I)) <= Floor ? Quiet + 1 : 0;
    if (Quiet >= Needed) return static_cast<long>(I + 1 - Quiet);
  }
  return -1;
}

float tMixedSound::FrameLevel(long Frame) const {
  const size_t I = static_cast<size_t>(Frame);
  // A negative Frame becomes a huge index and gives 0, like one past the end.
  return I < Left.size() ? std::max(std::fabs(Left[I]), std::fabs(Right[I])) : 0;
}

double tMixedSound::Loudness(double From, double To) const {
  const auto [Begin, End] = Range(*this, From, To);
  // Without stereo samples in the range the result is the meter's gate level, and no meter is
  // made.
  if (Left.empty() || End <= Begin) return tLoudnessMeter::AbsoluteGate;
  // The meter takes left and right interleaved, but its count is in frames, half the number of
  // floats.
  std::vector<float> Both(2 * (End - Begin));
  for (size_t I = Begin; I < End; ++I) {
    Both[2 * (I - Begin)] = Left[I];
    Both[2 * (I - Begin) + 1] = Right[I];
  }
  tLoudnessMeter Meter(Rate);
  Meter.Add(Both.data(), static_cast<long>(End - Begin));
  return Meter.Integrated();
}
