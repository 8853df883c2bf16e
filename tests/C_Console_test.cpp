#include "C_Console.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "C_VarsManager.h"
#include "ChildProcess.h"
#include "Globals.h"
#include "Q_KeyCodes.h"
#include "TestEnvironment.h"
#include "TestFileSystem.h"
#include "WinGameEngine.h"
#include "WinTimer.h"
#include "Utils.h"
#include "TestConsole.h"

namespace {

// The real console and variables manager as the globals, and the real file
// system over a temporary game folder for the scripts.
class ConsoleTest : public ::testing::Test {
protected:
  void SetUp() override {
    C = NewObject<tEngineConsole>();
    Console = C;
    Vars = NewObject<tEngineVarsManager>();
    EngineVars = Vars;
  }
  void TearDown() override {
    EngineVars = nullptr;
    tQObject::DisposeObject(Vars);
    Console = nullptr;
    tQObject::DisposeObject(C);
  }
  // Writes a script under the data folder and lets the file system see it.
  void Script(const std::string& Name, const std::string& Text) {
    Files.Make(Name, Text);
    Files.Mirror();
  }
  // Messages shown since the last call, oldest first.
  std::vector<std::string> Shown() { return TakeShownOf(*C); }
  bool Var(const std::string& Name) {
    bool B = false;
    Vars->GetVar(Name, B);
    return B;
  }

  tTestFileSystem Files;
  tEngineConsole* C = nullptr;
  tEngineVarsManager* Vars = nullptr;
};

using tLines = std::vector<std::string>;

TEST_F(ConsoleTest, CommandLineGrammar) {
  struct tCase {
    std::string Line;
    tLines Expected;
  };
  const tCase Cases[] = {
      {"echo a;echo b", {"a", "b"}},
      {"echo \"a;b\"", {"\"a;b\""}},
      {"Echo  hi", {" hi"}},
      {"frob 1;echo still", {"Unknown command FROB", "still"}},
      {"echo x;", {"x", "Unknown command "}},
      {"  ECHO up", {"up"}},
      {"echo \"x\";\"echo\" y", {"\"x\"", " y"}},  // parameters follow the name where it stands
  };
  for (const tCase& T : Cases) {
    C->SendCommand(T.Line, true);
    EXPECT_EQ(Shown(), T.Expected) << T.Line;
  }
  EXPECT_EQ(tEngineConsole::FindCommandSeparator("a\";\";b"), 5);
  EXPECT_EQ(tEngineConsole::FindCommandSeparator("\"a;b"), 0);
}

TEST_F(ConsoleTest, WaitDefersTheRestThroughTheQueue) {
  C->SendCommand("echo 1;wait;echo 2;WAIT 5;echo 3", true);
  EXPECT_EQ(Shown(), tLines{"1"});
  C->Tick(0.01f);
  EXPECT_EQ(Shown(), tLines{"2"});
  C->Tick(0.01f);
  EXPECT_EQ(Shown(), tLines{"3"});
  C->SendCommand("waitx y", true);
  C->SendCommand("echo end;wait", true);
  C->Tick(0.01f);
  C->Tick(0.01f);
  EXPECT_EQ(Shown(), tLines{"end"});  // "y" is waitx's parameter, not a rest
}

TEST_F(ConsoleTest, ALineOfAHundredCommandsRunsThemAll) {
  C->SendCommand("alias n \"echo n\"", true);
  std::string Line = "n";
  for (int I = 2; I <= 100; ++I) Line += ";n";
  C->SendCommand(Line, true);
  EXPECT_EQ(Shown(), tLines(100, "n"));
  // Quoting, "+" variables and WAIT keep their meaning deep into a long line.
  Line.clear();
  for (int I = 1; I <= 96; ++I) Line += "n;";
  C->SendCommand(Line + "echo \"a;b\";+Jump;wait;echo later", true);
  tLines Expected(96, "n");
  Expected.push_back("\"a;b\"");
  EXPECT_EQ(Shown(), Expected);
  EXPECT_TRUE(Var("Jump"));
  C->Tick(0.01f);
  EXPECT_EQ(Shown(), tLines{"later"});
}

TEST_F(ConsoleTest, ALineTheFullQueueRefusesIsLoggedAndShown) {
  for (int I = 1; I <= 99; ++I) C->QueryCommand("echo " + std::to_string(I));
  C->SendCommand("wait;quit", true);
  const std::string Refusal = "Commands queue is full, line not queued: quit";
  EXPECT_EQ(Shown(), tLines{Refusal});
  const tLines Log = TestLogLines();
  EXPECT_TRUE(std::any_of(Log.begin(), Log.end(), [&](const std::string& L) { return L.find("\"" + Refusal + "\"") != std::string::npos; }));
  // The lines that were waiting are kept and run in order.
  tLines Expected;
  for (int I = 1; I <= 99; ++I) {
    C->Tick(0.01f);
    Expected.push_back(std::to_string(I));
  }
  EXPECT_EQ(Shown(), Expected);
}

TEST_F(ConsoleTest, BindingsRunOnPressAndPlusVariablesFollowTheKey) {
  C->SendCommand("bind VK_W +Forward;bind VK_Q \"echo pressed;+Fire\";bind VK_WHEELUP +Zoom", true);
  EXPECT_EQ(Shown(), tLines{});
  const uint8_t W = FindKeyCode("VK_W"), Q = FindKeyCode("VK_Q"), Wheel = FindKeyCode("VK_WHEELUP");
  ASSERT_NE(W, 0);
  C->SendKey(W, true);
  EXPECT_TRUE(Var("forward"));
  EXPECT_TRUE(C->IsKeyDown(W));
  C->StepEnded();  // a step saw it held
  C->SendKey(W, false);
  EXPECT_FALSE(Var("FORWARD"));
  C->SendKey(Q, true);
  EXPECT_TRUE(Var("Fire"));
  C->StepEnded();
  C->SendKey(Q, false);
  EXPECT_FALSE(Var("Fire"));
  EXPECT_EQ(Shown(), tLines{"pressed"});  // the command ran on press only
  // A press and its release read before any step: down for the next step,
  // which then ends the variable; pressed again before it, the key stays held.
  C->SendKey(W, true);
  C->SendKey(W, false);
  EXPECT_FALSE(C->IsKeyDown(W));
  EXPECT_TRUE(C->IsKeyDownThisStep(W));
  EXPECT_TRUE(Var("Forward"));
  C->StepEnded();
  EXPECT_FALSE(C->IsKeyDownThisStep(W));
  EXPECT_FALSE(Var("Forward"));
  C->SendKey(W, true);
  C->SendKey(W, false);
  C->SendKey(W, true);
  C->StepEnded();
  EXPECT_TRUE(Var("Forward"));
  EXPECT_TRUE(C->IsKeyDownThisStep(W));
  C->SendKey(W, false);
  EXPECT_FALSE(Var("Forward"));
  // The wheel: a press, then a release at once, so the variable ends false.
  ASSERT_TRUE(Wheel == 5 || Wheel == 6);
  int32_t Pulses = 0;
  C->Bind(Wheel, "+Zoom;echo zoom");
  C->SendKey(Wheel, true);
  Pulses = static_cast<int32_t>(Shown().size());
  EXPECT_EQ(Pulses, 1);
  EXPECT_FALSE(Var("Zoom"));
  EXPECT_FALSE(C->IsKeyDown(Wheel));
  EXPECT_FALSE(C->IsKeyDownThisStep(Wheel));
  // Usage, unknown keys and the 80-character cut.
  C->SendCommand("bind VK_W;bind VK_NOPE quit;unbind;unbind VK_NOPE", true);
  EXPECT_EQ(Shown(), (tLines{"Usage: BIND <Key Name> <Command>", "Unknown key name \"VK_NOPE\"",
                             "Usage: UNBIND <Key Name>", "Unknown key name \"VK_NOPE\""}));
  EXPECT_EQ(C->KeyBindings[W], "+Forward");
  C->SendCommand("bind VK_E \"" + std::string(100, 'e') + "\"", true);
  EXPECT_EQ(C->KeyBindings[FindKeyCode("VK_E")], std::string(80, 'e'));
  C->SendCommand("unbindall;bindlist", true);
  EXPECT_EQ(Shown(), tLines{});
}

// A double click comes as press 1, release 1, press 14, release 1: the last
// release ends the double click's press and its binding as well.
// A key name Bind or UnBind does not know is shown on the console and logged
// with the script and line that wrote it.
TEST_F(ConsoleTest, AnUnknownKeyNameOfAScriptIsLoggedWithItsLine) {
  Script("keys.cfg", "bind VK_W +Forward\r\nBind VK_NOSUCH Quit\r\nunbind vk_nope\r\n");
  const size_t Before = TestLogLines().size();
  C->SendCommand("exec keys.cfg", true);
  EXPECT_EQ(Shown(), (tLines{"Unknown key name \"VK_NOSUCH\"", "Unknown key name \"VK_NOPE\""}));
  const std::vector<std::string> Log = TestLogLines();
  for (const char* Line : {"\"Unknown key name \"VK_NOSUCH\" in keys.cfg, line 2\"",
                           "\"Unknown key name \"VK_NOPE\" in keys.cfg, line 3\""})
    EXPECT_TRUE(std::any_of(Log.begin() + static_cast<std::ptrdiff_t>(Before), Log.end(),
                            [&](const std::string& L) { return L.find(Line) != std::string::npos; }))
        << Line;
}

TEST_F(ConsoleTest, TheButtonsReleaseEndsItsDoubleClick) {
  C->SendCommand("bind VK_LBUTTONDB +Twice;bind VK_RBUTTONDB +Right", true);
  const struct {
    uint8_t Button, DoubleClick;
    const char* Var;
  } Cases[] = {{KeyLButton, KeyLDoubleClick, "Twice"}, {KeyRButton, KeyRDoubleClick, "Right"}};
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Var);
    C->SendKey(K.Button, true);
    C->SendKey(K.Button, false);
    C->SendKey(K.DoubleClick, true);
    EXPECT_TRUE(C->IsKeyDown(K.DoubleClick));
    EXPECT_TRUE(Var(K.Var));
    C->StepEnded();  // a step saw it held
    C->SendKey(K.Button, false);
    EXPECT_FALSE(C->IsKeyDown(K.DoubleClick));
    EXPECT_FALSE(Var(K.Var));
  }
  // The other button's release leaves a double click held.
  C->SendKey(KeyLDoubleClick, true);
  C->SendKey(KeyRButton, false);
  EXPECT_TRUE(C->IsKeyDown(KeyLDoubleClick));
  C->SendKey(KeyLButton, false);
  EXPECT_EQ(Shown(), tLines{});
}

TEST_F(ConsoleTest, AliasesAndRegistrationGuards) {
  C->SendCommand("alias hello \"echo hi;echo there\";hello;alias echo \"version\";echo x", true);
  EXPECT_EQ(Shown(), (tLines{"hi", "there", "Quendarvik 3D Engine 0.4.58.9996 [2006/05/08 14:00:44] (Public)"}));
  ExpectFatal([&] { C->RegisterCommand("eXeC", tConsoleProc()); },
              "Fatal error:\nDuplicate command registration: eXeC\r\n");
  ExpectFatal([&] { C->UnRegisterCommand("none", tConsoleProc()); }, "Fatal error:\nCommand not found: none\r\n");
  ExpectFatal([&] { C->UnRegisterCommand("Set", ConsoleProc(C, &tEngineConsole::EchoC)); },
              "Fatal error:\nClass cann't unregister command it didn't register\r\n");
  C->UnRegisterCommand("set", ConsoleProc(Vars, &tEngineVarsManager::SetVarC));
  C->SendCommand("set x 1", true);
  EXPECT_EQ(Shown(), tLines{"Unknown command SET"});
  // Back for its owner, which takes it back in its Done.
  C->RegisterCommand("Set", ConsoleProc(Vars, &tEngineVarsManager::SetVarC));
}

TEST_F(ConsoleTest, CmdListLaysOutColumns) {
  // 15 own commands, 4 of the variables manager, 19 aliases: 38 names.
  for (int I = 1; I <= 19; ++I) C->SendCommand("alias a" + std::to_string(I) + " echo", true);
  C->SendCommand("cmdlist", true);
  const tLines Lines = Shown();
  ASSERT_EQ(Lines.size(), 14u);  // with the default Lucida Console font
  EXPECT_EQ(Lines[0], Fetch("A19 (alias)", 40) + Fetch("A18 (alias)", 40) + Fetch("A17 (alias)", 40));
  EXPECT_EQ(Lines[12], Fetch("QUIT", 40) + Fetch("EXEC", 40));
  EXPECT_EQ(Lines[13], "   38 commands registered");
  C->SendCommand("set ConsoleFontName Courier;help", true);
  EXPECT_EQ(Shown().size(), 39u);
}

TEST_F(ConsoleTest, ExecRunsAScriptWithCommentsAndCRLF) {
  Files.Make("inner.cfg", "echo inner\r\n");
  Script("outer.cfg",
         "// start-up\r\n  set Speed 2.5\r\n\t; a comment\r\n   \r\n\t// indented\r\necho before\r\nexec inner.cfg\r"
         "echo \"after %speed\"\r\nbogus");
  C->SendCommand("exec outer.cfg", true);
  EXPECT_EQ(Shown(), (tLines{"before", "inner", "\"after %speed\"", "Unknown command BOGUS"}));  // Echo shows its text raw
  // The unknown command of a script's line is logged with its place, as the script reads on.
  const tLines Log = TestLogLines();
  EXPECT_TRUE(std::any_of(Log.begin(), Log.end(), [](const std::string& L) {
    return L.find("\"Unknown command BOGUS in outer.cfg, line 9\"") != std::string::npos;
  }));
  EXPECT_EQ(C->DemoPlayers.GetTotalItems(), 2);  // both ran; popped on the next ticks
  C->Tick(0);
  C->Tick(0);
  EXPECT_TRUE(C->DemoPlayers.IsEmpty());
  // A script written with LF-only line ends runs like its CR LF twin.
  Script("unix.cfg", "echo one\necho two\n");
  C->SendCommand("exec unix.cfg", true);
  EXPECT_EQ(Shown(), (tLines{"one", "two"}));
  C->SendCommand("exec", true);
  EXPECT_EQ(Shown(), tLines{"Usage: EXEC <File Name>"});
}

// Timed scripts wait on the engine timer's system time. The test moves the
// real timer on by taking seconds off its start instead of waiting.
TEST_F(ConsoleTest, PlayDemoWaitsOnTheEngineTimer) {
  Files.Make("quick.cfg", "echo quick\r\n");
  Script("demo.cfg", "echo a\r\nWAIT 2\r\necho b\r\nwait\r\necho c\r\n");
  // Pushed before the global Engine is set, as from the start-up script.
  C->SendCommand("playdemo demo.cfg", true);
  auto* E = new tWinGameEngine;  // only its timer is used
  E->Timer = NewObject<tWinTimer>();
  Engine = E;
  const auto Later = [&](float Seconds) { E->Timer->WorldUpTime -= Seconds; };
  EXPECT_EQ(Shown(), tLines{});
  C->Tick(0.01f);
  EXPECT_EQ(Shown(), tLines{"a"});
  Later(1.5f);
  C->Tick(0.01f);
  C->SendCommand("exec quick.cfg", true);  // an Exec during the wait
  EXPECT_EQ(Shown(), tLines{"quick"});
  C->Tick(0.01f);  // pops the instant player
  Later(0.6f);
  C->Tick(0.01f);
  EXPECT_EQ(Shown(), tLines{"b"});  // a bare WAIT waits 0 s but ends this tick's reading
  C->Tick(0.01f);
  EXPECT_EQ(Shown(), tLines{"c"});
  C->Tick(0.01f);
  EXPECT_TRUE(C->DemoPlayers.IsEmpty());
  C->SendCommand("playdemo", true);
  EXPECT_EQ(Shown(), tLines{"Usage: PlayDemo <filename>"});
  Engine = nullptr;
  tQObject::DisposeObject(E);  // with its timer
}

// Mistakes of scripts are refused where the line is read, naming the
// script, the line and what is wrong, before anything of the line runs.
TEST_F(ConsoleTest, ScriptMistakesAreFatalNamingTheScriptAndLine) {
  const std::string Long = "Echo " + std::string(300, 'A') + ";Exec StdConfig\\x.cfg";
  Files.Make("StdConfig/x.cfg", "echo x\r\n");
  Files.Make("self.cfg", "echo a\r\n\r\n  exec SELF.CFG\r\n");
  Files.Make("a.cfg", "exec b.cfg\r\n");
  Files.Make("b.cfg", "echo b\r\nexec a.cfg\r\n");
  Files.Make("long.cfg", "// " + std::string(400, '-') + "\r\n" + Long + "\r\n");
  Script("wait.cfg", "echo a\r\nWAIT soon\r\n");
  Files.Make("wide.cfg", std::string("\xFF\xFE" "e\0c\0h\0o\0", 10));
  Files.Make("wider.cfg", std::string("e\0c\0h\0o\0", 8));
  Script("runs-wide.cfg", "echo a\r\nexec wider.cfg\r\n");
  const struct {
    const char* Line;
    std::string Message;
  } Cases[] = {
      {"exec self.cfg", "Exec SELF.CFG in self.cfg, line 3: the script runs itself"},
      {"exec a.cfg", "Exec a.cfg in b.cfg, line 2: the script runs a script that runs it (a.cfg -> b.cfg -> a.cfg)"},
      // A long comment is no command; a long command line would be cut before its Exec.
      {"exec long.cfg",
       "Line 2 of long.cfg is " + std::to_string(Long.size()) + " characters long: a console line holds at most 255"},
      {"playdemo wait.cfg", "Line 2 of wait.cfg waits \"soon\", not a number of seconds: WAIT soon"},
      // Read as 8-bit text, each character would be an unknown command.
      {"exec wide.cfg", "Script wide.cfg is UTF-16 text: save it as ASCII or UTF-8"},
      {"exec runs-wide.cfg", "Script wider.cfg is UTF-16 text: save it as ASCII or UTF-8 in runs-wide.cfg, line 2"},
  };
  for (size_t Row = 0; const auto& Case : Cases)
    ExpectFatal(
        [&] {
          C->SendCommand(Case.Line, true);
          C->Tick(0);
        },
        Case.Message, Case.Line, AtRow(Row++));
  // A script run twice, one run after the other, does not run itself.
  Script("twice.cfg", "exec StdConfig\\x.cfg\r\nexec stdconfig\\X.CFG\r\n");
  C->SendCommand("exec twice.cfg", true);
  EXPECT_EQ(Shown(), (tLines{"x", "x"}));
}

// What a script line names or sets is refused with the fixed text first,
// then the script, the line and the value found.
TEST_F(ConsoleTest, ScriptValuesAreRefusedNamingScriptLineAndValue) {
  Vars->SetVar("ScreenWidth", 1024);
  Vars->SetVar("Fullscreen", false);
  Vars->SetVar("Gamma", 1.5f);
  // Forty scripts, each running the next: deeper than the call trail holds.
  for (int N = 1; N < 40; ++N) Files.Make("chain" + std::to_string(N) + ".cfg", "exec chain" + std::to_string(N + 1) + ".cfg\r\n");
  Files.Make("chain40.cfg", "echo end\r\n");
  struct tCase {
    const char* Script;  // the text of t.cfg
    const char* File;
    int Line;
    const char* Value;
    const char* Opening;
  };
  const tCase Cases[] = {
      {"; width\r\nSet ScreenWidth abc\r\n", "t.cfg", 2, "Set SCREENWIDTH abc", "Found type missmatch for: SCREENWIDTH"},
      {"Set ScreenWidth 1024.5\r\n", "t.cfg", 1, "\"1024.5\" is a number", "Found type missmatch for: SCREENWIDTH"},
      {"\r\n\r\nSet Fullscreen maybe\r\n", "t.cfg", 3, "\"maybe\" is text", "Found type missmatch for: FULLSCREEN"},
      {"Set Gamma bright\r\n", "t.cfg", 1, "the variable holds a number", "Found type missmatch for: GAMMA"},
      {"echo a\r\nSet Plane %PlaneChasis\r\n", "t.cfg", 2, "PLANECHASIS", "GetVar() variable not found: "},
      {"exec chain1.cfg\r\n", "t.cfg", 1, " deep: t.cfg, line 1 -> chain1.cfg, line 1 -> chain2.cfg, line 1 -> ",
       "NestLevel>=MaxNestLevel in PushProc("},
  };
  for (size_t Row = 0; const tCase& Case : Cases) {
    const tChildResult R = ExpectFatal(
        [&] {
          Script("t.cfg", Case.Script);
          C->SendCommand("exec t.cfg", true);
        },
        Case.Opening, Case.Script, AtRow(Row++));
    const size_t Opening = R.Err.find(Case.Opening);
    const std::string Place = std::string(Case.File) + ", line " + std::to_string(Case.Line);
    EXPECT_NE(R.Err.find(Place, Opening), std::string::npos) << Case.Script << "\n" << R.Err;
    EXPECT_NE(R.Err.find(Case.Value, Opening), std::string::npos) << Case.Script << "\n" << R.Err;
  }
  // A value of the variable's own type is taken.
  Script("t.cfg", "Set ScreenWidth 800\r\nSet Fullscreen true\r\nSet Gamma 2.5\r\nSet NewOne words\r\n");
  C->SendCommand("exec t.cfg", true);
  int32_t Width = 0;
  Vars->GetVar("ScreenWidth", Width);
  EXPECT_EQ(Width, 800);
  EXPECT_TRUE(Var("Fullscreen"));
}

// A variable keeps the script line whose text set the value it holds, for
// the refusals of a value that is checked after its script has ended.
TEST_F(ConsoleTest, AVariableKeepsTheLineThatSetItsValue) {
  int32_t Width = 1024, Rate = 0;
  Vars->RegisterVar("ScreenWidth", Width);
  Vars->RegisterVar("MaxTickRate", Rate);
  Vars->SetVar("Gamma", 1.5f);
  Script("inner.cfg", "Add MaxTickRate -5\r\n");
  Script("t.cfg", "; size\r\nSet ScreenWidth 640\r\nSet Gamma 2.5\r\nexec inner.cfg\r\n");
  C->SendCommand("exec t.cfg", true);
  EXPECT_EQ(Vars->WhereSet("screenwidth"), " in t.cfg, line 2");
  EXPECT_EQ(Vars->WhereSet("Gamma"), " in t.cfg, line 3");
  EXPECT_EQ(Vars->WhereSet("MaxTickRate"), " in inner.cfg, line 1");
  EXPECT_EQ(Vars->WhereSet("Nothing"), "");
  // A value set since, by the console, the code or the bound field, came from no line.
  C->SendCommand("Set Gamma 3.5", true);
  Vars->SetVar("MaxTickRate", 60);
  Width = 800;
  for (const char* Name : {"Gamma", "MaxTickRate", "ScreenWidth"}) EXPECT_EQ(Vars->WhereSet(Name), "") << Name;
  Vars->UnRegisterVar(Width);
  Vars->UnRegisterVar(Rate);
}

TEST_F(ConsoleTest, MessagesAndBuiltInTexts) {
  C->SendCommand("copyright", true);
  const tLines Lines = Shown();
  ASSERT_EQ(Lines.size(), 5u);
  EXPECT_EQ(Lines[1], "Copyright (C) the Quendarvik 3D Engine developers");
  EXPECT_EQ(Lines[2], "");
  C->DisplayError("bad");
  EXPECT_EQ(C->TimeVisible, 2.0f);
  EXPECT_EQ(C->GetMessagesHistory()->GetMessage(1).MsgColor.X, 1.0f);
  EXPECT_EQ(C->GetMessagesHistory()->GetMessage(1).MsgColor.Y, 0.0f);
  C->Tick(1.5f);
  C->DisplayInfoTip("tip");  // restarts the display
  EXPECT_EQ(C->TimeVisible, 2.0f);
  C->SendCommand("clear;quit;toggleconsole", true);
  EXPECT_EQ(Shown(), (tLines{"Quit: no engine is running", "Unknown command ADDGUI"}));
}

}  // namespace
