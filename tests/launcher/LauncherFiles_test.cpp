// Names found without regard to case, and text lines with either line end.
#include "LauncherFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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
  ASSERT_EQ(WriteTextLines(File, {"x", "", "y"}), "");
  EXPECT_EQ(ReadFile(File), "x\r\n\r\ny\r\n");
}

// A file the launcher creates gets the permissions the umask leaves, as the
// files of any other program do (one it replaces keeps its own).
TEST(TextLines, ANewFileHasThePermissionsTheUmaskLeaves) {
  tTempDir Dir;
  for (const mode_t Mask : {022, 077, 002}) {
    const std::string File = Dir / ("text" + std::to_string(Mask));
    const mode_t Before = umask(Mask);
    const std::string Problem = WriteTextLines(File, {"x"});
    umask(Before);
    ASSERT_EQ(Problem, "");
    struct stat St = {};
    ASSERT_EQ(stat(File.c_str(), &St), 0);
    EXPECT_EQ(St.st_mode & 07777, 0666u & ~Mask) << std::oct << Mask;
  }
}

// A missing file, a folder and a FIFO have no lines; the FIFO is not
// waited on for a writer.
TEST(TextLines, OnlyARegularFileHasLines) {
  tTempDir Dir;
  ASSERT_EQ(mkfifo((Dir / "fifo").c_str(), 0644), 0);
  ASSERT_EQ(mkdir((Dir / "folder").c_str(), 0755), 0);
  for (const char* Name : {"missing", "fifo", "folder"}) EXPECT_FALSE(ReadTextLines(Dir / Name).has_value()) << Name;
}

}  // namespace
