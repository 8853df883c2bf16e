#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>

namespace {

// Names the number of the child case a run of the test program is started
// for. The run gets the descriptors: the pipes its standard output and error
// go to once the case is reached; what the parent hands it (the test's
// folders, the places of its calls up to the case, the results of the earlier
// cases); and the report it gives back (when its case began, or why it ran none).
constexpr const char* ChildCaseVariable = "QUENDARVIK_CHILD_CASE";
constexpr int OutFd = 3, ErrFd = 4, HandedFd = 5, ReportFd = 6;

// Where a child run finds the LD_PRELOAD of its parent, which it is started
// without the GL driver in (ChildsPreload) and gives back to what it starts.
constexpr const char* ParentsPreloadVariable = "QUENDARVIK_PARENTS_PRELOAD";

// The exit code of a child run that ran no case; its report says why.
constexpr int CaseNotRun = 125;

// A report's first word when the case ran, followed by the time it began, a
// line's end and the failures of the run's test before its case.
constexpr const char* CaseBegan = "began";

// A file that a case wrote, copied into the test's folder number Folder, at
// the path Name under it.
struct tCopiedFile {
  size_t Folder;
  std::string Name, Text;
};
using tCopiedFiles = std::vector<tCopiedFile>;

// What the run of a case left in the parent's files: the files it wrote in
// the test's folders, and what it appended to each file of AppendedToByChildRuns.
struct tCaseTrace {
  tCopiedFiles Files;
  std::vector<std::string> Appended;
};

struct tChildRun {
  int Case = 0;
  std::vector<std::string> Folders;   // the parent's temporary folders of the test, in the order made
  std::vector<std::string> Places;    // of the parent's calls of cases 0 to Case
  bool DrawsNothing = false;          // the case was declared to draw nothing
  std::vector<tChildResult> Earlier;  // the parent's results of the cases before Case
  std::vector<tCaseTrace> EarlierTraces;  // and what each of them left in the parent's files
  std::vector<std::function<void()>> Hooks;
  std::vector<std::string> Failures;  // of the run's test before its case, told to the parent
};

// Set in a run of the test program started for a child case.
std::optional<tChildRun> ChildRun;

// The test program's files that child runs append to (AppendedToByChildRuns).
std::vector<std::string> SharedFiles;

// Of the current test: the number of its next child case, the places of its
// calls, the results of its cases so far and what each left in the parent's
// files, the temporary folders it made, the places reached (without their
// contexts and declarations) and, in the parent, its failures.
int NextCase = 0;
std::vector<std::string> Places;
std::vector<tChildResult> Results;
std::vector<tCaseTrace> CaseTraces;
std::vector<std::string> TempFolders;
std::set<std::string> CallsReached;
std::vector<std::string> ParentsFailures;

// What a place's text ends in when its case was declared to draw nothing.
constexpr std::string_view DrawingNothing = " (drawing nothing)";

// The file, line and row of a call.
std::string FileLineAndRow(const tCallPlace& Where) {
  return std::string(Where.File) + ":" + std::to_string(Where.Line) +
         (Where.Row >= 0 ? " row " + std::to_string(Where.Row) : "");
}

// A call's place, with the context that names its case and what it was
// declared to draw: a child run reaches the same call, at the same row, with
// the same context and declaration.
std::string PlaceOf(const tCallPlace& Where, const std::string& Context, tChildDraws Draws) {
  return FileLineAndRow(Where) + (Context.empty() ? "" : " (\"" + Context + "\")") +
         (Draws == tChildDraws::Nothing ? std::string(DrawingNothing) : "");
}

// Where a child run makes the parent's folder Folder: beside it, so that the
// run never touches the parent's files.
std::string ChildsFolder(const std::string& Folder) { return Folder + ".child"; }

// Text with the paths of the child runs' folders read as those of the parent's Folders.
std::string WithFoldersOf(const std::vector<std::string>& Folders, std::string Text) {
  for (const std::string& Folder : Folders)
    for (size_t At; (At = Text.find(ChildsFolder(Folder))) != std::string::npos;)
      Text.replace(At, ChildsFolder(Folder).size(), Folder);
  return Text;
}

// Text of the parent's with the paths of its Folders read as the child run's:
// the results it hands a child run, which the test's code checks against its
// own folders' paths.
std::string WithTheChildsFolders(const std::vector<std::string>& Folders, std::string Text) {
  for (const std::string& Folder : Folders)
    for (size_t At = 0; (At = Text.find(Folder, At)) != std::string::npos; At += ChildsFolder(Folder).size())
      Text.replace(At, Folder.size(), ChildsFolder(Folder));
  return Text;
}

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
// the folders, the count of the places and the places, then per result its
// exit code, signal and two texts, the files its case copied back (their
// count, then per file its folder's number, its name and its text) and what
// it appended to the shared files. A text goes as its size and its characters.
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

void PutTexts(std::string& Data, const std::vector<std::string>& Texts) {
  PutText(Data, std::to_string(Texts.size()));
  for (const std::string& Text : Texts) PutText(Data, Text);
}

std::vector<std::string> TakeTexts(const std::string& Data, size_t& At) {
  std::vector<std::string> Texts(std::stoul(TakeText(Data, At)));
  for (std::string& Text : Texts) Text = TakeText(Data, At);
  return Texts;
}

std::string Encoded() {
  std::string Data;
  PutTexts(Data, TempFolders);
  PutTexts(Data, Places);
  for (size_t Case = 0; Case < Results.size(); ++Case) {
    const tChildResult& R = Results[Case];
    PutText(Data, std::to_string(R.ExitCode) + " " + std::to_string(R.Signal));
    PutText(Data, R.Out);
    PutText(Data, R.Err);
    PutText(Data, std::to_string(CaseTraces[Case].Files.size()));
    for (const tCopiedFile& File : CaseTraces[Case].Files) {
      PutText(Data, std::to_string(File.Folder));
      PutText(Data, File.Name);
      PutText(Data, File.Text);
    }
    PutTexts(Data, CaseTraces[Case].Appended);
  }
  return Data;
}

void Decode(const std::string& Data, tChildRun& Run) {
  size_t At = 0;
  Run.Folders = TakeTexts(Data, At);
  Run.Places = TakeTexts(Data, At);
  while (At < Data.size()) {
    tChildResult R;
    std::istringstream(TakeText(Data, At)) >> R.ExitCode >> R.Signal;
    R.Out = WithTheChildsFolders(Run.Folders, TakeText(Data, At));
    R.Err = WithTheChildsFolders(Run.Folders, TakeText(Data, At));
    Run.Earlier.push_back(R);
    tCaseTrace& Trace = Run.EarlierTraces.emplace_back();
    Trace.Files.resize(std::stoul(TakeText(Data, At)));
    for (tCopiedFile& File : Trace.Files) {
      File.Folder = std::stoul(TakeText(Data, At));
      File.Name = TakeText(Data, At);
      File.Text = TakeText(Data, At);
    }
    Trace.Appended = TakeTexts(Data, At);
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

// The size of the file Path, 0 when there is none.
std::uintmax_t SizeOf(const std::string& Path) {
  std::error_code Missing;
  const std::uintmax_t Size = std::filesystem::file_size(Path, Missing);
  return Missing ? 0 : Size;
}

// What the file Path holds from the byte At on.
std::string ReadFrom(const std::string& Path, std::uintmax_t At) {
  std::ifstream In(Path, std::ios::binary);
  In.seekg(static_cast<std::streamoff>(At));
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

// Puts a case's file into the test's folder Folder. It is written beside its
// place and renamed over it: the test may have the file open or mapped (a
// package's library).
void PutTheCasesFile(const std::string& Folder, const tCopiedFile& File) {
  namespace fs = std::filesystem;
  std::error_code Ignored;
  const fs::path Into = fs::path(Folder) / File.Name;
  fs::create_directories(Into.parent_path(), Ignored);
  const std::string Beside = Into.string() + ".from-child";
  WriteFile(Beside, File.Text);
  fs::rename(Beside, Into, Ignored);
}

// Copies into the parent's folders what the child's case wrote in the child's
// (the files changed since Began that differ from the parent's), then removes
// the child's folders. Returns the files copied, for the later child runs.
tCopiedFiles TakeTheCasesFiles(const timespec& Began) {
  namespace fs = std::filesystem;
  tCopiedFiles Copied;
  for (size_t Number = 0; Number < TempFolders.size(); ++Number) {
    const std::string& Folder = TempFolders[Number];
    const std::string Child = ChildsFolder(Folder);
    std::error_code Ignored;
    if (!fs::is_directory(Folder, Ignored)) {
      RemoveFolder(Child);
      continue;
    }
    for (auto E = fs::recursive_directory_iterator(Child, Ignored); E != fs::recursive_directory_iterator(); E.increment(Ignored)) {
      struct stat Info {};
      if (!E->is_regular_file(Ignored) || lstat(E->path().c_str(), &Info) != 0) continue;
      const timespec& Changed = Info.st_mtim;
      if (Changed.tv_sec < Began.tv_sec || (Changed.tv_sec == Began.tv_sec && Changed.tv_nsec < Began.tv_nsec)) continue;
      const tCopiedFile File{Number, fs::relative(E->path(), Child).string(), ReadFile(E->path())};
      const fs::path Into = fs::path(Folder) / File.Name;
      if (fs::exists(Into, Ignored) && ReadFile(Into) == File.Text) continue;
      PutTheCasesFile(Folder, File);
      Copied.push_back(File);
    }
    RemoveFolder(Child);
  }
  return Copied;
}

// The parent's LD_PRELOAD less the GL driver (a *_dri.so), which the sanitizer
// tree's tests preload so that the driver stays loaded to the leak check at
// the program's end. A child run never comes to that check: its case ends it
// by _exit (the Body's return or the fatal path). A case that draws loads the
// driver when it makes its context; the others are spared its loading and
// relocation, about half of a run's start under the sanitizers.
std::string ChildsPreload(const std::string& Preload) {
  std::string Kept;
  for (size_t At = 0; At < Preload.size();) {
    const size_t End = std::min(Preload.find_first_of(" :", At), Preload.size());
    const std::string Entry = Preload.substr(At, End - At);
    if (!Entry.empty() && !Entry.ends_with("_dri.so")) Kept += (Kept.empty() ? "" : ":") + Entry;
    At = End + 1;
  }
  return Kept;
}

// Starts the test program again for child case Case of the current test.
// Standard output and error lead nowhere until the run reaches the case. The
// run makes the test's temporary folders (tTempDir) beside this one's; the
// others it makes, its case's own, go into a folder of this process, removed
// when the run has ended.
tChildResult RunCase(int Case, tCaseTrace& Trace) {
  static const std::string Program = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string ChildTemp = NewTempFolder();
  const int Handed = memfd_create("what the parent hands", MFD_CLOEXEC);
  const int Report = memfd_create("the child run's report", MFD_CLOEXEC);
  if (Handed < 0 || Report < 0) abort();
  WriteAll(Handed, Encoded());
  std::vector<std::uintmax_t> SharedSizes;
  for (const std::string& Shared : SharedFiles) SharedSizes.push_back(SizeOf(Shared));
  int Out[2], Err[2];
  if (pipe2(Out, O_CLOEXEC) != 0 || pipe2(Err, O_CLOEXEC) != 0) abort();
  std::vector<std::string> Env = {"TMPDIR=" + ChildTemp, std::string(ChildCaseVariable) + "=" + std::to_string(Case)};
  if (const char* Preload = std::getenv("LD_PRELOAD"))
    Env.insert(Env.end(), {"LD_PRELOAD=" + ChildsPreload(Preload), std::string(ParentsPreloadVariable) + "=" + Preload});
  tProgram Run({.Program = Program,
                .Args = {"--gtest_filter=" + CurrentTestName()},
                .Env = Env,
                .Output = tProgramStart::Discarded,
                .Kept = {Out[1], Err[1], Handed, Report}});
  close(Out[1]);
  close(Err[1]);
  close(Handed);
  tChildResult R;
  DrainPipes(Out[0], Err[0], R);
  const tChildResult Ended = Run.Wait();
  R.ExitCode = Ended.ExitCode;
  R.Signal = Ended.Signal;
  R.Err = Ended.Err + R.Err;
  lseek(Report, 0, SEEK_SET);
  const std::string Told = ReadAll(Report);
  close(Report);
  timespec Began{};
  if (Told.starts_with(CaseBegan) &&
      std::sscanf(Told.c_str() + std::strlen(CaseBegan), "%ld %ld", &Began.tv_sec, &Began.tv_nsec) == 2) {
    Trace.Files = TakeTheCasesFiles(Began);
    for (size_t Shared = 0; Shared < SharedFiles.size(); ++Shared)
      Trace.Appended.push_back(ReadFrom(SharedFiles[Shared], SharedSizes[Shared]));
    R.Out = WithFoldersOf(TempFolders, R.Out);
    R.Err = WithFoldersOf(TempFolders, R.Err);
    // The child run's failures before its case that the parent's run did not have: it saw otherwise.
    size_t At = Told.find('\n') + 1;
    std::string Otherwise;
    for (const std::string& Failure : TakeTexts(Told, At))
      if (std::find(ParentsFailures.begin(), ParentsFailures.end(), Failure) == ParentsFailures.end())
        Otherwise += Failure;
    if (!Otherwise.empty())
      ADD_FAILURE() << "The child run of case " << Case << " failed before its case, where its parent did not "
                    << "(the test's code before the case saw otherwise in the child run):\n"
                    << Otherwise;
  } else {
    for (const std::string& Folder : TempFolders) RemoveFolder(ChildsFolder(Folder));
    const std::string Why = !Told.empty() ? Told
                                          : "The child run of case " + std::to_string(Case) + " ended (exit code " +
                                                std::to_string(R.ExitCode) + ", signal " + std::to_string(R.Signal) +
                                                ") before it reached its case\n";
    ADD_FAILURE() << Why << R.Err;
    R.Err += Why;
  }
  RemoveFolder(ChildTemp);
  return R;
}

// Ends a child run that runs no case, telling the parent why.
[[noreturn]] void NoCase(const std::string& Why) {
  fflush(stdout);
  // In place of the report that the case began, when it ran another case inside it.
  if (ftruncate(ReportFd, 0) != 0 || lseek(ReportFd, 0, SEEK_SET) != 0) abort();
  std::string Failures;
  for (const std::string& Failure : ChildRun->Failures) Failures += Failure;
  WriteAll(ReportFd, Why + "\n" + Failures);
  _exit(CaseNotRun);
}

[[noreturn]] void NotReached(const std::string& Why) {
  NoCase("The child case " + std::to_string(ChildRun->Case) + " was not reached: " + Why);
}

// In a child run, at its case: the output goes to the parent from here on,
// and the case's Body is all that runs.
[[noreturn]] void RunTheCase(const std::function<void()>& Body) {
  fflush(stdout);
  fflush(stderr);
  // The files' clock: what the case writes is changed at this time or later.
  timespec Now{};
  clock_gettime(CLOCK_REALTIME_COARSE, &Now);
  std::string Report =
      std::string(CaseBegan) + " " + std::to_string(Now.tv_sec) + " " + std::to_string(Now.tv_nsec) + "\n";
  PutTexts(Report, ChildRun->Failures);
  WriteAll(ReportFd, Report);
  dup2(OutFd, STDOUT_FILENO);
  dup2(ErrFd, STDERR_FILENO);
  close(OutFd);
  close(ErrFd);
  for (const std::function<void()>& Hook : ChildRun->Hooks) Hook();
  Body();
  fflush(stdout);
  _exit(0);
}

class tChildCaseCounter : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override {
    NextCase = 0;
    Places.clear();
    Results.clear();
    CaseTraces.clear();
    TempFolders.clear();
    CallsReached.clear();
    ParentsFailures.clear();
  }
  void OnTestPartResult(const testing::TestPartResult& Result) override {
    if (!Result.failed()) return;
    const std::string Failure = std::string(Result.file_name() ? Result.file_name() : "") + ":" +
                                std::to_string(Result.line_number()) + ": " + Result.message() + "\n";
    if (ChildRun)
      ChildRun->Failures.push_back(WithFoldersOf(ChildRun->Folders, Failure));
    else
      ParentsFailures.push_back(Failure);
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
  if (std::sscanf(Named, "%d", &Run.Case) != 1) abort();
  unsetenv(ChildCaseVariable);
  // What the case starts (the engine program) gets the parent's preload.
  if (const char* Preload = std::getenv(ParentsPreloadVariable)) {
    setenv("LD_PRELOAD", Preload, 1);
    unsetenv(ParentsPreloadVariable);
  }
  // What the test starts before its case does not keep the parent's descriptors open.
  for (int Fd : {OutFd, ErrFd, ReportFd}) fcntl(Fd, F_SETFD, FD_CLOEXEC);
  lseek(HandedFd, 0, SEEK_SET);
  Decode(ReadAll(HandedFd), Run);
  close(HandedFd);
  Run.DrawsNothing = Run.Places.at(static_cast<size_t>(Run.Case)).ends_with(DrawingNothing);
  ChildRun = std::move(Run);
}

std::string WithThisRunsFolders(std::string Text) {
  if (!ChildRun) return WithFoldersOf(TempFolders, std::move(Text));
  return WithTheChildsFolders(ChildRun->Folders, WithFoldersOf(ChildRun->Folders, std::move(Text)));
}

void AppendedToByChildRuns(const std::string& Path) { SharedFiles.push_back(Path); }

void AtTheChildsCase(std::function<void()> Hook) {
  if (ChildRun) ChildRun->Hooks.push_back(std::move(Hook));
}

bool ChildRunDrawsNothing() { return ChildRun && ChildRun->DrawsNothing; }

namespace {

// A child case at the place Where, named Context (ExpectFatal's; empty for RunInChild's).
tChildResult RunCaseAt(const std::function<void()>& Body, tChildDraws Draws, const tCallPlace& Where,
                       const std::string& Context) {
  const int Case = NextCase++;
  if (ChildRun) {
    if (Case > ChildRun->Case) NotReached("another child case ran inside its Body");
    const std::string Place = PlaceOf(Where, WithFoldersOf(ChildRun->Folders, Context), Draws);
    const std::string& Parents = ChildRun->Places[static_cast<size_t>(Case)];
    if (Place != Parents)
      NoCase("The child run of case " + std::to_string(ChildRun->Case) + " reached another call as case " +
             std::to_string(Case) + ": " + Place + ", where the parent's case " + std::to_string(Case) + " is " +
             Parents + " (the test's code before its case took another way in the child run)");
    if (Case < ChildRun->Case) {
      // What the parent's files got from this case, the child run's get too.
      const tCaseTrace& Trace = ChildRun->EarlierTraces[static_cast<size_t>(Case)];
      for (const tCopiedFile& File : Trace.Files)
        if (std::error_code Ignored;
            File.Folder < TempFolders.size() && std::filesystem::is_directory(TempFolders[File.Folder], Ignored))
          PutTheCasesFile(TempFolders[File.Folder], File);
      for (size_t Shared = 0; Shared < Trace.Appended.size() && Shared < SharedFiles.size(); ++Shared)
        if (const int Fd = open(SharedFiles[Shared].c_str(), O_WRONLY | O_APPEND | O_CLOEXEC); Fd >= 0) {
          WriteAll(Fd, Trace.Appended[Shared]);
          close(Fd);
        }
      return ChildRun->Earlier[static_cast<size_t>(Case)];
    }
    RunTheCase(Body);
  }
  if (!CallsReached.insert(FileLineAndRow(Where)).second)
    ADD_FAILURE() << "The child case at " << FileLineAndRow(Where) << " is reached a second time in this test: "
                  << (Where.Row < 0 ? "a call in a loop gives the row it runs (AtRow), and a helper that makes the "
                                      "call its caller's place"
                                    : "each row of a loop has a number of its own");
  Places.push_back(PlaceOf(Where, Context, Draws));
  CaseTraces.emplace_back();
  Results.push_back(RunCase(Case, CaseTraces.back()));
  return Results.back();
}

}  // namespace

tChildResult RunInChild(const std::function<void()>& Body, tChildDraws Draws, tCallPlace Where) {
  return RunCaseAt(Body, Draws, Where, "");
}

tChildResult RunInChild(const std::function<void()>& Body, tCallPlace Where) {
  return RunCaseAt(Body, tChildDraws::Something, Where, "");
}

tChildResult ExpectFatal(const std::function<void()>& Body, const std::string& Message, const std::string& Context,
                         tCallPlace Where) {
  return ExpectFatal(Body, Message, Context, tChildDraws::Something, Where);
}

tChildResult ExpectFatal(const std::function<void()>& Body, const std::string& Message, const std::string& Context,
                         tChildDraws Draws, tCallPlace Where) {
  const tChildResult R = RunCaseAt(Body, Draws, Where, Context);
  EXPECT_EQ(R.ExitCode, 255) << Context << "\n" << R.Out << R.Err;
  EXPECT_EQ(R.Err.rfind("Fatal error:\n", 0), 0u) << Context << "\n" << R.Err;
  EXPECT_NE(R.Err.find(Message), std::string::npos) << Context << "\nmissing: " << Message << "\n" << R.Err;
  return R;
}

// A test's folders are counted, so that a child run of the test makes each
// beside the parent's, new and empty as the parent's was when made.
tTempDir::tTempDir() {
  const bool InATest = testing::UnitTest::GetInstance()->current_test_info() != nullptr;
  if (InATest && ChildRun && TempFolders.size() < ChildRun->Folders.size()) {
    Dir = ChildsFolder(ChildRun->Folders[TempFolders.size()]);
    RemoveFolder(Dir);
    if (mkdir(Dir.c_str(), 0700) != 0) abort();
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
