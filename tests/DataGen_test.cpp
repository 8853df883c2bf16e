// The content generator as the build runs it: two runs into two empty data
// folders write the same files with the same bytes, so every build ships the
// same content.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <filesystem>
#include <map>
#include <string>

#include "ChildProcess.h"
#include "WaveAnalysis.h"

namespace {

// Every file under Root by its path below Root, with its bytes.
std::map<std::string, std::string> FilesUnder(const std::filesystem::path& Root) {
  std::map<std::string, std::string> Files;
  for (const auto& Entry : std::filesystem::recursive_directory_iterator(Root))
    if (Entry.is_regular_file())
      Files[std::filesystem::relative(Entry.path(), Root).string()] = ReadFile(Entry.path().string());
  return Files;
}

TEST(ContentGenerator, MakesTheSameBytesOnEveryRun) {
  tTempDir First, Second;
  for (tTempDir* Folder : {&First, &Second}) {
    const auto R = RunProgram(DATAGEN_BINARY, {Folder->Path() + "/data"}, Folder->Path());
    ASSERT_EQ(R.ExitCode, 0) << R.Out << R.Err;
  }
  const auto A = FilesUnder(First / "data"), B = FilesUnder(Second / "data");
  // The generated kinds of content all appear.
  for (const char* Name : {"terrain/island.raw", "tree/tree.bmp", "music/theme.mod", "sounds/interface/click.wav"})
    EXPECT_EQ(A.count(Name), 1u) << Name;
  ASSERT_EQ(A.size(), B.size());
  for (const auto& [Name, Bytes] : A) {
    ASSERT_EQ(B.count(Name), 1u) << Name;
    EXPECT_TRUE(B.at(Name) == Bytes) << Name << " differs between the two runs";
  }
}

// What a word sounds like, coarsely: in each quarter of the word (its
// silence before and after left out), the log power in five octave bands
// from 200 Hz to 6.4 kHz, less their mean: the quarter's spectral shape.
std::vector<double> Timbre(const tMixedSound& Sound) {
  const float Quiet = 0.02f * Sound.Peak(0, Sound.Seconds());
  const auto Loud = [&](float V) { return std::fabs(V) > Quiet; };
  const size_t First = std::find_if(Sound.Samples.begin(), Sound.Samples.end(), Loud) - Sound.Samples.begin();
  const size_t Last = Sound.Samples.rend() - std::find_if(Sound.Samples.rbegin(), Sound.Samples.rend(), Loud);
  std::vector<double> Out;
  for (int Q = 0; Q < 4; ++Q) {
    const size_t Begin = First + (Last - First) * Q / 4, End = First + (Last - First) * (Q + 1) / 4;
    std::vector<double> Bands;
    for (double Low = 200; Low < 6400; Low *= 2) {
      double Power = 1e-9;
      for (double Hz = Low; Hz < 2 * Low; Hz += Low / 8) {
        const std::complex<double> Turn = std::polar(1.0, -2 * M_PI * Hz / Sound.Rate);
        std::complex<double> Phase = 1, Sum = 0;
        for (size_t I = Begin; I < End; ++I, Phase *= Turn) Sum += double(Sound.Samples[I]) * Phase;
        Power += std::norm(Sum);
      }
      Bands.push_back(std::log(Power));
    }
    double Mean = 0;
    for (const double V : Bands) Mean += V / double(Bands.size());
    for (const double V : Bands) Out.push_back(V - Mean);
  }
  return Out;
}

// How alike two timbres are: 1 for the same, 0 for unrelated (their correlation).
double Likeness(const std::vector<double>& A, const std::vector<double>& B) {
  double AB = 0, AA = 0, BB = 0;
  for (size_t I = 0; I < A.size(); ++I) {
    AB += A[I] * B[I];
    AA += A[I] * A[I];
    BB += B[I] * B[I];
  }
  return AB / std::sqrt(AA * BB);
}

// The countdown's numbers as the build spoke them: each is a word of its
// own length, loud enough, and unlike every other number.
TEST(ContentGenerator, SpeaksEachNumberOfTheCountdownAsAWordOfItsOwn) {
  const std::vector<std::string> Numbers = {"one", "two", "three", "four", "five", "six", "seven"};
  std::vector<tMixedSound> Spoken;
  for (const std::string& Word : Numbers) {
    Spoken.push_back(ReadMixedSound(ReadFile(QUENDARVIK_GAME_DIR "/data/sounds/announcer/" + Word + ".wav")));
    const tMixedSound& S = Spoken.back();
    ASSERT_EQ(S.Rate, 22050) << Word;
    EXPECT_GT(S.Seconds(), 0.25) << Word;
    EXPECT_LT(S.Seconds(), 1.2) << Word;
    EXPECT_GT(S.Peak(0, S.Seconds()), 0.5f) << Word;
    EXPECT_GT(S.RMS(0, S.Seconds()), 0.05f) << Word;
  }
  for (size_t A = 0; A < Numbers.size(); ++A)
    for (size_t B = A + 1; B < Numbers.size(); ++B) {
      const double Alike = Likeness(Timbre(Spoken[A]), Timbre(Spoken[B]));
      // Spoken numbers stay below 0.9; vowel buzzes of one syllable reach 0.98.
      EXPECT_LT(Alike, 0.95) << Numbers[A] << " sounds like " << Numbers[B];
    }
  // The announcements around the countdown are longer than any number.
  for (const char* Phrase : {"new round in"}) {
    const tMixedSound S = ReadMixedSound(ReadFile(std::string(QUENDARVIK_GAME_DIR "/data/sounds/announcer/") + Phrase + ".wav"));
    EXPECT_GT(S.Seconds(), 0.6) << Phrase;
    EXPECT_GT(S.RMS(0, S.Seconds()), 0.05f) << Phrase;
  }
}

}  // namespace
