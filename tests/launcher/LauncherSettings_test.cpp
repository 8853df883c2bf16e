// The start-up script as the launcher writes and reads it, and the check of
// the texts typed into the dialog.
#include "LauncherSettings.h"

#include <gtest/gtest.h>

#include "ChildProcess.h"

// Writes launcher settings to a script, reads them back and checks typed-in texts, comparing whole
// settings objects or exact messages. Scripts live in a fresh temporary folder for each test, so
// no test depends on another. Helpers build the expected settings from the defaults, and tables
// feed them to the parameterized tests. Writing and reading do not judge the values; CheckSettings
// does that separately against a display size. Googletest finds this printer through the
// argument's type when a comparison fails, which is why it stands outside the unnamed namespace.
void PrintTo(const tLauncherSettings& S, std::ostream* Out) {
  *Out << "{" << S.Resolution << " " << S.BitsPerPixel << " " << S.zBufferBits << " " << S.Frequency
       << " log " << S.LogToFile << " full " << S.Fullscreen << " stereo " << S.Stereo << " sound " << S.EnableSound
       << " purge " << S.PurgeCache << " \"" << S.Params << "\"}";
}

namespace {

// The exact text matters because the reader goes by line number and column. "Set " and a name are
// padded to 19 characters, so "Set ScreenWidth" (15) takes four blanks and its value starts in
// column 20. ConsoleFontName already fills 19, so its value starts one column later. Resolution is
// split at the "x" into two lines.
TEST(ConfigFile, WritesThirteenLinesWithValuesInColumn20) {
  tTempDir Dir;
  const std::string File = Dir / "engine.cfg";
  tLauncherSettings Settings;
  Settings.LogToFile = false;
  Settings.Stereo = true;
  ASSERT_EQ(CreateConfigFile(File, Settings), "");
  EXPECT_EQ(ReadFile(File),
            "; Quendarvik 3D Engine configuration file\r\n"
            "; Copyright (C) the Quendarvik 3D Engine developers.\r\n"
            "\r\n"
            "Set ConsoleFontName \"Lucida console\"\r\n"
            "Set LogToFile      False\r\n"
            "Set ScreenWidth    1024\r\n"
            "Set ScreenHeight   768\r\n"
            "Set BitsPerPixel   32\r\n"
            "Set zBufferBits    24\r\n"
            "Set Frequency      120\r\n"
            "Set Fullscreen     True\r\n"
            "Set Stereo         True\r\n"
            "Set MaxTickRate    0\r\n");
}

// The old content is longer than a whole script and has no line break. If it were overwritten
// without being cut, the remaining x's would follow the thirteenth line and change the count.
TEST(ConfigFile, ReplacesAnExistingScript) {
  tTempDir Dir;
  const std::string File = Dir / "engine.cfg";
  WriteFile(File, std::string(5000, 'x'));
  ASSERT_EQ(CreateConfigFile(File, tLauncherSettings{}), "");
  EXPECT_EQ(SplitLines(ReadFile(File)).size(), 13u);
}

// CreateConfigFile reports failure as the system's reason in text; an empty string means success.
TEST(ConfigFile, FailsWithoutItsFolder) {
  tTempDir Dir;
  EXPECT_EQ(CreateConfigFile(Dir / "missing/engine.cfg", tLauncherSettings{}), "No such file or directory");
}

TEST(ConfigFile, FindsItsFolderWithoutRegardToCase) {
  tTempDir Dir;
  // This file serves to create the folder in its mixed-case spelling; the script is then written
  // through the lower-case one and read back through the real name.
  WriteFile(Dir / "data/StdConfig/engine.ini", "");
  ASSERT_EQ(CreateConfigFile(Dir / "data/stdconfig/engine.cfg", tLauncherSettings{}), "");
  tLauncherSettings Read;
  // The default is "1024x768" too, so without clearing it the last check would pass even if
  // nothing had been read.
  Read.Resolution = "";
  EXPECT_TRUE(ReadConfigFile(Dir / "data/StdConfig/engine.cfg", Read));
  EXPECT_EQ(Read.Resolution, "1024x768");
}

// Sets the fields that the script has lines for. Sound, cache purge and parameters keep their
// defaults, since the script does not hold them.
tLauncherSettings Make(const std::string& Resolution, const std::string& Depth, const std::string& ZBits,
                       const std::string& Hz, bool Log, bool Full, bool Stereo) {
  tLauncherSettings S;
  S.Resolution = Resolution;
  S.BitsPerPixel = Depth;
  S.zBufferBits = ZBits;
  S.Frequency = Hz;
  S.LogToFile = Log;
  S.Fullscreen = Full;
  S.Stereo = Stereo;
  return S;
}

class ConfigRoundTrip : public ::testing::TestWithParam<tLauncherSettings> {};

// What was written reads back the same into settings that start elsewhere.
TEST_P(ConfigRoundTrip, ReadsBackWhatWasWritten) {
  tTempDir Dir;
  const std::string File = Dir / "engine.cfg";
  ASSERT_EQ(CreateConfigFile(File, GetParam()), "");
  // Texts start empty and flags start inverted, so a field that the reader fails to set shows up
  // as a difference.
  tLauncherSettings Read = Make("", "", "", "", !GetParam().LogToFile, !GetParam().Fullscreen, !GetParam().Stereo);
  EXPECT_TRUE(ReadConfigFile(File, Read));
  EXPECT_EQ(Read, GetParam());
}

// Several of these, such as "1x2" or a depth of "8", would be refused by CheckSettings. They must
// still survive the round trip, because neither writer nor reader validates.
INSTANTIATE_TEST_SUITE_P(Cases, ConfigRoundTrip,
                         ::testing::Values(Make("800x600", "16", "16", "60", true, true, false),
                                           Make("1600x1200", "32", "32", "160", false, false, true),
                                           Make("12345x678", "24", "24", "75", false, true, true),
                                           Make("1x2", "8", "0", "0", true, false, false)));

struct tReadCase {
  const char* Name;
  std::string Content;
  // The expected return value: whether the file had all its lines, not whether their values make
  // sense. "UnpaddedNames" is complete and still yields wrong values.
  bool Complete;
  tLauncherSettings Expected;
};

void PrintTo(const tReadCase& Case, std::ostream* Out) { *Out << Case.Name; }

class ConfigRead : public ::testing::TestWithParam<tReadCase> {};

// Reading starts from the defaults, so Expected must hold the default for each setting the content
// does not reach.
TEST_P(ConfigRead, TakesSettingsByPosition) {
  tTempDir Dir;
  const std::string File = Dir / "engine.cfg";
  WriteFile(File, GetParam().Content);
  tLauncherSettings Read;
  EXPECT_EQ(ReadConfigFile(File, Read), GetParam().Complete);
  EXPECT_EQ(Read, GetParam().Expected);
}

// The four lines before the first setting. They are passed over by count, so dropping one would
// shift every setting to the wrong line.
const std::string Head = "; c\r\n; c\r\n\r\nSet ConsoleFontName \"Lucida console\"\r\n";

// In "UnpaddedNames", "Set ScreenWidth 800" is 19 characters, so column 20 onward is empty, while
// "Set ScreenHeight 600" is 20 and leaves its last "0": together "x0". A flag is true only if its
// whole line matches, so "true", a trailing blank or a lower-case "set" all give false, even for
// Fullscreen, whose default is true. In "ShortFileKeepsTheRest" the width 640 arrives without a
// height, and the resolution stays "1024x768".
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigRead,
    ::testing::Values(
        tReadCase{"LfLineEnds",
                  "1\n2\n\n4\nSet LogToFile      False\nSet ScreenWidth    800\nSet ScreenHeight   600\n"
                  "Set BitsPerPixel   16\nSet zBufferBits    16\nSet Frequency      60\n"
                  "Set Fullscreen     False\nSet Stereo         True\n",
                  true, Make("800x600", "16", "16", "60", false, false, true)},
        // Only positions count: names not padded to column 20 give wrong values.
        tReadCase{"UnpaddedNames",
                  Head + "Set LogToFile True\r\nSet ScreenWidth 800\r\nSet ScreenHeight 600\r\n"
                         "Set BitsPerPixel 16\r\nSet zBufferBits 16\r\nSet Frequency 60\r\n"
                         "Set Fullscreen True\r\nSet Stereo True\r\n",
                  true, Make("x0", "", "", "", false, false, false)},
        tReadCase{"FlagsOnlyOnTheExactLine",
                  Head + "Set LogToFile      true\r\nSet ScreenWidth    640\r\nSet ScreenHeight   480\r\n"
                         "Set BitsPerPixel   32\r\nSet zBufferBits    24\r\nSet Frequency      85\r\n"
                         "Set Fullscreen     True \r\nset Stereo         True\r\n",
                  true, Make("640x480", "32", "24", "85", false, false, false)},
        tReadCase{"ShortFileKeepsTheRest", Head + "Set LogToFile      False\r\nSet ScreenWidth    640\r\n", false,
                  Make("1024x768", "32", "24", "120", false, true, false)},
        tReadCase{"OneLineScript", "Echo Quendarvik 3D Engine\r\n", false, tLauncherSettings{}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// A missing file is reported by the return value alone; the caller's settings stay usable as they
// were.
TEST(ConfigReadFile, MissingFileKeepsEverySetting) {
  tTempDir Dir;
  tLauncherSettings Read;
  EXPECT_FALSE(ReadConfigFile(Dir / "engine.cfg", Read));
  EXPECT_EQ(Read, tLauncherSettings{});
}

struct tCheckCase {
  const char* Name;
  tLauncherSettings Settings;
  std::string Refusal;  // a part of the message; empty when accepted
};

void PrintTo(const tCheckCase& Case, std::ostream* Out) { *Out << Case.Name; }

class SettingsCheck : public ::testing::TestWithParam<tCheckCase> {};

TEST_P(SettingsCheck, AcceptsOnlyValuesTheEngineCanUse) {
  const std::string Message = CheckSettings(GetParam().Settings, {1280, 1024});
  // Searching for an empty string succeeds in any message, so accepted settings need their own
  // exact comparison.
  if (GetParam().Refusal.empty())
    EXPECT_EQ(Message, "");
  else
    EXPECT_NE(Message.find(GetParam().Refusal), std::string::npos) << Message;
}

// Changes one text field, chosen by member pointer, and leaves the rest at defaults that the
// "Defaults" case shows to be accepted. A refusal therefore comes from that field.
tLauncherSettings With(std::string tLauncherSettings::*Field, const std::string& Text) {
  tLauncherSettings S;
  S.*Field = Text;
  return S;
}

const auto R = &tLauncherSettings::Resolution;
const auto D = &tLauncherSettings::BitsPerPixel;
const auto Z = &tLauncherSettings::zBufferBits;
const auto F = &tLauncherSettings::Frequency;
// The three resolution messages differ after "Resolution must be", so a case also proves which
// check refused the text.
const std::string Resolution = "Resolution must be a width and a height joined by \"x\"";
const std::string Smaller = "Resolution must be at least 800x600, the smallest window the engine opens: ";
// The table's display is 1280 x 1024.
const std::string Larger = "Resolution must be at most 1280x1024, the whole size of the largest display: ";

const std::string Depth = "Bits per pixel must be 16, 24 or 32.";
const std::string ZBits = "Z-buffer bits must be 16, 24 or 32.";
const std::string Hz = "Monitor frequency must be a whole number from 0 to 1000";

// Limits are inclusive and each side counts alone: 799x600 is too small by its width, 800x1025 too
// large by its height. "16385x768" gets the general resolution message although it also exceeds
// the display, so that check comes before the comparison with the display. "2147483648" is one
// more than a signed 32-bit integer holds and must be refused, not wrapped. Depths compare by
// value, so "0032" passes, but the whole text must be a number: "32bit" and "60 " fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsCheck,
    ::testing::Values(tCheckCase{"Defaults", tLauncherSettings{}, ""},
                      tCheckCase{"SmallestWindow", With(R, "800x600"), ""},
                      tCheckCase{"BelowTheSmallestWindow", With(R, "640x480"), Smaller + "\"640x480\" is smaller."},
                      tCheckCase{"NarrowerThanTheSmallest", With(R, "799x600"), Smaller + "\"799x600\" is smaller."},
                      tCheckCase{"LowerThanTheSmallest", With(R, "1024x599"), Smaller + "\"1024x599\" is smaller."},
                      tCheckCase{"OnePixel", With(R, "1x1"), Smaller + "\"1x1\" is smaller."},
                      tCheckCase{"TheWholeDisplay", With(R, "1280x1024"), ""},
                      tCheckCase{"LargerThanTheDisplay", With(R, "1600x1200"), Larger + "\"1600x1200\" is larger."},
                      tCheckCase{"WiderThanTheDisplay", With(R, "1281x1024"), Larger + "\"1281x1024\" is larger."},
                      tCheckCase{"HigherThanTheDisplay", With(R, "800x1025"), Larger + "\"800x1025\" is larger."},
                      tCheckCase{"LeadingZeros", With(D, "0032"), ""},
                      tCheckCase{"DepthOf24", With(D, "24"), ""},
                      tCheckCase{"ZBitsOf16", With(Z, "16"), ""},
                      tCheckCase{"SystemsRefreshRate", With(F, "0"), ""},
                      tCheckCase{"HighestRefreshRate", With(F, "1000"), ""},
                      tCheckCase{"CommandAfterSemicolon", With(R, "1024x768;Quit"), Resolution},
                      tCheckCase{"NoX", With(R, "1024"), Resolution},
                      tCheckCase{"UpperCaseX", With(R, "1024X768"), Resolution},
                      tCheckCase{"EmptyWidth", With(R, "x768"), Resolution},
                      tCheckCase{"ThreeParts", With(R, "1024x768x32"), Resolution},
                      tCheckCase{"ZeroHeight", With(R, "1024x0"), Resolution},
                      tCheckCase{"WiderThanAWindowCanBe", With(R, "16385x768"), Resolution},
                      tCheckCase{"LargestInteger", With(R, "2147483647x768"), Resolution},
                      tCheckCase{"TooLargeForTheEngine", With(R, "2147483648x768"), Resolution},
                      tCheckCase{"Quote", With(D, "32\" ;Quit"), Depth},
                      tCheckCase{"Word", With(D, "32bit"), Depth},
                      tCheckCase{"EightBitColour", With(D, "8"), Depth},
                      tCheckCase{"Empty", With(Z, ""), ZBits},
                      tCheckCase{"Negative", With(Z, "-24"), ZBits},
                      tCheckCase{"NoZBuffer", With(Z, "0"), ZBits},
                      tCheckCase{"ZBitsOf99", With(Z, "99"), ZBits},
                      tCheckCase{"Fraction", With(F, "60.5"), Hz},
                      tCheckCase{"Blank", With(F, "60 "), Hz},
                      tCheckCase{"AboveTheHighestRate", With(F, "1001"), Hz},
                      tCheckCase{"ManyDigits", With(F, "99999999999"), Hz}),
    [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
