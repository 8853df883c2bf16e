// The player's settings (StdConfig's engine.ini and engine.cfg) are not
// tracked: the build copies the committed defaults into place where one is
// missing and leaves a player's copy as it is, and a fresh game's first run
// starts from the run counter's 0.
#include <gtest/gtest.h>

#include <string>

#include "ChildProcess.h"

TEST(DefaultSettings, TheBuildCopiesOnlyTheMissingOnes) {
  tTempDir Game;
  WriteFile(Game / "StdConfig/engine.cfg", "Set ScreenWidth 800\r\n");  // the player's own
  const auto R = RunProgram("/usr/bin/env",
                            {"cmake", "-D", "From=" QUENDARVIK_SOURCE_DIR "/data/StdConfig/Defaults", "-D",
                             "To=" + Game / "StdConfig", "-P", QUENDARVIK_SOURCE_DIR "/scripts/CopyDefaults.cmake"},
                            Game.Path());
  ASSERT_EQ(R.ExitCode, 0) << R.Out << R.Err;
  EXPECT_EQ(ReadFile(Game / "StdConfig/engine.cfg"), "Set ScreenWidth 800\r\n");
  EXPECT_EQ(ReadFile(Game / "StdConfig/engine.ini"),
            ReadFile(QUENDARVIK_SOURCE_DIR "/data/StdConfig/Defaults/engine.ini"));
  EXPECT_NE(ReadFile(Game / "StdConfig/engine.ini").find("\r\n[Engine]\r\nRunsCount=0\r\n"), std::string::npos);
}
