// The data folder a player gets, copied into a test's own game folder: the
// committed text content of the source tree, then what the build wrote into
// the game folder's data/ (generated content, the music library and the
// packages). The engine's own output (caches, screenshots) and its binaries
// stay behind, and the settings a player may have changed (StdConfig's
// engine.ini and engine.cfg) are the committed defaults.
#pragma once

#include <filesystem>

// Puts the committed default engine.ini and engine.cfg into the data folder Data's StdConfig, over any copy there.
inline void UseDefaultSettings(const std::filesystem::path& Data) {
  namespace fs = std::filesystem;
  fs::create_directories(Data / "StdConfig");
  for (const char* Name : {"engine.ini", "engine.cfg"})
    fs::copy_file(fs::path(QUENDARVIK_SOURCE_DIR "/data/StdConfig/Defaults") / Name, Data / "StdConfig" / Name,
                  fs::copy_options::overwrite_existing);
}

inline void CopyShippedData(const std::filesystem::path& Data) {
  namespace fs = std::filesystem;
  const auto Copy = [&](const fs::path& From) {
    for (const fs::directory_entry& Entry : fs::directory_iterator(From)) {
      const std::string Name = Entry.path().filename().string();
      if (Name == "Cache" || Name == "ScreenShots" || Name == "system") continue;
      fs::copy(Entry.path(), Data / Name, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
  };
  fs::create_directories(Data / "system");
  Copy(QUENDARVIK_SOURCE_DIR "/data");
  Copy(QUENDARVIK_GAME_DIR "/data");
  fs::copy(QUENDARVIK_GAME_DIR "/data/system/libqmusic.so", Data / "system/libqmusic.so");
  UseDefaultSettings(Data);
}
