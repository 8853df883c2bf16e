// The launch protocol in a game folder, with a stand-in for the engine.
#include "LauncherProtocol.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "GameFolder.h"
#include "Q_INIinterface.h"

namespace {

const std::string ShippedScript = "Echo Quendarvik 3D Engine\r\n";
const std::string ShippedINI = "[Core]\r\nConsole=tEngineConsole\r\nAudio=tAudioSystem\r\n";

// The display the launches of these tests are checked against.
constexpr tDisplaySize Display = {1280, 1024};

class LaunchTest : public ::testing::Test {
protected:
  void SetUp() override {
    WriteFile(SCRIPT_PATH, ShippedScript);
    WriteFile(INI_PATH, ShippedINI);
  }
  tGameFolder Game;
};

struct tCommandLineCase {
  const char* Name;
  bool PurgeCache;
  std::string Params;
  std::vector<std::string> Expected;
};

void PrintTo(const tCommandLineCase& Case, std::ostream* Out) { *Out << Case.Name; }

class CommandLine : public ::testing::TestWithParam<tCommandLineCase> {};

TEST_P(CommandLine, IsProgramSwitchAndParameters) {
  tLauncherSettings Settings;
  Settings.PurgeCache = GetParam().PurgeCache;
  Settings.Params = GetParam().Params;
  EXPECT_EQ(BuildCommandLine(Settings), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(
        tCommandLineCase{"ProgramOnly", false, "", {"data/system/quendrvk"}},
        tCommandLineCase{"RebuildCache", true, "", {"data/system/quendrvk", "/REBUILDCACHE"}},
        tCommandLineCase{"Parameters", true, " -a  \"b c\";x ", {"data/system/quendrvk", "/REBUILDCACHE", "-a", "\"b", "c\";x"}},
        // "data/system/quendrvk " is 21 characters; the line stops at 255.
        tCommandLineCase{"CutTo255Characters", false, std::string(300, 'p'), {"data/system/quendrvk", std::string(234, 'p')}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

struct tSoundCase {
  bool EnableSound;
  std::string Audio;
};

void PrintTo(const tSoundCase& Case, std::ostream* Out) { *Out << Case.Audio; }

class LaunchSound : public LaunchTest, public ::testing::WithParamInterface<tSoundCase> {};

TEST_P(LaunchSound, WritesBothFilesAndStartsTheEngine) {
  Game.InstallEngine();
  tLauncherSettings Settings;
  Settings.Resolution = "800x600";
  Settings.EnableSound = GetParam().EnableSound;
  const tLaunchResult Result = Launch(Settings, Display);
  EXPECT_EQ(Result.Outcome, LAUNCH_STARTED) << Result.Message;

  EXPECT_EQ(WaitForEngine(), (std::vector<std::string>{Game.Path(), "files:", "data/system/quendrvk"}));
  EXPECT_EQ(ReadFile(INI_PATH), "[Core]\r\nConsole=tEngineConsole\r\nAudio=" + GetParam().Audio + "\r\n");
  const auto Script = SplitLines(ReadFile(SCRIPT_PATH));
  ASSERT_EQ(Script.size(), 13u);
  EXPECT_EQ(Script[5], "Set ScreenWidth    800\r");

  tLauncherSettings Loaded;
  EXPECT_EQ(LoadSettings(Loaded), "");
  EXPECT_EQ(Loaded, Settings);
}

INSTANTIATE_TEST_SUITE_P(Cases, LaunchSound,
                         ::testing::Values(tSoundCase{true, "tAudioSystem"}, tSoundCase{false, "tNullAudioSubSystem"}));

TEST_F(LaunchTest, PassesTheRebuildSwitchAndNoOtherFiles) {
  Game.InstallEngine();
  const int Open = open(INI_PATH.c_str(), O_RDONLY);  // inheritable
  ASSERT_GE(Open, 0);
  tLauncherSettings Settings;
  Settings.PurgeCache = true;
  EXPECT_EQ(Launch(Settings, Display).Outcome, LAUNCH_STARTED);
  close(Open);
  EXPECT_EQ(WaitForEngine(), (std::vector<std::string>{Game.Path(), "files:", "data/system/quendrvk", "/REBUILDCACHE"}));
}

// A program that is missing, is no file or may not be run is told with the
// system's reason before either file is written; one that the system refuses
// only when it starts it leaves both files written.
TEST_F(LaunchTest, EngineThatCannotStartIsToldWithTheReason) {
  const struct {
    const char* Name;
    std::function<void()> Place;
    std::string Reason;
    bool Written;
  } Cases[] = {
      {"Missing", [] {}, "No such file or directory; nothing was written.", false},
      {"AFolder", [] { std::filesystem::create_directory("data/system/quendrvk"); }, "Permission denied; nothing was written.", false},
      {"NotExecutable", [] { WriteFile("data/system/quendrvk", "not a program"); }, "Permission denied; nothing was written.", false},
      {"NotAProgram",
       [] {
         WriteFile("data/system/quendrvk", "not a program");
         chmod("data/system/quendrvk", 0755);
       },
       "Exec format error", true},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    std::filesystem::remove_all("data/system/quendrvk");
    WriteFile(SCRIPT_PATH, ShippedScript);
    WriteFile(INI_PATH, ShippedINI);
    Case.Place();
    tLauncherSettings Settings;
    Settings.EnableSound = false;
    const tLaunchResult Result = Launch(Settings, Display);
    EXPECT_EQ(Result.Outcome, LAUNCH_ENGINE_FAILED);
    EXPECT_EQ(Result.Message, "Unable to run \"data/system/quendrvk\": " + Case.Reason);
    EXPECT_EQ(SplitLines(ReadFile(SCRIPT_PATH)).size(), Case.Written ? 13u : 1u);
    EXPECT_EQ(ReadFile(INI_PATH).find("Audio=tNullAudioSubSystem") != std::string::npos, Case.Written);
  }
  EXPECT_TRUE(WaitForEngine().empty());
}

TEST_F(LaunchTest, RefusedInputWritesNothingAndStartsNothing) {
  Game.InstallEngine();
  // A command smuggled into the script, and numbers that would end the
  // engine with "Window Creation Error.".
  const struct {
    std::string tLauncherSettings::*Field;
    std::string Text;
  } Cases[] = {{&tLauncherSettings::Frequency, "60;Quit"},
               {&tLauncherSettings::zBufferBits, "99"},
               {&tLauncherSettings::Resolution, "2147483647x768"},
               {&tLauncherSettings::Resolution, "640x480"},
               {&tLauncherSettings::Resolution, "1600x1200"}};
  for (const auto& C : Cases) {
    tLauncherSettings Settings;
    Settings.*C.Field = C.Text;
    Settings.EnableSound = false;
    const tLaunchResult Result = Launch(Settings, Display);
    EXPECT_EQ(Result.Outcome, LAUNCH_REFUSED) << C.Text;
    EXPECT_FALSE(Result.Message.empty()) << C.Text;
    EXPECT_EQ(Result.Message, CheckSettings(Settings, Display)) << C.Text;
    EXPECT_EQ(ReadFile(SCRIPT_PATH), ShippedScript) << C.Text;
    EXPECT_EQ(ReadFile(INI_PATH), ShippedINI) << C.Text;
  }
  EXPECT_TRUE(WaitForEngine().empty());
}

// Each file is written beside itself and renamed over the old one: a reader
// of the old file still reads it whole, the file keeps its permissions, and a
// leftover "<file>.tmp" (here a link to a file outside) is replaced, not
// followed.
TEST_F(LaunchTest, WritesEachFileBesideItselfAndRenamesItOver) {
  Game.InstallEngine();
  tTempDir Outside;
  WriteFile(Outside / "victim", "kept");
  chmod(INI_PATH.c_str(), 0640);
  for (const std::string& File : {SCRIPT_PATH, INI_PATH})
    ASSERT_EQ(symlink((Outside / "victim").c_str(), (File + ".tmp").c_str()), 0);
  const int OldScript = open(SCRIPT_PATH.c_str(), O_RDONLY);
  const int OldINI = open(INI_PATH.c_str(), O_RDONLY);
  ASSERT_GE(OldScript, 0);
  ASSERT_GE(OldINI, 0);
  tLauncherSettings Settings;
  Settings.EnableSound = false;
  ASSERT_EQ(Launch(Settings, Display).Outcome, LAUNCH_STARTED);
  EXPECT_EQ(WaitForEngine().size(), 3u);

  for (const auto& [Old, Text] : {std::pair{OldScript, ShippedScript}, std::pair{OldINI, ShippedINI}}) {
    std::string Read(Text.size() + 1, '\0');
    EXPECT_EQ(pread(Old, Read.data(), Read.size(), 0), static_cast<ssize_t>(Text.size()));
    EXPECT_EQ(Read.substr(0, Text.size()), Text);
    close(Old);
  }
  EXPECT_EQ(SplitLines(ReadFile(SCRIPT_PATH)).size(), 13u);
  EXPECT_EQ(ReadFile(INI_PATH), "[Core]\r\nConsole=tEngineConsole\r\nAudio=tNullAudioSubSystem\r\n");
  struct stat St;
  ASSERT_EQ(stat(INI_PATH.c_str(), &St), 0);
  EXPECT_EQ(St.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadFile(Outside / "victim"), "kept");
  for (const std::string& File : {SCRIPT_PATH, INI_PATH}) {
    std::error_code Error;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(File + ".tmp", Error))) << File;
  }
}

// A link in the place of either file that leads out of the game folder is
// refused with its alert before anything is written; one that stays inside
// the game folder is written through.
TEST_F(LaunchTest, RefusesAFileThatLeadsOutOfTheGameFolder) {
  Game.InstallEngine();
  tTempDir Outside;
  const std::string Victim = std::filesystem::canonical(Outside.Path()).string() + "/victim";
  for (const std::string& File : {SCRIPT_PATH, INI_PATH}) {
    SCOPED_TRACE(File);
    WriteFile(Victim, ShippedINI);
    std::filesystem::remove(File);
    ASSERT_EQ(symlink(Victim.c_str(), File.c_str()), 0);
    const tLaunchResult Result = Launch(tLauncherSettings{}, Display);
    EXPECT_EQ(Result.Outcome, LAUNCH_REFUSED);
    EXPECT_EQ(Result.Message, "\"" + File + "\" leads out of the game folder, to \"" + Victim + "\": nothing was written.");
    EXPECT_EQ(ReadFile(Victim), ShippedINI);
    EXPECT_EQ(ReadFile(File == SCRIPT_PATH ? INI_PATH : SCRIPT_PATH), File == SCRIPT_PATH ? ShippedINI : ShippedScript);
    std::filesystem::remove(File);
    WriteFile(File, File == SCRIPT_PATH ? ShippedScript : ShippedINI);
  }
  EXPECT_TRUE(WaitForEngine().empty());

  // Inside the game folder a link is followed as before.
  WriteFile("data/StdConfig/player.cfg", ShippedScript);
  std::filesystem::remove(SCRIPT_PATH);
  ASSERT_EQ(symlink("player.cfg", SCRIPT_PATH.c_str()), 0);
  EXPECT_EQ(Launch(tLauncherSettings{}, Display).Outcome, LAUNCH_STARTED);
  EXPECT_EQ(WaitForEngine().size(), 3u);
  EXPECT_TRUE(std::filesystem::is_symlink(SCRIPT_PATH));
  EXPECT_EQ(SplitLines(ReadFile("data/StdConfig/player.cfg")).size(), 13u);
}

// A folder or a FIFO where the script belongs cannot be written even by root:
// the launch stops, saying what stands there.
TEST_F(LaunchTest, ScriptThatCannotBeWrittenStopsTheLaunchSayingWhy) {
  Game.InstallEngine();
  const struct {
    const char* What;
    void (*Make)(const std::string& Path);
  } Cases[] = {
      {"a folder", [](const std::string& Path) { std::filesystem::create_directory(Path); }},
      {"a FIFO", [](const std::string& Path) { ASSERT_EQ(mkfifo(Path.c_str(), 0600), 0); }},
  };
  for (const auto& C : Cases) {
    std::filesystem::remove(SCRIPT_PATH);
    C.Make(SCRIPT_PATH);
    const tLaunchResult Result = Launch(tLauncherSettings{}, Display);
    EXPECT_EQ(Result.Outcome, LAUNCH_SCRIPT_FAILED) << C.What;
    EXPECT_EQ(Result.Message,
              "Unable to write \"data/StdConfig/engine.cfg\": it is " + std::string(C.What) + ", not a file");
    EXPECT_EQ(ReadFile(INI_PATH), ShippedINI) << C.What;
    EXPECT_TRUE(WaitForEngine().empty()) << C.What;
  }
}

// What a launcher or engine that stopped half-way left where either file is
// written first (a file, an empty folder) is removed and the launch goes on;
// a folder that still holds files stops it before anything is written,
// naming the leftover and the system's reason.
TEST_F(LaunchTest, ALeftoverBesideEitherFileIsRemovedOrStopsTheLaunch) {
  Game.InstallEngine();
  const auto Stays = [](const std::string& File) {
    return "Unable to write \"" + File + "\": it is written first to \"" + File +
           ".tmp\", where a folder holding files was left and cannot be removed (Directory not empty); nothing was "
           "written.";
  };
  const struct {
    std::string File;  // the file beside which the leftover lies
    std::function<void(const std::string&)> Leave;  // given the temporary's path
    tLaunchOutcome Outcome;
    std::string Message;
  } Cases[] = {
      {SCRIPT_PATH, [](const std::string& P) { WriteFile(P, "half"); }, LAUNCH_STARTED, ""},
      {INI_PATH, [](const std::string& P) { std::filesystem::create_directory(P); }, LAUNCH_STARTED, ""},
      {SCRIPT_PATH, [](const std::string& P) { WriteFile(P + "/inside", ""); }, LAUNCH_SCRIPT_FAILED, Stays(SCRIPT_PATH)},
      {INI_PATH, [](const std::string& P) { WriteFile(P + "/a/b", ""); }, LAUNCH_INI_FAILED, Stays(INI_PATH)},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.File + ": " + C.Message);
    WriteFile(SCRIPT_PATH, ShippedScript);
    WriteFile(INI_PATH, ShippedINI);
    C.Leave(C.File + ".tmp");
    const tLaunchResult Result = Launch(tLauncherSettings{}, Display);
    EXPECT_EQ(Result.Outcome, C.Outcome);
    EXPECT_EQ(Result.Message, C.Message);
    if (C.Outcome == LAUNCH_STARTED) {
      EXPECT_EQ(WaitForEngine().size(), 3u);
      EXPECT_FALSE(std::filesystem::exists(C.File + ".tmp"));
    } else {
      EXPECT_EQ(ReadFile(SCRIPT_PATH), ShippedScript);
      EXPECT_EQ(ReadFile(INI_PATH), ShippedINI);
      EXPECT_TRUE(WaitForEngine().empty());
    }
    std::filesystem::remove_all(C.File + ".tmp");
  }
}

// The engine cannot start without its INI file, and a setting that cannot be
// saved is said so: the launch stops before either file is changed, and no
// INI file is made in place of a missing one.
TEST_F(LaunchTest, AnINIFileThatCannotTakeTheSoundSettingStopsTheLaunch) {
  Game.InstallEngine();
  tLauncherSettings Settings;
  Settings.EnableSound = false;
  const std::string Missing = "\"data/StdConfig/engine.ini\" is missing: the engine cannot start without it, and the "
                              "sound setting cannot be saved.";
  const std::string ReadOnly = "The sound setting could not be saved: \"data/StdConfig/engine.ini\" cannot be written "
                               "(Permission denied).";

  chmod(INI_PATH.c_str(), 0444);
  {
    tPermissionsHold Hold;
    const tLaunchResult Result = Launch(Settings, Display);
    EXPECT_EQ(Result.Outcome, LAUNCH_INI_FAILED);
    EXPECT_EQ(Result.Message, ReadOnly);
  }
  EXPECT_EQ(ReadFile(INI_PATH), ShippedINI);
  EXPECT_EQ(ReadFile(SCRIPT_PATH), ShippedScript);

  // A FIFO is not opened (its open would wait for a reader for ever), nor is a folder.
  for (const char* What : {"a FIFO", "a folder"}) {
    std::filesystem::remove(INI_PATH);
    if (What == std::string("a FIFO"))
      ASSERT_EQ(mkfifo(INI_PATH.c_str(), 0600), 0);
    else
      std::filesystem::create_directory(INI_PATH);
    const tLaunchResult Result = Launch(Settings, Display);
    EXPECT_EQ(Result.Outcome, LAUNCH_INI_FAILED) << What;
    EXPECT_EQ(Result.Message, "The sound setting could not be saved: \"data/StdConfig/engine.ini\" cannot be written "
                              "(it is " + std::string(What) + ", not a file).");
    EXPECT_EQ(ReadFile(SCRIPT_PATH), ShippedScript) << What;
  }

  std::filesystem::remove(INI_PATH);
  const tLaunchResult Result = Launch(Settings, Display);
  EXPECT_EQ(Result.Outcome, LAUNCH_INI_FAILED);
  EXPECT_EQ(Result.Message, Missing);
  EXPECT_FALSE(std::filesystem::exists(INI_PATH));
  EXPECT_EQ(ReadFile(SCRIPT_PATH), ShippedScript);
  // The audio class alone is no more made into a file of its own.
  EXPECT_FALSE(WriteINIValue("Core", "Audio", "tNullAudioSubSystem"));
  EXPECT_FALSE(std::filesystem::exists(INI_PATH));

  // With the whole folder gone, the same.
  std::filesystem::remove_all("data/StdConfig");
  EXPECT_EQ(Launch(Settings, Display).Message, Missing);
  EXPECT_FALSE(std::filesystem::exists("data/StdConfig"));
  EXPECT_TRUE(WaitForEngine().empty());
}

TEST_F(LaunchTest, SoundIsOffOnlyForTheSilentAudioClass) {
  const struct {
    std::string INI;
    bool EnableSound;
  } Cases[] = {
      {"[Core]\r\nAudio=tNullAudioSubSystem\r\n", false},
      {"[Core]\r\nAudio=tAudioSystem\r\n", true},
      {"[Core]\r\n", true},
  };
  for (const auto& Case : Cases) {
    WriteFile(INI_PATH, Case.INI);
    tLauncherSettings Settings;
    LoadSettings(Settings);
    EXPECT_EQ(Settings.EnableSound, Case.EnableSound) << Case.INI;
  }
  std::filesystem::remove(INI_PATH);
  tLauncherSettings Settings;
  LoadSettings(Settings);
  EXPECT_TRUE(Settings.EnableSound);
}

}  // namespace
