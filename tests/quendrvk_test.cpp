// The engine program run as a user runs it: in a game folder, from the
// outside, checking its exit code, its standard output and its log.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "ChildProcess.h"

namespace {

TEST(EngineProgram, StartsAndEndsInOrder) {
  tTempDir Game;
  mkdir((Game / "data").c_str(), 0755);
  mkdir((Game / "data/StdConfig").c_str(), 0755);
  WriteFile(Game / "data/StdConfig/engine.ini", "; hand-written\r\n[Core]\r\nMathServer = tGenericMathServer\r\n");
  const auto R = RunProgram(QUENDRVK_BINARY, {}, Game.Path());
  EXPECT_EQ(R.ExitCode, 0) << R.Out << R.Err;
  // The object graph echoes the file system, the one tracked object after the linker.
  EXPECT_EQ(R.Out,
            "adding: TVIRTUALFILESYSTEM\n"
            "removing: TVIRTUALFILESYSTEM   (OBJ_Destructed)\n"
            "Objects left: 0\n");
  // engine.ini is read through the file system and saved back at shut-down.
  EXPECT_EQ(ReadFile(Game / "data/StdConfig/engine.ini"),
            "; Quendarvik 3D Engine configuration file\r\n; Copyright (c) the Quendarvik 3D Engine developers\r\n"
            "\r\n[Core]\r\nMathServer=tGenericMathServer\r\n");
  const auto L = SplitLines(ReadFile(Game / "engine.log"));
  ASSERT_GE(L.size(), 2u);
  EXPECT_NE(L.front().find("\"Logger: Initializing...\""), std::string::npos);
  EXPECT_NE(L.back().find("\"Logger: Shuting down...\""), std::string::npos);
}

}  // namespace
