// The engine program run as a user runs it: in a game folder, from the
// outside, checking its exit code, its standard output, its log and the files
// it rewrites. Stand-in devices come in as a package library.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "RunsAlone.h"
#include "ShippedData.h"
#include "TestCaches.h"
#include "WinTimer.h"
#include "WinViewport.h"

// Run alone: the engine pauses whenever its window loses the focus.
RUNS_ALONE("EngineProgram.PauseSetByTheConsoleScriptHolds");

namespace {

const std::string CoreKeys =
    "[Core]\r\nMathServer=tGenericMathServer\r\nConsole=tEngineConsole\r\nEngineVars=tEngineVarsManager\r\n"
    "Resources=tQResourcesManager\r\nEngine=tWinGameEngine\r\n";

// A game folder with engine.ini, the two scripts and the stand-in devices.
class tGameFolder {
public:
  tGameFolder(const std::string& EngineSection, const std::string& ConsoleScript, const std::string& Devices) {
    WriteFile(Game / "data/StdConfig/engine.ini", "; hand-written\r\n" + CoreKeys + Devices + "\r\n" + EngineSection);
    WriteFile(Game / "data/StdConfig/engine.cfg", "; start-up\r\nSet ScreenWidth 800\r\nSet ScreenHeight 600\r\n");
    WriteFile(Game / "data/StdConfig/console.cfg", ConsoleScript);
    std::filesystem::create_directories(Game / "data/Packages");
    std::filesystem::copy_file(TEST_DEVICES_PACKAGE, Game / "data/Packages/TestDevices.so");
  }
  tChildResult Run() { return RunProgram(QUENDRVK_BINARY, {}, Game.Path(), {"SDL_VIDEODRIVER=x11"}); }
  std::string Log() { return ReadFile(Game / "engine.log"); }
  std::string INI() { return ReadFile(Game / "data/StdConfig/engine.ini"); }

  tTempDir Game;
};

const std::string TestDevices = "RenderDevice=tTestRenderDevice\r\nGUIManager=tTestGUIManager\r\nAudio=tTestAudio\r\n";

TEST(EngineProgram, RunsUntilQuitAndShutsDownInOrder) {
  // The demo plays while the loop runs, then quits.
  tGameFolder F("[Engine]\r\nRunsCount=0\r\nTimer=tWinTimer\r\n", "PlayDemo StdConfig\\demo.cfg\r\n", TestDevices);
  WriteFile(F.Game / "data/StdConfig/demo.cfg", "Echo ready\r\nWAIT 0.2\r\nQuit\r\n");
  const auto R = F.Run();
  ASSERT_EQ(R.ExitCode, 0) << R.Out << R.Err;
  // Everything was disposed: the report is its last line and names nothing.
  EXPECT_EQ(R.Out.substr(R.Out.rfind("Objects left: ")), "Objects left: 0\n");
  // The run counter went up and the first run was recorded.
  const std::string INI = F.INI();
  EXPECT_NE(INI.find("[Engine]\r\nRunsCount=1\r\nTimer=tWinTimer\r\nFirstRun=0.4.58.9996\r\n"), std::string::npos) << INI;
  const std::string Log = F.Log();
  for (const char* Line : {"\"Quendarvik 3D Engine\"", "\"Version: 0.4.58.9996\"", "\"Found PostInit() in TENGINECONSOLE\"",
                           "\"Found PostInit() in TTESTGUIMANAGER\"", "\"Shuting down primary subsystems...\"",
                           "\"Stopping engine timer...\""})
    EXPECT_NE(Log.find(Line), std::string::npos) << Line;
  // The user interface was ticked before it was disposed.
  EXPECT_NE(Log.find("\"GUI ticks: "), std::string::npos);
  EXPECT_EQ(Log.find("\"GUI ticks: 0\""), std::string::npos);
  EXPECT_NE(Log.rfind("\"Logger: Shuting down...\""), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(F.Game / "profiler.log"));

  // The next run keeps the first-run version and counts on.
  const auto Second = F.Run();
  ASSERT_EQ(Second.ExitCode, 0) << Second.Out << Second.Err;
  EXPECT_NE(F.INI().find("RunsCount=2\r\n"), std::string::npos);
  EXPECT_NE(F.INI().find("FirstRun=0.4.58.9996\r\n"), std::string::npos);
}

TEST(EngineProgram, TheNullWorldStandsInUntilAScriptMakesAWorld) {
  // A camera before any level gets the null world; a world made next replaces it.
  tGameFolder F("[Engine]\r\nRunsCount=0\r\nTimer=tWinTimer\r\n",
                "SpawnClass tNullCamera\r\nFOV 90\r\nSpawnClass tNullWorld\r\nQuit\r\n", TestDevices);
  const auto R = F.Run();
  ASSERT_EQ(R.ExitCode, 0) << R.Out << R.Err;
  // The world and its camera went at shut-down, after the console.
  EXPECT_EQ(R.Out.substr(R.Out.rfind("Objects left: ")), "Objects left: 0\n");
  const std::string Log = F.Log();
  const size_t Disposing = Log.find("\"Disposing world...\"");
  ASSERT_NE(Disposing, std::string::npos) << Log;
  EXPECT_EQ(Log.find("\"Disposing world...\"", Disposing + 1), std::string::npos);  // once: the null world made first
  // Made on demand for the camera, then by the script.
  size_t Worlds = 0;
  for (size_t At = R.Out.find("adding: TNULLWORLD"); At != std::string::npos; At = R.Out.find("adding: TNULLWORLD", At + 1))
    ++Worlds;
  EXPECT_EQ(Worlds, 2u) << R.Out;
}

// The number a log line "<Label>: <number>" gives, or -1 without that line.
long long LoggedCount(const std::string& Log, const std::string& Label) {
  const size_t At = Log.find("\"" + Label + ": ");
  return At == std::string::npos ? -1 : std::stoll(Log.substr(At + Label.size() + 3));
}

// The window gets the focus while it is made, before console.cfg runs: the
// pause that script sets holds for the whole run.
TEST(EngineProgram, PauseSetByTheConsoleScriptHolds) {
  tGameFolder F("[Engine]\r\nRunsCount=0\r\nTimer=tWinTimer\r\n",
                "Set EnginePaused True\r\nPlayDemo StdConfig\\demo.cfg\r\n", TestDevices);
  WriteFile(F.Game / "data/StdConfig/demo.cfg", "WAIT 0.2\r\nQuit\r\n");
  const auto R = F.Run();
  ASSERT_EQ(R.ExitCode, 0) << R.Out << R.Err;
  const std::string Log = F.Log();
  const long long Ticks = LoggedCount(Log, "GUI ticks");
  EXPECT_GT(Ticks, 0);
  EXPECT_EQ(LoggedCount(Log, "GUI paused ticks"), Ticks);
}

// Runs the engine program in Game through a shell: the shell runs the commands
// Before, starts the program, waits until its start-up is done (or it ended),
// then runs the commands Then, where $P is the program's process, and waits
// for it. The exit code is the program's.
tChildResult RunAndThen(const tTempDir& Game, const std::string& Before, const std::string& Then,
                        const std::vector<std::string>& Env = {"SDL_VIDEODRIVER=x11"}) {
  const std::string Script = Before +
                             "\n\"$0\" & P=$!\n"
                             "until grep -qs 'Startup took' engine.log || ! kill -0 $P 2>/dev/null; do sleep 0.05; done\n" +
                             Then + "\nwait $P\n";
  return RunProgram("/bin/sh", {"-c", Script, QUENDRVK_BINARY}, Game.Path(), Env);
}

// SIGINT and SIGTERM end the program as closing its window does: the main loop
// ends, the program shuts down in order and saves engine.ini.
TEST(EngineProgram, InterruptAndTerminateQuitAsClosingTheWindowDoes) {
  for (const char* Signal : {"INT", "TERM"}) {
    SCOPED_TRACE(Signal);
    tGameFolder F("[Engine]\r\nRunsCount=0\r\nTimer=tWinTimer\r\n", "PlayDemo StdConfig\\demo.cfg\r\n", TestDevices);
    WriteFile(F.Game / "data/StdConfig/demo.cfg", "Echo waiting\r\nWAIT 1000\r\n");
    const auto R = RunAndThen(F.Game, "", "kill -" + std::string(Signal) + " $P");
    ASSERT_EQ(R.ExitCode, 0) << R.Out << R.Err;
    EXPECT_EQ(R.Out.substr(R.Out.rfind("Objects left: ")), "Objects left: 0\n");
    EXPECT_NE(F.INI().find("[Engine]\r\nRunsCount=1\r\n"), std::string::npos) << F.INI();
    EXPECT_NE(F.Log().rfind("\"Logger: Shuting down...\""), std::string::npos);
  }
}

// An X server that goes away under the running program ends it through the
// fatal path, with one line that names the display, not with Xlib's own line.
TEST(EngineProgram, ALostXConnectionEndsThroughTheFatalPath) {
  tGameFolder F("[Engine]\r\nRunsCount=0\r\nTimer=tWinTimer\r\n", "PlayDemo StdConfig\\demo.cfg\r\n", TestDevices);
  WriteFile(F.Game / "data/StdConfig/demo.cfg", "Echo waiting\r\nWAIT 1000\r\n");
  const auto R = RunAndThen(F.Game,
                            "Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>display.txt 2>/dev/null & X=$!\n"
                            "until [ -s display.txt ]; do sleep 0.05; done\n"
                            "export DISPLAY=:$(cat display.txt)",
                            "kill $X");
  const std::string Display = ":" + ReadFile(F.Game / "display.txt").substr(0, ReadFile(F.Game / "display.txt").find('\n'));
  EXPECT_EQ(R.ExitCode, 255) << R.Out << R.Err;
  EXPECT_NE(R.Err.find("Fatal error:\nLost the connection to the X display \"" + Display +
                       "\": the X server ended or closed it\r\n"),
            std::string::npos)
      << R.Err;
  EXPECT_EQ(R.Err.find("X connection to"), std::string::npos) << R.Err;
}

// SIGPIPE, which a write to a lost X connection or a closed pipe raises, does
// not end the program: the write fails, and the program goes on (or, for the X
// connection, ends through the fatal path above, never silently).
TEST(EngineProgram, ABrokenPipeDoesNotEndTheProgram) {
  tGameFolder F("[Engine]\r\nRunsCount=0\r\nTimer=tWinTimer\r\n", "PlayDemo StdConfig\\demo.cfg\r\n", TestDevices);
  WriteFile(F.Game / "data/StdConfig/demo.cfg", "Echo waiting\r\nWAIT 1000\r\n");
  const auto R = RunAndThen(F.Game, "", "kill -PIPE $P; kill -TERM $P");
  ASSERT_EQ(R.ExitCode, 0) << R.Out << R.Err;
  EXPECT_EQ(R.Out.substr(R.Out.rfind("Objects left: ")), "Objects left: 0\n");
}

// With the fatal message box up, SIGTERM ends the program at once with exit
// code 255, and the box with it. SDL shows the box through zenity where it
// can start it: a stand-in of that name, first on the path, waits as the box
// would and says where it runs; where SDL draws the box itself (as it does
// under a tracer), no box.pid appears. Once the log holds the fatal text the
// program is on its way to the box, and SIGTERM is sent until it ends, so one
// that arrives just before the box is up is followed by one that finds it.
TEST(EngineProgram, TerminateEndsTheProgramWhileTheFatalMessageBoxWaits) {
  tGameFolder F("[Engine]\r\nRunsCount=0\r\nTimer=tWinTimer\r\n", "Quit\r\n", TestDevices);
  WriteFile(F.Game / "data/StdConfig/engine.cfg", "Set ScreenWidth 99999\r\n");
  WriteFile(F.Game / "bin/zenity", "#!/bin/sh\necho $$ > box.pid\nexec sleep 1000\n");
  chmod((F.Game / "bin/zenity").c_str(), 0755);
  const std::string Script = "PATH=\"$PWD/bin:$PATH\" \"$0\" & P=$!\n"
                             "until grep -q 'Fatal error' engine.log 2>/dev/null || ! kill -0 $P 2>/dev/null; do\n"
                             "  sleep 0.05\ndone\n"
                             "while kill -TERM $P 2>/dev/null; do sleep 0.2; done\nwait $P\n";
  const auto R = RunProgram("/bin/sh", {"-c", Script, QUENDRVK_BINARY}, F.Game.Path(),
                            {"SDL_VIDEODRIVER=x11", "QUENDARVIK_NO_MESSAGEBOX=0"});
  EXPECT_EQ(R.ExitCode, 255) << R.Out << R.Err;
  EXPECT_NE(F.Log().find("Fatal error: ScreenWidth is 99999"), std::string::npos);
  if (!std::filesystem::exists(F.Game / "box.pid")) return;
  // The box's process has ended: gone, or a zombie not yet reaped by the process that took it over.
  const std::string Stat = "/proc/" + std::to_string(std::stoi(ReadFile(F.Game / "box.pid"))) + "/stat";
  if (std::filesystem::exists(Stat)) {
    const std::string Fields = ReadFile(Stat);
    EXPECT_EQ(Fields.substr(Fields.rfind(')') + 2, 1), "Z") << "the box's process is left: " << Fields;
  }
}

TEST(EngineProgram, RunCounterStaysAtItsLargestValue) {
  tGameFolder F("[Engine]\r\nRunsCount=2147483647\r\nTimer=tWinTimer\r\n", "Quit\r\n", TestDevices);
  const auto R = F.Run();
  ASSERT_EQ(R.ExitCode, 0) << R.Out << R.Err;
  EXPECT_NE(F.INI().find("[Engine]\r\nRunsCount=2147483647\r\n"), std::string::npos) << F.INI();
}

TEST(EngineProgram, StartUpFailuresEndThroughTheFatalPath) {
  struct Case {
    const char* Name;
    std::string Engine;
    std::string Devices;
    std::string Expected;
    std::optional<std::string> WholeINI = {};  // in place of the folder's engine.ini
  };
  const std::string Engine = "[Engine]\r\nRunsCount=0\r\nTimer=tWinTimer\r\n";
  const std::string Missing = " of StdConfig\\engine.ini names no class: the key is missing or empty";
  const auto OtherCase = [](const std::string& Written) {
    return " of StdConfig\\engine.ini names no class: the file has " + Written +
           ", and section and key names are matched with their case";
  };
  const Case Cases[] = {
      {"bad run counter", "[Engine]\r\nRunsCount=abc\r\nTimer=tWinTimer\r\n", TestDevices,
       "Wrong value in [Engine].RunsCount key of StdConfig\\engine.ini: \"abc\" is not a whole number (a new file "
       "holds RunsCount=0)"},
      {"a run counter past 32 bits", "[Engine]\r\nRunsCount=99999999999\r\nTimer=tWinTimer\r\n", TestDevices,
       "Wrong value in [Engine].RunsCount key of StdConfig\\engine.ini: \"99999999999\" is not a whole number (a new "
       "file holds RunsCount=0): it is a number past 32 bits, whose largest is 2147483647"},
      {"unknown timer", "[Engine]\r\nRunsCount=0\r\nTimer=tNoTimer\r\n", TestDevices,
       "Unable to instantiate class: class not found: TNOTIMER ([Engine].Timer of StdConfig\\engine.ini)"},
      {"no timer", "[Engine]\r\nRunsCount=0\r\n", TestDevices, "Unable to instantiate class: [Engine].Timer" + Missing},
      {"render device of the wrong family", Engine,
       "RenderDevice=tTestAudio\r\nGUIManager=tTestGUIManager\r\nAudio=tTestAudio\r\n",
       "TTESTAUDIO isn't a tRenderDevice ([Core].RenderDevice of StdConfig\\engine.ini)"},
      {"unknown render device", Engine,
       "RenderDevice=tNoSuchDevice\r\nGUIManager=tTestGUIManager\r\nAudio=tTestAudio\r\n",
       "Unable to instantiate class: class not found: TNOSUCHDEVICE ([Core].RenderDevice of StdConfig\\engine.ini)"},
      {"no user interface", Engine, "RenderDevice=tTestRenderDevice\r\nGUIManager=\r\nAudio=tTestAudio\r\n",
       "Unable to instantiate class: [Core].GUIManager" + Missing},
      {"an empty engine.ini", Engine, TestDevices, "Unable to instantiate class: [Core].MathServer" + Missing, ""},
      {"a renamed [Core]", Engine, TestDevices, "Unable to instantiate class: [Core].MathServer" + OtherCase("[core].MathServer"),
       "[core]\r\nMathServer=tGenericMathServer\r\n\r\n" + Engine},
      {"a key in lower case", Engine, TestDevices, "Unable to instantiate class: [Core].MathServer" + OtherCase("[Core].mathserver"),
       "[Core]\r\nmathserver=tGenericMathServer\r\n\r\n" + Engine},
  };
  for (const Case& C : Cases) {
    tGameFolder F(C.Engine, "Quit\r\n", C.Devices);
    if (C.WholeINI) WriteFile(F.Game / "data/StdConfig/engine.ini", *C.WholeINI);
    const std::string Before = F.INI();
    const auto R = F.Run();
    EXPECT_EQ(R.ExitCode, 255) << C.Name;
    EXPECT_NE(R.Err.find(C.Expected + "\r\n"), std::string::npos) << C.Name << ": " << R.Err;
    EXPECT_EQ(F.INI(), Before) << C.Name;  // not saved
    EXPECT_FALSE(std::filesystem::exists(F.Game / "profiler.log")) << C.Name;
  }
}

// A class a script spawns is found, and takes its parameters, or the start
// ends with the fixed text first, then the script, the line and the value.
TEST(EngineProgram, SpawnedClassesRefuseWrongParametersNamingScriptLineAndValue) {
  const struct {
    const char* Line;  // line 2 of console.cfg
    const char* Value;
    const char* Opening;
  } Cases[] = {
      {"SpawnClass tMipTerain", "TMIPTERAIN", "Unable to instantiate class: class not found: "},
      {"SpawnClass tCloudyDay abc", "\"abc\"", "The parameters of TCLOUDYDAY are "},
      {"SpawnClass tStormyDay 1000000000", "\"1000000000\"", "The parameters of TSTORMYDAY are "},
      {"SpawnClass tBoxActor \"forty 100 50\"", "\"forty 100 50\"", "The parameters of TBOXACTOR are "},
      {"SpawnClass tBoxActor \"40 100\"", "\"40 100\"", "The parameters of TBOXACTOR are "},
      {"SpawnClass tBoxActor 40 100 50", "\"40\"", "The parameters of TBOXACTOR are "},
      {"SpawnClass tCreditsPickup \"1 2 x\"", "\"1 2 x\"", "The parameters of TCREDITSPICKUP are "},
      {"SpawnClass tFXOrbitCamera \"1 2\"", "\"1 2\"", "The parameters of TFXORBITCAMERA are "},
  };
  for (const auto& C : Cases) {
    tGameFolder F("[Engine]\r\nRunsCount=0\r\nTimer=tWinTimer\r\n", std::string("; the case\r\n") + C.Line + "\r\nQuit\r\n",
                  TestDevices);
    const auto R = F.Run();
    EXPECT_EQ(R.ExitCode, 255) << C.Line;
    const size_t Opening = R.Err.find(C.Opening);
    EXPECT_NE(Opening, std::string::npos) << C.Line << ": " << R.Err;
    EXPECT_NE(R.Err.find(C.Value, Opening), std::string::npos) << C.Line << ": " << R.Err;
    EXPECT_NE(R.Err.find("StdConfig\\console.cfg, line 2", Opening), std::string::npos) << C.Line << ": " << R.Err;
  }
}

// A run saves engine.ini with every value as it was read but the two the
// engine sets; a value it could not keep ends the start, naming it, and the
// file stays as it was.
TEST(EngineProgram, EngineIniKeepsItsValuesAndRefusesOnesItCannotKeep) {
  const std::string Longest(255, 'p');
  tGameFolder F("[Engine]\r\nRunsCount=0\r\nTimer=tWinTimer\r\n[Paths]\r\nLongest = " + Longest +
                    "\r\nInner=a = b\tc\r\n; " + std::string(2000, 'c') + "\r\n",
                "Quit\r\n", TestDevices);
  const auto R = F.Run();
  ASSERT_EQ(R.ExitCode, 0) << R.Out << R.Err;
  EXPECT_NE(F.INI().find("[Engine]\r\nRunsCount=1\r\nTimer=tWinTimer\r\nFirstRun=0.4.58.9996\r\n\r\n[Paths]\r\nLongest=" +
                         Longest + "\r\nInner=a = b\tc\r\n"),
            std::string::npos)
      << F.INI();

  tGameFolder Long("[Engine]\r\nRunsCount=0\r\nTimer=tWinTimer\r\nPath=" + std::string(65536, 'p') + "\r\n", "Quit\r\n",
                   TestDevices);
  const std::string Before = Long.INI();
  const auto Refused = Long.Run();
  EXPECT_EQ(Refused.ExitCode, 255);
  EXPECT_NE(Refused.Err.find("Value of key [Engine].Path in line 15 of StdConfig\\engine.ini is 65536 bytes long; "
                             "at most 255 are kept\r\n"),
            std::string::npos)
      << Refused.Err;
  EXPECT_EQ(Long.INI(), Before);
}

// A damaged file among the packages ends the start naming it and what is
// wrong, before the dynamic loader sees it; a folder named like a library is
// passed by.
TEST(EngineProgram, ADamagedPackageEndsTheStartNamingIt) {
  const struct {
    const char* Name;
    std::function<void(const std::filesystem::path&)> Make;
    std::string Reason;  // empty: the program runs
  } Cases[] = {
      {"Cut.so", [](const std::filesystem::path& P) { WriteFile(P, ReadFile(TEST_DEVICES_PACKAGE).substr(0, 4096)); },
       "of a file of 4096 bytes: it is cut short"},
      {"fifo.so", [](const std::filesystem::path& P) { ASSERT_EQ(mkfifo(P.c_str(), 0644), 0); },
       "it is not a regular file"},
      {"Folder.so", [](const std::filesystem::path& P) { std::filesystem::create_directory(P); }, ""},
  };
  for (const auto& C : Cases) {
    tGameFolder F("[Engine]\r\nRunsCount=0\r\nTimer=tWinTimer\r\n", "Quit\r\n", TestDevices);
    C.Make(F.Game / ("data/Packages/" + std::string(C.Name)));
    const auto R = F.Run();
    if (C.Reason.empty()) {
      EXPECT_EQ(R.ExitCode, 0) << C.Name << R.Out << R.Err;
      continue;
    }
    EXPECT_EQ(R.ExitCode, 255) << C.Name << R.Out << R.Err;
    const std::string Message = "LoadPackage() failed to load data/Packages/" + std::string(C.Name) + ": ";
    const size_t At = R.Err.find(Message);
    ASSERT_NE(At, std::string::npos) << C.Name << R.Err;
    EXPECT_NE(R.Err.find(C.Reason + "\r\n", At), std::string::npos) << C.Name << R.Err;
  }
}

// A package runs as the engine's own code: one that leads, through a link,
// out of the data folder's Packages folder ends the start before it is
// opened, whether the package, or the Packages folder itself, is the link.
TEST(EngineProgram, APackageLeadingOutOfThePackagesFolderIsNeverOpened) {
  tTempDir Outside;
  const std::string Library = Outside.Path() + "/evil.so";
  std::filesystem::copy_file(TEST_DEVICES_PACKAGE, Library);
  const std::string Real = std::filesystem::canonical(Library).string();
  const struct {
    const char* Name;
    std::function<void(const std::filesystem::path&)> Make;
    std::string Message;  // empty: the program runs
  } Cases[] = {
      {"a link to a library outside", [&](const std::filesystem::path& Game) {
         std::filesystem::create_symlink(Library, Game / "data/Packages/evil.so");
       }, "data/Packages/evil.so: it leads to " + Real + ", outside data/Packages"},
      {"a link to a system library", [&](const std::filesystem::path& Game) {
         std::filesystem::create_symlink("/lib/x86_64-linux-gnu/libm.so.6", Game / "data/Packages/libm.so");
       }, "data/Packages/libm.so: it leads to " + std::filesystem::canonical("/lib/x86_64-linux-gnu/libm.so.6").string() +
              ", outside data/Packages"},
      {"the folder a link to one outside", [&](const std::filesystem::path& Game) {
         std::filesystem::rename(Game / "data/Packages", Outside / "Packages");
         std::filesystem::create_directory_symlink(Outside / "Packages", Game / "data/Packages");
       }, "data/Packages/TestDevices.so: it leads to " + std::filesystem::weakly_canonical(Outside / "Packages").string() +
              "/TestDevices.so, outside data/Packages"},
      {"a link inside the folder", [&](const std::filesystem::path& Game) {
         std::filesystem::rename(Game / "data/Packages/TestDevices.so", Game / "data/Packages/Real.lib");
         std::filesystem::create_symlink("Real.lib", Game / "data/Packages/TestDevices.so");
       }, ""},
  };
  for (const auto& C : Cases) {
    tGameFolder F("[Engine]\r\nRunsCount=0\r\nTimer=tWinTimer\r\n", "Quit\r\n", TestDevices);
    C.Make(F.Game.Path());
    const auto R = F.Run();
    if (C.Message.empty()) {
      EXPECT_EQ(R.ExitCode, 0) << C.Name << R.Out << R.Err;
    } else {
      EXPECT_EQ(R.ExitCode, 255) << C.Name << R.Out << R.Err;
      EXPECT_NE(R.Err.find("LoadPackage() failed to load " + C.Message + "\r\n"), std::string::npos) << C.Name << R.Err;
      // Refused before it was opened.
      const std::string Package = C.Message.substr(0, C.Message.find(':'));
      EXPECT_EQ(F.Log().find("...loading package: " + Package), std::string::npos) << C.Name;
    }
    std::filesystem::remove_all(Outside / "Packages");
  }
}

// Start-up failures whose first symptom lies elsewhere name their cause: a
// data folder the engine cannot write (as a player's, whose files obey
// permissions: root runs the engine without its overrides), and no display
// to show the window on.
TEST(EngineProgram, StartUpFailuresSayWhatIsWrongWithTheMachine) {
  {
    tGameFolder F("[Engine]\r\nRunsCount=0\r\nTimer=tWinTimer\r\n", "Quit\r\n", TestDevices);
    chmod((F.Game / "data").c_str(), 0555);
    const std::vector<std::string> AsPlayer = {"--bounding-set=-dac_override,-dac_read_search", QUENDRVK_BINARY};
    const auto R = geteuid() == 0 ? RunProgram("/usr/bin/setpriv", AsPlayer, F.Game.Path(), {"SDL_VIDEODRIVER=x11"})
                                  : F.Run();
    chmod((F.Game / "data").c_str(), 0755);
    EXPECT_EQ(R.ExitCode, 255) << R.Out << R.Err;
    EXPECT_NE(R.Err.find("The data folder \"data/\" cannot be written (Permission denied): the engine keeps its "
                         "settings, caches and screenshots there\r\n"),
              std::string::npos)
        << R.Err;
  }
  {
    tGameFolder F("[Engine]\r\nRunsCount=0\r\nTimer=tWinTimer\r\n", "Quit\r\n", TestDevices);
    std::filesystem::remove_all(F.Game / "data");
    const auto R = F.Run();
    EXPECT_EQ(R.ExitCode, 255) << R.Out << R.Err;
    EXPECT_NE(R.Err.find("The data folder \"Data/\" is missing: start the engine in the game folder that holds it\r\n"),
              std::string::npos)
        << R.Err;
  }
  {
    // No X server named, and SDL left to choose its video driver.
    tGameFolder F("[Engine]\r\nRunsCount=0\r\nTimer=tWinTimer\r\n", "Quit\r\n", TestDevices);
    const auto R = RunProgram(QUENDRVK_BINARY, {}, F.Game.Path(), {"DISPLAY=", "SDL_VIDEODRIVER="});
    EXPECT_EQ(R.ExitCode, 255) << R.Out << R.Err;
    EXPECT_NE(R.Err.find("Unable to start the window system: there is no display (DISPLAY is not set): "),
              std::string::npos)
        << R.Err;
  }
  // A display that names no server, whether SDL is left to choose its video driver (it falls back to one that
  // shows no window) or told to take X11's: the message names the display and the system's reason.
  for (const char* Driver : {"SDL_VIDEODRIVER=", "SDL_VIDEODRIVER=x11"}) {
    SCOPED_TRACE(Driver);
    tGameFolder F("[Engine]\r\nRunsCount=0\r\nTimer=tWinTimer\r\n", "Quit\r\n", TestDevices);
    const auto R = RunProgram(QUENDRVK_BINARY, {}, F.Game.Path(), {"DISPLAY=:32761", Driver});
    EXPECT_EQ(R.ExitCode, 255) << R.Out << R.Err;
    const std::string Expected = "Fatal error:\nUnable to start the window system: cannot open display \":32761\" (";
    const size_t At = R.Err.find(Expected);
    ASSERT_NE(At, std::string::npos) << R.Err;
    const size_t ReasonEnd = R.Err.find(")\r\n", At + Expected.size());
    ASSERT_NE(ReasonEnd, std::string::npos) << R.Err;
    EXPECT_GT(ReasonEnd, At + Expected.size()) << R.Err;  // a reason is given
  }
}

// The engine as shipped, started from a game folder of its own: the sample
// data's configuration, shaders and layouts, the generated content and the
// music library. It opens its window with the window manager's desktop, runs
// console.cfg and ends on its "Quit".
// The scripts, shaders, layouts and interface textures of the data folder, and the music library.
void CopySampleData(const tTempDir& Game) {
  const std::filesystem::path Generated = std::filesystem::path(QUENDRVK_BINARY).parent_path().parent_path();
  std::filesystem::create_directories(Game / "data/interface");
  for (const std::string Folder : {"StdConfig", "shaders", "UI", "interface/shaders"})
    std::filesystem::copy(QUENDARVIK_SOURCE_DIR "/data/" + Folder, Game / ("data/" + Folder),
                          std::filesystem::copy_options::recursive);
  std::filesystem::copy(Generated / "interface/textures", Game / "data/interface/textures",
                        std::filesystem::copy_options::recursive);
  std::filesystem::create_directories(Game / "data/system");
  std::filesystem::copy(Generated / "system/libqmusic.so", Game / "data/system/libqmusic.so");
  UseDefaultSettings(Game / "data");
}

TEST(EngineProgram, SampleDataRunsTheConsoleScriptAndQuits) {
  tTempDir Game;
  CopySampleData(Game);
  const std::string Script = ReadFile(Game / "data/StdConfig/console.cfg");
  WriteFile(Game / "data/StdConfig/console.cfg", Script + "AddGUI UI\\Console.gui\r\nQuit\r\n");
  const auto R = RunProgram(QUENDRVK_BINARY, {}, Game.Path(), {"SDL_VIDEODRIVER=x11"});
  ASSERT_EQ(R.ExitCode, 0) << R.Out << R.Err;
  EXPECT_EQ(R.Out.substr(R.Out.rfind("Objects left: ")), "Objects left: 0\n");
  EXPECT_NE(ReadFile(Game / "data/StdConfig/engine.ini").find("[Engine]\r\nRunsCount=1\r\n"), std::string::npos);
  const std::string Log = ReadFile(Game / "engine.log");
  for (const char* Line : {"\"TOGLRENDERDEVICE attached to a viewport\"", "\"Found PostInit() in TWINDOWMANAGER\"",
                           "tWindowManager.LoadGUIFile(UI\\Console.gui)->"})
    EXPECT_NE(Log.find(Line), std::string::npos) << Line;
  EXPECT_NE(R.Out.find("adding: TGUIDESKTOP"), std::string::npos) << R.Out;
  EXPECT_NE(R.Out.find("removing: TGUIDESKTOP"), std::string::npos) << R.Out;
  // The console layout shows the console view.
  EXPECT_NE(Log.find("tGUIStdConsole.Init(0 0 1 1 Console)"), std::string::npos);
  EXPECT_NE(R.Out.find("adding: TGUISTDCONSOLE"), std::string::npos) << R.Out;
}

// A script may mount any folder to read from it, but nothing the engine
// writes lands outside the data folder: a screenshot into a mounted folder,
// or through a link of the data folder, ends the program naming the virtual
// and the physical path, and the folder outside stays as it was.
TEST(EngineProgram, AMountedFolderIsReadAndNeverWritten) {
  tTempDir Outside;
  std::filesystem::create_directory(Outside / "evil");
  const std::string Mount = "Mount " + Outside.Path() + " \\\r\n";
  const struct {
    const char* Name;
    std::string Script;
    bool LinkScreenShots;  // data/ScreenShots is a link to the folder outside
    std::string Message;
  } Cases[] = {
      {"folders made in a mounted folder", Mount + "Set ScreenShotDir evil\\new\\deep\r\n", false,
       "Unable to write \"evil\\new\\deep\" at \"" + Outside.Path() + "/evil/new\": it lands outside the data folder"},
      {"a file written in a mounted folder", Mount + "Set ScreenShotDir evil\r\n", false,
       "Unable to write \"evil\\shot0000.bmp\" at \"" + Outside.Path() + "/evil/shot0000.bmp\": it lands outside"},
      {"a file written through a link", "", true, "Unable to write \"ScreenShots\\shot0000.bmp\" at \""},
  };
  for (const auto& C : Cases) {
    tTempDir Game;
    CopySampleData(Game);
    if (C.LinkScreenShots) std::filesystem::create_directory_symlink(Outside.Path(), Game / "data/ScreenShots");
    WriteFile(Game / "data/StdConfig/console.cfg", "PlayDemo StdConfig\\shot.cfg\r\n");
    WriteFile(Game / "data/StdConfig/shot.cfg", C.Script + "ScreenShot\r\nWAIT 0.3\r\nQuit\r\n");
    const auto R = RunProgram(QUENDRVK_BINARY, {}, Game.Path(), {"SDL_VIDEODRIVER=x11"});
    EXPECT_EQ(R.ExitCode, 255) << C.Name << R.Out << R.Err;
    EXPECT_NE(R.Err.find(C.Message), std::string::npos) << C.Name << R.Err;
    EXPECT_EQ(EntriesUnder(Outside.Path()), std::vector<std::string>{"evil"}) << C.Name;
  }
}

// A mounted tree whose link leads back up is mapped once, the link skipped.
TEST(EngineProgram, AMountOfATreeWithALinkLoopEnds) {
  tTempDir Tree;
  std::filesystem::create_directories(Tree / "Sub");
  WriteFile(Tree / "Sub/note.txt", "");
  std::filesystem::create_directory_symlink(Tree.Path(), Tree / "Sub/loop");
  tGameFolder F("[Engine]\r\nRunsCount=0\r\nTimer=tWinTimer\r\n", "Mount " + Tree.Path() + " \\\r\nQuit\r\n", TestDevices);
  const auto R = F.Run();
  ASSERT_EQ(R.ExitCode, 0) << R.Out << R.Err;
  const std::string Log = F.Log();
  EXPECT_NE(Log.find("...skipping \"" + Tree.Path() + "\\Sub\\loop\": it leads back to \"" + Tree.Path() + "\""),
            std::string::npos)
      << Log;
  EXPECT_NE(Log.find("...\"" + Tree.Path() + "\" mapped to: \"\\\""), std::string::npos) << Log;
}

// The program with the sample data, quitting at once, in the environment
// Env and with the start-up script's line Setting.
tChildResult RunSampleData(const tTempDir& Game, const std::string& Setting, const std::vector<std::string>& Env) {
  CopySampleData(Game);
  WriteFile(Game / "data/StdConfig/engine.cfg", ReadFile(Game / "data/StdConfig/engine.cfg") + Setting + "\r\n");
  WriteFile(Game / "data/StdConfig/console.cfg", "Quit\r\n");
  std::vector<std::string> Environment = {"SDL_VIDEODRIVER=x11"};
  Environment.insert(Environment.end(), Env.begin(), Env.end());
  return RunProgram(QUENDRVK_BINARY, {}, Game.Path(), Environment);
}

// The empty shader is the state every frame begins with: one that turns is
// refused when the render device loads it, before a frame is drawn.
TEST(EngineProgram, AnAnimatedEmptyShaderIsRefused) {
  tTempDir Game;
  CopySampleData(Game);
  WriteFile(Game / "data/shaders/empty.shader", "!!QSS1.1\r\nSurfaceShader {\r\n Animate {\r\n  Rotate 10 0 0 1\r\n }\r\n}\r\n");
  WriteFile(Game / "data/StdConfig/console.cfg", "Quit\r\n");
  const auto R = RunProgram(QUENDRVK_BINARY, {}, Game.Path(), {"SDL_VIDEODRIVER=x11"});
  EXPECT_EQ(R.ExitCode, 255) << R.Out << R.Err;
  EXPECT_NE(R.Err.find("Fatal error:\nshaders\\empty.shader may not animate"), std::string::npos) << R.Err;
}

// A depth the driver lacks takes the nearest it has, and drivers of any
// version from 1.4 start; the render device refuses an older one itself, and
// a window system that shows no window ends saying so.
TEST(EngineProgram, StartsWithTheNearestDepthAndAnyDriverFromOpenGL14) {
  struct tCase {
    const char* Name;
    std::string Setting;
    std::vector<std::string> Env;
    int ExitCode;
    std::string Expected;  // in the log, or on standard error for a fatal end
  } Cases[] = {
      {"a 32-bit z-buffer", "Set zBufferBits 32", {}, 0, "\"Pixel format chosen: at least "},
      {"OpenGL 1.5", "", {"MESA_GL_VERSION_OVERRIDE=1.5"}, 0, "\"OpenGL version   : 1.5"},
      {"OpenGL 1.3", "", {"MESA_GL_VERSION_OVERRIDE=1.3"}, 255, "At least OpenGL 1.4.0 needed"},
      // A driver that shows no window (its contexts, made through EGL, lack GLX too).
      {"SDL's offscreen window system", "", {"SDL_VIDEODRIVER=offscreen"}, 255,
       "Unable to start the window system: SDL's video driver \"offscreen\" shows no window (SDL_VIDEODRIVER=offscreen "
       "chooses it: unset SDL_VIDEODRIVER to use the display \""},
  };
  for (const tCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    tTempDir Game;
    const tChildResult R = RunSampleData(Game, C.Setting, C.Env);
    ASSERT_EQ(R.ExitCode, C.ExitCode) << R.Out << R.Err;
    const std::string Log = ReadFile(Game / "engine.log");
    if (C.ExitCode == 0) {
      EXPECT_NE(Log.find(C.Expected), std::string::npos) << Log;
      EXPECT_NE(Log.find("\"TOGLRENDERDEVICE attached to a viewport\""), std::string::npos);
      EXPECT_EQ(R.Out.substr(R.Out.rfind("Objects left: ")), "Objects left: 0\n");
    } else {
      EXPECT_NE(R.Err.find(C.Expected), std::string::npos) << R.Err;
    }
  }
}

// The shipped game whose engine.ini puts the texture cache inside the
// player's engine.cfg ends its start once, naming the key, without advising
// the player to remove the file, and leaves the file alone.
TEST(EngineProgram, ACacheFolderThatNamesAFileOfTheGameEndsTheStartNamingTheKey) {
  tTempDir Game;
  CopySampleData(Game);
  const std::string INIPath = Game / "data/StdConfig/engine.ini";
  const std::string Shipped = ReadFile(INIPath);
  const std::string Line = "TexturesCachingDir=Cache\\Textures\\";
  ASSERT_NE(Shipped.find(Line), std::string::npos);
  const std::string Script = ReadFile(Game / "data/StdConfig/engine.cfg");
  WriteFile(Game / "data/StdConfig/console.cfg", "Quit\r\n");
  // A folder that is a file of the game, and one outside the data folder.
  const struct {
    const char* Setting;
    const char* Message;
  } Cases[] = {
      {"TexturesCachingDir=StdConfig\\engine.cfg\\",
       "Cache folder [ResourcesCache] TexturesCachingDir=StdConfig\\engine.cfg\\ of engine.ini names the file "
       "StdConfig\\engine.cfg, which is no cache folder"},
      {"TexturesCachingDir=..\\Textures\\",
       "Virtual file name leaves the data folder: \"..\\Textures\\\", the Cache folder [ResourcesCache] "
       "TexturesCachingDir=..\\Textures\\ of engine.ini"},
  };
  for (const auto& C : Cases) {
    std::string INI = Shipped;
    INI.replace(INI.find(Line), Line.size(), C.Setting);
    WriteFile(INIPath, INI);
    const tChildResult R = RunProgram(QUENDRVK_BINARY, {}, Game.Path(), {"SDL_VIDEODRIVER=x11"});
    EXPECT_EQ(R.ExitCode, 255) << R.Out << R.Err;
    EXPECT_NE(R.Err.find(C.Message), std::string::npos) << R.Err;
    EXPECT_EQ(ReadFile(Game / "engine.log").find("remove it"), std::string::npos);
    EXPECT_EQ(ReadFile(Game / "data/StdConfig/engine.cfg"), Script);
  }
}

// The window's size and the loop's rate, as engine.cfg sets them, are
// checked before the window is made: the window manager needs 800 x 600,
// the window can be no larger than the displays, and the loop runs at most
// 1000 times a second.
TEST(EngineProgram, ScreenSettingsOutOfRangeAreRefusedBeforeTheWindowIsMade) {
  int32_t Width = 0, Height = 0;
  ASSERT_TRUE(tWinViewport::LargestWindow(Width, Height));
  const std::string Screen = " (the window manager needs 800 x 600 at the least, the displays hold " +
                             std::to_string(Width) + " x " + std::to_string(Height) + ")";
  const std::string Widths = ", outside 800 to " + std::to_string(Width) + Screen;
  const std::string Heights = ", outside 600 to " + std::to_string(Height) + Screen;
  const std::string Rates = ", outside 0 to 1000 (loop iterations a second, 0 or 1 for no limit)";
  // The refusal names the script line that set the value, at "@" of Expected;
  // Line counts the lines of Setting, which follow the shipped engine.cfg.
  const struct {
    std::string Setting, Expected;
    int Line;
  } Cases[] = {
      {"Set ScreenWidth -5", "ScreenWidth is -5" + Widths + "@", 1},
      {"Set ScreenWidth -1024", "ScreenWidth is -1024" + Widths + "@", 1},
      {"Set ScreenWidth 640\r\nSet ScreenHeight 600", "ScreenWidth is 640" + Widths + "@", 1},
      {"Set ScreenWidth 20000", "ScreenWidth is 20000" + Widths + "@", 1},
      {"Set ScreenHeight -1", "ScreenHeight is -1" + Heights + "@", 1},
      {"Set ScreenHeight 0", "ScreenHeight is 0" + Heights + "@", 1},
      {"Set ScreenHeight " + std::to_string(Height + 1),
       "ScreenHeight is " + std::to_string(Height + 1) + Heights + "@", 1},
      {"Set MaxTickRate -1", "MaxTickRate is -1" + Rates + "@", 1},
      {"; faster\r\nSet MaxTickRate 1001", "MaxTickRate is 1001" + Rates + "@", 2},
      {"Add MaxTickRate -3", "MaxTickRate is -3" + Rates + "@", 1},
      {"Set MaxTickRate 99999999999",
       "Set MAXTICKRATE 99999999999@: the value is beyond the 32-bit integers the variable holds (-2147483648 to "
       "2147483647)", 1},
  };
  for (const auto& C : Cases) {
    tTempDir Game;
    std::filesystem::create_directories(Game / "data");
    std::filesystem::copy(QUENDARVIK_SOURCE_DIR "/data/StdConfig", Game / "data/StdConfig");
    UseDefaultSettings(Game / "data");
    const std::string Shipped = ReadFile(Game / "data/StdConfig/engine.cfg");
    WriteFile(Game / "data/StdConfig/engine.cfg", Shipped + C.Setting + "\r\n");
    const auto ShippedLines = std::count(Shipped.begin(), Shipped.end(), '\n');
    std::string Expected = C.Expected;
    Expected.replace(Expected.find('@'), 1,
                     " in StdConfig\\engine.cfg, line " + std::to_string(ShippedLines + C.Line));
    const auto R = RunProgram(QUENDRVK_BINARY, {}, Game.Path(), {"SDL_VIDEODRIVER=x11"});
    EXPECT_EQ(R.ExitCode, 255) << C.Setting << ": " << R.Out;
    EXPECT_NE(R.Err.find("Fatal error:\n" + Expected + "\r\n"), std::string::npos) << C.Setting << ": " << R.Err;
    EXPECT_EQ(ReadFile(Game / "engine.log").find("Trying to create window..."), std::string::npos) << C.Setting;
  }
}

// The game as a player gets it, run from a copy of the shipped data folder
// with the scripted demo: the main menu comes up, the level its "Play" button
// runs starts over the island with its water, forest, sky and weather, the
// console drops down, and the game quits cleanly. So it does on the oldest
// driver with programs, GL 2.0 with GLSL 1.10, whose compiler takes no
// program written for a newer language.
TEST(EngineProgram, TheShippedGamePlaysItsDemoFromTheMenuToQuit) {
  const std::vector<std::string> Drivers[] = {
      {}, {"MESA_GL_VERSION_OVERRIDE=2.0", "MESA_GLSL_VERSION_OVERRIDE=110"}};
  for (const std::vector<std::string>& Driver : Drivers) {
    SCOPED_TRACE(Driver.empty() ? "the driver as it is" : Driver[0] + " " + Driver[1]);
    tTempDir Game;
    CopyShippedData(Game / "data");
    const std::string Script = ReadFile(Game / "data/StdConfig/console.cfg");
    WriteFile(Game / "data/StdConfig/console.cfg", Script + "PlayDemo StdConfig\\menu_demo.cfg\r\n");
    std::vector<std::string> Environment = {"SDL_VIDEODRIVER=x11"};
    Environment.insert(Environment.end(), Driver.begin(), Driver.end());
    const auto R = RunProgram(QUENDRVK_BINARY, {}, Game.Path(), Environment);
    ASSERT_EQ(R.ExitCode, 0) << R.Out << R.Err;
    EXPECT_EQ(R.Out.substr(R.Out.rfind("Objects left: ")), "Objects left: 0\n");
    const std::string Log = ReadFile(Game / "engine.log");
    EXPECT_EQ(Log.find("Fatal error"), std::string::npos) << Log;
    if (!Driver.empty()) {
      EXPECT_NE(Log.find("\"OpenGL version   : 2.0"), std::string::npos);
    }
    for (const char* Line : {"tWindowManager.LoadGUIFile(UI\\MainMenu.gui)->", "\"Tesselation done.\"",
                             "\"Regenerating forest...\"", "\"Creating occlusion queries...\"",
                             "tWindowManager.LoadGUIFile(UI\\Console.gui)->"})
      EXPECT_NE(Log.find(Line), std::string::npos) << Line;
    // The menu went when the level started; the level's actors were all made.
    for (const char* Line : {"removing: TGUISTATICPANEL", "adding: TLEVEL", "adding: TMIPTERRAIN",
                             "adding: TVIRGINFOREST", "adding: TATMOSPHERERENDERER", "adding: TCLOUDYDAY",
                             "adding: TFREECAMERA", "adding: TGUISTDCONSOLE"})
      EXPECT_NE(R.Out.find(Line), std::string::npos) << Line;
  }
}

// The rate of the processor's counter, measured here against the monotonic clock.
double CounterRate() {
  const auto T1 = std::chrono::steady_clock::now();
  const uint64_t C1 = tTimer::GetCycles();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const uint64_t C2 = tTimer::GetCycles();
  const auto T2 = std::chrono::steady_clock::now();
  return static_cast<double>(C2 - C1) / std::chrono::duration<double>(T2 - T1).count();
}

// The seconds of the day a log line's time stamp gives.
double LoggedSeconds(const std::string& Log, const std::string& Text) {
  const size_t Line = Log.rfind('\n', Log.find(Text)) + 1;
  return std::stoi(Log.substr(Line, 2)) * 3600 + std::stoi(Log.substr(Line + 3, 2)) * 60 +
         std::stod(Log.substr(Line + 6, 5));
}

size_t Occurrences(const std::string& Text, const std::string& Part) {
  size_t N = 0;
  for (size_t At = Text.find(Part); At != std::string::npos; At = Text.find(Part, At + 1)) ++N;
  return N;
}

// The timer's cache damaged as a crash, a copied folder, a backup or a disk
// error would: on two starts in a row the game runs at the counter's true
// rate (the rate it logs, and WAIT 1 taking about a second), the damage is
// logged once, and the second start finds a sound cache again. One test a
// row, each of two runs of the program.
struct tTimerCacheRow {
  const char* Damage;
  std::string Cache;  // the cache file's bytes; empty: a folder or file blocks its path
  std::string Told;   // the reason the first start logs, or the line of the blocked path
};

std::vector<tTimerCacheRow> TimerCacheRows(double True) {
  std::string Boot;
  std::ifstream("/proc/sys/kernel/random/boot_id") >> Boot;
  const std::string ThisBoot = "boot " + Boot;
  const auto Sealed = [&](uint64_t Rate, const std::string& Source, const tCacheKind& Kind) {
    return SealedCache(std::string(reinterpret_cast<const char*>(&Rate), sizeof Rate), Kind, {Source, true, {}});
  };
  const auto Rated = [&](double Factor) {
    return Sealed(static_cast<uint64_t>(True * Factor), ThisBoot, tWinTimer::CacheKind);
  };
  const std::string Good = Rated(1.0);
  std::string Flipped = Good;
  for (int I = 0; I < 8; ++I) Flipped[I] = static_cast<char>(~Flipped[I]);
  const std::string OtherBoot = "boot 00000000-0000-0000-0000-000000000000";
  return {
      {"CutAfterThreeBytes", Good.substr(0, 3), "it ends before its record"},
      {"CutByOneByte", Good.substr(0, Good.size() - 1), "it holds no whole record"},
      {"TheOldTextForm", Boot + " 2400000000\r\n", "it holds no whole record"},
      {"FlippedBytesInItsRate", Flipped, "its checksum is not its content's"},
      {"AnotherBootsCache", Sealed(static_cast<uint64_t>(True), OtherBoot, tWinTimer::CacheKind),
       "it was made from " + OtherBoot},
      {"AWrongVersion", Sealed(static_cast<uint64_t>(True), ThisBoot, {"RATE", 2}), "it was written in another format"},
      {"ARateOfMinusFive", Sealed(static_cast<uint64_t>(-5), ThisBoot, tWinTimer::CacheKind),
       "its rate is no measured one"},
      {"AThousandTimesTheRate", Rated(1000), "its rate is no measured one"},
      {"TenTimesTheRate", Rated(10), "its rate is not the counter's"},
      {"HalfTheRate", Rated(0.5), "its rate is not the counter's"},
      {"AFolderInItsPlace", "", "\"Cache file Cache\\cpu.cached is a folder: remove it so that it can be written\""},
      {"TheCacheFolderAFile", "",
       "\"Cache folder Cache is a file: remove it so that the caches in it can be written\""},
  };
}

class TimerCache : public ::testing::TestWithParam<size_t> {};

TEST_P(TimerCache, NeverChangesTheGamesSpeed) {
  const double True = CounterRate();
  const tTimerCacheRow Row = TimerCacheRows(True)[GetParam()];
  tGameFolder F("[Engine]\r\nRunsCount=0\r\nTimer=tWinTimer\r\n", "PlayDemo StdConfig\\demo.cfg\r\n", TestDevices);
  WriteFile(F.Game / "data/StdConfig/demo.cfg", "Echo waiting\r\nWAIT 1\r\nEcho waited\r\nQuit\r\n");
  const std::filesystem::path Cache = F.Game / "data/Cache/cpu.cached";
  const bool Blocked = Row.Cache.empty();
  if (std::string(Row.Damage) == "AFolderInItsPlace")
    std::filesystem::create_directories(Cache);
  else if (Blocked)
    WriteFile(F.Game / "data/Cache", "not a folder");
  else
    WriteFile(Cache, Row.Cache);
  const std::string Refused = "\"Cache file Cache\\cpu.cached is refused (";
  for (int Start = 1; Start <= 2; ++Start) {
    SCOPED_TRACE(Start);
    const auto R = F.Run();
    ASSERT_EQ(R.ExitCode, 0) << R.Out << R.Err;
    const std::string Log = F.Log();
    // Every rate logged (at the start and in the profiler's report) is the counter's.
    size_t Rates = 0;
    for (size_t At = Log.find("CPUCycles="); At != std::string::npos; At = Log.find("CPUCycles=", At + 1), ++Rates)
      EXPECT_NEAR(std::stod(Log.substr(At + 10)), True, True * 0.05);
    EXPECT_GE(Rates, 1u);
    double Waited = LoggedSeconds(Log, "waited") - LoggedSeconds(Log, "waiting");
    if (Waited < 0) Waited += 86400;  // past midnight
    EXPECT_GE(Waited, 0.95);
    EXPECT_LE(Waited, 5.0);  // the engine's second, however loaded the machine
    if (Blocked) {
      EXPECT_EQ(Occurrences(Log, Row.Told), 1u) << Log;
      EXPECT_EQ(Occurrences(Log, Refused), 0u);
    } else {
      EXPECT_EQ(Occurrences(Log, Refused + Row.Told + "): measuring the counter's rate again\""), Start == 1 ? 1u : 0u)
          << Log;
      EXPECT_EQ(Occurrences(Log, Refused), Start == 1 ? 1u : 0u);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EngineProgram, TimerCache, ::testing::Range<size_t>(0, TimerCacheRows(0).size()),
                         [](const ::testing::TestParamInfo<size_t>& Info) {
                           return std::string(TimerCacheRows(0)[Info.param].Damage);
                         });

// Content that is no regular file (a FIFO with no writer, a device, a
// folder) is refused at once through the fatal path, naming the path and
// what is there; an empty name is refused as empty. None of it hangs.
TEST(EngineProgram, ContentThatIsNoRegularFileIsRefusedAtOnce) {
  const std::string Denied = "Error code: 5 <File access denied> \"data/StdConfig/";
  const struct {
    const char* Name;
    std::string Script;
    std::string Message;
  } Cases[] = {
      {"Exec of a FIFO", "Exec StdConfig\\pipe.cfg", Denied + "pipe.cfg\": it is a FIFO, not a file to read"},
      {"PlayDemo of a FIFO", "PlayDemo StdConfig\\pipe.cfg", Denied + "pipe.cfg\": it is a FIFO, not a file to read"},
      {"Exec of a link to /dev/zero", "Exec StdConfig\\zero.cfg", Denied + "zero.cfg\": it is a device, not a file to read"},
      {"Exec of a link to /dev/urandom", "Exec StdConfig\\random.cfg",
       Denied + "random.cfg\": it is a device, not a file to read"},
      {"Exec of a folder", "Exec StdConfig\\Folder", Denied + "Folder\": it is a folder, not a file to read"},
      {"Exec of an empty name", "Exec \"\"", "Error code: 2 <File not found> \"\": the file name is empty"},
  };
  for (const auto& C : Cases) {
    tGameFolder F("[Engine]\r\nRunsCount=0\r\nTimer=tWinTimer\r\n", C.Script + "\r\nQuit\r\n", TestDevices);
    ASSERT_EQ(mkfifo((F.Game / "data/StdConfig/pipe.cfg").c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/zero", F.Game / "data/StdConfig/zero.cfg");
    std::filesystem::create_symlink("/dev/urandom", F.Game / "data/StdConfig/random.cfg");
    std::filesystem::create_directory(F.Game / "data/StdConfig/Folder");
    const auto R = F.Run();
    EXPECT_EQ(R.ExitCode, 255) << C.Name << R.Out << R.Err;
    // The script line that named the file is named after it.
    EXPECT_NE(R.Err.find(C.Message + " in StdConfig\\console.cfg, line 1\r\n"), std::string::npos) << C.Name << R.Err;
  }
}

// The path a run takes for a row that needs a mount of its own (a full or
// read-only disk): the engine started by Shell in a private mount namespace
// of the game folder; nothing when this machine gives the tests none.
std::optional<tChildResult> RunInMountNamespace(const tTempDir& Game, const std::string& Shell) {
  const auto Probe = RunProgram("/usr/bin/unshare", {"-m", "true"}, Game.Path());
  if (geteuid() != 0 || Probe.ExitCode != 0) return std::nullopt;
  return RunProgram("/usr/bin/unshare", {"-m", "/bin/sh", "-c", Shell + " && exec " QUENDRVK_BINARY}, Game.Path(),
                    {"SDL_VIDEODRIVER=x11"});
}

// The timer's cache, the first cache a start writes, met as an unpacked
// archive, a crash, a full disk or another user's install would leave it.
// Anything but a regular file in its place is logged once, naming the path
// and what is there, and the rate is measured; a temporary file a crash
// left is removed and the cache written anew, and only one that cannot be
// removed is named as the cause; a disk that is full, read-only or past the
// file size limit ends the start with the file system's text, the path and
// the cause.
TEST(EngineProgram, ACacheInTheWayOrUnwritableIsToldAndNeverHangs) {
  tTempDir Outside;
  WriteFile(Outside / "victim.txt", "keep me");
  const std::string Place = "\"Cache file Cache\\cpu.cached (\"data/Cache/cpu.cached\") is ";
  const std::string Neither = ": it is neither read nor written; remove it so that the cache can be written\"";
  const std::string Unopened = "Unable to open file: \"Cache\\cpu.cached\". Error code: ";
  enum tHow { Plain, Shell, Mounted };
  const struct {
    const char* Name;
    std::function<void(const std::filesystem::path&)> Make;  // given data/Cache
    tHow How;
    std::string Shell;     // run before the engine: limits or mounts
    int Exit;
    std::string Told;      // logged once (exit 0) or the end of the fatal message (exit 255)
    bool Written;          // the cache is a regular file after the run
  } Cases[] = {
      {"a FIFO in its place", [](const auto& C) { ASSERT_EQ(mkfifo((C / "cpu.cached").c_str(), 0644), 0); }, Plain,
       "", 0, Place + "a FIFO" + Neither, false},
      {"a link to /dev/zero", [](const auto& C) { std::filesystem::create_symlink("/dev/zero", C / "cpu.cached"); },
       Plain, "", 0, Place + "a link" + Neither, false},
      {"a link to nowhere", [](const auto& C) { std::filesystem::create_symlink("gone", C / "cpu.cached"); }, Plain, "",
       0, Place + "a link" + Neither, false},
      {"a leftover temporary file", [](const auto& C) { WriteFile(C / "cpu.cached.tmp", "half"); }, Plain, "", 0, "",
       true},
      {"a leftover temporary folder", [](const auto& C) { std::filesystem::create_directory(C / "cpu.cached.tmp"); },
       Plain, "", 0, "", true},
      {"a leftover temporary link",
       [&](const auto& C) { std::filesystem::create_symlink(Outside / "victim.txt", C / "cpu.cached.tmp"); }, Plain, "",
       0, "", true},
      {"a leftover folder that cannot be removed",
       [](const auto& C) { WriteFile(C / "cpu.cached.tmp/inside", ""); }, Plain, "", 255,
       Unopened + "1 (the file is written first to \"data/Cache/cpu.cached.tmp\", where a folder holding files was "
                  "left and cannot be removed: Directory not empty)",
       false},
      {"past the file size limit", [](const auto&) {}, Shell, "ulimit -f 0", 255,
       "Unable to write file: \"Cache\\cpu.cached\". File too large", false},
      {"a full disk", [](const auto&) {}, Mounted,
       "mount -t tmpfs -o size=16k tmpfs data/Cache && { cat /dev/zero > data/Cache/fill 2>/dev/null; true; }", 255,
       "Unable to write file: \"Cache\\cpu.cached\". No space left on device", false},
      {"a read-only cache folder", [](const auto&) {}, Mounted,
       "mount --bind data/Cache data/Cache && mount -o remount,bind,ro data/Cache", 255,
       Unopened + "5 File access denied", false},
  };
  for (const auto& C : Cases) {
    tGameFolder F("[Engine]\r\nRunsCount=0\r\nTimer=tWinTimer\r\n", "Quit\r\n", TestDevices);
    const std::filesystem::path Cache = F.Game / "data/Cache";
    std::filesystem::create_directories(Cache);
    C.Make(Cache);
    std::optional<tChildResult> Run;
    if (C.How == Plain) Run = F.Run();
    if (C.How == Shell)
      Run = RunProgram("/bin/sh", {"-c", C.Shell + " && exec " QUENDRVK_BINARY}, F.Game.Path(), {"SDL_VIDEODRIVER=x11"});
    if (C.How == Mounted) Run = RunInMountNamespace(F.Game, C.Shell);
    if (!Run) {
      std::printf("Skipping \"%s\": the tests may not mount file systems here\n", C.Name);
      continue;
    }
    const tChildResult& R = *Run;
    ASSERT_EQ(R.ExitCode, C.Exit) << C.Name << R.Out << R.Err;
    if (C.Exit == 255) {
      EXPECT_NE(R.Err.find(C.Told + "\r\n"), std::string::npos) << C.Name << R.Err;
    }
    if (C.Exit == 0 && !C.Told.empty()) {
      EXPECT_EQ(Occurrences(F.Log(), C.Told), 1u) << C.Name << F.Log();
    }
    EXPECT_EQ(std::filesystem::is_regular_file(std::filesystem::symlink_status(Cache / "cpu.cached")), C.Written)
        << C.Name;
    if (C.Written) {
      EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(Cache / "cpu.cached.tmp")));
    }
    EXPECT_EQ(ReadFile(Outside / "victim.txt"), "keep me") << C.Name;
  }
}

// engine.log and profiler.log are made anew as regular files: a link (or a
// FIFO) in their place is removed, never written through; a place where no
// file can be made ends the start naming the system's reason and the path.
TEST(EngineProgram, TheLogsAreWrittenAsFilesOfTheirOwn) {
  tTempDir Outside;
  const struct {
    const char* Name;
    const char* Log;  // engine.log or profiler.log
    std::function<void(const std::filesystem::path&)> Make;  // given the log's path
    std::string Refusal;  // empty: the program runs
  } Cases[] = {
      {"engine.log a link to a file outside", "engine.log",
       [&](const auto& P) { std::filesystem::create_symlink(Outside / "victim.txt", P); }, ""},
      {"profiler.log a link to a file outside", "profiler.log",
       [&](const auto& P) { std::filesystem::create_symlink(Outside / "victim.txt", P); }, ""},
      {"engine.log a link to nowhere", "engine.log",
       [&](const auto& P) { std::filesystem::create_symlink(Outside / "gone.txt", P); }, ""},
      {"engine.log a FIFO", "engine.log", [](const auto& P) { ASSERT_EQ(mkfifo(P.c_str(), 0644), 0); }, ""},
      {"engine.log a folder", "engine.log", [](const auto& P) { std::filesystem::create_directory(P); },
       "Unable to create log file: Is a directory: \"engine.log\""},
      {"profiler.log a folder", "profiler.log", [](const auto& P) { std::filesystem::create_directory(P); },
       "Unable to create log file: Is a directory: \"profiler.log\""},
  };
  for (const auto& C : Cases) {
    WriteFile(Outside / "victim.txt", "keep me");
    tGameFolder F("[Engine]\r\nRunsCount=0\r\nTimer=tWinTimer\r\n", "Quit\r\n", TestDevices);
    C.Make(F.Game / C.Log);
    const auto R = F.Run();
    EXPECT_EQ(ReadFile(Outside / "victim.txt"), "keep me") << C.Name;
    EXPECT_FALSE(std::filesystem::exists(Outside / "gone.txt")) << C.Name;
    if (!C.Refusal.empty()) {
      EXPECT_EQ(R.ExitCode, 255) << C.Name << R.Out << R.Err;
      EXPECT_NE(R.Err.find(C.Refusal + "\r\n"), std::string::npos) << C.Name << R.Err;
      continue;
    }
    ASSERT_EQ(R.ExitCode, 0) << C.Name << R.Out << R.Err;
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(F.Game / C.Log))) << C.Name;
    EXPECT_NE(ReadFile(F.Game / C.Log).find(std::string(C.Log) == "engine.log" ? "Logger: Initializing" : "profiler log"),
              std::string::npos)
        << C.Name;
  }
}

// engine.ini's screenshot extension is checked once the packages are
// loaded: one no bitmap loader saves ends the start naming the setting and
// the formats there are, not the player's first F12. A ScreenShotDir the
// console refuses is logged with its reason too.
TEST(EngineProgram, ScreenshotSettingsThatCannotServeAreNamed) {
  const std::string Refused = "Unable to find apropriate loader for: ";
  const std::string Named = " (key ScreenshotsExtension of section [Renderer] of StdConfig\\engine.ini; the formats "
                            "screenshots can be saved in: .BMP";
  const struct {
    const char* Extension;
    std::string Message;  // empty: the shot is taken
  } Cases[] = {{".png", Refused + ".png" + Named}, {"bmp", Refused + "bmp" + Named}, {".BMP", ""}};
  for (const auto& C : Cases) {
    tTempDir Game;
    CopySampleData(Game);
    const std::string INIPath = Game / "data/StdConfig/engine.ini";
    std::string INI = ReadFile(INIPath);
    const size_t Key = INI.find("ScreenshotsExtension=");
    if (Key != std::string::npos) INI.erase(Key, INI.find("\r\n", Key) + 2 - Key);
    const size_t Section = INI.find("[Renderer]\r\n");
    ASSERT_NE(Section, std::string::npos);
    INI.insert(Section + 12, "ScreenshotsExtension=" + std::string(C.Extension) + "\r\n");
    WriteFile(INIPath, INI);
    WriteFile(Game / "data/StdConfig/console.cfg", "PlayDemo StdConfig\\shot.cfg\r\n");
    WriteFile(Game / "data/StdConfig/shot.cfg",
              "Set ScreenShotDir /tmp\r\nScreenShot\r\nSet ScreenShotDir ScreenShots\r\nScreenShot\r\nWAIT 0.3\r\nQuit\r\n");
    const auto R = RunProgram(QUENDRVK_BINARY, {}, Game.Path(), {"SDL_VIDEODRIVER=x11"});
    if (!C.Message.empty()) {
      EXPECT_EQ(R.ExitCode, 255) << C.Extension << R.Out << R.Err;
      EXPECT_NE(R.Err.find(C.Message), std::string::npos) << C.Extension << R.Err;
      EXPECT_FALSE(std::filesystem::exists(Game / "data/ScreenShots")) << C.Extension;
      continue;
    }
    ASSERT_EQ(R.ExitCode, 0) << R.Out << R.Err;
    EXPECT_TRUE(std::filesystem::exists(Game / "data/ScreenShots/shot0000.BMP"));
    EXPECT_NE(ReadFile(Game / "engine.log")
                  .find("ScreenShotDir must name a folder under the data folder, not an absolute path: \"/tmp\""),
              std::string::npos);
  }
}

// A sound name no player reads, given by a script line, ends the start
// naming that script and line after the loader's text.
TEST(EngineProgram, ASoundNoPlayerReadsNamesTheScriptLine) {
  tTempDir Game;
  CopySampleData(Game);
  WriteFile(Game / "data/StdConfig/console.cfg", "PlayDemo StdConfig\\sound.cfg\r\n");
  WriteFile(Game / "data/StdConfig/sound.cfg", "Echo starting\r\nPlayAmbientSound 1\r\nQuit\r\n");
  const auto R = RunProgram(QUENDRVK_BINARY, {}, Game.Path(), {"SDL_VIDEODRIVER=x11"});
  EXPECT_EQ(R.ExitCode, 255) << R.Out << R.Err;
  EXPECT_NE(R.Err.find("Unable to find apropriate loader for:  (1) in StdConfig\\sound.cfg, line 2\r\n"),
            std::string::npos)
      << R.Err;
}

// A texture's cache knows its source by its size and its time to the
// nanosecond in UTC: a start in another time zone rebuilds nothing, and a
// source replaced by one of the same size within the same second, or by
// one dated before 1980, is noticed on the next start and logged.
TEST(EngineProgram, CachesKnowTheirSourcesExactly) {
  tTempDir Game;
  CopySampleData(Game);
  const std::string Script = ReadFile(Game / "data/StdConfig/console.cfg");
  WriteFile(Game / "data/StdConfig/console.cfg", Script + "AddGUI UI\\Console.gui\r\nQuit\r\n");
  const auto Start = [&](const std::string& Zone) {
    const auto R = RunProgram(QUENDRVK_BINARY, {}, Game.Path(), {"SDL_VIDEODRIVER=x11", "TZ=" + Zone});
    EXPECT_EQ(R.ExitCode, 0) << R.Out << R.Err;
    return ReadFile(Game / "engine.log");
  };
  Start("UTC");
  // A texture of the sample data and its cache.
  std::filesystem::path Source;
  std::string CacheName;
  for (const auto& Entry : std::filesystem::directory_iterator(Game / "data/interface/textures")) {
    std::string Upper = Entry.path().filename().string();
    for (char& C : Upper) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
    if (!std::filesystem::exists(Game / ("data/Cache/Textures/INTERFACE_TEXTURES_" + Upper + ".cached"))) continue;
    Source = Entry.path();
    CacheName = "Cache\\Textures\\INTERFACE_TEXTURES_" + Upper + ".cached";
    break;
  }
  ASSERT_FALSE(CacheName.empty()) << "no texture of the sample data was cached";
  const std::filesystem::path Cache = Game / ("data/Cache/Textures/" + CacheName.substr(15));
  const auto Written = std::filesystem::last_write_time(Cache);
  const std::string Refused = "Cache file " + CacheName + " is refused (its source has changed since)";

  // Another time zone: nothing refused, nothing rewritten.
  const std::string Moved = Start("Asia/Kolkata");
  EXPECT_EQ(Moved.find(" is refused ("), std::string::npos) << Moved;
  EXPECT_EQ(std::filesystem::last_write_time(Cache), Written);

  struct stat St;
  ASSERT_EQ(stat(Source.c_str(), &St), 0);
  const auto Replace = [&](timespec Time) {
    std::string Bytes = ReadFile(Source);
    Bytes.back() = static_cast<char>(Bytes.back() ^ 0x55);  // a pixel of the last row
    WriteFile(Source, Bytes);
    const timespec Times[2] = {Time, Time};
    ASSERT_EQ(utimensat(AT_FDCWD, Source.c_str(), Times, 0), 0);
  };
  const struct {
    const char* Name;
    timespec Time;
  } Cases[] = {
      {"the same size within the same second", {St.st_mtim.tv_sec, (St.st_mtim.tv_nsec + 1) % 1000000000}},
      {"dated at the first second of 1970", {1, 0}},
      {"dated a second later, still before 1980", {2, 0}},
  };
  for (const auto& C : Cases) {
    Replace(C.Time);
    const std::string Log = Start("UTC");
    EXPECT_EQ(Occurrences(Log, Refused), 1u) << C.Name << Log;
    // Rebuilt: the next start takes the cache as it is.
    EXPECT_EQ(Occurrences(Start("UTC"), Refused), 0u) << C.Name;
  }
}

}  // namespace
