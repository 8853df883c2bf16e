// The player's road through the shipped game, walked with real input at the
// window: the engine program starts on the shipped data folder as it is (its
// own engine.cfg and console.cfg, the main menu), and the test moves the X
// pointer, presses its buttons and types on its keyboard through XTest, as
// another program (or a person) does. Every wait is on what the game wrote
// (its log, its standard output, its screenshots), never on a time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "Q_KeyCodes.h"
#include "ShippedData.h"
#include "XInput.h"

namespace road_test {

namespace fs = std::filesystem;

size_t Count(const std::string& Text, const std::string& Part) {
  size_t N = 0;
  for (size_t At = Text.find(Part); At != std::string::npos; At = Text.find(Part, At + 1)) ++N;
  return N;
}

// The engine program running in a game folder while the test plays it; its
// standard output and error go to files there.
class tRunningGame {
public:
  explicit tRunningGame(const std::string& Folder)
      : Folder(Folder),
        Game({.Program = QUENDRVK_BINARY,
              .WorkDir = Folder,
              .Output = tProgramStart::ToFiles,
              .OutFile = Folder + "/stdout.txt",
              .ErrFile = Folder + "/stderr.txt"}) {}
  std::string Log() const { return ReadFile(Folder + "/engine.log"); }
  std::string Out() const { return ReadFile(Folder + "/stdout.txt"); }
  std::string Err() const { return ReadFile(Folder + "/stderr.txt"); }
  // Waits until Condition holds; false when the program ended first.
  bool WaitFor(const std::function<bool()>& Condition) {
    while (!Condition()) {
      if (!Game.Running()) return Condition();
      usleep(20000);
    }
    return true;
  }
  // Waits for the program's end: its exit code, -1 after a signal.
  int Finish() {
    const tChildResult R = Game.Wait();
    return R.Signal == 0 ? R.ExitCode : -1;
  }
  // What the program wrote, for a failure's message.
  std::string Story() const {
    const std::string Out = this->Out();
    return "\n--- standard error:\n" + Err() + "\n--- standard output (end):\n" +
           (Out.size() > 3000 ? Out.substr(Out.size() - 3000) : Out);
  }

private:
  std::string Folder;
  tProgram Game;
};

// A screenshot the game wrote: a 24-bit BMP, complete once its size is the one its header gives.
struct tShot {
  std::string Bytes;
  int32_t Width = 0, Height = 0;
  static bool Complete(const std::string& Bytes) {
    return Bytes.size() > 54 && Bytes[0] == 'B' && Bytes[1] == 'M' && U32(Bytes, 2) == Bytes.size();
  }
  static uint32_t U32(const std::string& B, size_t At) {
    const auto* P = reinterpret_cast<const uint8_t*>(B.data()) + At;
    return P[0] | P[1] << 8 | P[2] << 16 | uint32_t(P[3]) << 24;
  }
  explicit tShot(const std::string& File) : Bytes(File) {
    Width = static_cast<int32_t>(U32(Bytes, 18));
    Height = static_cast<int32_t>(U32(Bytes, 22));
  }
  // Blue, green and red of the pixel X, Y counted from the top left corner.
  const uint8_t* Pixel(int32_t X, int32_t Y) const {
    const size_t Row = (static_cast<size_t>(Width) * 3 + 3) / 4 * 4;
    return reinterpret_cast<const uint8_t*>(Bytes.data()) + 54 + static_cast<size_t>(Height - 1 - Y) * Row + X * 3;
  }
  // Calls Visit with each pixel of a region given in fractions of the picture.
  void ForEach(float Left, float Top, float Right, float Bottom,
               const std::function<void(const uint8_t*)>& Visit) const {
    for (int32_t Y = static_cast<int32_t>(Top * Height); Y < static_cast<int32_t>(Bottom * Height); ++Y)
      for (int32_t X = static_cast<int32_t>(Left * Width); X < static_cast<int32_t>(Right * Width); ++X)
        Visit(Pixel(X, Y));
  }
  // The mean of the three colours over a region.
  int32_t Mean(float Left, float Top, float Right, float Bottom) const {
    int64_t Sum = 0, N = 0;
    ForEach(Left, Top, Right, Bottom, [&](const uint8_t* P) { Sum += P[0] + P[1] + P[2], N += 3; });
    return N ? static_cast<int32_t>(Sum / N) : 0;
  }
  // The pixels of the middle of the picture in the aircraft's warm paint
  // (a strong red well above the blue), which the island, the sea and the
  // sky do not have: the aircraft as its chase camera shows it.
  int32_t Painted() const {
    int32_t N = 0;
    ForEach(0.35f, 0.3f, 0.65f, 0.7f, [&](const uint8_t* P) { N += P[2] >= 120 && P[2] - P[0] >= 90; });
    return N;
  }
};

// The angle in degrees between two attitudes written as quaternions "x y z w".
double AngleBetween(const std::string& A, const std::string& B) {
  double Qa[4] = {}, Qb[4] = {};
  std::sscanf(A.c_str(), "%lf %lf %lf %lf", &Qa[0], &Qa[1], &Qa[2], &Qa[3]);
  std::sscanf(B.c_str(), "%lf %lf %lf %lf", &Qb[0], &Qb[1], &Qb[2], &Qb[3]);
  const double Dot = Qa[0] * Qb[0] + Qa[1] * Qb[1] + Qa[2] * Qb[2] + Qa[3] * Qb[3];
  return 2 * std::acos(std::min(1.0, std::abs(Dot))) * 180 / 3.14159265358979;
}

class tPlayer {
public:
  tPlayer(tRunningGame& Game, tXInput& X, const std::string& Folder)
      : Game(Game), X(X), Shots(Folder + "/data/ScreenShots/") {}
  // F12, bound by console.cfg to "ScreenShot": the next frame, once it is written.
  tShot ScreenShot() {
    const std::string Number = std::to_string(Taken++);
    const std::string Name = Shots + "shot" + std::string(4 - Number.size(), '0') + Number + ".bmp";
    X.Key("F12", true);
    X.Key("F12", false);
    std::string Bytes;
    Game.WaitFor([&] { return tShot::Complete(Bytes = ReadFile(Name)); });
    return tShot(Bytes);
  }
  size_t Shells() const { return Count(Game.Out(), "adding: TSHELLPROJECTILE"); }
  // Waits until the game has run a step of its aircraft: the pointer, one
  // pixel off the window's centre (too little to steer), is centred again.
  bool Step() {
    const int W = static_cast<int>(X.Width), H = static_cast<int>(X.Height);
    X.MoveTo(W / 2 + 1, H / 2);
    return Game.WaitFor([&] { return X.PointerAt(W / 2, H / 2); });
  }
  // A quick press of the left button: down for 150 ms, or until the game
  // fired for it if that takes longer (at most 20 of its steps), then up for
  // 80 ms and until the game has seen it up. The shells it fired.
  size_t Tap() {
    const size_t Before = Shells();
    X.Button(1, true);
    usleep(150000);
    for (int N = 0; N < 20 && Shells() == Before && Step(); ++N) {
    }
    const size_t Fired = Shells() - Before;
    X.Button(1, false);
    usleep(80000);
    Step();
    return Fired;
  }
  // The place and velocity of the last shell fired, from the game's trail of
  // its making ("x y z vx vy vz"); nothing when none was made.
  std::vector<double> LastShell() const {
    const std::string Log = Game.Log(), Mark = "InstantiateClassByName(tShellProjectile,\"";
    const size_t At = Log.rfind(Mark);
    std::vector<double> Values(6);
    if (At == std::string::npos ||
        std::sscanf(Log.c_str() + At + Mark.size(), "%lf %lf %lf %lf %lf %lf", &Values[0], &Values[1], &Values[2],
                    &Values[3], &Values[4], &Values[5]) != 6)
      return {};
    return Values;
  }
  // The attitudes of the aircraft that the probe package wrote, "x y z w" each.
  std::vector<std::string> Attitudes() const {
    std::vector<std::string> Found;
    const std::string Log = Game.Log(), Mark = "Aircraft attitude: ";
    for (size_t At = Log.find(Mark); At != std::string::npos; At = Log.find(Mark, At + 1)) {
      const size_t From = At + Mark.size();
      Found.push_back(Log.substr(From, Log.find_first_of("\"\r\n", From) - From));
    }
    return Found;
  }
  size_t Made(const std::string& Class) const { return Count(Game.Out(), "adding: " + Class); }
  size_t Removed(const std::string& Class) const { return Count(Game.Out(), "removing: " + Class); }
  // The aircraft crashed: the countdown to the next one began.
  bool Lost() const { return Made("TLOSTTHEMATCHANNOUNCER") > 0; }

  tRunningGame& Game;
  tXInput& X;
  std::string Shots;
  int Taken = 0;
};

// A game folder of the shipped data, with the aircraft probe package installed.
void LayOutGame(const tTempDir& Folder) {
  CopyShippedData(Folder / "data");
  fs::create_directories(Folder / "data/Packages");
  fs::copy_file(AIRCRAFT_PROBE_PACKAGE, Folder / "data/Packages/AircraftProbe.so");
}

// Waits until the game has started and shows its window: the main menu is up.
bool WaitForTheMenu(tRunningGame& Game, tXInput& X) {
  return Game.WaitFor([&] { return Game.Log().find("\"Startup took ") != std::string::npos; }) &&
         Game.WaitFor([&] { return X.FindWindow("Quendarvik 3D Engine"); });
}

// The pulse gun fires every eleventh step of 0.01 s while the button is held:
// this many shots of one aircraft take at least 20 seconds of its flight.
constexpr size_t ShotsIn20Seconds = 182;

TEST(PlayerRoad, FromTheMenusPlayToTheFightTheCrashTheNextAircraftAndQuitWithRealInput) {
  tXInput X;
  ASSERT_TRUE(X.Ready()) << "no XTest connection to the display";
  tTempDir Folder;
  LayOutGame(Folder);
  tRunningGame Game(Folder.Path());
  tPlayer Player(Game, X, Folder.Path());

  // The main menu is up and the window is shown.
  ASSERT_TRUE(WaitForTheMenu(Game, X)) << Game.Story();
  const int W = static_cast<int>(X.Width), H = static_cast<int>(X.Height);

  // The pointer on the desktop, then on "Play": the button lights up under
  // it (compared on its left part, away from the pointer's arrow). Back on
  // "About" below it, the player moves onto "Play" and clicks in one go: the
  // click lands where the pointer went.
  X.MoveTo(W / 10, H / 10);
  const tShot Menu = Player.ScreenShot();
  const float Left = 0.38f, Top = 0.38f, Right = 0.47f, Bottom = 0.42f;
  X.MoveTo(W / 2, H * 2 / 5);
  const int32_t Unlit = Menu.Mean(Left, Top, Right, Bottom);
  const auto Lit = [&] { return std::abs(Player.ScreenShot().Mean(Left, Top, Right, Bottom) - Unlit) > 4; };
  ASSERT_TRUE(Game.WaitFor(Lit)) << Game.Story();
  X.MoveTo(W / 2, H / 2);
  ASSERT_TRUE(Game.WaitFor([&] { return !Lit(); })) << Game.Story();
  X.MoveAndClick(W / 2, H * 2 / 5);

  // The level and its aircraft.
  ASSERT_TRUE(Game.WaitFor([&] { return Player.Made("TBIPLANE") == 1; })) << Game.Story();
  EXPECT_EQ(Player.Removed("TGUISTATICPANEL"), 1u) << "the menu closed";

  // The left button held fires: the first 20 seconds of flight, untouched,
  // end neither on the hill nor in the sea. It is pressed once the aircraft
  // has the pointer at the window's centre, as a player sees it fly: a press
  // where "Play" was clicked, right after the click, is a double click.
  ASSERT_TRUE(Game.WaitFor([&] { return X.PointerAt(W / 2, H / 2); })) << Game.Story();
  X.Button(1, true);
  ASSERT_TRUE(Game.WaitFor([&] { return Player.Shells() >= ShotsIn20Seconds || Player.Lost(); })) << Game.Story();
  X.Button(1, false);
  ASSERT_FALSE(Player.Lost()) << "crashed after " << Player.Shells() << " shots, "
                              << Player.Shells() * 11 / 100.0 << " s of the held button";
  ASSERT_GE(Player.Shells(), ShotsIn20Seconds);

  // Quick taps, four in a row, three series: to the window the second press
  // of each two is a double click, and every press fires all the same.
  std::string PerTap;
  for (int Series = 0; Series < 3; ++Series) {
    for (int Tap = 0; Tap < 4; ++Tap) {
      const size_t Fired = Player.Tap();
      EXPECT_GE(Fired, 1u) << "series " << Series + 1 << ", tap " << Tap + 1;
      PerTap += std::to_string(Fired) + (Tap < 3 ? " " : Series < 2 ? ", " : "");
    }
    for (int N = 0; N < 50; ++N) ASSERT_TRUE(Player.Step()) << Game.Story();
  }
  std::cout << "Shells per quick tap: " << PerTap << std::endl;
  ASSERT_FALSE(Player.Lost());

  // The console with its key; a line with the keys that steer, fire and
  // orbit typed there and sent; the console closed with its key. Nothing of
  // it reached the aircraft: no shot, no orbit, the flight goes on.
  const size_t ShellsBefore = Player.Shells();
  const tShot Flying = Player.ScreenShot();
  const int32_t Seen = Flying.Painted();
  EXPECT_GE(Seen, 400) << "the aircraft in the middle of the picture";
  X.Key("grave", true);
  X.Key("grave", false);
  ASSERT_TRUE(Game.WaitFor([&] { return Player.Made("TGUISTDCONSOLE") == 1; })) << Game.Story();
  X.Type("SpawnClass tAircraftProbe\n");
  ASSERT_TRUE(Game.WaitFor([&] { return Player.Attitudes().size() == 1; })) << Game.Story();
  // Five pushes of the pointer sideways over the open console: each one is
  // centred again, and none steers.
  for (int Push = 0; Push < 5; ++Push) {
    X.MoveTo(W / 2 + 200, H / 2);
    ASSERT_TRUE(Game.WaitFor([&] { return X.PointerAt(W / 2, H / 2); })) << Game.Story();
  }
  X.Type("echo fhtgvbp\n");
  X.Key("grave", true);
  X.Key("grave", false);
  ASSERT_TRUE(Game.WaitFor([&] { return Player.Removed("TGUISTDCONSOLE") == 1; })) << Game.Story();
  // Seen from behind as before: neither banked nor pitched.
  EXPECT_NEAR(Player.ScreenShot().Painted(), Seen, Seen / 10);
  // The attitude once the console is closed, probed from it opened again.
  X.Key("grave", true);
  X.Key("grave", false);
  ASSERT_TRUE(Game.WaitFor([&] { return Player.Made("TGUISTDCONSOLE") == 2; })) << Game.Story();
  X.Type("SpawnClass tAircraftProbe\n");
  ASSERT_TRUE(Game.WaitFor([&] { return Player.Attitudes().size() == 2; })) << Game.Story();
  // A sun right behind the aircraft as the chase camera sees it: a lens
  // flare far along the camera's line through the aircraft, which lies 10
  // units behind and 5 above it.
  const std::vector<double> Shot = Player.LastShell();
  ASSERT_EQ(Shot.size(), 6u) << Game.Log().substr(Game.Log().size() - 3000);
  const double Line[3] = {Shot[3] / 40, Shot[4] / 40, Shot[5] / 40 - 5};
  const double Far = 100000 / std::sqrt(Line[0] * Line[0] + Line[1] * Line[1] + Line[2] * Line[2]);
  char Sun[128];
  std::snprintf(Sun, sizeof Sun, "SpawnClass tLensFlare \"%.0f %.0f %.0f\"\n", Shot[0] + Line[0] * Far,
                Shot[1] + Line[1] * Far, Shot[2] + Line[2] * Far);
  X.Type(Sun);
  ASSERT_TRUE(Game.WaitFor([&] { return Player.Made("TLENSFLARE") >= 1; })) << Game.Story();
  X.Key("grave", true);
  X.Key("grave", false);
  ASSERT_TRUE(Game.WaitFor([&] { return Player.Removed("TGUISTDCONSOLE") == 2; })) << Game.Story();
  const double Turned = AngleBetween(Player.Attitudes()[0], Player.Attitudes()[1]);
  std::cout << "Attitude turned over the open console: " << Turned << " degrees" << std::endl;
  EXPECT_LT(Turned, 0.5);
  // A flare of its own, not the sun's (which the sky's occlusion query fades
  // while the aircraft hides the sun), is drawn whole over the frame: its
  // glow lights the middle, and the aircraft's paint still shows through it.
  const tShot Sunlit = Player.ScreenShot();
  const int32_t InTheSun = Sunlit.Painted();
  std::cout << "Painted pixels of the aircraft: " << Seen << ", with the sun behind it: " << InTheSun
            << "; the middle's brightness " << Flying.Mean(0.3f, 0.3f, 0.7f, 0.7f) << ", then "
            << Sunlit.Mean(0.3f, 0.3f, 0.7f, 0.7f) << std::endl;
  EXPECT_GT(Sunlit.Mean(0.3f, 0.3f, 0.7f, 0.7f), Flying.Mean(0.3f, 0.3f, 0.7f, 0.7f) + 10) << "the flare is seen";
  EXPECT_GT(InTheSun, Seen / 4);
  EXPECT_EQ(Player.Shells(), ShellsBefore);
  EXPECT_EQ(Player.Made("TFXINFINITEORBIT"), 0u);
  EXPECT_FALSE(Player.Lost());

  // Into the sea, firing: the pointer pushed forward again and again dives
  // until the crash. The aircraft steers by the pointer's offset on the step
  // it sees it and then centres it; a push on every step keeps the pitch
  // turning and flies tight loops that never meet the sea (as a slow frame
  // rate let this loop's pushes do), so the pushes are paced by the game's
  // own clock, one every third shot of the gun (0.33 s of play), each once
  // the previous one was taken.
  X.Button(1, true);
  size_t PushedAt = 0;
  ASSERT_TRUE(Game.WaitFor([&] {
    const size_t Shot = Player.Shells();
    if (Shot >= PushedAt + 3 && X.PointerAt(W / 2, H / 2)) {
      X.MoveTo(W / 2, H / 2 - 40);
      PushedAt = Shot;
    }
    return Player.Lost();
  })) << Game.Story();
  X.Button(1, false);
  EXPECT_GT(Player.Shells(), ShellsBefore);

  // The countdown and the next aircraft, where the respawn line puts it; it fires too.
  ASSERT_TRUE(Game.WaitFor([&] { return Player.Made("TBIPLANE") == 2; })) << Game.Story();
  EXPECT_NE(Game.Log().find("SendCommand(SpawnClass %PlaneChassis \"64 64 200\")->"
                            "tObjectsLinker.InstantiateClassByName(TBIPLANE,\"64 64 200\")"),
            std::string::npos);
  EXPECT_EQ(Player.Removed("TBIPLANE"), 1u);
  const size_t ShellsOfTheFirst = Player.Shells();
  X.MoveTo(W / 2, H / 2);
  X.Button(1, true);
  ASSERT_TRUE(Game.WaitFor([&] { return Player.Shells() >= ShellsOfTheFirst + 5; })) << Game.Story();
  X.Button(1, false);

  // A key pressed by a line typed at the console is typed into no line, and
  // "Quit" typed after it ends the game cleanly.
  X.Key("grave", true);
  X.Key("grave", false);
  ASSERT_TRUE(Game.WaitFor([&] { return Player.Made("TGUISTDCONSOLE") == 3; })) << Game.Story();
  X.Type("SendKey VK_H True\nSendKey VK_H False\n");
  X.Type("quit\n");
  EXPECT_EQ(Game.Finish(), 0) << Game.Story();
  const std::string Out = Game.Out();
  EXPECT_EQ(Out.substr(Out.rfind("Objects left: ")), "Objects left: 0\n");
  EXPECT_EQ(Game.Log().find("Fatal error"), std::string::npos);
  EXPECT_EQ(Game.Log().find("Unknown command"), std::string::npos);
}

// What the step probe last wrote (see tests/packages/AircraftProbe.cpp):
// no frames before it has written.
struct tProbe {
  long long Frames = -1, Steps = 0, Steered = 0;
  double SteeredDegrees = 0;
  std::string Keys;  // " K:N" for each key seen down at N steps
  explicit tProbe(const std::string& Folder) {
    const std::string Line = ReadFile(Folder + "/probe.txt");
    if (std::sscanf(Line.c_str(), "frames %lld steps %lld steered %lld %lf", &Frames, &Steps, &Steered,
                    &SteeredDegrees) != 4)
      Frames = -1;
    const size_t At = Line.find(" keys");
    if (At != std::string::npos) Keys = Line.substr(At + 5, Line.find('\n') - At - 5);
  }
  // The steps at which the aircraft saw Key down.
  int StepsDown(int Key) const {
    const size_t At = (Keys + " ").find(" " + std::to_string(Key) + ":");
    return At == std::string::npos ? 0 : std::atoi(Keys.c_str() + Keys.find(':', At) + 1);
  }
};

// Slow steps, many to a frame, as on a busy machine (a frame of 25 steps and
// more, a quarter of a second): each single move of the pointer turns the
// aircraft once, by its own amount, wherever in the frame it comes, and
// each click whose press and release come together fires.
TEST(PlayerRoad, InFramesOfManyStepsEveryMoveSteersByItsAmountAndEveryQuickClickFires) {
  tXInput X;
  ASSERT_TRUE(X.Ready()) << "no XTest connection to the display";
  tTempDir Folder;
  LayOutGame(Folder);
  // The level's aircraft 1000 units up: the dive its banks leave never reaches the sea.
  const std::string Level = Folder / "data/StdConfig/level.cfg", Low = "\"40 100 50\"";
  std::string Script = ReadFile(Level);
  ASSERT_NE(Script.find(Low), std::string::npos) << Script;
  WriteFile(Level, Script.replace(Script.find(Low), Low.size(), "\"40 100 1000\""));
  WriteFile(Folder / "data/StdConfig/test.cfg", "WAIT 0.5\r\nExec StdConfig\\level.cfg\r\nSpawnClass tStepProbe 10\r\n");
  const std::string Console = Folder / "data/StdConfig/console.cfg";
  WriteFile(Console, ReadFile(Console) + "PlayDemo StdConfig\\test.cfg\r\n");
  tRunningGame Game(Folder.Path());
  tPlayer Player(Game, X, Folder.Path());
  const auto Probe = [&] { return tProbe(Folder.Path()); };
  ASSERT_TRUE(Game.WaitFor([&] { return Probe().Frames >= 0 && X.FindWindow("Quendarvik 3D Engine"); }))
      << Game.Story();
  const int W = static_cast<int>(X.Width), H = static_cast<int>(X.Height);
  // The game has read what was sent before: the pointer is centred again
  // (the warp came after it at the X server) and two more frames were drawn.
  const auto Read = [&] {
    if (!Game.WaitFor([&] { return X.PointerAt(W / 2, H / 2); })) return false;
    const int64_t Frame = Probe().Frames;
    return Game.WaitFor([&] { return Probe().Frames >= Frame + 2; });
  };
  X.MoveTo(W / 2, H / 2);
  ASSERT_TRUE(Read()) << Game.Story();

  // A move of 100 px rolls the aircraft for one step of 0.01 s at
  // Round(0.2 * 100) * 0.25 radians a second (the bank's own slow turn adds
  // a few hundredths of a degree). Right, left, left, right: the wings are
  // level on the mean, so the flight goes on straight.
  const double Expected = std::lrint(0.2 * 100) * 0.25 * 0.01 * 180 / 3.14159265358979;
  std::string Turned;
  int Counted = 0;
  for (int Move = 0; Move < 30; ++Move) {
    const tProbe Before = Probe();
    X.MoveTo(W / 2 + (Move % 4 == 1 || Move % 4 == 2 ? -100 : 100), H / 2);
    ASSERT_TRUE(Read()) << Game.Story();
    const tProbe After = Probe();
    const double Angle = After.SteeredDegrees - Before.SteeredDegrees;
    Turned += (Move ? " " : "") + std::to_string(After.Steered - Before.Steered) + ":" +
              std::to_string(Angle).substr(0, 4);
    Counted += After.Steered == Before.Steered + 1 && std::abs(Angle - Expected) < 0.1;
  }
  std::cout << "Steps steered and degrees turned by 30 moves of 100 px (" << Expected << " degrees each): " << Turned
            << std::endl;
  EXPECT_EQ(Counted, 30) << Turned;
  const tProbe Moved = Probe();
  std::cout << "Steps per frame: " << static_cast<double>(Moved.Steps) / Moved.Frames << std::endl;
  EXPECT_GE(Moved.Steps, Moved.Frames * 10) << "frames of many steps";

  // Instant clicks, each read in one poll of the events: every one fires,
  // the button down for the aircraft at one step each (a quick second click
  // is a double click).
  const auto StepsDown = [&] { return Probe().StepsDown(KeyLButton) + Probe().StepsDown(KeyLDoubleClick); };
  const int DownBefore = StepsDown();
  int Fired = 0;
  for (int Click = 0; Click < 8; ++Click) {
    const size_t Before = Player.Shells();
    X.Click();
    const int64_t Frame = Probe().Frames;
    ASSERT_TRUE(Game.WaitFor([&] { return Player.Shells() > Before || Probe().Frames >= Frame + 3; }))
        << Game.Story();
    Fired += Player.Shells() > Before;
  }
  EXPECT_EQ(Fired, 8);
  const long long Frame = Probe().Frames;
  ASSERT_TRUE(Game.WaitFor([&] { return Probe().Frames >= Frame + 2; })) << Game.Story();
  EXPECT_EQ(StepsDown() - DownBefore, 8) << Probe().Keys;
  EXPECT_FALSE(Player.Lost());
  X.Key("grave", true);
  X.Key("grave", false);
  ASSERT_TRUE(Game.WaitFor([&] { return Player.Made("TGUISTDCONSOLE") == 1; })) << Game.Story();
  X.Type("quit\n");
  EXPECT_EQ(Game.Finish(), 0) << Game.Story();
}

// The settings menu's "Music" box, clicked twice within the double-click
// time, toggles twice: the second press comes as a double click, which the
// box takes as a press. Its square is read from screenshots, with the
// pointer away from it.
TEST(PlayerRoad, TwoQuickClicksOnTheMusicBoxToggleItTwice) {
  tXInput X;
  ASSERT_TRUE(X.Ready()) << "no XTest connection to the display";
  tTempDir Folder;
  LayOutGame(Folder);
  WriteFile(Folder / "data/StdConfig/test.cfg",
            "WAIT 0.5\r\nResetGUI\r\nExec StdConfig\\menu.cfg\r\nSpawnClass tStepProbe 0\r\n");
  const std::string Console = Folder / "data/StdConfig/console.cfg";
  WriteFile(Console, ReadFile(Console) + "PlayDemo StdConfig\\test.cfg\r\n");
  tRunningGame Game(Folder.Path());
  tPlayer Player(Game, X, Folder.Path());
  // The menu's window unrolls in 40 steps.
  ASSERT_TRUE(Game.WaitFor([&] { return tProbe(Folder.Path()).Steps >= 60; })) << Game.Story();
  ASSERT_TRUE(Game.WaitFor([&] { return X.FindWindow("Quendarvik 3D Engine"); })) << Game.Story();
  const int W = static_cast<int>(X.Width), H = static_cast<int>(X.Height);
  // The box's square, 16 pixels from the window's left 0.275 and top 0.375.
  const float Left = 0.275f + 4.0f / W, Top = 0.375f + 2.0f / H, Right = 0.275f + 12.0f / W,
              Bottom = 0.375f + 10.0f / H;
  const auto Square = [&] {
    X.MoveTo(W * 9 / 10, H * 9 / 10);
    Player.ScreenShot();  // the menu as it was before this move
    return Player.ScreenShot().Mean(Left, Top, Right, Bottom);
  };
  const int32_t Checked = Square();
  const int BoxX = static_cast<int>(W * 0.275f) + 8, BoxY = static_cast<int>(H * 0.375f) + 6;
  X.MoveTo(BoxX, BoxY);
  X.Click();
  const int32_t Unchecked = Square();
  ASSERT_GT(std::abs(Unchecked - Checked), 4) << "one click toggles it";
  X.MoveTo(BoxX, BoxY);
  X.Click();
  usleep(100000);
  X.Click();
  EXPECT_EQ(Square(), Unchecked) << "two quick clicks toggle it twice";
  X.Key("grave", true);
  X.Key("grave", false);
  ASSERT_TRUE(Game.WaitFor([&] { return Player.Made("TGUISTDCONSOLE") == 1; })) << Game.Story();
  X.Type("quit\n");
  EXPECT_EQ(Game.Finish(), 0) << Game.Story();
}

// The settings menu opened over the level from the console: the aircraft
// leaves the pointer to it, so the player moves onto its "Music" box and
// clicks it, and its "Close"; neither click fires. Once the menu is gone the
// aircraft has the pointer at the window's centre again and steers by it.
TEST(PlayerRoad, TheSettingsMenuOpenedOverTheLevelTakesThePlayersClicks) {
  tXInput X;
  ASSERT_TRUE(X.Ready()) << "no XTest connection to the display";
  tTempDir Folder;
  LayOutGame(Folder);
  tRunningGame Game(Folder.Path());
  tPlayer Player(Game, X, Folder.Path());
  ASSERT_TRUE(WaitForTheMenu(Game, X)) << Game.Story();
  const int W = static_cast<int>(X.Width), H = static_cast<int>(X.Height);
  X.MoveAndClick(W / 2, H * 2 / 5);
  ASSERT_TRUE(Game.WaitFor([&] { return Player.Made("TBIPLANE") == 1; })) << Game.Story();
  ASSERT_TRUE(Game.WaitFor([&] { return X.PointerAt(W / 2, H / 2); })) << Game.Story();

  // A probe of the steps and the menu from the console (last: the keys go to
  // the menu's window, which lies under the pointer); the window unrolls in
  // 40 steps.
  X.Key("grave", true);
  X.Key("grave", false);
  ASSERT_TRUE(Game.WaitFor([&] { return Player.Made("TGUISTDCONSOLE") == 1; })) << Game.Story();
  X.Type("SpawnClass tStepProbe 0\nExec StdConfig\\menu.cfg\n");
  X.Key("grave", true);
  X.Key("grave", false);
  ASSERT_TRUE(Game.WaitFor([&] { return Player.Removed("TGUISTDCONSOLE") == 1; })) << Game.Story();
  const long long Opened = tProbe(Folder.Path()).Steps;
  ASSERT_TRUE(Game.WaitFor([&] { return tProbe(Folder.Path()).Steps >= Opened + 60; })) << Game.Story();
  const size_t Shells = Player.Shells();

  // The pointer stays where the player puts it, frames after the move, and a
  // click there toggles the box (its square read with the pointer beside it).
  const float Left = 0.275f + 4.0f / W, Top = 0.375f + 2.0f / H, Right = 0.275f + 12.0f / W,
              Bottom = 0.375f + 10.0f / H;
  const auto Square = [&] {
    X.MoveTo(W * 3 / 10, H * 9 / 20);
    Player.ScreenShot();  // the frame as it was before this move
    const int32_t Mean = Player.ScreenShot().Mean(Left, Top, Right, Bottom);
    EXPECT_TRUE(X.PointerAt(W * 3 / 10, H * 9 / 20)) << "the pointer was left where the player put it";
    return Mean;
  };
  const int32_t Checked = Square();
  X.MoveTo(static_cast<int>(W * 0.275f) + 8, static_cast<int>(H * 0.375f) + 6);
  Player.ScreenShot();
  X.Click();
  EXPECT_GT(std::abs(Square() - Checked), 4) << "the click toggled the box";

  // "Close": the window goes, and the aircraft centres the pointer again.
  const int CloseX = static_cast<int>(W * 0.6625f), CloseY = static_cast<int>(H * 0.825f);
  X.MoveTo(CloseX, CloseY);
  Player.ScreenShot();
  EXPECT_TRUE(X.PointerAt(CloseX, CloseY));
  X.Click();
  ASSERT_TRUE(Game.WaitFor([&] { return Player.Removed("TGUIWINDOW") == 1; })) << Game.Story();
  ASSERT_TRUE(Game.WaitFor([&] { return X.PointerAt(W / 2, H / 2); })) << Game.Story();
  EXPECT_EQ(Player.Shells(), Shells) << "a click on the menu fired";
  EXPECT_FALSE(Player.Lost());

  // The aircraft steers again: a push of the pointer turns it. A push made
  // before the aircraft has seen the pointer at the centre steers nothing, so
  // the pointer is pushed again each time it is centred.
  const long long SteeredBefore = tProbe(Folder.Path()).Steered;
  ASSERT_TRUE(Game.WaitFor([&] {
    if (X.PointerAt(W / 2, H / 2)) X.MoveTo(W / 2 + 40, H / 2);
    return tProbe(Folder.Path()).Steered > SteeredBefore;
  })) << Game.Story();

  X.Key("grave", true);
  X.Key("grave", false);
  ASSERT_TRUE(Game.WaitFor([&] { return Player.Made("TGUISTDCONSOLE") == 2; })) << Game.Story();
  X.Type("quit\n");
  EXPECT_EQ(Game.Finish(), 0) << Game.Story();
}

}  // namespace road_test
