// Runs a piece of a test in a child process and collects how it ended, so
// that tests can check behaviour that ends the program (exit codes 255 and
// 217) together with what it wrote to standard output and standard error.
//
// The child is a fresh process, never a fork of the test's own (which runs
// the GL driver's and OpenAL's threads): the test program is started again
// with a filter naming the current test and the number of the child case to
// run (the test's RunInChild calls counted from 0). That run goes through the
// test from its start, where each earlier case gives back the result the
// parent got for it without running, and at its own case it runs Body alone,
// with standard output and error going to the parent, and ends. So the code
// of a test before its child case must do the same in every run of it. The
// run makes the test's temporary folders (tTempDir) where the parent made
// them, empty again, and the test fills them again; what the case writes
// there the parent then finds, but the child of a later case does not: a test
// hands on what an earlier case made through that case's result.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "StartProgram.h"

// The child runs Body and exits with code 0 if Body returns.
tChildResult RunInChild(const std::function<void()>& Body);

// Runs Body in a child and checks that it ended through the fatal path: exit
// code 255 and standard error beginning with "Fatal error:\n" and holding
// Message (the child runs with QUENDARVIK_NO_MESSAGEBOX=1, so the text that a
// message box would show goes there). Context names the case in a failure.
// Returns the result for further checks.
tChildResult ExpectFatal(const std::function<void()>& Body, const std::string& Message,
                         const std::string& Context = "");

// The test program's entry calls this after InitGoogleTest: it counts the
// child cases of each test, and in a run started for a child case it keeps
// Google Test's own report out of the child's output.
void SetUpChildRuns();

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
