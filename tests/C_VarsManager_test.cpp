/*
 * Puts console variables through typed commands (Set, Add, Toggle, VarList) and direct manager
 * calls, and checks the stored values, the bound fields, the console lines and the fatal messages.
 * A tScopedTestVars gives a test its manager: Run passes a command with its arguments, -> reaches
 * the manager itself, and TakeShown and TakeMessages collect what the console was given. Names are
 * typed in mixed case and reported in upper case, as lookup ignores case. Bodies that end the
 * program or print to standard output run through ExpectFatal or RunInChild, so what they do to
 * variables stays in the child.
 */
#include "C_VarsManager.h"

#include <gtest/gtest.h>

#include "C_Console.h"
#include "ChildProcess.h"
#include "Globals.h"
#include "TestConsole.h"

namespace {

// How a script line "Set NAME VALUE" on a fresh variable is typed.
TEST(EngineVars, SetInfersTheTypeFromTheText) {
  struct tCase {
    std::string Text;
    tVarValue Expected;
  };
  const tCase Cases[] = {
      {"true", true},         {"FaLsE", false},     {"1", int32_t(1)},      {"-42", int32_t(-42)},
      {"60.0", 60.0f},        {"1.5", 1.5f},        {"1e3", 1000.0f},       {"abc", std::string("abc")},
      {"1.5x", std::string("1.5x")}, {"\"a b\"", std::string("a b")}, {"yes", std::string("yes")},
  };
  tScopedTestVars Vars;
  int N = 0;
  for (const tCase& C : Cases) {
    // Each row needs a name of its own because a variable keeps the type of its first value: with
    // one shared name, "1" after "FaLsE" would be a fatal type mismatch.
    const std::string Name = "V" + std::to_string(++N);
    Vars.Run("Set", Name + " " + C.Text);
    tVarValue Got;
    Vars->GetVar(Name, Got);
    EXPECT_EQ(Got, C.Expected) << C.Text;
  }
  // Without quotes only the first word is stored; further tokens are ignored.
  Vars.Run("set", "title two words");
  std::string Title;
  Vars->GetVar("TITLE", Title);
  EXPECT_EQ(Title, "two");
}

TEST(EngineVars, ValuesOfAnotherTypeAreRefused) {
  struct tCase {
    const char* First;
    const char* Second;
    const char* Got;
    const char* Expected;
    const char* Kinds;  // what the variable holds and what the value is
  };
  // Types are compared, not converted: 60.0 makes a VT_QFLOAT variable, and a later 60 is refused
  // as VT_LONGINT although a float could hold it. A script has to go on typing 60.0.
  const tCase Cases[] = {
      {"true", "1", "VT_LONGINT", "VT_BOOLEAN", "the variable holds true or false, \"1\" is a whole number"},
      {"60.0", "60", "VT_LONGINT", "VT_QFLOAT", "the variable holds a number, \"60\" is a whole number"},
      {"1", "1.5", "VT_QFLOAT", "VT_LONGINT", "the variable holds a whole number, \"1.5\" is a number"},
      {"abc", "true", "VT_BOOLEAN", "VT_STRING", "the variable holds text, \"true\" is true or false"},
  };
  for (size_t Row = 0; const tCase& C : Cases) {
    const tChildResult R = ExpectFatal(
        [&] {
          // The manager is built inside the child, so every row starts without a SHOWFPS and its
          // first Set alone decides the type.
          tScopedTestVars Vars;
          Vars.Run("Set", std::string("ShowFPS ") + C.First);
          Vars.Run("Set", std::string("showfps ") + C.Second);
        },
        std::string("Fatal error:\nFound type missmatch for: SHOWFPS: Set SHOWFPS ") + C.Second + ": " + C.Kinds +
            "\r\n",
        C.First, AtRow(Row++));
    // The refusal is reported twice: the type names go to standard output, the worded reason into
    // the fatal message checked above.
    EXPECT_EQ(R.Out, std::string("Invalid value type for: SHOWFPS\nGot ") + C.Got + " expected " + C.Expected + "\n")
        << C.First << " " << C.Second;
  }
  // A typed read of another type is refused the same way, never copied.
  const tChildResult Read = ExpectFatal(
      [] {
        tScopedTestVars Vars;
        Vars->SetVar("Gauge", "full");
        // The type of the destination is the type asked for, which is why the output names
        // VT_QFLOAT as the one it got.
        float F = 0;
        Vars->GetVar("gauge", F);
      },
      "Fatal error:\nFound type missmatch for: GAUGE\r\n");
  EXPECT_EQ(Read.Out, "Invalid value type for: GAUGE\nGot VT_QFLOAT expected VT_STRING\n");
}

// A whole number beyond 32 bits for an integer variable is out of its
// range, not of another type; for a float or a new variable it is a float.
TEST(EngineVars, AWholeNumberBeyond32BitsIsRefusedForAnIntegerVariable) {
  ExpectFatal(
      [] {
        tScopedTestVars Vars;
        int32_t Rate = 0;
        Vars->RegisterVar("MaxTickRate", Rate);
        Vars.Run("Set", "MaxTickRate 99999999999");
      },
      "Fatal error:\nSet MAXTICKRATE 99999999999: the value is beyond the 32-bit integers the variable holds "
      "(-2147483648 to 2147483647)\r\n");
  tScopedTestVars Vars;
  float Scale = 0;
  Vars->RegisterVar("Scale", Scale);
  Vars.Run("Set", "Scale 99999999999");
  Vars.Run("Set", "Fresh -99999999999");
  // A float cannot hold 99999999999 exactly; the nearest one is 99999997952. The comparison is
  // still exact because the literal is rounded in the same way as the typed text.
  EXPECT_EQ(Scale, 99999999999.0f);
  tVarValue Fresh;
  Vars->GetVar("Fresh", Fresh);
  EXPECT_EQ(Fresh, tVarValue(-99999999999.0f));
}

TEST(EngineVars, SetWritesTheOwnersFieldAndListShowsTheStoredCopy) {
  tScopedTestVars Vars;
  int32_t Width = 1024;
  Vars->RegisterVar("ScreenWidth", Width);
  Vars.Run("Set", "screenwidth 800");
  EXPECT_EQ(Width, 800);
  // The amount is signed, so Add also subtracts: 800 - 100 leaves 700 in both the field and the
  // stored copy.
  Vars.Run("Add", "ScreenWidth -100");
  EXPECT_EQ(Width, 700);
  // A direct change of the field is read by GetVar, not shown by VarList.
  Width = 5;
  int32_t Read = 0;
  Vars->GetVar("ScreenWidth", Read);
  EXPECT_EQ(Read, 5);
  // Drops whatever was shown so far, so that the next TakeShown holds the VarList line alone.
  Vars.TakeShown();
  Vars.Run("VarList", "screenwidth");
  EXPECT_EQ(Vars.TakeShown(), std::vector<std::string>{"SCREENWIDTH=700"});
  // Real text adds to a float field; other text is refused on the console.
  float Scale = 1.0f;
  Vars->RegisterVar("Scale", Scale);
  Vars.Run("Add", "Scale 0.5");
  EXPECT_EQ(Scale, 1.5f);
  Vars.Run("Add", "Scale much");
  Vars.Run("Add", "Scale");
  EXPECT_EQ(Vars.TakeMessages(),
            (tShownMessages{
                {"Value to add should be numeric", CMSG_ERRORMESSAGE},
                {"Usage: ADD <Var name> <value to add>", CMSG_ENGINEMESSAGE}}));
  EXPECT_EQ(Scale, 1.5f);
}

TEST(EngineVars, UnRegisterVarKeepsTheLastValueAndLeavesTheField) {
  tScopedTestVars Vars;
  // The field lives on the heap so that it can be freed while the variable lives on; a binding
  // left behind would then write into freed memory.
  auto* Field = new float(2.5f);
  Vars->RegisterVar("CameraSpeed", *Field);
  Vars->SetVar("CameraSpeed", 3.0f);
  Vars->UnRegisterVar(*Field);
  delete Field;  // the owner is gone
  Vars->SetVar("CameraSpeed", 4.0f);  // reaches no freed memory (ASan would say)
  float Now = 0;
  Vars->GetVar("CameraSpeed", Now);
  EXPECT_EQ(Now, 4.0f);
  // Entries are numbered from 1, and CAMERASPEED is the first one made here.
  EXPECT_FALSE(Vars->GetVarDef(1).ExternalValue);
  // Another owner's later binding of the same name is not touched by an old owner.
  float A = 1, B = 2;
  Vars->RegisterVar("Throttle", A);
  // The second registration stores B's 2 while A is still bound, which changes A from 1 to 2, and
  // only then moves the binding to B. UnRegisterVar(A) therefore finds nothing bound to A and
  // leaves B connected.
  Vars->RegisterVar("Throttle", B);
  Vars->UnRegisterVar(A);
  Vars->SetVar("Throttle", 9.0f);
  EXPECT_EQ(B, 9.0f);
  EXPECT_EQ(A, 2.0f);  // taken over by B's registration, then left alone
}

// With the real console, in the shut-down's order and in the other.
TEST(EngineVars, DoneTakesItsCommandsBackWhileTheConsoleExists) {
  const char* const Commands[] = {"SET", "ADD", "TOGGLE", "VARLIST"};
  auto* C = NewObject<tEngineConsole>();
  // Console has to be set before the manager is made, since the manager adds its commands to that
  // console as it is built.
  Console = C;
  EngineVars = NewObject<tEngineVarsManager>();
  for (const char* Name : Commands) EXPECT_NE(C->CommandsList.FindCommand(Name), nullptr) << Name;
  tQObject::DisposeObject(EngineVars);
  for (const char* Name : Commands) EXPECT_EQ(C->CommandsList.FindCommand(Name), nullptr) << Name;

  EngineVars = NewObject<tEngineVarsManager>();
  tQObject::DisposeObject(Console);  // the commands go with the console
  tQObject::DisposeObject(EngineVars);  // and the manager finds it gone
}

TEST(EngineVars, FatalMisuses) {
  struct tCase {
    const char* Name;
    // Takes the manager as a parameter because it is created in the child, fresh for each case;
    // the full-table case counts on starting from no entries.
    std::function<void(tScopedTestVars&)> Body;
    const char* Message;
  };
  const tCase Cases[] = {
      {"add to unbound", [](tScopedTestVars& V) { V.Run("Set", "Count 1"); V.Run("Add", "count 1"); },
       "Cann't add to console variables"},
      {"add to missing", [](tScopedTestVars& V) { V.Run("Add", "nothing 1"); }, "Variable not found: NOTHING"},
      {"read missing", [](tScopedTestVars& V) { V->IsModified("nothing"); }, "GetVar() variable not found: NOTHING"},
      {"pointer of unbound", [](tScopedTestVars& V) { V->SetVar("x", 1); V->GetVarPtr("X"); },
       "GetVarPtr() variable doesn't have external ptr: X"},
      {"table full",
       [](tScopedTestVars& V) {
         // The table holds 1024 entries, so V1 to V1024 fit and the 1025th new name is the one
         // that fails.
         for (int I = 1; I <= 1025; ++I) V->SetVar("V" + std::to_string(I), I);
       },
       "SetVar() number of Var definitions exceeded on: V1025"},
  };
  for (size_t Row = 0; const tCase& C : Cases) {
    ExpectFatal(
        [&] {
          tScopedTestVars Vars;
          C.Body(Vars);
        },
        std::string("Fatal error:\n") + C.Message + "\r\n", C.Name, AtRow(Row++));
  }
}

TEST(EngineVars, TableKeepsEntriesAndFlags) {
  tScopedTestVars Vars;
  // The first round fills the table to its limit; the next two must find the existing entries, as
  // a single duplicate would exceed it and end the program.
  for (int Round = 0; Round < 3; ++Round)
    for (int I = 1; I <= 1024; ++I) Vars->SetVar("V" + std::to_string(I), I);
  EXPECT_EQ(Vars->GetTotalVars(), 1024);
  EXPECT_EQ(Vars->GetVarName(1024), "V1024");
  // Asking clears the mark: the first call answers true, the second false, until another SetVar
  // raises it again. Two readers of one variable would take the change from each other.
  EXPECT_TRUE(Vars->IsModified("v7"));
  EXPECT_FALSE(Vars->IsModified("v7"));
  Vars->SetVar("V7", 8);
  EXPECT_TRUE(Vars->IsModified("V7"));
  EXPECT_FALSE(Vars->IsModified("V7"));
}

TEST(EngineVars, LocksRefuseValuesWithAWarning) {
  tScopedTestVars Vars;
  Vars->SetVar("Gravity", 9.81f);
  const tChildResult R = RunInChild([&] {
    EXPECT_EQ(Vars->Lock("gravity"), 1);
    // A locked variable refuses the value with a warning and a result of 0, and the program goes
    // on. The typed Set below meets the same lock, hence two warnings in the output.
    EXPECT_EQ(Vars->SetVar("Gravity", 1.0f), 0);
    Vars.Run("Set", "gravity 2.0");
    EXPECT_EQ(Vars->Lock("none"), 0);
    float G = 0;
    Vars->GetVar("Gravity", G);
    if (G != 9.81f) _exit(3);
    EXPECT_EQ(Vars->Unlock("Gravity"), 1);
    EXPECT_EQ(Vars->SetVar("Gravity", 1.0f), 1);
    // A failed EXPECT in the child is not counted by the parent, so it is turned into an exit
    // code; 3 is kept for a value that changed despite the lock.
    if (::testing::Test::HasFailure()) _exit(4);
  });
  EXPECT_EQ(R.ExitCode, 0);
  EXPECT_EQ(R.Out, "WARNING: variable GRAVITY is locked\nWARNING: variable GRAVITY is locked\nVariable not found: NONE\n");
}

TEST(EngineVars, Toggle) {
  tScopedTestVars Vars;
  bool Paused = false;
  Vars->RegisterVar("EnginePaused", Paused);
  Vars.Run("Toggle", "enginepaused");
  EXPECT_TRUE(Paused);
  Vars.Run("Toggle", "EnginePaused");
  EXPECT_FALSE(Paused);
  Vars.Run("Toggle", "EnginePaused now");  // the whole text is the name: misses
  Vars.Run("Toggle", "Nothing");
  EXPECT_FALSE(Paused);
  Vars->SetVar("Name", "x");
  const tChildResult R = RunInChild([&] { Vars.Run("Toggle", "name"); });
  EXPECT_EQ(R.Out, "Only boolean variable can be toggled\n");
}

TEST(EngineVars, VarListLaysOutColumnsByTheConsoleFont) {
  tScopedTestVars Vars;
  // VarList reads this variable to choose its layout: with "Lucida console" it puts three items on
  // a line, each padded to 50 characters, and with the other font tried below one item on each.
  Vars->SetVar("ConsoleFontName", "Lucida console");
  Vars->SetVar("ShowFPS", true);
  Vars->SetVar("Ratio", 1.5f);
  Vars->SetVar("Count", -3);
  Vars->Lock("Count");
  Vars.Run("VarList", "");
  const std::string Font = "CONSOLEFONTNAME=\"Lucida console\"";
  // The first item is 32 characters long and gets 18 spaces; "COUNT=-3 (locked)" is 17 and gets
  // 33, so the lock mark counts towards the width.
  EXPECT_EQ(Vars.TakeShown(),
            (std::vector<std::string>{Font + std::string(50 - Font.size(), ' ') + "SHOWFPS=True" + std::string(38, ' ') +
                                          "RATIO=1.500" + std::string(39, ' '),
                                      "COUNT=-3 (locked)" + std::string(33, ' '), "   4 variables registered"}));
  Vars->SetVar("ConsoleFontName", "Courier");
  Vars.Run("VarList", "");
  const std::vector<std::string> Lines = Vars.TakeShown();
  // Four variables on a line each, and the line with the total.
  ASSERT_EQ(Lines.size(), 5u);
  EXPECT_EQ(Lines[1], "SHOWFPS=True" + std::string(38, ' '));
  // One variable: its item unpadded and without the lock mark.
  Vars.Run("VarList", "count extra");
  EXPECT_EQ(Vars.TakeShown(), std::vector<std::string>{"COUNT=-3"});
  // A missing name is reported on standard output and not among the console's lines, so the
  // child's output is what gets checked.
  const tChildResult R = RunInChild([&] { Vars.Run("VarList", "missing"); });
  EXPECT_EQ(R.Out, "Variable not found: MISSING\n");
}

}  // namespace
