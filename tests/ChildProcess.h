// Runs a piece of a test in a child process and collects how it ended, so
// that tests can check behaviour that ends the program (exit codes 255 and
// 217) together with what it wrote to standard output and standard error.
//
// The child is a fresh run of the test program (StartProgram.h), not a fork:
// it goes through the test from its start to the case's call, each earlier
// case giving back the parent's result without running, runs the case's Body
// alone with its output going to the parent, and ends. The rules:
// - A call is known by its number in the test and its place in the source:
//   its file and line, the row of its table for a call in a loop (AtRow
//   below), and the context an ExpectFatal names it by. A child run that
//   reaches another place at a number than its parent did fails the test,
//   naming both: the code before a case must take the same way in every run
//   (no times, seeds or orders of a run deciding it). A place reached twice
//   in one test (a call in a loop or a helper that gives no row) fails the
//   test, naming it.
// - The one rule of what a child run sees: at every point of the test before
//   its case, what the parent saw there. A child run makes the test's folders
//   (tTempDir) new beside the parent's and fills them as the test does; it
//   never touches the parent's. The files a case wrote are copied into the
//   parent's once it ended, and a later child run copies the same files into
//   its own folders where it passes that case, so the code between the cases
//   and the later cases read the same files in both. The paths of a child
//   run's folders in its output and log lines read as the parent's. A check
//   that fails in a child run before its case fails the test in the parent,
//   unless the parent's own run failed it too.
// - From its case on, the child's log lines go to the end of the parent's log
//   (TestEnvironment.cpp, through AtTheChildsCase).
// - A child run does only what its case needs: a case declared to draw
//   nothing (tChildDraws below) runs without the window, GL context and
//   fonts of TestGLWindow.h, TestViewport.h and TestGUI.h, which are most of
//   a run's time. No child run is started with a GL driver in LD_PRELOAD
//   (the sanitizer tree's tests preload it for the leak check at the end of
//   a program, which a child run, ending by _exit, never reaches); what its
//   case starts gets the parent's LD_PRELOAD.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "StartProgram.h"

// The place of a call in the source: the file and the line of the call whose
// defaulted argument this is. (std::source_location would do, but the clang of
// the sanitizer tree has no std::source_location with GCC's library.)
struct tCallPlace {
  const char* File;
  unsigned Line;
  int Row = -1;  // the row of a call in a loop over a table; -1 for a call that runs once
};
inline tCallPlace CallPlace(const char* File = __builtin_FILE(), unsigned Line = __builtin_LINE()) {
  return {File, Line};
}

// The place of a call in a loop: Row is the number of the table's row the
// call runs (the loop's own index, or a count kept beside it), so a child run
// that reaches another row at its case's number fails, naming both rows, even
// where the rows expect the same text. Every call reached more than once in a
// test takes one, and a helper that makes the call takes its caller's place:
//   for (size_t Row = 0; Row < std::size(Cases); ++Row)
//     ExpectFatal([&] { Load(Cases[Row].Text); }, Cases[Row].Message, Cases[Row].Name, AtRow(Row));
//   for (size_t Row = 0; const char* Params : Table)  // a range-for counts its rows itself
//     ExpectFatal([&] { NewView(Params); }, "Invalid parameters list", Params, DrawsNothing, AtRow(Row++));
inline tCallPlace AtRow(size_t Row, const char* File = __builtin_FILE(), unsigned Line = __builtin_LINE()) {
  return {File, Line, static_cast<int>(Row)};
}

// What a child case draws. A case declared DrawsNothing (its Body, and the
// test's code before its call, open no window, make no GL call and load no
// font) has a child run without the window fixtures' heavy set-up: they ask
// ChildRunDrawsNothing() and skip the X connection, the window, the GL
// context, the GL render device and the fonts, which would cost the run most
// of its time (TestGUI.h makes its views on the window's size alone). A wrong
// declaration fails the case: the child run ends by a signal or through
// another path than the one the test expects.
enum class tChildDraws { Something, Nothing };
constexpr tChildDraws DrawsNothing = tChildDraws::Nothing;

// True in a child run whose case was declared DrawsNothing; false in the
// parent and in every other child run.
bool ChildRunDrawsNothing();

// The child runs Body and exits with code 0 if Body returns. Where is the
// call's place, which the child run's call of the same number must share,
// with the same declaration of what it draws.
tChildResult RunInChild(const std::function<void()>& Body, tChildDraws Draws = tChildDraws::Something,
                        tCallPlace Where = CallPlace());
// The same for a case that draws, in a loop: RunInChild(Body, AtRow(Row)).
tChildResult RunInChild(const std::function<void()>& Body, tCallPlace Where);

// Runs Body in a child and checks that it ended through the fatal path: exit
// code 255 and standard error beginning with "Fatal error:\n" and holding
// Message (the child runs with QUENDARVIK_NO_MESSAGEBOX=1, so the text that a
// message box would show goes there). Context names the case in a failure
// and is part of its place. Returns the result for further checks.
tChildResult ExpectFatal(const std::function<void()>& Body, const std::string& Message,
                         const std::string& Context = "", tChildDraws Draws = tChildDraws::Something,
                         tCallPlace Where = CallPlace());
// The same for a case that draws, in a loop: ExpectFatal(Body, Message, Context, AtRow(Row)).
tChildResult ExpectFatal(const std::function<void()>& Body, const std::string& Message, const std::string& Context,
                         tCallPlace Where);

// The test program's entry calls this after InitGoogleTest: it counts the
// child cases of each test, and in a run started for a child case it keeps
// Google Test's own report out of the child's output.
void SetUpChildRuns();

// Text of the parent's that child runs wrote to too (the log), with the
// paths of the current test's folders as this run has them: in the parent,
// those of its child runs read as its own; in a child run, the parent's read
// as the child run's.
std::string WithThisRunsFolders(std::string Text);

// Path is a file of this run's (not of a test's folders) that a child run
// appends to from its case on, through AtTheChildsCase: the tests' log. The
// parent keeps what each case's run appended to its file, and a later child
// run appends the same to its own where it passes that case, so the test's
// code between the cases reads in both what the parent read there. Every run
// names its own file, in the same order. The file is written only by appends.
void AppendedToByChildRuns(const std::string& Path);

// In a run started for a child case, Hook runs when the case is reached,
// before its Body: where the test program's own state must follow the child
// into the parent's (the tests' log file). Never called in the parent.
void AtTheChildsCase(std::function<void()> Hook);

// A fresh empty folder under the system's temporary folder, removed by the destructor.
class tTempDir {
public:
  tTempDir();
  ~tTempDir();
  tTempDir(const tTempDir&) = delete;
  tTempDir& operator=(const tTempDir&) = delete;
  const std::string& Path() const { return Dir; }
  std::string operator/(const std::string& Name) const { return Dir + "/" + Name; }

private:
  std::string Dir;
};

std::string ReadFile(const std::string& Path);
void WriteFile(const std::string& Path, const std::string& Text);
std::vector<std::string> SplitLines(const std::string& Text);
// Every file and folder under Dir, "/"-separated and relative to it, in name order.
std::vector<std::string> EntriesUnder(const std::string& Dir);
