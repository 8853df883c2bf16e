#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

extern char** environ;

namespace {

// Names the child case a run of the test program is started for and the
// descriptors it inherits, "CASE:OUT:ERR:EARLIER": the case's number in its
// test, the pipes its standard output and error go to once the case is
// reached, and a file holding the parent's temporary folders of the test and
// its results of the earlier cases.
constexpr const char* ChildCaseVariable = "QUENDARVIK_CHILD_CASE";

// The exit code of a child run that never reached its case.
constexpr int CaseNotReached = 125;

struct tChildRun {
  int Case = 0;
  int OutFd = -1, ErrFd = -1;
  std::vector<std::string> Folders;   // the parent's temporary folders of the test, in the order made
  std::vector<tChildResult> Earlier;  // the parent's results of the cases before Case
  std::vector<std::function<void()>> Hooks;
  std::string Failures;  // of the run's test before its case, told when the case is not reached
};

// Set in a run of the test program started for a child case.
std::optional<tChildRun> ChildRun;

// Of the current test: the number of its next child case, the results of its
// cases so far and the temporary folders it made.
int NextCase = 0;
std::vector<tChildResult> Results;
std::vector<std::string> TempFolders;

void WriteAll(int Fd, const std::string& Data) {
  for (size_t Done = 0; Done < Data.size();) {
    const ssize_t N = write(Fd, Data.data() + Done, Data.size() - Done);
    if (N <= 0) abort();
    Done += static_cast<size_t>(N);
  }
}

std::string ReadAll(int Fd) {
  std::string Data;
  char Buf[65536];
  for (ssize_t N; (N = read(Fd, Buf, sizeof Buf)) > 0;) Data.append(Buf, static_cast<size_t>(N));
  return Data;
}

// What the parent hands a child run: the count of the test's folders and
// the folders, then per result its exit code, signal and two texts. A text
// goes as its size and its characters.
void PutText(std::string& Data, const std::string& Text) {
  const size_t Size = Text.size();
  Data.append(reinterpret_cast<const char*>(&Size), sizeof Size);
  Data += Text;
}

std::string TakeText(const std::string& Data, size_t& At) {
  size_t Size = 0;
  std::memcpy(&Size, Data.data() + At, sizeof Size);
  At += sizeof Size + Size;
  return Data.substr(At - Size, Size);
}

std::string Encoded(const std::vector<std::string>& Folders, const std::vector<tChildResult>& Rs) {
  std::string Data;
  PutText(Data, std::to_string(Folders.size()));
  for (const std::string& Folder : Folders) PutText(Data, Folder);
  for (const tChildResult& R : Rs) {
    PutText(Data, std::to_string(R.ExitCode) + " " + std::to_string(R.Signal));
    PutText(Data, R.Out);
    PutText(Data, R.Err);
  }
  return Data;
}

void Decode(const std::string& Data, tChildRun& Run) {
  size_t At = 0;
  for (size_t Count = std::stoul(TakeText(Data, At)); Count > 0; --Count) Run.Folders.push_back(TakeText(Data, At));
  while (At < Data.size()) {
    tChildResult R;
    std::istringstream(TakeText(Data, At)) >> R.ExitCode >> R.Signal;
    R.Out = TakeText(Data, At);
    R.Err = TakeText(Data, At);
    Run.Earlier.push_back(R);
  }
}

// This process's environment with the NAME=VALUE entries of Extra in place of
// those of the same names, less those whose names begin with a prefix of Dropped.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& Extra,
                                         const std::vector<std::string>& Dropped = {}) {
  const auto NameOf = [](const std::string& Entry) { return Entry.substr(0, Entry.find('=')); };
  std::vector<std::string> Env;
  for (char** E = environ; *E; ++E)
    if (std::none_of(Dropped.begin(), Dropped.end(), [&](const std::string& P) { return std::strncmp(*E, P.c_str(), P.size()) == 0; }))
      Env.push_back(*E);
  for (const std::string& X : Extra) {
    Env.erase(std::remove_if(Env.begin(), Env.end(), [&](const std::string& E) { return NameOf(E) == NameOf(X); }), Env.end());
    Env.push_back(X);
  }
  return Env;
}

std::vector<char*> NullTerminated(std::vector<std::string>& Strings) {
  std::vector<char*> Pointers;
  for (std::string& S : Strings) Pointers.push_back(S.data());
  Pointers.push_back(nullptr);
  return Pointers;
}

void DrainPipes(int OutFd, int ErrFd, tChildResult& R) {
  pollfd Fds[2] = {{OutFd, POLLIN, 0}, {ErrFd, POLLIN, 0}};
  int Open = 2;
  char Buf[4096];
  while (Open > 0) {
    if (poll(Fds, 2, -1) < 0) break;
    for (int I = 0; I < 2; ++I) {
      if (Fds[I].fd < 0 || !(Fds[I].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t N = read(Fds[I].fd, Buf, sizeof Buf);
      if (N <= 0) {
        close(Fds[I].fd);
        Fds[I].fd = -1;
        --Open;
      } else {
        (I == 0 ? R.Out : R.Err).append(Buf, static_cast<size_t>(N));
      }
    }
  }
}

// A program started with posix_spawn (no fork of this process, whose
// threads the child would lack) whose standard output and error the parent
// reads from two pipes. The caller adds to Actions how the child gets the
// pipes' writing ends, Out[1] and Err[1].
class tSpawn {
public:
  tSpawn() {
    if (pipe2(Out, O_CLOEXEC) != 0 || pipe2(Err, O_CLOEXEC) != 0) abort();
    posix_spawn_file_actions_init(&Actions);
  }
  ~tSpawn() { posix_spawn_file_actions_destroy(&Actions); }
  tSpawn(const tSpawn&) = delete;
  tSpawn& operator=(const tSpawn&) = delete;

  // Starts Program and collects how it ended.
  tChildResult Run(const std::string& Program, std::vector<std::string> Args, std::vector<std::string> Env) {
    Args.insert(Args.begin(), Program);
    const std::vector<char*> Argv = NullTerminated(Args), Envp = NullTerminated(Env);
    pid_t Pid = 0;
    const int Error = posix_spawn(&Pid, Program.c_str(), &Actions, nullptr, Argv.data(), Envp.data());
    close(Out[1]);
    close(Err[1]);
    tChildResult R;
    DrainPipes(Out[0], Err[0], R);
    if (Error != 0) {
      R.ExitCode = 127;
      R.Err += "Cannot start " + Program + ": " + std::strerror(Error) + "\n";
      return R;
    }
    int Status = 0;
    waitpid(Pid, &Status, 0);
    if (WIFEXITED(Status)) R.ExitCode = WEXITSTATUS(Status);
    if (WIFSIGNALED(Status)) R.Signal = WTERMSIG(Status);
    return R;
  }

  int Out[2], Err[2];
  posix_spawn_file_actions_t Actions;
};

// A new empty folder under the system's temporary folder.
std::string NewTempFolder() {
  std::string Pattern = (std::filesystem::temp_directory_path() / "quendarvik-XXXXXX").string();
  if (!mkdtemp(Pattern.data())) abort();
  return Pattern;
}

void RemoveFolder(const std::string& Dir) {
  std::error_code Ignored;
  std::filesystem::permissions(Dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, Ignored);
  std::filesystem::remove_all(Dir, Ignored);
}

std::string CurrentTestName() {
  const testing::TestInfo* Test = testing::UnitTest::GetInstance()->current_test_info();
  if (!Test) {
    fputs("RunInChild is called outside a test\n", stderr);
    abort();
  }
  return std::string(Test->test_suite_name()) + "." + Test->name();
}

// Starts the test program again for child case Case of the current test.
// Standard output and error lead nowhere until the run reaches the case. The
// run makes the test's temporary folders where this one made them (tTempDir);
// the others it makes, its case's own, go into a folder of this process,
// removed when the run has ended.
tChildResult RunCase(int Case) {
  static const std::string Program = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string ChildTemp = NewTempFolder();
  const int Earlier = memfd_create("earlier child cases", MFD_CLOEXEC);
  if (Earlier < 0) abort();
  WriteAll(Earlier, Encoded(TempFolders, Results));
  tSpawn Spawn;
  posix_spawn_file_actions_addopen(&Spawn.Actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&Spawn.Actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // Each descriptor onto itself: it stays open in the child.
  for (int Fd : {Spawn.Out[1], Spawn.Err[1], Earlier}) posix_spawn_file_actions_adddup2(&Spawn.Actions, Fd, Fd);
  const std::string Named = std::to_string(Case) + ":" + std::to_string(Spawn.Out[1]) + ":" +
                            std::to_string(Spawn.Err[1]) + ":" + std::to_string(Earlier);
  // Google Test's own settings from the environment (sharding, a report file) are the parent's alone.
  const tChildResult R =
      Spawn.Run(Program, {"--gtest_filter=" + CurrentTestName()},
                EnvironmentWith({"QUENDARVIK_NO_MESSAGEBOX=1", "TMPDIR=" + ChildTemp,
                                 std::string(ChildCaseVariable) + "=" + Named},
                                {"GTEST_"}));
  close(Earlier);
  RemoveFolder(ChildTemp);
  return R;
}

[[noreturn]] void NotReached(const std::string& Why) {
  const std::string Text =
      "The child case " + std::to_string(ChildRun->Case) + " was not reached: " + Why + "\n" + ChildRun->Failures;
  WriteAll(ChildRun->ErrFd >= 0 ? ChildRun->ErrFd : STDERR_FILENO, Text);
  _exit(CaseNotReached);
}

// In a child run, at its case: the output goes to the parent from here on,
// and the case's Body is all that runs.
[[noreturn]] void RunTheCase(const std::function<void()>& Body) {
  fflush(stdout);
  fflush(stderr);
  dup2(ChildRun->OutFd, STDOUT_FILENO);
  dup2(ChildRun->ErrFd, STDERR_FILENO);
  close(ChildRun->OutFd);
  close(ChildRun->ErrFd);
  ChildRun->OutFd = ChildRun->ErrFd = -1;
  for (const std::function<void()>& Hook : ChildRun->Hooks) Hook();
  Body();
  fflush(stdout);
  _exit(0);
}

class tChildCaseCounter : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override {
    NextCase = 0;
    Results.clear();
    TempFolders.clear();
  }
  void OnTestPartResult(const testing::TestPartResult& Result) override {
    if (ChildRun && Result.failed())
      ChildRun->Failures += std::string(Result.file_name() ? Result.file_name() : "") + ":" +
                            std::to_string(Result.line_number()) + ": " + Result.message() + "\n";
  }
  void OnTestProgramEnd(const testing::UnitTest&) override {
    if (ChildRun) NotReached("the test took another way than in its parent, or did not run");
  }
};

}  // namespace

void SetUpChildRuns() {
  testing::UnitTest::GetInstance()->listeners().Append(new tChildCaseCounter);
  const char* Named = std::getenv(ChildCaseVariable);
  if (!Named) return;
  tChildRun Run;
  int Earlier = -1;
  if (std::sscanf(Named, "%d:%d:%d:%d", &Run.Case, &Run.OutFd, &Run.ErrFd, &Earlier) != 4) abort();
  unsetenv(ChildCaseVariable);
  // What the test starts before its case does not keep the parent's pipes open.
  fcntl(Run.OutFd, F_SETFD, FD_CLOEXEC);
  fcntl(Run.ErrFd, F_SETFD, FD_CLOEXEC);
  lseek(Earlier, 0, SEEK_SET);
  Decode(ReadAll(Earlier), Run);
  close(Earlier);
  ChildRun = std::move(Run);
}

void AtTheChildsCase(std::function<void()> Hook) {
  if (ChildRun) ChildRun->Hooks.push_back(std::move(Hook));
}

tChildResult RunInChild(const std::function<void()>& Body) {
  const int Case = NextCase++;
  if (ChildRun) {
    if (Case < ChildRun->Case) return ChildRun->Earlier[static_cast<size_t>(Case)];
    if (Case == ChildRun->Case) RunTheCase(Body);
    NotReached("another child case ran inside its Body");
  }
  Results.push_back(RunCase(Case));
  return Results.back();
}

tChildResult ExpectFatal(const std::function<void()>& Body, const std::string& Message, const std::string& Context) {
  const tChildResult R = RunInChild(Body);
  EXPECT_EQ(R.ExitCode, 255) << Context << "\n" << R.Out << R.Err;
  EXPECT_EQ(R.Err.rfind("Fatal error:\n", 0), 0u) << Context << "\n" << R.Err;
  EXPECT_NE(R.Err.find(Message), std::string::npos) << Context << "\nmissing: " << Message << "\n" << R.Err;
  return R;
}

tChildResult RunProgram(const std::string& Program, const std::vector<std::string>& Args,
                        const std::string& WorkDir, const std::vector<std::string>& Env) {
  tSpawn Spawn;
  posix_spawn_file_actions_addchdir_np(&Spawn.Actions, WorkDir.c_str());
  posix_spawn_file_actions_adddup2(&Spawn.Actions, Spawn.Out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&Spawn.Actions, Spawn.Err[1], STDERR_FILENO);
  std::vector<std::string> Extra = {"QUENDARVIK_NO_MESSAGEBOX=1"};
  Extra.insert(Extra.end(), Env.begin(), Env.end());
  return Spawn.Run(Program, Args, EnvironmentWith(Extra));
}

// A test's folders are counted, so that a child run of the test makes each
// where the parent did, and empty as the parent's was when made: what the
// child's case writes there the parent finds, as it would a fork's. (The
// folder itself stays: the parent's working directory may be in it.)
tTempDir::tTempDir() {
  const bool InATest = testing::UnitTest::GetInstance()->current_test_info() != nullptr;
  if (InATest && ChildRun && TempFolders.size() < ChildRun->Folders.size()) {
    Dir = ChildRun->Folders[TempFolders.size()];
    std::error_code Ignored;
    std::filesystem::create_directories(Dir, Ignored);
    for (const auto& Entry : std::filesystem::directory_iterator(Dir, Ignored)) std::filesystem::remove_all(Entry.path(), Ignored);
  } else {
    Dir = NewTempFolder();
  }
  if (InATest) TempFolders.push_back(Dir);
}

tTempDir::~tTempDir() { RemoveFolder(Dir); }

std::string ReadFile(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

void WriteFile(const std::string& Path, const std::string& Text) {
  std::filesystem::create_directories(std::filesystem::path(Path).parent_path());
  std::ofstream Out(Path, std::ios::binary);
  Out << Text;
}

std::vector<std::string> SplitLines(const std::string& Text) {
  std::vector<std::string> Lines;
  std::stringstream S(Text);
  std::string Line;
  while (std::getline(S, Line)) Lines.push_back(Line);
  return Lines;
}

std::vector<std::string> EntriesUnder(const std::string& Dir) {
  std::vector<std::string> Names;
  for (const auto& E : std::filesystem::recursive_directory_iterator(Dir))
    Names.push_back(std::filesystem::relative(E.path(), Dir).string());
  std::sort(Names.begin(), Names.end());
  return Names;
}
