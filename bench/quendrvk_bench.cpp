// The engine program as a player runs it, on a copy of the shipped data folder
// at 800 x 600: the island level (water, terrain, forest, sky, weather) beside
// the reference, the same program on the same device drawing the empty
// desktop. Each run of the benchmark starts the program four times: the
// reference and the level, each cold and then warm.
// - "Cold": a fresh copy of the data folder with no engine caches, and the
//   pages of its files and of the program dropped from the page cache
//   (posix_fadvise DONTNEED, no root needed; shared libraries stay cached).
//   "Warm": the same folder again at once, its caches written and its pages
//   in memory.
// - The first frame: the time from starting the program to the screenshot its
//   demo takes on the loop's first tick (the frame it presents, and the BMP
//   written beside itself and renamed; the level is started by console.cfg,
//   before the loop, so its loading is in that time).
// - Frames per second: the render device's presented frames (the profiler's
//   count of EndFrame calls, less the two screenshots) over the time between
//   the demo's two screenshots, 5 s of play apart.
// - Peak memory: the child's maximum resident set (wait4's getrusage record).
// - The cache checksums' share: the time the checksums of the folder's cache
//   files take, the files read into memory first, over the warm first frame
//   they are part of (a warm start checks every cache's record).
// The "ratio" counters are the level's figure over the reference's. The
// benchmark's argument is the number of CPUs: 0 for all it may use, 2 for the
// program (and Mesa's llvmpipe threads, LP_NUM_THREADS) held to the first two
// of them.
// Latest figures, under Xvfb on Mesa llvmpipe: on all 8 shared CPUs at a load
// of 0.6 to 3.9 (5 runs), the level's first frame 0.60-0.73 s cold and
// 0.33-0.41 s warm (medians 0.68 and 0.39), the empty desktop's 0.24-0.32 s
// warm; on 6 shared CPUs at a load of 9 to 10, the level 64 frames per
// second. The first frame moves more with the machine than with the engine:
// most of a warm start is the system's (the loader's 62 libraries and Mesa's
// driver with LLVM, about 0.1 s, and fresh memory, which this machine makes
// slow to touch the first time: a page costs 640 MB/s to clear when the host
// has not backed it yet and 16 GB/s when it has). The level's cache
// checksums (1.8 MB of caches) took 0.02-0.03 % of its warm first frame on
// all 8 shared CPUs at a load of 8 (2 runs). A warm start reads none of its
// caches' sources: the records know the files unchanged by their identity
// (the level's 4.2 MB of sources, the height map's raw heights and the
// textures, which it read and summed whole while the records held no
// identity: about 1.6 ms of the program's CPU time, under 1 % of the level's
// warm first frame). That is below the machine's noise: on 2 of 16 shared CPUs at
// a load of 11 to 17 (5 runs each) the level's first frame was 0.24-0.31 s
// warm with the sums (median 0.26) and 0.27-0.31 s without (median 0.27);
// started one after the other 16 times each, warm, the two programs took
// 0.14-0.34 s (median 0.190 s) and 0.15-0.24 s (median 0.187 s) to load the
// level.
//
// Beside it, the shipped main menu (the shipped console.cfg whole) with the
// statistics overlay and the same menu with "Set ShowStats False" after it,
// each run once on all CPUs; "ratio" is the menu's frames per second with the
// overlay over those without. Latest figures, under Xvfb on Mesa llvmpipe, 6
// shared CPUs (load 14 to 17), medians of 8 runs: 350 frames per second with
// the overlay, 391 without, ratio 0.99 (the texts are drawn from the fonts'
// glyph atlases).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Q_CacheRecord.h"
#include "ShippedData.h"
#include "StartProgram.h"

namespace {

namespace fs = std::filesystem;
using tClock = std::chrono::steady_clock;

std::string ReadText(const fs::path& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::stringstream Text;
  Text << In.rdbuf();
  return Text.str();
}

void WriteText(const fs::path& Path, const std::string& Text) { std::ofstream(Path, std::ios::binary) << Text; }

// Drops the file's pages from the page cache.
void DropPages(const fs::path& Path) {
  const int File = open(Path.c_str(), O_RDONLY);
  if (File < 0) return;
  posix_fadvise(File, 0, 0, POSIX_FADV_DONTNEED);
  close(File);
}

struct tRun {
  double FirstFrame = 0;  // seconds from the start to the first screenshot
  double FPS = 0;
  double PeakMiB = 0;
};

// The "Set" lines of a console script: the game's variables the shipped
// console.cfg gives (the aircraft the level spawns, its gun), without its key
// bindings and its main menu.
std::string SettingsOf(const std::string& Script) {
  std::istringstream Lines(Script);
  std::string Settings;
  for (std::string Line; std::getline(Lines, Line);)
    if (Line.rfind("Set ", 0) == 0) Settings += Line + "\n";
  return Settings;
}

// The shipped console.cfg: its key bindings, the game's variables and the main menu.
std::string ShippedConsole() { return ReadText(QUENDARVIK_SOURCE_DIR "/data/StdConfig/console.cfg"); }

// One shipped game folder at 800 x 600 whose console.cfg runs the lines
// Console, then the measuring demo: the lines Demo, then two screenshots
// Seconds apart.
class tGameFolder {
public:
  explicit tGameFolder(const std::string& Console, int Seconds = 5, const std::string& Demo = "") {
    char Name[] = "/tmp/quendarvik-game-XXXXXX";
    if (!mkdtemp(Name)) std::abort();
    Game = Name;
    CopyShippedData(Game / "data");
    const fs::path Config = Game / "data/StdConfig";
    WriteText(Config / "engine.cfg", ReadText(Config / "engine.cfg") + "Set ScreenWidth 800\r\nSet ScreenHeight 600\r\n");
    WriteText(Config / "console.cfg", Console + "PlayDemo StdConfig\\measure.cfg\r\n");
    WriteText(Config / "measure.cfg", Demo + "ScreenShot first.bmp\r\nWAIT " + std::to_string(Seconds) +
                                          "\r\nScreenShot last.bmp\r\nQuit\r\n");
  }
  ~tGameFolder() { fs::remove_all(Game); }

  fs::path CacheFolder() const { return Game / "data/Cache"; }

  void MakeCold() {
    fs::remove_all(Game / "data/Cache");
    for (const fs::directory_entry& Entry : fs::recursive_directory_iterator(Game))
      if (Entry.is_regular_file()) DropPages(Entry.path());
    DropPages(QUENDRVK_BINARY);
  }

  // Runs the program on CPUs processors (0: all) and measures it.
  tRun Run(int CPUs) {
    fs::remove_all(Game / "data/ScreenShots");
    const fs::path First = Game / "data/ScreenShots/first.bmp", Last = Game / "data/ScreenShots/last.bmp";
    const tClock::time_point Start = tClock::now();
    // The program (and Mesa's llvmpipe threads) on the first CPUs of those the
    // benchmark may use: taskset leaves others to other work.
    tProgramStart Launch{.Program = QUENDRVK_BINARY, .WorkDir = Game.string(), .Output = tProgramStart::Discarded};
    if (CPUs > 0) {
      Launch.Env = {"LP_NUM_THREADS=" + std::to_string(CPUs)};
      Launch.CPUs = CPUs;
    }
    tProgram Program(Launch);
    // Polls for the two screenshots while the program runs.
    tClock::time_point SeenFirst{}, SeenLast{};
    while (Program.Running()) {
      const tClock::time_point Now = tClock::now();
      if (SeenFirst == tClock::time_point{} && fs::exists(First)) SeenFirst = Now;
      if (SeenLast == tClock::time_point{} && fs::exists(Last)) SeenLast = Now;
      if (Now - Start > std::chrono::seconds(120)) Program.Kill();
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    const tChildResult Ended = Program.Wait();
    if (Ended.ExitCode != 0 || SeenFirst == tClock::time_point{} || SeenLast == tClock::time_point{}) {
      // The folder is kept (abort runs no destructor), so its log can be read.
      std::fprintf(stderr, "quendrvk_bench: the program failed (exit code %d, signal %d); see %s/engine.log\n",
                   Ended.ExitCode, Ended.Signal, Game.c_str());
      std::abort();
    }
    tRun R;
    R.FirstFrame = std::chrono::duration<double>(SeenFirst - Start).count();
    R.FPS = (EndFrames() - 2) / std::chrono::duration<double>(SeenLast - SeenFirst).count();
    R.PeakMiB = static_cast<double>(Program.Usage().ru_maxrss) / 1024.0;
    return R;
  }

private:
  // The profiler's count of presented frames in the run just ended.
  double EndFrames() {
    std::istringstream Log(ReadText(Game / "profiler.log"));
    std::string Name;
    double Calls = 0;
    for (std::string Line; std::getline(Log, Line);) {
      std::istringstream Fields(Line);
      if (Fields >> Name >> Calls && Name == "TOGLRENDERDEVICE.ENDFRAME") return Calls;
    }
    std::abort();
  }

  fs::path Game;
};

// The seconds the checksums of every cache file in Folder take, the files
// read into memory first: what a warm start adds by checking its caches'
// records, beside the first frame it delays.
double CacheChecksumSeconds(const fs::path& Folder) {
  std::vector<std::string> Files;
  for (const fs::directory_entry& Entry : fs::recursive_directory_iterator(Folder))
    if (Entry.is_regular_file()) Files.push_back(ReadText(Entry.path()));
  const tClock::time_point Start = tClock::now();
  uint64_t All = 0;
  for (const std::string& File : Files) {
    tCacheChecksum Sum;
    Sum.Add(File.data(), File.size());
    All ^= Sum.Value();
  }
  benchmark::DoNotOptimize(All);
  return std::chrono::duration<double>(tClock::now() - Start).count();
}

void ShippedLevelBesideTheEmptyDesktop(benchmark::State& State) {
  const int CPUs = static_cast<int>(State.range(0));
  for (auto _ : State) {
    const std::string Settings = SettingsOf(ShippedConsole());
    tGameFolder Level(Settings + "Exec StdConfig\\level.cfg\r\n"), Empty(Settings);
    for (auto [Name, Folder] : {std::pair{"level", &Level}, std::pair{"empty", &Empty}}) {
      Folder->MakeCold();
      const tRun Cold = Folder->Run(CPUs);
      const tRun Warm = Folder->Run(CPUs);
      const std::string Side = Name;
      State.counters[Side + "_fps"] = Warm.FPS;
      State.counters[Side + "_peak_MiB"] = std::max(Cold.PeakMiB, Warm.PeakMiB);
      State.counters[Side + "_first_frame_cold_s"] = Cold.FirstFrame;
      State.counters[Side + "_first_frame_warm_s"] = Warm.FirstFrame;
      State.counters[Side + "_cache_checksums_share"] = CacheChecksumSeconds(Folder->CacheFolder()) / Warm.FirstFrame;
    }
    for (const char* Figure : {"fps", "peak_MiB", "first_frame_cold_s", "first_frame_warm_s"})
      State.counters[std::string(Figure) + "_ratio"] =
          State.counters["level_" + std::string(Figure)] / State.counters["empty_" + std::string(Figure)];
  }
}
BENCHMARK(ShippedLevelBesideTheEmptyDesktop)->Arg(0)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond);

// The shipped main menu with the statistics overlay beside the same menu
// with "Set ShowStats False" after the shipped console.cfg, each run once
// (warm: the other's run has filled the page cache).
void ShippedMenuWithTheOverlayBesideWithout(benchmark::State& State) {
  for (auto _ : State) {
    tGameFolder Overlay(ShippedConsole()), Bare(ShippedConsole() + "Set ShowStats False\r\n");
    State.counters["overlay_fps"] = Overlay.Run(0).FPS;
    State.counters["bare_fps"] = Bare.Run(0).FPS;
    State.counters["ratio"] = State.counters["overlay_fps"] / State.counters["bare_fps"];
  }
}
BENCHMARK(ShippedMenuWithTheOverlayBesideWithout)->Iterations(1)->Unit(benchmark::kSecond);

// Count times the console line Line.
std::string Times(int Count, const std::string& Line) {
  std::string Lines;
  for (int N = 0; N < Count; ++N) Lines += Line + "\r\n";
  return Lines;
}

// The shipped level on all CPUs, warm, crowded beside itself alone: 500
// boulders out of view, 500 aircraft, and the level's aircraft firing its
// rail gun as a player does. Each figure is the crowd's frames per second,
// its ratio to the level's, and the peak memory it adds.
// Latest figures, under Xvfb on Mesa llvmpipe, 6 shared CPUs (load 16-19),
// medians of 3 runs: the level alone 35 fps; 500 boulders out of view 40 fps
// (ratio 1.13), no memory added (within 2 MiB); 500 aircraft ratio 0.42,
// 30 MiB added.
void CrowdedLevelBesideTheLevel(benchmark::State& State) {
  const std::string Settings = SettingsOf(ShippedConsole()), Level = "Exec StdConfig\\level.cfg\r\n";
  // The level's aircraft starts at (40, 100, 50) heading north, its camera
  // behind it. The boulders are modelled at the origin, south-west of it and
  // out of view. The aircraft are put where the level's one starts. With the
  // rail gun the measuring demo holds the fire button from its start, so the
  // flying aircraft fires at the gun's rate, its shots ahead of it in view;
  // each shot's orbit of the camera pauses the game for 3 s, and the next
  // shot follows when it ends.
  const struct {
    const char* Name;
    std::string Console;
    std::string Demo;
    int Seconds;
  } Crowds[] = {{"level", Settings + Level, "", 5},
                {"boxes", Settings + Level + Times(500, "SpawnClass tBoxActor \"0 0 0\""), "", 5},
                {"aircraft", Settings + Level + Times(500, "SpawnClass tBiplane \"40 100 50\""), "", 5},
                {"rail_fire", Settings + "Set PrimaryWeapon tRailGun\r\n" + Level, "SendKey VK_LBUTTON True\r\n", 8}};
  for (auto _ : State) {
    for (const auto& C : Crowds) {
      tGameFolder Folder(C.Console, C.Seconds, C.Demo);
      Folder.Run(0);  // writes the caches
      const tRun Warm = Folder.Run(0);
      const std::string Side = C.Name;
      State.counters[Side + "_fps"] = Warm.FPS;
      State.counters[Side + "_peak_MiB"] = Warm.PeakMiB;
    }
    for (const auto& C : Crowds) {
      const std::string Side = C.Name;
      State.counters[Side + "_fps_ratio"] = State.counters[Side + "_fps"] / State.counters["level_fps"];
      State.counters[Side + "_added_MiB"] = State.counters[Side + "_peak_MiB"] - State.counters["level_peak_MiB"];
    }
  }
}
BENCHMARK(CrowdedLevelBesideTheLevel)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
