// Reading an INI file of one section with 10,000 keys and looking every key
// up, through the engine's reader and through GLib's key-file reader on the
// same file in the same run. The engine's time per GLib's is reported as the
// counter "ratio" (below 1: the engine is faster).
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

double EngineRead() {
  const auto Start = std::chrono::steady_clock::now();
  auto* INI = new tQINIFile;
  INI->Init("StdConfig\\engine.ini");
  size_t Found = 0;
  for (int N = 0; N < Keys; ++N) Found += INI->GetValue("Big", KeyName(N)).size();
  benchmark::DoNotOptimize(Found);
  DonePlain(INI);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

double GLibRead(const std::string& Path) {
  const auto Start = std::chrono::steady_clock::now();
  GKeyFile* File = g_key_file_new();
  if (!g_key_file_load_from_file(File, Path.c_str(), G_KEY_FILE_NONE, nullptr)) abort();
  size_t Found = 0;
  for (int N = 0; N < Keys; ++N) {
    gchar* Value = g_key_file_get_value(File, "Big", KeyName(N).c_str(), nullptr);
    Found += Value ? std::char_traits<char>::length(Value) : 0;
    g_free(Value);
  }
  benchmark::DoNotOptimize(Found);
  g_key_file_free(File);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

void INIRead10000Keys(benchmark::State& State) {
  static const std::string Path = MakeINIFile();
  double Engine = 0, GLib = 0;
  for (auto _ : State) {
    Engine += EngineRead();
    GLib += GLibRead(Path);
  }
  const double Runs = static_cast<double>(State.iterations());
  State.counters["engine_ms"] = Engine / Runs * 1000;
  State.counters["glib_ms"] = GLib / Runs * 1000;
  State.counters["ratio"] = Engine / GLib;
}
BENCHMARK(INIRead10000Keys)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
