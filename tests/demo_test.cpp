// The game's own demo (StdConfig\demo.cfg) played by the engine program in a
// game folder of its own, as a player would start it: the shipped data, the
// generated content and the music library. One run is checked for its end
// (exit code, the objects report, the log), for the flight's story in the
// log (spawn, crash, countdown, respawn, console) and for the two pictures
// it saves, compared with references by the colour of regions. A second run
// flies the free camera over the shipped level from a table of places and
// weathers and checks each picture for what must hold there.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ChildProcess.h"
#include "RunsAlone.h"
#include "ShippedData.h"

// Run alone: the engine pauses whenever its window loses the focus.
RUNS_ALONE("DemoProgram.*:GameProgram.*");

namespace {

namespace fs = std::filesystem;

// Copies the data folder From into To/data, leaving out what a run makes
// (caches, screenshots, packages) and of system/ all but the music library.
void CopyData(const fs::path& From, const fs::path& To) {
  for (auto It = fs::recursive_directory_iterator(From); It != fs::recursive_directory_iterator(); ++It) {
    const fs::path Relative = fs::relative(It->path(), From);
    const std::string Top = Relative.begin()->string();
    if (Top == "Cache" || Top == "ScreenShots" || Top == "Packages" ||
        (Top == "system" && It->is_regular_file() && Relative.filename() != "libqmusic.so")) {
      if (It->is_directory()) It.disable_recursion_pending();
      continue;
    }
    const fs::path Target = To / "data" / Relative;
    if (It->is_directory())
      fs::create_directories(Target);
    else
      fs::copy_file(It->path(), Target, fs::copy_options::overwrite_existing);
  }
}

// A 24-bit BMP as the screenshot command writes it: rows bottom first, blue first.
struct tPicture {
  int32_t Width = 0, Height = 0;
  std::string Bytes;

  explicit tPicture(const std::string& File) : Bytes(File) {
    if (Bytes.size() < 54 || Bytes[0] != 'B' || Bytes[1] != 'M') return;
    Width = U32(18);
    Height = U32(22);
    if (Bytes[28] != 24 || Bytes.size() < 54 + static_cast<size_t>(RowBytes()) * Height) Width = Height = 0;
  }
  int32_t U32(size_t At) const {
    const auto* B = reinterpret_cast<const uint8_t*>(Bytes.data());
    return static_cast<int32_t>(B[At] | B[At + 1] << 8 | B[At + 2] << 16 | uint32_t(B[At + 3]) << 24);
  }
  int32_t RowBytes() const { return (Width * 3 + 3) / 4 * 4; }
  // Red, green and blue of the pixel X, Y counted from the top left corner.
  std::array<int32_t, 3> At(int32_t X, int32_t Y) const {
    const auto* P = reinterpret_cast<const uint8_t*>(Bytes.data()) + 54 +
                    static_cast<size_t>(Height - 1 - Y) * RowBytes() + static_cast<size_t>(X) * 3;
    return {P[2], P[1], P[0]};
  }
};

// A region of a picture in fractions of its size, and the range its mean
// colour lies in, each component 0 .. 255.
struct tRegion {
  const char* Name;
  float Left, Top, Right, Bottom;
  std::array<int32_t, 3> Low, High;
};

std::array<int32_t, 3> MeanColour(const tPicture& P, const tRegion& R) {
  const int32_t X0 = static_cast<int32_t>(R.Left * P.Width), X1 = static_cast<int32_t>(R.Right * P.Width);
  const int32_t Y0 = static_cast<int32_t>(R.Top * P.Height), Y1 = static_cast<int32_t>(R.Bottom * P.Height);
  std::array<int64_t, 3> Sum{};
  for (int32_t Y = Y0; Y < Y1; ++Y)
    for (int32_t X = X0; X < X1; ++X)
      for (int C = 0; C < 3; ++C) Sum[C] += P.At(X, Y)[C];
  const int64_t Count = std::max<int64_t>(1, static_cast<int64_t>(X1 - X0) * (Y1 - Y0));
  return {static_cast<int32_t>(Sum[0] / Count), static_cast<int32_t>(Sum[1] / Count),
          static_cast<int32_t>(Sum[2] / Count)};
}

void ExpectRegions(const std::string& File, const std::vector<tRegion>& Regions) {
  const tPicture P(ReadFile(File));
  ASSERT_GT(P.Width, 0) << File << " is no 24-bit BMP";
  for (const tRegion& R : Regions) {
    const auto M = MeanColour(P, R);
    for (int C = 0; C < 3; ++C)
      EXPECT_TRUE(M[C] >= R.Low[C] && M[C] <= R.High[C])
          << File << ", " << R.Name << ": mean " << M[0] << " " << M[1] << " " << M[2];
  }
}

// The pixels of a region (in pixels, X0 <= x < X1, or in fractions of the
// picture) in the aircraft's warm paint, red, orange or yellow: a strong red
// well above the blue, which neither the island's greens and browns, the
// sand, nor the blue of the sea and the sky nor the haze have.
int64_t PaintedPixels(const tPicture& P, int32_t X0, int32_t Y0, int32_t X1, int32_t Y1) {
  int64_t N = 0;
  for (int32_t Y = std::max(0, Y0); Y < std::min(P.Height, Y1); ++Y)
    for (int32_t X = std::max(0, X0); X < std::min(P.Width, X1); ++X) {
      const auto C = P.At(X, Y);
      if (C[0] >= 120 && C[0] - C[2] >= 90) ++N;
    }
  return N;
}
int64_t PaintedPixels(const std::string& File, float Left, float Top, float Right, float Bottom) {
  const tPicture P(ReadFile(File));
  return PaintedPixels(P, static_cast<int32_t>(Left * P.Width), static_cast<int32_t>(Top * P.Height),
                       static_cast<int32_t>(Right * P.Width), static_cast<int32_t>(Bottom * P.Height));
}

size_t Count(const std::string& Text, const std::string& Part) {
  size_t N = 0;
  for (size_t At = Text.find(Part); At != std::string::npos; At = Text.find(Part, At + 1)) ++N;
  return N;
}

// A script of the game as a player starts it, in a game folder of its own:
// the shipped data with the line "PlayDemo <Script>" at the end of
// console.cfg. The smallest window the interface allows (800 x 600) draws
// faster under the software renderer than the configured one. A script of
// the test's own (Text) is written as StdConfig\test.cfg and played with the
// aircraft probe installed. Env is added to the program's environment.
struct tDemoRun {
  explicit tDemoRun(const std::string& Text = "", const std::vector<std::string>& Env = {}) {
    const fs::path Generated = fs::path(QUENDRVK_BINARY).parent_path().parent_path();
    CopyData(QUENDARVIK_SOURCE_DIR "/data", Game.Path());
    if (!fs::equivalent(Generated, QUENDARVIK_SOURCE_DIR "/data")) CopyData(Generated, Game.Path());
    UseDefaultSettings(Game / "data");
    const std::string Config = Game / "data/StdConfig/engine.cfg";
    WriteFile(Config, ReadFile(Config) + "Set ScreenWidth 800\r\nSet ScreenHeight 600\r\n");
    std::string Script = "StdConfig\\demo.cfg";
    if (!Text.empty()) {
      Script = "StdConfig\\test.cfg";
      WriteFile(Game / "data/StdConfig/test.cfg", Text);
      fs::create_directories(Game / "data/Packages");
      fs::copy_file(AIRCRAFT_PROBE_PACKAGE, Game / "data/Packages/AircraftProbe.so");
    }
    const std::string Console = Game / "data/StdConfig/console.cfg";
    WriteFile(Console, ReadFile(Console) + "PlayDemo " + Script + "\r\n");
    std::vector<std::string> Environment = {"SDL_VIDEODRIVER=x11"};
    Environment.insert(Environment.end(), Env.begin(), Env.end());
    Result = RunProgram(QUENDRVK_BINARY, {}, Game.Path(), Environment);
    Log = ReadFile(Game / "engine.log");
  }
  tTempDir Game;
  tChildResult Result;
  std::string Log;
};

// The script lines that hold the script until the engine has run that many
// steps (the probe package's tStepWait): a key sent down before them has been
// read down at each of them, and a scene changed before them has been updated
// by as many steps however slow the machine is.
std::string Steps(int Count) { return "SpawnClass tStepWait " + std::to_string(Count) + "\r\nWAIT\r\n"; }

// The log's story of the flight: spawn, shots, crash, countdown, respawn, console.
void ExpectTheFlight(const std::string& Log, const std::string& Out) {
  // The demo's aircraft over the sea, then its shells.
  const size_t First = Log.find("InstantiateClassByName(TBIPLANE,\"512 100 26\")");
  ASSERT_NE(First, std::string::npos);
  EXPECT_NE(Log.find("tAirplaneActor.Update()->tObjectsLinker.InstantiateClassByName(tShellProjectile,", First),
            std::string::npos);
  // The crash: the lost announcement, the countdown, and the aircraft gone.
  const size_t Crash = Log.find("InstantiateClassByName(tAnnouncer,\"sounds\\announcer\\lost.wav\")", First);
  ASSERT_NE(Crash, std::string::npos);
  const size_t Countdown = Out.find("adding: TLOSTTHEMATCHANNOUNCER");
  ASSERT_NE(Countdown, std::string::npos) << Out;
  EXPECT_NE(Out.find("removing: TBIPLANE", Countdown), std::string::npos) << Out;
  // The countdown's respawn line, then the console over the new flight.
  const size_t Respawn = Log.find(
      "SendCommand(SpawnClass %PlaneChassis \"64 64 200\")->tObjectsLinker.InstantiateClassByName(TBIPLANE,\"64 64 200\")",
      Crash);
  ASSERT_NE(Respawn, std::string::npos);
  EXPECT_NE(Log.find("SendCommand(ToggleConsole)->tEngineConsole.SendCommand(AddGUI UI\\Console.gui)", Respawn),
            std::string::npos);
  EXPECT_EQ(Count(Out, "adding: TBIPLANE"), 2u) << Out;
}

// References as colour ranges of regions (fractions of the picture): what
// the layouts and the scene put there, with room for what moves with time or
// with the frame rate (the bubbles, the turning boulder, the aircraft's
// place below the hills).
void ExpectThePictures(const tTempDir& Game) {
  ExpectRegions(Game / "data/ScreenShots/about.bmp",
                {
                    // The about box's dark ground with its bubbles, beside the menu.
                    {"left of the menu", 0, 0.2f, 0.2f, 1, {3, 4, 6}, {40, 45, 55}},
                    {"right of the menu, below the boulder", 0.8f, 0.65f, 1, 1, {3, 4, 6}, {40, 45, 55}},
                    // The menu window: its blue title bar and its slate panel.
                    {"menu title bar", 0.27f, 0.105f, 0.42f, 0.125f, {30, 45, 100}, {95, 115, 165}},
                    {"menu panel", 0.27f, 0.72f, 0.73f, 0.8f, {20, 28, 45}, {60, 68, 90}},
                    // The boulder on the right, beside the menu, and the about box's grey close button.
                    {"boulder", 0.84f, 0.47f, 0.9f, 0.53f, {105, 90, 65}, {180, 170, 150}},
                    {"close button", 0.45f, 0.81f, 0.55f, 0.84f, {110, 110, 115}, {175, 175, 185}},
                });
  // The flight from the chase camera: the red biplane in the middle, the
  // island's green below it.
  const std::string Flight = Game / "data/ScreenShots/flight.bmp";
  ExpectRegions(Flight, {{"ground", 0, 0.75f, 1, 1, {40, 90, 20}, {140, 200, 110}}});
  EXPECT_GE(PaintedPixels(Flight, 0.35f, 0.3f, 0.65f, 0.7f), 400) << "the aircraft in the middle";
}

// One run, checked three ways: the demo lasts a quarter of a minute.
TEST(DemoProgram, PlaysTheShippedDemoFromTheMenuToTheRespawnAndQuits) {
  const tDemoRun Run;
  ASSERT_EQ(Run.Result.ExitCode, 0) << Run.Result.Out << Run.Result.Err;
  EXPECT_EQ(Run.Result.Out.substr(Run.Result.Out.rfind("Objects left: ")), "Objects left: 0\n");
  EXPECT_EQ(Run.Log.find("Fatal error"), std::string::npos);
  ExpectTheFlight(Run.Log, Run.Result.Out);
  ExpectThePictures(Run.Game);
}

// ---- The shipped level seen from a table of places ------------------------------

// The largest change from one row to the next of the rows' mean colours (the
// middle half of each row), over the rows between an eighth and seven eighths
// of the height: a seam between the sky and a band of fog under it shows as
// one large step, a sky that turns into the fogged sea as small ones.
int32_t LargestRowStep(const tPicture& P) {
  std::vector<std::array<int32_t, 3>> Rows;
  for (int32_t Y = P.Height / 8; Y < P.Height * 7 / 8; ++Y) {
    std::array<int32_t, 3> Sum{};
    for (int32_t X = P.Width / 4; X < P.Width * 3 / 4; ++X)
      for (int C = 0; C < 3; ++C) Sum[C] += P.At(X, Y)[C];
    for (int32_t& C : Sum) C /= P.Width / 2;
    Rows.push_back(Sum);
  }
  int32_t Largest = 0;
  for (size_t Y = 1; Y < Rows.size(); ++Y)
    for (int C = 0; C < 3; ++C) Largest = std::max(Largest, std::abs(Rows[Y][C] - Rows[Y - 1][C]));
  return Largest;
}

// Pixels of the island's grass and forest below the horizon (the middle row).
int32_t GreenBelowTheHorizon(const tPicture& P) {
  int32_t Green = 0;
  for (int32_t Y = P.Height / 2; Y < P.Height; ++Y)
    for (int32_t X = 0; X < P.Width; ++X) {
      const auto C = P.At(X, Y);
      Green += C[1] > C[0] + 15 && C[1] > C[2] + 5 && C[1] > 50;
    }
  return Green;
}

// The mean brightness of the picture's lower half: the ground, the trees and the sea.
int32_t LowerHalfBrightness(const tPicture& P) {
  const auto M = MeanColour(P, {"lower half", 0, 0.5f, 1, 1, {}, {}});
  return (M[0] + M[1] + M[2]) / 3;
}

// The pixels of the band over and just under the horizon (the middle row)
// that stand out of the haze and the sea there: unlike the row's colour at
// the picture's left edge, and not the pointer's white or black.
int32_t OutOfTheHaze(const tPicture& P) {
  int32_t Seen = 0;
  for (int32_t Y = P.Height / 2 - 20; Y < P.Height / 2 + 3; ++Y) {
    const auto Edge = P.At(2, Y);
    for (int32_t X = 0; X < P.Width; ++X) {
      const auto C = P.At(X, Y);
      const bool Pointer = std::min({C[0], C[1], C[2]}) > 245 || std::max({C[0], C[1], C[2]}) < 15;
      int32_t Unlike = 0;
      for (int K = 0; K < 3; ++K) Unlike = std::max(Unlike, std::abs(C[K] - Edge[K]));
      Seen += !Pointer && Unlike > 12;
    }
  }
  return Seen;
}

// The median of each colour over the pixels X0 <= x < X1, Y0 <= y < Y1, which
// a few rain drops in front do not move.
std::array<int32_t, 3> MedianColour(const tPicture& P, int32_t X0, int32_t Y0, int32_t X1, int32_t Y1) {
  std::array<std::vector<int32_t>, 3> Values;
  for (int32_t Y = Y0; Y < Y1; ++Y)
    for (int32_t X = X0; X < X1; ++X)
      for (int C = 0; C < 3; ++C) Values[C].push_back(P.At(X, Y)[C]);
  std::array<int32_t, 3> Median{};
  for (int C = 0; C < 3; ++C) {
    std::nth_element(Values[C].begin(), Values[C].begin() + Values[C].size() / 2, Values[C].end());
    Median[C] = Values[C][Values[C].size() / 2];
  }
  return Median;
}

// The island wholly in the fog, straight ahead, against the sky beside it:
// the largest difference of the colours over its hills (the rows just over
// the horizon in the picture's middle) and beside them (the same rows just
// left of the island, which spans less than 70 pixels each side).
int32_t IslandAgainstTheSky(const tPicture& P) {
  const int32_t Y0 = P.Height / 2 - 12, Y1 = P.Height / 2 - 2, Middle = P.Width / 2;
  const auto Island = MedianColour(P, Middle - 20, Y0, Middle + 20, Y1);
  const auto Sky = MedianColour(P, Middle - 120, Y0, Middle - 80, Y1);
  int32_t Largest = 0;
  for (int C = 0; C < 3; ++C) Largest = std::max(Largest, std::abs(Island[C] - Sky[C]));
  return Largest;
}

// In place, the discrete Fourier transform of N values (N a power of two).
void Transform(std::vector<std::complex<double>>& V) {
  const size_t N = V.size();
  for (size_t I = 1, J = 0; I < N; ++I) {
    size_t Bit = N >> 1;
    for (; J & Bit; Bit >>= 1) J ^= Bit;
    J ^= Bit;
    if (I < J) std::swap(V[I], V[J]);
  }
  for (size_t Length = 2; Length <= N; Length <<= 1) {
    const std::complex<double> Turn = std::polar(1.0, -2 * 3.14159265358979 / static_cast<double>(Length));
    for (size_t Start = 0; Start < N; Start += Length) {
      std::complex<double> W = 1;
      for (size_t K = 0; K < Length / 2; ++K, W *= Turn) {
        const std::complex<double> A = V[Start + K], B = V[Start + K + Length / 2] * W;
        V[Start + K] = A + B;
        V[Start + K + Length / 2] = A - B;
      }
    }
  }
}

// How far a regular pattern stands out of 256 x 256 pixels of the picture's
// left half (clear of the texts and of the pointer in the middle): over the
// 2-D power spectrum of their brightness (its mean taken away, a Hann window
// over it), the largest ratio, in dB, of the mean power of a 3 x 3 group of
// frequencies to that of the ring of frequencies round it (from 4 to 10
// frequencies away). Noise stands a few dB out; a pattern of plane waves or
// a lattice of cells stands well over 10 dB.
double LargestSpectralPeak(const tPicture& P) {
  constexpr int32_t N = 256, Far = 10;
  const int32_t X0 = P.Width / 4 - N / 2, Y0 = P.Height / 2 - N + 36;
  std::vector<double> Values(N * N);
  double Mean = 0;
  for (int32_t Y = 0; Y < N; ++Y)
    for (int32_t X = 0; X < N; ++X) {
      const auto C = P.At(X0 + X, Y0 + Y);
      Mean += Values[Y * N + X] = (C[0] + C[1] + C[2]) / 3.0;
    }
  Mean /= N * N;
  std::vector<std::vector<std::complex<double>>> Rows(N, std::vector<std::complex<double>>(N));
  const auto Hann = [](int32_t I) { return 0.5 - 0.5 * std::cos(2 * 3.14159265358979 * I / (N - 1)); };
  for (int32_t Y = 0; Y < N; ++Y) {
    for (int32_t X = 0; X < N; ++X) Rows[Y][X] = (Values[Y * N + X] - Mean) * Hann(X) * Hann(Y);
    Transform(Rows[Y]);
  }
  std::vector<double> Power(N * N);
  for (int32_t X = 0; X < N; ++X) {
    std::vector<std::complex<double>> Column(N);
    for (int32_t Y = 0; Y < N; ++Y) Column[Y] = Rows[Y][X];
    Transform(Column);
    for (int32_t Y = 0; Y < N; ++Y) Power[Y * N + X] = std::norm(Column[Y]);
  }
  // Frequencies by their signed place, the zero frequency in the middle of the range.
  const auto At = [&](int32_t U, int32_t V) { return Power[((V + N) % N) * N + (U + N) % N]; };
  double Largest = -1000;
  for (int32_t V = -N / 2 + Far; V < N / 2 - Far; ++V)
    for (int32_t U = -N / 2 + Far; U < N / 2 - Far; ++U) {
      if (std::max(std::abs(U), std::abs(V)) < 3) continue;  // the picture's slow changes of light
      double Group = 0, Ring = 0;
      int32_t InRing = 0;
      for (int32_t DV = -Far; DV <= Far; ++DV)
        for (int32_t DU = -Far; DU <= Far; ++DU) {
          const int32_t Away = std::max(std::abs(DU), std::abs(DV));
          if (Away <= 1) Group += At(U + DU, V + DV) / 9;
          if (Away >= 4) Ring += At(U + DU, V + DV), ++InRing;
        }
      Largest = std::max(Largest, 10 * std::log10(Group / (Ring / InRing)));
    }
  return Largest;
}

// One run over the island: the free camera placed by its variables, one
// screenshot a view, the weather changed by a script line. Each view is
// checked for what must hold in it.
TEST(DemoProgram, TheShippedLevelHoldsTogetherFromEveryPlace) {
  enum tCheck { Seamless, Island, Day, Night, Storm, InSight, InTheFog, NoOutline, NoLattice };
  struct tView {
    const char* Name;
    const char* Lines;  // the camera's place, heading and pitch, or a weather
    tCheck Check;
  };
  // Headings: 0 looks along +Y (north), 16,384 along +X; pitch 16,384 is level.
  const tView Views[] = {
      // Low over the sea off the north and the east shore, looking out to
      // sea, away from the afternoon sun and its flare.
      {"sea_north", "Set CameraX 512.0\r\nSet CameraY 1400.0\r\nSet CameraZ 20.0\r\nSet HorizAngle 0\r\n"
                    "Set VertAngle 16384\r\n", Seamless},
      {"sea_east", "Set CameraX 1400.0\r\nSet CameraY 512.0\r\nSet HorizAngle 16384\r\n", Seamless},
      {"altitude_north_east", "Set CameraX 512.0\r\nSet CameraY 512.0\r\nSet CameraZ 600.0\r\nSet HorizAngle 8192\r\n"
                              "Set VertAngle 15000\r\n", Seamless},
      {"altitude_south_west", "Set HorizAngle 40960\r\n", Seamless},
      {"far_out_at_sea", "Set CameraX -1000.0\r\nSet CameraY -1000.0\r\nSet CameraZ 500.0\r\nSet HorizAngle 8192\r\n"
                         "Set VertAngle 15500\r\n", Island},
      {"far_out_away", "Set HorizAngle 40960\r\n", Seamless},
      {"dawn", "SpawnClass tCloudyDay 7\r\nSet CameraX 512.0\r\nSet CameraY 512.0\r\nSet CameraZ 600.0\r\n"
               "Set VertAngle 15000\r\n", Seamless},
      {"dusk", "SpawnClass tCloudyDay 19\r\n", Seamless},
      {"clear", "SpawnClass tClearDay 14\r\n", Seamless},
      {"hellfire", "SpawnClass tHellfire 14\r\n", Seamless},
      {"night_at_altitude", "SpawnClass tCloudyDay 23\r\n", Seamless},
      {"hills", "SpawnClass tCloudyDay 14\r\nSet CameraX 200.0\r\nSet CameraY 100.0\r\nSet CameraZ 60.0\r\n"
                "Set HorizAngle 8192\r\nSet VertAngle 15384\r\n", Day},
      {"hills_at_night", "SpawnClass tCloudyDay 23\r\n", Night},
      {"hills_in_a_storm", "SpawnClass tStormyDay 14\r\n", Storm},
      // Flying out west, low, looking back at the island: it stands out of
      // the haze from near, and fades into the fog before its ground is no
      // longer drawn (from 4,736 units; the view window less half a tile),
      // so neither a cut mountain nor trees over the sea are seen.
      {"west_near", "SpawnClass tCloudyDay 14\r\nSet CameraX -2500.0\r\nSet CameraY 480.0\r\nSet CameraZ 30.0\r\n"
                    "Set HorizAngle 16384\r\nSet VertAngle 16384\r\n", InSight},
      {"west_where_the_ground_ends", "Set CameraX -4300.0\r\n", InTheFog},
      {"west_beyond", "Set CameraX -4700.0\r\n", InTheFog},
      // The island 4,300 to 5,300 units ahead, wholly in the fog, shows no
      // outline against the sky under any weather.
      {"fogged_island", "Set CameraX -4300.0\r\n", NoOutline},
      {"fogged_island_clear", "SpawnClass tClearDay 14\r\n", NoOutline},
      {"fogged_island_hellfire", "SpawnClass tHellfire 14\r\n", NoOutline},
      {"fogged_island_storm", "SpawnClass tStormyDay 14\r\n", NoOutline},
      {"fogged_island_dusk", "SpawnClass tCloudyDay 19\r\n", NoOutline},
      {"fogged_island_night", "SpawnClass tCloudyDay 23\r\n", NoOutline},
      // The open sea 300 units below, looked down on: no regular pattern.
      {"sea_from_above", "SpawnClass tCloudyDay 14\r\nSet CameraZ 300.0\r\nSet VertAngle 9000\r\n", NoLattice},
  };
  std::string Script =
      "ResetGUI\r\nSpawnClass tLevel\r\nSpawnClass tMipTerrain terrain\\island.qhm\r\n"
      "SpawnClass tAtmosphereRenderer\r\nSpawnClass tCloudyDay 14\r\nSpawnClass tFreeCamera\r\nBeginPlay\r\n";
  for (const tView& V : Views) Script += std::string(V.Lines) + Steps(30) + "ScreenShot " + V.Name + ".bmp\r\n";
  const tDemoRun Run(Script + "Quit\r\n");
  ASSERT_EQ(Run.Result.ExitCode, 0) << Run.Result.Out << Run.Result.Err;
  int32_t DayBrightness = 0;
  for (const tView& V : Views) {
    SCOPED_TRACE(V.Name);
    const tPicture P(ReadFile(Run.Game / ("data/ScreenShots/" + std::string(V.Name) + ".bmp")));
    ASSERT_GT(P.Width, 0) << "no picture";
    switch (V.Check) {
      // The sky, its haze over the horizon and the sea under it change by small steps only.
      case Seamless: EXPECT_LT(LargestRowStep(P), 20); break;
      // The island stands on the sea from far out, not only its forest.
      case Island: EXPECT_GT(GreenBelowTheHorizon(P), 1500); break;
      case Day: DayBrightness = LowerHalfBrightness(P); break;
      // The ground, the trees and the sea darken by night and under the storm.
      case Night: EXPECT_LT(LowerHalfBrightness(P), DayBrightness / 2); break;
      case Storm: EXPECT_LT(LowerHalfBrightness(P), DayBrightness * 3 / 4); break;
      case InSight: EXPECT_GT(OutOfTheHaze(P), 500); break;
      case InTheFog: EXPECT_EQ(OutOfTheHaze(P), 0); break;
      case NoOutline: EXPECT_LE(IslandAgainstTheSky(P), 2); break;
      case NoLattice: {
        const double Peak = LargestSpectralPeak(P);
        std::cout << "The sea's largest spectral peak: " << Peak << " dB" << std::endl;
        EXPECT_LT(Peak, 10);
        break;
      }
    }
  }
  // The statistics at the bottom left read on the sky as on the sea: white text over a black shadow.
  const tPicture Overlay(ReadFile(Run.Game / "data/ScreenShots/altitude_north_east.bmp"));
  int32_t White = 0, Black = 0;
  for (int32_t Y = Overlay.Height - 52; Y < Overlay.Height; ++Y)
    for (int32_t X = 0; X < 130; ++X) {
      const auto C = Overlay.At(X, Y);
      White += C[0] > 230 && C[1] > 230 && C[2] > 230;
      Black += C[0] < 40 && C[1] < 40 && C[2] < 40;
    }
  EXPECT_GT(White, 100);
  EXPECT_GT(Black, 100);
}

// ---- The sun's lens flare and the sky at night ---------------------------------

// Whether the pixel X, Y is one the run changes on its own between two
// screenshots: the console's texts at the top, the statistics at the bottom
// left, the pointer in the middle.
bool Overlaid(const tPicture& P, int32_t X, int32_t Y) {
  const bool Pointer = std::abs(X - P.Width / 2) < 30 && std::abs(Y - P.Height / 2) < 40;
  return Y < 50 || (Y >= P.Height - 60 && X < 200) || Pointer;
}

// The pixels a flare lights: brighter in With than in the same view Without
// by more than 20 levels in a colour, with each of their eight neighbours so
// too. The flare's glow and ghosts are discs; the clouds, which drift between
// the two pictures, cover and bare the night's stars one or two pixels apart.
int32_t FlarePixels(const tPicture& With, const tPicture& Without) {
  const auto Brighter = [&](int32_t X, int32_t Y) {
    const auto A = With.At(X, Y), B = Without.At(X, Y);
    return A[0] - B[0] > 20 || A[1] - B[1] > 20 || A[2] - B[2] > 20;
  };
  int32_t Lit = 0;
  for (int32_t Y = 1; Y + 1 < With.Height; ++Y)
    for (int32_t X = 1; X + 1 < With.Width; ++X) {
      if (Overlaid(With, X, Y)) continue;
      bool All = true;
      for (int32_t DY = -1; DY <= 1 && All; ++DY)
        for (int32_t DX = -1; DX <= 1 && All; ++DX) All = Brighter(X + DX, Y + DY);
      Lit += All;
    }
  return Lit;
}

// Down the band of columns X0 <= x < X1, the largest amount by which a step
// from one row's mean colour to the next in With exceeds the same step in
// Without: the flare drawn whole adds only its own gentle slope; one cut by
// the near scene ends in a straight line across the band, a step of all the
// light it adds there. The mean over the band smooths the waves of the sea,
// which move between the two pictures, and the round edges of the ghosts.
int32_t LargestAddedStep(const tPicture& With, const tPicture& Without, int32_t X0, int32_t X1) {
  const auto Row = [&](const tPicture& P, int32_t Y) {
    std::array<int32_t, 3> Sum{};
    for (int32_t X = X0; X < X1; ++X)
      for (int C = 0; C < 3; ++C) Sum[C] += P.At(X, Y)[C];
    for (int32_t& C : Sum) C /= X1 - X0;
    return Sum;
  };
  int32_t Largest = 0;
  for (int32_t Y = 50; Y + 1 < With.Height - 60; ++Y) {
    const auto W0 = Row(With, Y), W1 = Row(With, Y + 1), P0 = Row(Without, Y), P1 = Row(Without, Y + 1);
    for (int C = 0; C < 3; ++C) Largest = std::max(Largest, std::abs(W1[C] - W0[C]) - std::abs(P1[C] - P0[C]));
  }
  return Largest;
}

// The sun's direction at the hours of the free camera's walk, as the weather
// places it: its heading (angle units, 0 along +Y, 16,384 along +X) and its
// degrees above the horizon. At 23 h it is below the horizon.
struct tSunAt {
  int32_t Hour;
  double Heading, Elevation;
};
constexpr tSunAt SunsOfTheWalk[] = {{7, 18725, 13.35}, {14, 35109, 58.5}, {18, 44471, 26.0}, {23, 56174, -37.4}};

struct tScreenPoint {
  double X, Y;
};

// Where the sun stands on the 800 x 600 picture of the free camera turned to
// the heading and pitch (angle units, 16,384 level), its field of view 70
// degrees high; nothing when it is below the horizon or behind the camera.
std::optional<tScreenPoint> SunOnScreen(const tSunAt& Sun, int32_t Heading, int32_t Pitch) {
  const double Unit = std::numbers::pi / 32768, Elevation = Sun.Elevation * std::numbers::pi / 180;
  if (Elevation <= 0) return std::nullopt;
  const double SH = Sun.Heading * Unit, T = Heading * Unit, P = (Pitch - 16384) * Unit;
  const std::array<double, 3> S = {std::sin(SH) * std::cos(Elevation), std::cos(SH) * std::cos(Elevation),
                                   std::sin(Elevation)};
  const auto Along = [&](double X, double Y, double Z) { return X * S[0] + Y * S[1] + Z * S[2]; };
  const double Ahead = Along(std::sin(T) * std::cos(P), std::cos(T) * std::cos(P), std::sin(P));
  const double Right = Along(std::cos(T), -std::sin(T), 0);
  const double Up = Along(-std::sin(T) * std::sin(P), -std::cos(T) * std::sin(P), std::cos(P));
  if (Ahead <= 0) return std::nullopt;
  const double Focal = 300 / std::tan(35 * std::numbers::pi / 180);
  return tScreenPoint{400 + Focal * Right / Ahead, 300 - Focal * Up / Ahead};
}

// What With adds to the same view Without in the box X0 <= x < X1, Y0 <= y
// < Y1, less the overlaid pixels and those nearer than Clear to the point
// Away (the glow): the most it adds to a colour of a pixel, and the number
// of pixels it adds 5 levels or more to.
struct tAdded {
  int32_t Most = 0;
  int32_t Lit = 0;
};
tAdded AddedIn(const tPicture& With, const tPicture& Without, int32_t X0, int32_t Y0, int32_t X1, int32_t Y1,
               tScreenPoint Away = {0, 0}, double Clear = 0) {
  tAdded A;
  for (int32_t Y = std::max(0, Y0); Y < std::min(With.Height, Y1); ++Y)
    for (int32_t X = std::max(0, X0); X < std::min(With.Width, X1); ++X) {
      if (Overlaid(With, X, Y) || std::hypot(X - Away.X, Y - Away.Y) < Clear) continue;
      const auto W = With.At(X, Y), P = Without.At(X, Y);
      const int32_t Added = std::max({W[0] - P[0], W[1] - P[1], W[2] - P[2]});
      A.Most = std::max(A.Most, Added);
      A.Lit += Added >= 5;
    }
  return A;
}

// The script lines that place the free camera and turn it to the heading
// and pitch (angle units: heading 0 looks along +Y, north, and 16,384 along
// +X; pitch 16,384 is level).
std::string CameraAt(const char* X, const char* Y, const char* Z, int32_t Heading, int32_t Pitch) {
  return std::string("Set CameraX ") + X + "\r\nSet CameraY " + Y + "\r\nSet CameraZ " + Z + "\r\nSet HorizAngle " +
         std::to_string(Heading) + "\r\nSet VertAngle " + std::to_string(Pitch) + "\r\n";
}

// A view over the shipped level for the sun's flare: its name, the script
// lines that set it up (the weather, the camera's place, heading and pitch)
// and what is checked in it; on the free camera's walk, the hour's sun and
// the camera's heading and pitch.
struct tFlareView {
  std::string Name, Lines;
  int32_t Check;
  const tSunAt* Sun = nullptr;
  int32_t Heading = 0, Pitch = 0;
};

// Plays the views over the shipped level on the oldest driver the start
// takes (GL 1.4) and on GL 3.3, each pictured 30 steps after it is set up,
// with the weather's flare, and again PlainSteps after the flare is removed
// (the probe package's tFlareRemover); each pair of pictures goes to Check.
void PictureWithAndWithoutTheFlare(
    const std::vector<tFlareView>& Views, int PlainSteps,
    const std::function<void(const tFlareView&, const tPicture& With, const tPicture& Without)>& Check) {
  std::string Script =
      "ResetGUI\r\nSpawnClass tLevel\r\nSpawnClass tMipTerrain terrain\\island.qhm\r\n"
      "SpawnClass tAtmosphereRenderer\r\nSpawnClass tCloudyDay 14\r\nSpawnClass tFreeCamera\r\nBeginPlay\r\n";
  for (const tFlareView& V : Views)
    Script += V.Lines + Steps(30) + "ScreenShot " + V.Name + ".bmp\r\nSpawnClass tFlareRemover\r\n" +
              Steps(PlainSteps) + "ScreenShot " + V.Name + "_plain.bmp\r\n";
  const std::vector<std::string> Drivers[] = {
      {"MESA_GL_VERSION_OVERRIDE=1.4"}, {"MESA_GL_VERSION_OVERRIDE=3.3", "MESA_GLSL_VERSION_OVERRIDE=330"}};
  for (const std::vector<std::string>& Driver : Drivers) {
    SCOPED_TRACE(Driver[0]);
    const tDemoRun Run(Script + "Quit\r\n", Driver);
    ASSERT_EQ(Run.Result.ExitCode, 0) << Run.Result.Out << Run.Result.Err;
    for (const tFlareView& V : Views) {
      SCOPED_TRACE(V.Name);
      const std::string Shots = Run.Game / "data/ScreenShots/";
      const tPicture With(ReadFile(Shots + V.Name + ".bmp")), Without(ReadFile(Shots + V.Name + "_plain.bmp"));
      ASSERT_GT(With.Width, 0) << "no picture";
      ASSERT_EQ(Without.Width, With.Width) << "no picture without the flare";
      Check(V, With, Without);
    }
  }
}

// The sun's flare is seen only while the sun is, over the shipped level.
// Below the horizon (23 h looking down at the island, 5 h looking level) and
// behind the mountain (7 h) no pixel is lit by it; looking at the sun at
// 14 h and low over the sea towards the sun at 7 h it shines, and over the
// near sea it fades with its own slope rather than ending in a line. The far
// planet, high in the north-east, stays in sight when the stars come out at
// 22 h. With the engine paused (the aircraft hold still where they were
// placed): at 7 h the island, the aircraft and the pursuit plane under the
// chain of ghosts are no more than 40 levels brighter than without the
// flare, and keep their paint; at 14 h the aircraft right in front of the
// sun hides it, and the flare is gone.
TEST(DemoProgram, TheSunsFlareShinesOnlyWhileTheSunIsInSight) {
  enum tCheck { NoFlare, Flare, FlareOverTheSea, Planet, PlanetAtNight, UnderTheGhosts, HiddenByTheAircraft };
  // The sun at 7 h stands 13 degrees up, at heading 18,730; at 14 h 58
  // degrees up, at heading 35,100.
  const std::vector<tFlareView> Views = {
      {"night_island", "SpawnClass tCloudyDay 23\r\n" + CameraAt("512.0", "512.0", "600.0", 8192, 9000), NoFlare},
      {"before_dawn", "SpawnClass tCloudyDay 5\r\n" + CameraAt("512.0", "1400.0", "20.0", 16384, 16384), NoFlare},
      {"behind_the_mountain", "SpawnClass tCloudyDay 7\r\n" + CameraAt("336.0", "526.0", "60.0", 18730, 18824),
       NoFlare},
      {"at_the_sun", "SpawnClass tCloudyDay 14\r\n" + CameraAt("512.0", "512.0", "200.0", 35100, 27035), Flare},
      {"low_over_the_sea", "SpawnClass tCloudyDay 7\r\n" + CameraAt("-1500.0", "800.0", "9.0", 18730, 16384),
       FlareOverTheSea},
      {"planet_at_dusk", "SpawnClass tCloudyDay 21\r\n" + CameraAt("512.0", "512.0", "200.0", 8192, 21845), Planet},
      {"planet_at_night", "SpawnClass tCloudyDay 22\r\n", PlanetAtNight},
      // Paused, then the aircraft placed: at 7 h on the chain of ghosts, a
      // quarter and a half of the way on beyond the screen's centre from the
      // sun, 25 and 30 units out; at 14 h 15 units out, right in front of
      // the sun.
      {"ghosts_7h",
       "SpawnClass tCloudyDay 7\r\nSet EnginePaused True\r\n" + Steps(5) +
           "SpawnClass tBiplane \"-185.74 1179.88 143.52\"\r\n"
           "SpawnClass tPursuitPlane \"-186.76 1172.69 138.90\"\r\n" +
           CameraAt("-200.0", "1200.0", "150.0", 24576, 14834),
       UnderTheGhosts, &SunsOfTheWalk[0], 24576, 14834},
      {"sun_behind_the_aircraft",
       "SpawnClass tCloudyDay 14\r\nSpawnClass tBiplane \"298.26 292.36 262.79\"\r\n" +
           CameraAt("300.0", "300.0", "250.0", 35109, 27033),
       HiddenByTheAircraft},
  };
  std::vector<std::pair<int32_t, int64_t>> PlanetPixels;  // at dusk: place, brightness
  PictureWithAndWithoutTheFlare(Views, 30, [&](const tFlareView& V, const tPicture& With, const tPicture& Without) {
    switch (V.Check) {
      case NoFlare: EXPECT_EQ(FlarePixels(With, Without), 0); break;
      case Flare: EXPECT_GT(FlarePixels(With, Without), 20000); break;
      case FlareOverTheSea:
        EXPECT_GT(FlarePixels(With, Without), 20000);
        // The sun stands over the screen's middle: a band through its
        // glow beside the pointer.
        EXPECT_LE(LargestAddedStep(With, Without, With.Width / 2 - 60, With.Width / 2 - 30), 20);
        break;
      case Planet:
        PlanetPixels.clear();
        for (int32_t Y = 50; Y < With.Height - 60; ++Y)
          for (int32_t X = 0; X < With.Width; ++X) {
            const auto C = With.At(X, Y);
            if (!Overlaid(With, X, Y) && C[0] + C[1] + C[2] > 150)
              PlanetPixels.push_back({Y * With.Width + X, C[0] + C[1] + C[2]});
          }
        EXPECT_GT(PlanetPixels.size(), 2000u) << "the planet's disc at dusk";
        break;
      case PlanetAtNight: {
        int64_t Dusk = 0, Night = 0;
        for (const auto& [At, Brightness] : PlanetPixels) {
          const auto C = With.At(At % With.Width, At / With.Width);
          Dusk += Brightness;
          Night += C[0] + C[1] + C[2];
        }
        EXPECT_GE(Night, Dusk * 4 / 5) << "the planet's disc under the stars";
        break;
      }
      case UnderTheGhosts: {
        const tScreenPoint Sun = *SunOnScreen(*V.Sun, V.Heading, V.Pitch);
        // The island, from shore to shore under the mountain.
        const tAdded Island = AddedIn(With, Without, 190, 262, 580, 340);
        EXPECT_LE(Island.Most, 40) << "the island";
        EXPECT_GT(Island.Lit, 1000) << "the ghosts over the island";
        // The aircraft and the pursuit plane keep their look.
        for (const double Along : {1.25, 1.5}) {
          SCOPED_TRACE(Along == 1.25 ? "the aircraft" : "the pursuit plane");
          const int32_t X = static_cast<int32_t>(Sun.X + (400 - Sun.X) * Along);
          const int32_t Y = static_cast<int32_t>(Sun.Y + (300 - Sun.Y) * Along);
          const tAdded Plane = AddedIn(With, Without, X - 40, Y - 30, X + 40, Y + 30);
          EXPECT_LE(Plane.Most, 40);
          EXPECT_GT(Plane.Lit, 300) << "the ghosts over it";
          const int64_t Paint = PaintedPixels(Without, X - 40, Y - 30, X + 40, Y + 30);
          EXPECT_GT(Paint, 100) << "its paint without the flare";
          EXPECT_NEAR(PaintedPixels(With, X - 40, Y - 30, X + 40, Y + 30), Paint, Paint / 10);
        }
        // The chain as a whole, clear of the glow's 200 pixels round the sun.
        EXPECT_LE(AddedIn(With, Without, 0, 0, With.Width, With.Height, Sun, 210).Most, 40) << "the chain";
        break;
      }
      case HiddenByTheAircraft: {
        EXPECT_EQ(FlarePixels(With, Without), 0);
        const int64_t Paint = PaintedPixels(Without, 300, 200, 500, 400);
        EXPECT_GT(Paint, 1000) << "the aircraft's paint without the flare";
        EXPECT_NEAR(PaintedPixels(With, 300, 200, 500, 400), Paint, Paint / 10);
        break;
      }
    }
  });
}

// The free camera high over the island at 7, 14, 18 and 23 h, turned round
// to four headings, level and 35 degrees up, and straight at the sun, finds
// the flare wherever the sun is well inside the picture and none wherever
// it is out of the view (the whole flare goes as the sun's point leaves the
// frustum); along the picture's edges nothing is asked. The flare is gone a
// few steps after its removal, so the picture without it follows soon.
TEST(DemoProgram, AFreeCameraTurnedRoundFindsTheFlareOnlyWithTheSunInTheView) {
  std::vector<tFlareView> Views;
  for (const tSunAt& Sun : SunsOfTheWalk) {
    std::vector<std::pair<int32_t, int32_t>> Turns;
    for (int32_t Heading = 0; Heading < 65536; Heading += 16384)
      for (int32_t Pitch : {16384, 22756}) Turns.push_back({Heading, Pitch});
    const int32_t AtTheSun = static_cast<int32_t>(16384 + Sun.Elevation * 65536 / 360);
    Turns.push_back({static_cast<int32_t>(Sun.Heading), Sun.Elevation > 0 ? AtTheSun : 9000});
    for (const auto& [Heading, Pitch] : Turns)
      Views.push_back({"walk_" + std::to_string(Sun.Hour) + "h_" + std::to_string(Heading) + "_" + std::to_string(Pitch),
                       "SpawnClass tCloudyDay " + std::to_string(Sun.Hour) + "\r\n" +
                           CameraAt("512.0", "512.0", "700.0", Heading, Pitch),
                       0, &Sun, Heading, Pitch});
  }
  PictureWithAndWithoutTheFlare(Views, 5, [](const tFlareView& V, const tPicture& With, const tPicture& Without) {
    const std::optional<tScreenPoint> Sun = SunOnScreen(*V.Sun, V.Heading, V.Pitch);
    const auto Within = [&](double Margin) {
      return Sun->X >= Margin && Sun->X <= With.Width - Margin && Sun->Y >= Margin && Sun->Y <= With.Height - Margin;
    };
    if (!Sun || !Within(-60)) {
      EXPECT_EQ(FlarePixels(With, Without), 0) << "the sun out of sight";
    } else if (Within(60)) {
      EXPECT_GT(FlarePixels(With, Without), 5000) << "the sun in sight at " << Sun->X << ", " << Sun->Y;
    }
  });
}

// Keys typed at the console reach no aircraft: with the console down, a
// line with P, V and T in it (each key held for 30 steps) leaves the pursuit
// plane's attitude as it was and makes no orbit; closed, the same keys yaw
// it and a held P makes one orbit, which unpausing ends. The chase camera
// shows the plane's colours in the middle of its first picture.
TEST(GameProgram, KeysTypedAtTheConsoleReachNoAircraft) {
  const tDemoRun Run(
      "ResetGUI\r\nExec StdConfig\\island.cfg\r\n"
      "SpawnClass tAtmosphereRenderer\r\nSpawnClass tClearDay 14\r\n"
      "Set PlaneChassis tPursuitPlane\r\n"
      "SpawnClass %PlaneChassis \"512 100 120\"\r\n" +
      Steps(50) + "ScreenShot pursuit.bmp\r\n"
      "SpawnClass tAircraftProbe\r\n"
      // The console down, and a line typed with V and T held, then P. The
      // console slides 448 pixels at 20 a step, and takes keys until it is gone.
      "ToggleConsole\r\n" + Steps(40) +
      "SendKey VK_S True\r\nSendKey VK_S False\r\n"
      "SendKey VK_V True\r\nSendKey VK_T True\r\n" + Steps(30) +
      "SpawnClass tAircraftProbe\r\n"
      "SendKey VK_V False\r\nSendKey VK_T False\r\n"
      "SendKey VK_P True\r\n" + Steps(30) + "SendKey VK_P False\r\n"
      "ToggleConsole\r\n" + Steps(40) +
      "SpawnClass tAircraftProbe\r\n"
      // The console closed: V yaws, a held P makes one orbit.
      "SendKey VK_V True\r\n" + Steps(30) +
      "SpawnClass tAircraftProbe\r\n"
      "SendKey VK_V False\r\n"
      "SendKey VK_P True\r\n" + Steps(30) + "SendKey VK_P False\r\n"
      // The orbit ends itself at its first step unpaused.
      "Set EnginePaused False\r\n" + Steps(2) +
      "Quit\r\n");
  ASSERT_EQ(Run.Result.ExitCode, 0) << Run.Result.Out << Run.Result.Err;
  EXPECT_EQ(Run.Result.Out.substr(Run.Result.Out.rfind("Objects left: ")), "Objects left: 0\n");
  std::vector<std::string> Attitudes;
  const std::string Mark = "Aircraft attitude: ";
  for (size_t At = Run.Log.find(Mark); At != std::string::npos; At = Run.Log.find(Mark, At + 1))
    Attitudes.push_back(Run.Log.substr(At + Mark.size(), Run.Log.find('"', At) - At - Mark.size()));
  ASSERT_EQ(Attitudes.size(), 4u) << Run.Log;
  EXPECT_EQ(Attitudes[0], "0.0000 0.0000 0.0000 1.0000");
  EXPECT_EQ(Attitudes[1], Attitudes[0]) << "typed with the console down";
  EXPECT_EQ(Attitudes[2], Attitudes[0]) << "after the console closed";
  EXPECT_NE(Attitudes[3], Attitudes[0]) << "V held with the console closed";
  EXPECT_EQ(Count(Run.Result.Out, "adding: TFXINFINITEORBIT"), 1u) << Run.Result.Out;
  EXPECT_EQ(Count(Run.Result.Out, "removing: TFXINFINITEORBIT"), 1u) << Run.Result.Out;
  EXPECT_GE(PaintedPixels(Run.Game / "data/ScreenShots/pursuit.bmp", 0.35f, 0.3f, 0.65f, 0.7f), 400);
}

}  // namespace

// The main menu's "Play" with PlaneChassis set to the level class: the
// level's script ends at its aircraft line with the variable and its value,
// before a second level is made over the island.
TEST(GameProgram, PlayWithAChassisOfNoAircraftEndsWithTheVariable) {
  const tDemoRun Run("Set PlaneChassis tLevel\r\nExec StdConfig\\level.cfg\r\nQuit\r\n");
  EXPECT_EQ(Run.Result.ExitCode, 255) << Run.Result.Out << Run.Result.Err;
  EXPECT_NE(Run.Log.find("The variable PlaneChassis holds \"tLevel\", which is not an aircraft class"),
            std::string::npos)
      << Run.Log;
  EXPECT_EQ(Run.Log.find("InstantiateClassByName(TLEVEL,\"40 100 50\")"), std::string::npos);
}

// A gun spawned at the console over the level, with no aircraft to carry it,
// is refused by its name rather than left behind with no owner.
TEST(GameProgram, AGunSpawnedWithoutAnAircraftIsRefusedByName) {
  const tDemoRun Run("ResetGUI\r\nExec StdConfig\\island.cfg\r\nSpawnClass tPulseGun\r\nQuit\r\n");
  EXPECT_EQ(Run.Result.ExitCode, 255) << Run.Result.Out << Run.Result.Err;
  EXPECT_NE(Run.Log.find("Unable to spawn TPULSEGUN - a weapon is made by the aircraft that carries it"),
            std::string::npos)
      << Run.Log;
}

// The level script of docs/CONTENT.md, run as the recipe says (at the menu,
// with the shipped island in the place of the author's height map), shows the
// level: a lit sky at the top, and the sky where the main menu's panel was.
TEST(GameProgram, TheContentGuidesLevelScriptShowsTheLevel) {
  const std::string Guide = ReadFile(QUENDARVIK_SOURCE_DIR "/docs/CONTENT.md");
  // The first indented block after the paragraph that introduces it.
  const size_t Introduction = Guide.find("A level uses a height map through its terrain");
  ASSERT_NE(Introduction, std::string::npos) << "the guide's level script";
  const size_t Begin = Guide.find("\n    ", Introduction);
  std::string Script;
  for (const std::string& Line : SplitLines(Guide.substr(Begin + 1, Guide.find("\n\n", Begin) - Begin - 1)))
    Script += Line.substr(4) + "\r\n";
  const std::string Mine = "terrain\\my.qhm";
  ASSERT_NE(Script.find(Mine), std::string::npos) << Script;
  Script.replace(Script.find(Mine), Mine.size(), "terrain\\island.qhm");
  // The menu unrolls in 40 steps before the recipe runs over it.
  const tDemoRun Run(Steps(50) + Script + Steps(100) + "ScreenShot recipe.bmp\r\nWAIT 0.3\r\nQuit\r\n");
  ASSERT_EQ(Run.Result.ExitCode, 0) << Run.Result.Out << Run.Result.Err;
  ExpectRegions(Run.Game / "data/ScreenShots/recipe.bmp",
                {{"the sky", 0, 0, 1, 0.25f, {60, 60, 60}, {255, 255, 255}},
                 // The menu's dark panel under its last button.
                 {"where the menu was", 0.36f, 0.64f, 0.64f, 0.69f, {60, 60, 60}, {255, 255, 255}}});
}
