// Names found without regard to case, and text lines with either line end.
#include "LauncherFiles.h"

#include <gtest/gtest.h>

#include "ChildProcess.h"

namespace {

TEST(FindFileNoCase, TakesTheSpellingOnDisk) {
  tTempDir Dir;
  WriteFile(Dir / "data/StdConfig/engine.ini", "");
  WriteFile(Dir / "data/System/QuendRVK", "");
  const std::string Base = Dir.Path() + "/";
  const struct {
    std::string Asked;
    std::string Found;
  } Cases[] = {
      {"data/StdConfig/engine.ini", "data/StdConfig/engine.ini"},
      {"data/stdconfig/engine.ini", "data/StdConfig/engine.ini"},
      {"DATA/system/quendrvk", "data/System/QuendRVK"},
      // A file yet to be created keeps its name; so does all below a missing folder.
      {"data/stdconfig/engine.cfg", "data/StdConfig/engine.cfg"},
      {"data/missing/Engine.CFG", "data/missing/Engine.CFG"},
  };
  for (const auto& Case : Cases) EXPECT_EQ(FindFileNoCase(Base + Case.Asked), Base + Case.Found) << Case.Asked;
}

TEST(FindFileNoCase, PicksOneOfTwoSpellingsAlways) {
  tTempDir Dir;
  WriteFile(Dir / "data/stdConfig/a", "");
  WriteFile(Dir / "data/StdConfig/a", "");
  EXPECT_EQ(FindFileNoCase(Dir / "data/STDCONFIG/a"), Dir / "data/StdConfig/a");
}

TEST(TextLines, SplitAtEveryKindOfLineEnd) {
  tTempDir Dir;
  const std::string File = Dir / "text";
  WriteFile(File, "a\r\nb\nc\rd\r\n\r\ne");
  EXPECT_EQ(ReadTextLines(File), (std::vector<std::string>{"a", "b", "c", "d", "", "e"}));
  ASSERT_TRUE(WriteTextLines(File, {"x", "", "y"}));
  EXPECT_EQ(ReadFile(File), "x\r\n\r\ny\r\n");
}

TEST(TextLines, MissingFileHasNoLines) {
  tTempDir Dir;
  EXPECT_FALSE(ReadTextLines(Dir / "missing").has_value());
}

}  // namespace
