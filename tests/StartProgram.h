// The one way the tests and benchmarks start a program: posix_spawn, never a
// fork of this process (whose GL driver's and OpenAL's threads the child
// would lack), with one policy for what the program gets.
// - Environment: this process's, less Google Test's settings (GTEST_*, the
//   parent's alone), with QUENDARVIK_NO_MESSAGEBOX=1 and SDL_VIDEODRIVER=x11,
//   then the caller's NAME=VALUE entries, each in place of one of that name.
// - Descriptors: standard input from /dev/null; standard output and error
//   collected through pipes, written to files or sent to /dev/null; the
//   caller's Kept descriptors as 3, 4, ... in their order; no others.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <string>
#include <vector>

struct tChildResult {
  int ExitCode = -1;     // -1 when the child died from a signal
  int Signal = 0;
  std::string Out;       // standard output
  std::string Err;       // standard error
};

struct tProgramStart {
  enum tOutput { Collected, ToFiles, Discarded };
  std::string Program{};
  std::vector<std::string> Args{};
  std::string WorkDir{};             // empty: this process's
  std::vector<std::string> Env{};    // NAME=VALUE
  tOutput Output = Collected;
  std::string OutFile{}, ErrFile{};  // for ToFiles
  std::vector<int> Kept{};           // given to the program as 3, 4, ...
  int CPUs = 0;                      // above 0: the program runs on the first CPUs of those this thread may use
};

// A program running while the caller goes on; the destructor ends one still
// running (SIGKILL) and waits for it.
class tProgram {
public:
  explicit tProgram(const tProgramStart& Start);
  ~tProgram();
  tProgram(const tProgram&) = delete;
  tProgram& operator=(const tProgram&) = delete;

  bool Running();
  void Kill();
  // Waits for the end; Out and Err hold the collected output.
  tChildResult Wait();
  // The program's resource use, once it ended.
  const rusage& Usage() const { return Used; }

private:
  pid_t Pid = -1;
  int OutPipe = -1, ErrPipe = -1;
  tChildResult Result;
  bool Ended = false;
  rusage Used{};
  void Ends(int WaitStatus);
};

// Runs a program with arguments in WorkDir, its output collected, and waits
// for its end; Env as tProgramStart's.
tChildResult RunProgram(const std::string& Program, const std::vector<std::string>& Args,
                        const std::string& WorkDir, const std::vector<std::string>& Env = {});

// Reads the two descriptors to their ends, into R's Out and Err, and closes them.
void DrainPipes(int OutFd, int ErrFd, tChildResult& R);
