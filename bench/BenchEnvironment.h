// What the benchmarks share: a silent logger for the engine's call trail, and
// a temporary game folder whose data folder is the root of the global
// FileSystem, so that the engine reads its files as it reads them in a run.
// The folder is removed when the program ends.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "C_Logger.h"
#include "F_VirtualFileSystem.h"
#include "Globals.h"
#include "WinOSSystem.h"

// Makes the global Logger a logger that writes nothing, once.
inline void StartSilentLogger() {
  if (Logger) return;
  auto* Log = new tCoreLogger;
  Log->Init("", LOG_DISABLED);
  Logger = Log;
}

// Writes Files ("/"-separated paths under the data folder and their texts)
// into a fresh data folder, makes it the root of a new global FileSystem and
// returns its system path.
inline std::string MakeBenchDataFolder(const std::vector<std::pair<std::string, std::string>>& Files) {
  static std::string GameFolder;
  if (!OSSystem) OSSystem = new tWinOSSystem;
  char Game[] = "/tmp/quendarvik-bench-XXXXXX";
  if (!mkdtemp(Game)) abort();
  GameFolder = Game;
  std::atexit([] { std::filesystem::remove_all(GameFolder); });
  const std::string Data = GameFolder + "/data";
  for (const auto& [Path, Text] : Files) {
    const std::string File = Data + "/" + Path;
    std::filesystem::create_directories(std::filesystem::path(File).parent_path());
    FILE* F = fopen(File.c_str(), "wb");
    if (!F || fwrite(Text.data(), 1, Text.size(), F) != Text.size()) abort();
    fclose(F);
  }
  FileSystem = NewObject<tVirtualFileSystem>();
  FileSystem->SetRootDir(Data + "\\");
  return Data;
}
