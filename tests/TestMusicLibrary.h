// The music library in a test game folder, which is the working directory
// while this lives: the audio subsystem loads the library from
// "data/system/libqmusic.so" under the working directory, as the program does
// from its game folder.
#pragma once

#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "A_MusicLibrary.h"
#include "TestFileSystem.h"

class tTestMusicLibrary {
public:
  explicit tTestMusicLibrary(tTestFileSystem& Files) : Files(Files) {
    EXPECT_TRUE(getcwd(SavedDir, sizeof SavedDir));
    EXPECT_EQ(chdir(Files.Game.Path().c_str()), 0);
    Install(MUSIC_LIBRARY);
  }
  ~tTestMusicLibrary() { EXPECT_EQ(chdir(SavedDir), 0); }
  tTestMusicLibrary(const tTestMusicLibrary&) = delete;
  tTestMusicLibrary& operator=(const tTestMusicLibrary&) = delete;

  // Puts the library at Path (none for "") where the audio subsystem loads it.
  void Install(const std::string& Path) {
    const std::string Installed = Files.Game.Path() + "/" + MusicLibraryPath;
    Files.MakeDir("system");
    unlink(Installed.c_str());
    if (!Path.empty()) {
      EXPECT_EQ(symlink(Path.c_str(), Installed.c_str()), 0);
    }
  }

private:
  tTestFileSystem& Files;
  char SavedDir[4096] = "";
};
