// The profile-string layer on the engine's INI file.
#include "Q_INIinterface.h"

#include <gtest/gtest.h>

#include "ChildProcess.h"

namespace {

// One row of the write test: the file's bytes before and after the same call, which sets Audio in
// Core to tNullAudioSubSystem. Only the starting file differs between rows.
struct tWriteCase {
  // Becomes the last part of the test's name, so it must be unique in the suite and hold only
  // letters, digits or underscores, as GoogleTest requires.
  const char* Name;
  std::string Before;
  std::string After;
};

// GoogleTest finds this overload through the argument's type and shows the row's name in a failure
// instead of a dump of its bytes.
void PrintTo(const tWriteCase& Case, std::ostream* Out) { *Out << Case.Name; }

class ProfileWrite : public ::testing::TestWithParam<tWriteCase> {};

TEST_P(ProfileWrite, ChangesOnlyTheAudioLine) {
  tTempDir Dir;
  const std::string File = Dir / "engine.ini";
  WriteFile(File, GetParam().Before);
  WriteProfileString(File, "Core", "Audio", "tNullAudioSubSystem");
  // Compares the whole file, so a lost comment, blank line or line ending elsewhere fails as
  // surely as a wrong value.
  EXPECT_EQ(ReadFile(File), GetParam().After);
}

// A rewritten line loses its indent and the blanks around "=", but keeps the key's spelling. A new
// key goes before the blank line that closes its section, and an unfinished last line such as
// "Timer=t" is ended before a new section follows. With two [Core] sections the key is added to
// the first, although the second already has one, because ReadProfileString looks only in the
// first.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileWrite,
    ::testing::Values(
        tWriteCase{"ReplacesTheValueAndKeepsTheRest",
                   "; comment\r\n[Core]\r\nConsole=tEngineConsole\r\nAudio=tAudioSystem\r\n\r\n[Engine]\r\nRunsCount=3\r\n",
                   "; comment\r\n[Core]\r\nConsole=tEngineConsole\r\nAudio=tNullAudioSubSystem\r\n\r\n[Engine]\r\n"
                   "RunsCount=3\r\n"},
        tWriteCase{"MatchesNamesWithoutCaseAndKeepsTheirSpelling", "[core]\r\n  audio = tAudioSystem  \r\n",
                   "[core]\r\naudio=tNullAudioSubSystem\r\n"},
        tWriteCase{"AddsAMissingKeyAfterTheSectionsLastLine", "[Core]\r\nConsole=c\r\n\r\n[Engine]\r\nTimer=t\r\n",
                   "[Core]\r\nConsole=c\r\nAudio=tNullAudioSubSystem\r\n\r\n[Engine]\r\nTimer=t\r\n"},
        tWriteCase{"AddsAMissingSectionAtTheEnd", "[Engine]\r\nTimer=t",
                   "[Engine]\r\nTimer=t\r\n[Core]\r\nAudio=tNullAudioSubSystem\r\n"},
        tWriteCase{"WritesCarriageReturnsIntoAnLfFile", "[Core]\nAudio=tAudioSystem\n",
                   "[Core]\r\nAudio=tNullAudioSubSystem\r\n"},
        tWriteCase{"UsesTheFirstOfTwoSectionsOfTheName", "[Core]\r\nConsole=c\r\n[Core]\r\nAudio=tAudioSystem\r\n",
                   "[Core]\r\nConsole=c\r\nAudio=tNullAudioSubSystem\r\n[Core]\r\nAudio=tAudioSystem\r\n"},
        tWriteCase{"TakesNoCommentForAKey", "[Core]\r\n;Audio=tAudioSystem\r\n",
                   "[Core]\r\n;Audio=tAudioSystem\r\nAudio=tNullAudioSubSystem\r\n"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(ProfileWriteFile, CreatesAMissingFile) {
  tTempDir Dir;
  const std::string File = Dir / "engine.ini";
  WriteProfileString(File, "Core", "Audio", "tAudioSystem");
  EXPECT_EQ(ReadFile(File), "[Core]\r\nAudio=tAudioSystem\r\n");
}

// The INI file the game ships keeps every line but the one written, and every
// line stays one the engine's own reader accepts (empty, ";" comment,
// "[section]", or a key with a name before "=").
TEST(ProfileWriteFile, KeepsTheShippedFileReadableByTheEngine) {
  tTempDir Dir;
  const std::string File = Dir / "engine.ini";
  const std::string Shipped = ReadFile(QUENDARVIK_SOURCE_DIR "/data/StdConfig/Defaults/engine.ini");
  // Guards the replace below: without this text find would give npos, and replace would throw
  // instead of failing with a clear message.
  ASSERT_NE(Shipped.find("\r\nAudio=tAudioSystem\r\n"), std::string::npos);
  WriteFile(File, Shipped);
  WriteProfileString(File, "Core", "Audio", "tNullAudioSubSystem");

  std::string Expected = Shipped;
  // 18 is the length of "Audio=tAudioSystem": 5 for the key, 1 for "=" and 12 for the value.
  Expected.replace(Expected.find("Audio=tAudioSystem"), 18, "Audio=tNullAudioSubSystem");
  EXPECT_EQ(ReadFile(File), Expected);
  for (const std::string& Line : SplitLines(ReadFile(File))) {
    // SplitLines leaves the carriage return on each line, so a line without one was ended by a
    // bare line feed.
    ASSERT_TRUE(!Line.empty() && Line.back() == '\r') << Line;
    const std::string Text = Line.substr(0, Line.size() - 1);
    // The empty test comes first because Text[0] and Text.back() need at least one character. An
    // "=" at position 0 is refused, as the key would have no name.
    const bool Accepted = Text.empty() || Text[0] == ';' || (Text[0] == '[' && Text.back() == ']') ||
                          (Text.find('=') != std::string::npos && Text.find('=') > 0);
    EXPECT_TRUE(Accepted) << Text;
  }
}

struct tReadCase {
  const char* Name;
  std::string Content;
  std::string Section;
  std::string Key;
  // Empty stands for a missing section, a missing key and a key without a value alike; the
  // reader's result does not tell them apart.
  std::string Expected;
};

void PrintTo(const tReadCase& Case, std::ostream* Out) { *Out << Case.Name; }

class ProfileRead : public ::testing::TestWithParam<tReadCase> {};

TEST_P(ProfileRead, GivesTheValue) {
  tTempDir Dir;
  const std::string File = Dir / "engine.ini";
  WriteFile(File, GetParam().Content);
  EXPECT_EQ(ReadProfileString(File, GetParam().Section, GetParam().Key), GetParam().Expected);
}

// Blanks are trimmed before one matching pair of quotes is removed, so blanks inside the quotes
// survive. Only the first "=" splits a line, which leaves "a=b" whole, and a value of 300
// characters comes back as its first 254.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileRead,
    ::testing::Values(
        tReadCase{"Exact", "[Core]\r\nAudio=tAudioSystem\r\n", "Core", "Audio", "tAudioSystem"},
        tReadCase{"WithoutRegardToCase", "[CORE]\r\nauDIO=x\r\n", "Core", "Audio", "x"},
        tReadCase{"BlanksRemoved", "  [ Core ]  \r\n\tAudio  =  a b  \r\n", "Core", "Audio", "a b"},
        tReadCase{"DoubleQuotesRemoved", "[Core]\r\nAudio=\" a \"\r\n", "Core", "Audio", " a "},
        tReadCase{"SingleQuotesRemoved", "[Core]\r\nAudio='a'\r\n", "Core", "Audio", "a"},
        tReadCase{"UnmatchedQuoteKept", "[Core]\r\nAudio=\"a'\r\n", "Core", "Audio", "\"a'"},
        tReadCase{"EqualsInsideTheValue", "[Core]\r\nAudio=a=b\r\n", "Core", "Audio", "a=b"},
        tReadCase{"KeyWithoutEqualsIsEmpty", "[Core]\r\nAudio\r\n", "Core", "Audio", ""},
        tReadCase{"MissingSection", "[Engine]\r\nAudio=a\r\n", "Core", "Audio", ""},
        tReadCase{"MissingKey", "[Core]\r\nConsole=c\r\n[Engine]\r\nAudio=a\r\n", "Core", "Audio", ""},
        tReadCase{"OnlyTheFirstSectionOfTheName", "[Core]\r\nX=1\r\n[Core]\r\nAudio=a\r\n", "Core", "Audio", ""},
        tReadCase{"FirstKeyOfTheName", "[Core]\r\nAudio=a\r\nAudio=b\r\n", "Core", "Audio", "a"},
        tReadCase{"CutTo254Characters", "[Core]\r\nAudio=" + std::string(300, 'v') + "\r\n", "Core", "Audio",
                  std::string(254, 'v')}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(ProfileReadFile, MissingFileGivesEmpty) {
  tTempDir Dir;
  EXPECT_EQ(ReadProfileString(Dir / "engine.ini", "Core", "Audio"), "");
}

}  // namespace
