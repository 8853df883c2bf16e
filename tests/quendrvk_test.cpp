// The engine program run as a user runs it: in a game folder, from the
// outside, checking its exit code, its standard output and its log.
#include <gtest/gtest.h>

#include "ChildProcess.h"

namespace {

TEST(EngineProgram, StartsAndEndsInOrder) {
  tTempDir Game;
  const auto R = RunProgram(QUENDRVK_BINARY, {}, Game.Path());
  EXPECT_EQ(R.ExitCode, 0) << R.Out << R.Err;
  EXPECT_EQ(R.Out, "Objects left: 0\n");
  const auto L = SplitLines(ReadFile(Game / "engine.log"));
  ASSERT_GE(L.size(), 2u);
  EXPECT_NE(L.front().find("\"Logger: Initializing...\""), std::string::npos);
  EXPECT_NE(L.back().find("\"Logger: Shuting down...\""), std::string::npos);
}

}  // namespace
