// Mounting a folder of 10,000, 50,000 or 100,000 empty files (the most a
// mapping takes) at the root of the file system's tree, beside
// a plain readdir of the same folder that stats each entry, as the mapping's
// walk does, in the same run. The counter "ratio" is the mapping's time over
// the readdir's: it stays level as the folder grows when adding an entry
// costs no walk of its siblings. "learn_us" is the time to learn one new
// file in the folder the mount filled (as a new screenshot or cache file is
// learnt).
// Each repetition maps the data folder anew first, outside the time.
// Latest figures (3 iterations a size, 8 CPUs shared with other builds):
// 10k: mapping 63 ms, readdir 41 ms, ratio 1.53; 50k: 398 ms, 231 ms, 1.73;
// 100k: 529 ms, 423 ms, 1.25; learn_us 50-186 (the file's stat and node).
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchEnvironment.h"
#include "F_VirtualFileSystem.h"
#include "Globals.h"

namespace {

using tClock = std::chrono::steady_clock;
double Seconds(tClock::time_point Start) { return std::chrono::duration<double>(tClock::now() - Start).count(); }

// The bench's data folder, made once; its system path.
const std::string& DataFolder() {
  static const std::string Data = (StartSilentLogger(), MakeBenchDataFolder({{"StdConfig/engine.ini", ""}}));
  return Data;
}

// A folder of Count empty files beside the data folder, in the game folder; its system path.
std::string MakeBigFolder(int Count) {
  const std::string Big = DataFolder() + "/../Big" + std::to_string(Count);
  mkdir(Big.c_str(), 0755);
  for (int N = 0; N < Count; ++N) {
    const int File = open((Big + "/file" + std::to_string(N) + ".dat").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (File < 0) abort();
    close(File);
  }
  return Big;
}

// The entries of Folder, each stat'ed: what any walk of it must read.
size_t ReadFolder(const std::string& Folder) {
  DIR* Dir = opendir(Folder.c_str());
  if (!Dir) abort();
  size_t Entries = 0;
  struct stat St;
  while (dirent* Entry = readdir(Dir)) Entries += stat((Folder + "/" + Entry->d_name).c_str(), &St) == 0;
  closedir(Dir);
  return Entries;
}

void MapSiblings(benchmark::State& State) {
  const int Count = static_cast<int>(State.range(0));
  const std::string& Data = DataFolder();
  const std::string Big = MakeBigFolder(Count);
  double Mapping = 0, Reading = 0, Learning = 0;
  int Learnt = 0;
  for (auto _ : State) {
    FileSystem->SetRootDir(Data + "\\");
    auto Start = tClock::now();
    FileSystem->Mount(Big, "\\");
    Mapping += Seconds(Start);
    Start = tClock::now();
    benchmark::DoNotOptimize(ReadFolder(Big));
    Reading += Seconds(Start);
    const std::string Name = "new" + std::to_string(Learnt++) + ".dat";
    close(open((Data + "/" + Name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    Start = tClock::now();
    FileSystem->LearnEntry(Name);
    Learning += Seconds(Start);
    unlink((Data + "/" + Name).c_str());
  }
  std::filesystem::remove_all(Big);
  const double Runs = static_cast<double>(State.iterations());
  State.counters["mapping_ms"] = Mapping / Runs * 1000;
  State.counters["readdir_ms"] = Reading / Runs * 1000;
  State.counters["ratio"] = Mapping / Reading;
  State.counters["learn_us"] = Learning / Runs * 1e6;
}
BENCHMARK(MapSiblings)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
