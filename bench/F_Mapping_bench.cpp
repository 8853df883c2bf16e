// Mounting a folder of 10,000, 50,000 or 100,000 empty files (the most a
// mapping takes), or of 99,000 empty folders, at the root of the file
// system's tree, beside a plain walk of the same folder with readdir that
// stats each entry and reads each folder, as the mapping's walk does, in the
// same run. The counter "ratio" is the mapping's time over the walk's: it
// stays level as the folder grows when adding an entry costs no walk of its
// siblings, and near 1 for folders when a folder costs no more than its
// opening and reading. "learn_us" is the time to learn one new file in the
// folder the mount filled (as a new screenshot or cache file is learnt).
// Each repetition maps the data folder anew first, outside the time.
// Latest figures (3 iterations a size, 16 CPUs shared with other builds):
// 10k: mapping 33 ms, readdir 30 ms, ratio 1.09; 50k: 121 ms, 110 ms, 1.10;
// 100k: 270 ms, 225 ms, 1.20; 99k folders: 1,050 ms, 974 ms, 1.08 (1.4-1.6 s
// of CPU with the "...mapping: " line of each folder written to a log file;
// 2.4-2.6 s when each folder was searched through the OS layer);
// learn_us 16-20 (the file's stat and node).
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

enum class tEntries { Files, Folders };

// A folder of Count empty files or folders beside the data folder, in the game folder; its system path.
std::string MakeBigFolder(int Count, tEntries Entries) {
  const std::string Big = DataFolder() + "/../Big" + std::to_string(Count);
  mkdir(Big.c_str(), 0755);
  for (int N = 0; N < Count; ++N) {
    const std::string Entry = Big + "/entry" + std::to_string(N);
    if (Entries == tEntries::Folders) {
      if (mkdir(Entry.c_str(), 0755) != 0) abort();
      continue;
    }
    const int File = open(Entry.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (File < 0) abort();
    close(File);
  }
  return Big;
}

// The entries under Folder, each stat'ed, each folder read in its turn: what any walk of it must read.
size_t ReadFolder(const std::string& Folder) {
  DIR* Dir = opendir(Folder.c_str());
  if (!Dir) abort();
  size_t Entries = 0;
  struct stat St;
  while (dirent* Entry = readdir(Dir)) {
    const std::string Name = Entry->d_name;
    if (Name == "." || Name == ".." || stat((Folder + "/" + Name).c_str(), &St) != 0) continue;
    Entries += S_ISDIR(St.st_mode) ? 1 + ReadFolder(Folder + "/" + Name) : 1;
  }
  closedir(Dir);
  return Entries;
}

void MapSiblings(benchmark::State& State, tEntries Entries) {
  const int Count = static_cast<int>(State.range(0));
  const std::string& Data = DataFolder();
  const std::string Big = MakeBigFolder(Count, Entries);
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
BENCHMARK_CAPTURE(MapSiblings, Files, tEntries::Files)
    ->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(MapSiblings, Folders, tEntries::Folders)->Arg(99000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A folder of Count empty files under the data folder, mapped with it; its name there.
std::string MapFolderOfFiles(int Count) {
  const std::string Name = "Files" + std::to_string(Count);
  const std::string Folder = DataFolder() + "/" + Name;
  mkdir(Folder.c_str(), 0755);
  for (int N = 0; N < Count; ++N) close(open((Folder + "/file" + std::to_string(N) + ".dat").c_str(),
                                             O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
  FileSystem->SetRootDir(DataFolder() + "\\");
  return Name;
}

// The plain calls of a rewrite: a new file beside the old, written, renamed over it.
void WritePlainly(const std::string& Path, const std::string& Content) {
  const std::string Temporary = Path + ".tmp";
  const int File = open(Temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (File < 0 || write(File, Content.data(), Content.size()) != static_cast<ssize_t>(Content.size())) abort();
  close(File);
  if (rename(Temporary.c_str(), Path.c_str()) != 0) abort();
}

// A new 64 KiB cache file written through the file system into a folder of 0
// or 90,000 files, beside the same file written by plain calls into the same
// folder. "ratio" is the engine's write over the plain one: it stays level as
// the folder grows when a write checks its one path and none of its siblings.
// Latest figures (16 CPUs shared with other builds): 0 files: engine 92-105 us,
// plain 70-81 us, ratio 1.3; 90k files: 92 us, 72-75 us, 1.2-1.3 (before the
// tree answered for a new file's folder: 1.1 ms and 537 ms, a walk a check).
void WriteBesideSiblings(benchmark::State& State) {
  const int Count = static_cast<int>(State.range(0));
  const std::string Folder = MapFolderOfFiles(Count);
  const std::string Content(64 * 1024, 'x');
  double Engine = 0, Plain = 0;
  int Written = 0;
  for (auto _ : State) {
    const std::string Name = "new" + std::to_string(Written++) + ".cached";
    auto Start = tClock::now();
    tStream* Writer = FileSystem->CreateFileWriter(Folder + "\\" + Name, {WF_HALTONERRORS, WF_OVERWRITE, WF_CACHE});
    Writer->BlockWrite(Content.data(), static_cast<int32_t>(Content.size()));
    DonePlain(Writer);
    Engine += Seconds(Start);
    Start = tClock::now();
    WritePlainly(DataFolder() + "/" + Folder + "/plain" + Name, Content);
    Plain += Seconds(Start);
  }
  std::filesystem::remove_all(DataFolder() + "/" + Folder);
  const double Runs = static_cast<double>(State.iterations());
  State.counters["engine_us"] = Engine / Runs * 1e6;
  State.counters["plain_us"] = Plain / Runs * 1e6;
  State.counters["ratio"] = Engine / Plain;
}
BENCHMARK(WriteBesideSiblings)->Arg(0)->Arg(90000)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
