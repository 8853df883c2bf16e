/*
 * Checks the engine's logger: the lines it writes, the trail of open procedures in front of each
 * message, its guards and fatal errors, and the wrapping of text for the fatal box. The fixture
 * opens a log in a fresh folder and makes that logger the global one, then puts the former one
 * back. Opening and closing a procedure also opens and closes a profiler section, so some misuse
 * is stopped by the profiler. Fatal cases run in a child process, and what the child wrote to the
 * log is then read back from the file.
 */
#include "C_Logger.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>

#include "C_Profiler.h"
#include "ChildProcess.h"
#include "Globals.h"
#include "WinOSSystem.h"

namespace {

// A logger writing into a fresh folder, installed as the global Logger.
class LoggerTest : public ::testing::Test {
protected:
  void SetUp() override {
    LogPath = Dir / "engine.log";
    Saved = Logger;
    // Writes the line "Logger: Initializing...", so each log starts with one line that the counts
    // and indexes in the tests have to allow for.
    Log.Init(LogPath, LOG_FILE);
    Logger = &Log;
  }
  void TearDown() override {
    Log.Done();
    Logger = Saved;
    // The function is static and so shared by all loggers; a replacement left in place would reach
    // the tests that follow.
    tCoreLogger::FreeDiskSpace = SavedFreeSpace;
  }
  // Reads the file again at each call, while the logger still has it open, so the tests depend on
  // a line reaching the file as soon as it is logged.
  std::vector<std::string> Lines() { return SplitLines(ReadFile(LogPath)); }

  tTempDir Dir;
  std::string LogPath;
  tCoreLogger Log;
  tLoggingDevice* Saved = nullptr;
  uint64_t (*SavedFreeSpace)() = tCoreLogger::FreeDiskSpace;
};

// Hours, minutes, seconds and hundredths, then four blanks. GetTimeString itself ends in two, so
// the log line adds two more.
const std::string Time = R"(\d\d:\d\d:\d\d\.\d\d    )";

TEST_F(LoggerTest, LineCarriesTimeTrailAndQuotedMessage) {
  Log.PushProc("A()");
  Log.PushProc("B(x)");
  Log.Log("M");
  Log.PopProc();
  Log.PopProc();
  const auto L = Lines();
  // Opening a procedure writes nothing by itself. The three lines are the one from Init, the
  // message, and the closing line of B.
  ASSERT_EQ(L.size(), 3u);
  EXPECT_TRUE(std::regex_match(L[0], std::regex(Time + R"("Logger: Initializing...")"))) << L[0];
  EXPECT_TRUE(std::regex_match(L[1], std::regex(Time + R"(A\(\)->B\(x\)->"M")"))) << L[1];
  // Only B logged: one closing line for it, none for A.
  EXPECT_TRUE(std::regex_match(L[2], std::regex(Time + R"(A\(\)->B\(x\)-><-)"))) << L[2];
}

TEST_F(LoggerTest, SilentProcedureAndEmptyMessageLeaveNoClosingLine) {
  Log.PushProc("Quiet()");
  Log.PopProc();
  Log.PushProc("Empty()");
  Log.Log("");
  Log.PopProc();
  const auto L = Lines();
  // The empty message does get its line, with nothing between the quotes, but it does not count as
  // output that calls for a closing line.
  ASSERT_EQ(L.size(), 2u);
  EXPECT_TRUE(std::regex_match(L[1], std::regex(Time + R"(Empty\(\)->"")"))) << L[1];
}

TEST_F(LoggerTest, TimeStringHasTwoDigitFieldsAndTwoBlanks) {
  EXPECT_TRUE(std::regex_match(Log.GetTimeString(), std::regex(R"(\d\d:\d\d:\d\d\.\d\d  )")));
}

TEST_F(LoggerTest, DisabledLoggerWritesNothingButKeepsTheTrail) {
  Log.ChangeLogType(LOG_DISABLED);
  // Counted after the switch, so a line written by the switch itself would not be held against the
  // disabled logger.
  const size_t Before = Lines().size();
  Log.PushProc("P()");
  Log.Log("hidden");
  // The level must go on counting while nothing is written, or the matching PopProc would find
  // nothing open.
  EXPECT_EQ(Log.GetNestLevel(), 1);
  EXPECT_EQ(Log.GetCurrentProcNesting().ToString(), "P()->");
  Log.PopProc();
  EXPECT_EQ(Log.GetNestLevel(), 0);
  EXPECT_EQ(Lines().size(), Before);
}

TEST_F(LoggerTest, GuardsThatHoldDoNothing) {
  int X = 0;
  Log.Guard(true, "");
  Log.Guard(true);
  Log.Guard(&X, "");
  Log.Guard(&X);
  // Only the line from Init: a guard that holds leaves no trace in the log, with or without a
  // message.
  EXPECT_EQ(Lines().size(), 1u);
}

TEST_F(LoggerTest, ThirtyOneProceduresOpenTheThirtySecondIsFatal) {
  ExpectFatal(
      [&] {
        for (int I = 1; I <= 31; ++I) Log.PushProc("P" + std::to_string(I) + "()");
        Log.Log("deep");
        Log.PushProc("Last()");
      },
      "NestLevel>=MaxNestLevel in PushProc(Last())");
  const auto L = Lines();
  // The last line is the fatal error, so the message logged at level 31 is the one before it. No
  // procedure was closed, hence no closing lines in between.
  EXPECT_NE(L[L.size() - 2].find("P31()->\"deep\""), std::string::npos);
}

// A logger whose fatal path throws, as the fuzz targets install it.
struct tRefusal {};
class tThrowingLogger : public tCoreLogger {
 protected:
  // Throwing satisfies noreturn and lets a test go on in the same process after a fatal error,
  // which the child processes used elsewhere cannot show.
  [[noreturn]] void DoFatal(const std::string&) override { throw tRefusal(); }
};

TEST(LoggerLimit, RefusedLevelIsNotCountedWhenTheFatalPathReturnsByThrowing) {
  tThrowingLogger Log;
  Log.Init("", LOG_DISABLED);
  tLoggingDevice* Saved = Logger;
  Logger = &Log;
  for (int I = 1; I <= 31; ++I) Log.PushProc("P" + std::to_string(I) + "()");
  // Refused again and again, as a fuzzer feeds one deep input after another.
  for (int Try = 0; Try < 100; ++Try) {
    // Both ways of opening a procedure must refuse before they count the level. If they counted
    // first, the level would stand at 32 after one refusal and grow with each further try.
    EXPECT_THROW(Log.PushProc("Last()"), tRefusal);
    EXPECT_THROW(Log.PushProcOf("Last", {}), tRefusal);
    EXPECT_EQ(Log.GetNestLevel(), 31);
  }
  EXPECT_EQ(Log.GetCurrentProcNesting().ToString().find("Last"), std::string::npos);
  // Exactly as many closings as accepted openings bring the level back to 0, which proves that the
  // refused ones left nothing behind.
  for (int I = 1; I <= 31; ++I) Log.PopProc();
  EXPECT_EQ(Log.GetNestLevel(), 0);
  Logger = Saved;
  Log.Done();
}

TEST_F(LoggerTest, FailedGuardLogsThePrefixAndShowsTheTrail) {
  const auto R = ExpectFatal(
      [&] {
        Log.PushProc("Outer()");
        Log.PushProc("Inner(1)");
        Log.Guard(false, "it broke");
      },
      "it broke");
  // The same error takes two forms: the error output lists the history with one procedure to a
  // line, while the log line below has the trail in a row and the prefix inside the quotes.
  EXPECT_EQ(R.Err, "Fatal error:\nit broke\r\n\r\nHistory: \r\n\r\nOuter()-> \r\nInner(1)-> \r\n\n");
  const auto L = Lines();
  EXPECT_TRUE(std::regex_match(L.back(), std::regex(Time + R"(Outer\(\)->Inner\(1\)->"Fatal error: it broke")")))
      << L.back();
}

// A value read from a binary file may hold NUL bytes: the message and the log
// line show them as \0 and go on to their end.
TEST_F(LoggerTest, NULBytesInAFatalMessageShowAndCutNothing) {
  static const char Text[] = "found \"BM6\0\0\" (a.gui, line 1)";
  // The length is given because a string built from the bare array would end at the first NUL,
  // after BM6. Taking off 1 drops only the terminator.
  const std::string Found(Text, sizeof Text - 1);
  ExpectFatal([&] { Log.Fatal(Found); }, "found \"BM6\\0\\0\" (a.gui, line 1)\r\n");
  const auto L = Lines();
  ASSERT_FALSE(L.empty());
  EXPECT_NE(L.back().find("found \"BM6\\0\\0\" (a.gui, line 1)"), std::string::npos) << L.back();
}

TEST_F(LoggerTest, LevelsOfPartsShowAsTheirWholeName) {
  const std::string Section = "Big", Key = "K1";
  const auto R = ExpectFatal(
      [&] {
        Log.PushProc("Outer()");
        Log.PushProcOf("tX.Get", {Section, Key});
        Log.Log("M");
        // An empty list of parts still gives the brackets, so the level reads tX.None() like any
        // other procedure without arguments.
        Log.PushProcOf("tX.None", {});
        Log.Guard(false, "it broke");
      },
      "it broke");
  EXPECT_EQ(R.Err, "Fatal error:\nit broke\r\n\r\nHistory: \r\n\r\nOuter()-> \r\ntX.Get(Big,K1)-> \r\ntX.None()-> \r\n\n");
  // The child of the next case finds the folder empty again, and the log without this child's lines.
  const auto L = Lines();
  // If the line is missing, an empty text fails the match below, instead of an index past the end
  // of the list.
  const std::string Logged = L.size() > 1 ? L[1] : "";
  EXPECT_TRUE(std::regex_match(Logged, std::regex(Time + R"(Outer\(\)->tX\.Get\(Big,K1\)->"M")"))) << Logged;
  // The message of the level one too many names it whole.
  ExpectFatal(
      [&] {
        for (int I = 1; I <= 31; ++I) Log.PushProcOf("P", {Key});
        Log.PushProcOf("Last", {Section});
      },
      "NestLevel>=MaxNestLevel in PushProc(Last(Big))");
}

TEST_F(LoggerTest, GuardWithoutMessageAndNilPointer) {
  const auto R1 = ExpectFatal([&] { Log.Guard(false); }, "Guard failed");
  // A fatal error before any procedure is open has an empty history.
  EXPECT_EQ(R1.Err, "Fatal error:\nGuard failed\r\n\r\nHistory: \r\n\r\n\n");
  // The cast gives the null a pointer type, so the form of Guard that takes a pointer is the one
  // tested.
  ExpectFatal([&] { Log.Guard(static_cast<const void*>(nullptr), "no object"); }, "no object\r\n");
}

TEST_F(LoggerTest, PopWithNothingOpenIsStoppedByTheProfilerFirst) {
  const auto R = RunInChild([&] { Log.PopProc(); });
  EXPECT_EQ(R.ExitCode, 217);
  // A search backwards from position 0 can only match at the very start, so this asks whether the
  // output begins with that line.
  EXPECT_EQ(R.Out.rfind("StackDepth=0\n", 0), 0u) << R.Out;
}

TEST_F(LoggerTest, ProceduresAreProfilerSectionsNamedBeforeTheirParenthesis) {
  const auto R = RunInChild([&] {
    // The report goes to profiler.log in the current folder. Changing folder inside the child
    // leaves the test process where it was.
    if (chdir(Dir.Path().c_str()) != 0) _exit(1);
    ClearProfileInfo();
    // The name is cut at the first bracket, so the nested a(b) plays no part, and case is ignored.
    // Both calls therefore land in the one section TFOO.BAR: two calls, one procedure used.
    Log.PushProc("tFoo.Bar(a(b))");
    Log.PushProc("tfoo.bar()");
    Log.PopProc();
    Log.PopProc();
    tWinOSSystem OS;
    OSSystem = &OS;
    DumpProfileInfo(1000000000);
    const auto Report = SplitLines(ReadFile("profiler.log"));
    // Only the first 45 characters of the row are compared, which hold the name and the number of
    // calls.
    printf("%s|%s\n", Report[8].substr(0, 45).c_str(), Report[10].c_str());
  });
  EXPECT_EQ(R.Out, "TFOO.BAR                           2         |ProcsUsed  =1\n");
}

TEST_F(LoggerTest, ProcedureNameWithoutParenthesisIsRefusedByTheProfiler) {
  const auto R = RunInChild([&] { Log.PushProc("NoArguments"); });
  // The section name ends at the bracket, so a name without one ends the program, even though the
  // logger itself is given a usable text.
  EXPECT_EQ(R.ExitCode, 255);
  EXPECT_EQ(R.Out.rfind("WARNING: your code contains illegal proc name for \"\"\n", 0), 0u) << R.Out;
}

TEST_F(LoggerTest, LowDiskSpaceHaltsWithItsMessages) {
  const auto R1 = ExpectFatal(
      [&] {
        tCoreLogger::FreeDiskSpace = [] { return uint64_t{100}; };
        Log.Log("one line too many");
      },
      "Not enough disk space to log message.");
  // This message is followed by no history, unlike the errors raised through a guard.
  EXPECT_EQ(R1.Err, "Fatal error:\nNot enough disk space to log message.\n");
  const auto R2 = ExpectFatal(
      [&] {
        // One byte less than 128 Kb (128 * 1024 = 131072), so the check is tried right at its
        // limit.
        tCoreLogger::FreeDiskSpace = [] { return uint64_t{131071}; };
        tCoreLogger Other;
        Other.Init(Dir / "other.log", LOG_FILE);
      },
      "Not enough disk space to initilize logger. Needs at least 128Kb");
  EXPECT_EQ(R2.Err, "Fatal error:\nNot enough disk space to initilize logger. Needs at least 128Kb\n");
}

TEST(LoggerOpen, UncreatableLogFileIsFatalWithItsOwnTrail) {
  tTempDir Dir;
  const std::string Blocked = Dir / "engine.log";
  mkdir(Blocked.c_str(), 0755);  // a folder where the file should be
  const auto R = ExpectFatal(
      [&] {
        tCoreLogger Log;
        // Installed before Init, so that an error during Init is reported through this logger and
        // shows Init as the only procedure in the history.
        Logger = &Log;
        Log.Init(Blocked, LOG_FILE);
      },
      "Unable to create log file: Is a directory: \"" + Blocked + "\"");
  EXPECT_EQ(R.Err, "Fatal error:\nUnable to create log file: Is a directory: \"" + Blocked +
                       "\"\r\n\r\nHistory: \r\n\r\ntCoreLogger.Init(" + Blocked + ")-> \r\n\n");
}

TEST(LoggerOpen, ReadOnlyLogFromAnEarlierRunIsRewritten) {
  tTempDir Dir;
  const std::string Path = Dir / "engine.log";
  WriteFile(Path, "old run\n");
  // Without write permission the old file cannot simply be opened for writing by an ordinary user,
  // yet Init has to replace it.
  chmod(Path.c_str(), 0444);
  tCoreLogger Log;
  Log.Init(Path, LOG_FILE);
  Log.Done();
  const auto L = SplitLines(ReadFile(Path));
  // Just the first and last messages of this run: the old text is gone, not continued.
  ASSERT_EQ(L.size(), 2u);
  EXPECT_NE(L[0].find("\"Logger: Initializing...\""), std::string::npos);
  EXPECT_NE(L[1].find("\"Logger: Shuting down...\""), std::string::npos);
}

}  // namespace

// The fatal box's text keeps every character of the message and its line
// ends; only lines longer than the box's columns are broken, at a blank
// where there is one within them.
TEST(LoggerBox, LongLinesAreBrokenAtABlankOrAtTheColumn) {
  const std::string Words = std::string(60, 'a') + " " + std::string(60, 'b');
  const std::string Path = std::string(250, 'p');
  // A line of exactly BoxColumns stays whole. In the Words case the break falls on the blank at
  // column 61, and the line end takes its place. The 250 characters without a blank are cut into
  // 100, 100 and 50, with none lost.
  const struct {
    std::string Text, Box;
  } Cases[] = {
      {"Short line\nand another", "Short line\nand another"},
      {std::string(BoxColumns, 'x'), std::string(BoxColumns, 'x')},
      {Words + "\nnext", std::string(60, 'a') + "\n" + std::string(60, 'b') + "\nnext"},
      {Path, Path.substr(0, 100) + "\n" + Path.substr(100, 100) + "\n" + Path.substr(200)},
      {"ends with a line end\n", "ends with a line end\n"},
  };
  for (const auto& C : Cases) EXPECT_EQ(BoxText(C.Text), C.Box) << C.Text;
}
