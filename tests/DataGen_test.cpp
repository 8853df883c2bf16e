// The content generator as the build runs it: two runs into two empty data
// folders write the same files with the same bytes, so every build ships the
// same content.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "ChildProcess.h"

namespace {

// Every file under Root by its path below Root, with its bytes.
std::map<std::string, std::string> FilesUnder(const std::filesystem::path& Root) {
  std::map<std::string, std::string> Files;
  for (const auto& Entry : std::filesystem::recursive_directory_iterator(Root))
    if (Entry.is_regular_file())
      Files[std::filesystem::relative(Entry.path(), Root).string()] = ReadFile(Entry.path().string());
  return Files;
}

TEST(ContentGenerator, MakesTheSameBytesOnEveryRun) {
  tTempDir First, Second;
  for (tTempDir* Folder : {&First, &Second}) {
    const auto R = RunProgram(DATAGEN_BINARY, {Folder->Path() + "/data"}, Folder->Path());
    ASSERT_EQ(R.ExitCode, 0) << R.Out << R.Err;
  }
  const auto A = FilesUnder(First / "data"), B = FilesUnder(Second / "data");
  // The generated kinds of content all appear.
  for (const char* Name : {"terrain/island.raw", "tree/tree.bmp", "music/theme.mod", "sounds/interface/click.wav"})
    EXPECT_EQ(A.count(Name), 1u) << Name;
  ASSERT_EQ(A.size(), B.size());
  for (const auto& [Name, Bytes] : A) {
    ASSERT_EQ(B.count(Name), 1u) << Name;
    EXPECT_TRUE(B.at(Name) == Bytes) << Name << " differs between the two runs";
  }
}

}  // namespace
