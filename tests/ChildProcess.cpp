#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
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
  int Out[2], Err[2];
  if (pipe2(Out, O_CLOEXEC) != 0 || pipe2(Err, O_CLOEXEC) != 0) abort();
  // The run gets the pipes and the earlier cases as descriptors 3, 4 and 5.
  tProgram Run({.Program = Program,
                .Args = {"--gtest_filter=" + CurrentTestName()},
                .Env = {"TMPDIR=" + ChildTemp, std::string(ChildCaseVariable) + "=" + std::to_string(Case) + ":3:4:5"},
                .Output = tProgramStart::Discarded,
                .Kept = {Out[1], Err[1], Earlier}});
  close(Out[1]);
  close(Err[1]);
  close(Earlier);
  tChildResult R;
  DrainPipes(Out[0], Err[0], R);
  const tChildResult Ended = Run.Wait();
  R.ExitCode = Ended.ExitCode;
  R.Signal = Ended.Signal;
  R.Err = Ended.Err + R.Err;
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
