// Reading an INI file of one section with 10,000 keys and looking every key
// up, through the engine's reader and through GLib's key-file reader on the
// same file in the same run. The engine's time per GLib's is reported for
// each as the counters "read_ratio" and "lookup_ratio" (below 1: the engine is
// faster). Both sides make the key's text the same way and copy the value
// (GLib's copy is freed, the engine's std::string goes out of scope).
// Latest figures (5 runs of 5 repetitions, medians of each run, pinned to one
// of 8 shared CPUs, load 10-12.6): lookups 0.94-1.04, reading 0.79-1.11.
// What is left of a lookup beside GLib's: the two readings of the time-stamp
// counter a profiled call makes (13-18 ns each on this machine), a probe of
// the key table that mostly misses the cache, and the copy of the 17-18
// character value (a heap block, as GLib's).
#include <benchmark/benchmark.h>
#include <glib.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "BenchEnvironment.h"
#include "C_Logger.h"
#include "F_INIFile.h"
#include "F_VirtualFileSystem.h"
#include "Globals.h"
#include "WinOSSystem.h"

namespace {

constexpr int Keys = 10000;

std::string KeyName(int N) { return "Key" + std::to_string(N); }

// A data folder holding StdConfig/engine.ini; its system path.
std::string MakeINIFile() {
  StartSilentLogger();
  std::string Text = "[Big]\r\n";
  for (int N = 0; N < Keys; ++N) Text += KeyName(N) + "=value of key " + std::to_string(N) + "\r\n";
  return MakeBenchDataFolder({{"StdConfig/engine.ini", Text}}) + "/StdConfig/engine.ini";
}

// Each side's time to read the file, and then to look every key up.
struct tTimes {
  double Read = 0;
  double Lookup = 0;
};

using tClock = std::chrono::steady_clock;
double Seconds(tClock::time_point Start) { return std::chrono::duration<double>(tClock::now() - Start).count(); }

tTimes EngineRead() {
  tTimes Times;
  auto Start = tClock::now();
  auto* INI = new tQINIFile;
  INI->Init("StdConfig\\engine.ini");
  Times.Read = Seconds(Start);
  Start = tClock::now();
  size_t Found = 0;
  for (int N = 0; N < Keys; ++N) Found += INI->GetValue("Big", KeyName(N)).size();
  benchmark::DoNotOptimize(Found);
  Times.Lookup = Seconds(Start);
  DonePlain(INI);
  return Times;
}

tTimes GLibRead(const std::string& Path) {
  tTimes Times;
  auto Start = tClock::now();
  GKeyFile* File = g_key_file_new();
  if (!g_key_file_load_from_file(File, Path.c_str(), G_KEY_FILE_NONE, nullptr)) abort();
  Times.Read = Seconds(Start);
  Start = tClock::now();
  size_t Found = 0;
  for (int N = 0; N < Keys; ++N) {
    gchar* Value = g_key_file_get_value(File, "Big", KeyName(N).c_str(), nullptr);
    Found += Value ? std::char_traits<char>::length(Value) : 0;
    g_free(Value);
  }
  benchmark::DoNotOptimize(Found);
  Times.Lookup = Seconds(Start);
  g_key_file_free(File);
  return Times;
}

// The counters "read_ratio" and "lookup_ratio" are the engine's time over GLib's.
void INIRead10000Keys(benchmark::State& State) {
  static const std::string Path = MakeINIFile();
  tTimes Engine, GLib;
  for (auto _ : State) {
    const tTimes E = EngineRead(), G = GLibRead(Path);
    Engine.Read += E.Read;
    Engine.Lookup += E.Lookup;
    GLib.Read += G.Read;
    GLib.Lookup += G.Lookup;
  }
  const double Runs = static_cast<double>(State.iterations());
  State.counters["engine_read_ms"] = Engine.Read / Runs * 1000;
  State.counters["engine_lookup_ms"] = Engine.Lookup / Runs * 1000;
  State.counters["glib_read_ms"] = GLib.Read / Runs * 1000;
  State.counters["glib_lookup_ms"] = GLib.Lookup / Runs * 1000;
  State.counters["read_ratio"] = Engine.Read / GLib.Read;
  State.counters["lookup_ratio"] = Engine.Lookup / GLib.Lookup;
}
BENCHMARK(INIRead10000Keys)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
