#include "C_Logger.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "C_Profiler.h"
#include "Utils.h"

namespace {

constexpr uint64_t LoggerOpenMinFree = 131072;  // 128 KiB
constexpr uint64_t LineMinFree = 256;

uint64_t StatFreeDiskSpace() {
  struct statvfs S;
  if (statvfs(".", &S) != 0) return 0;
  return static_cast<uint64_t>(S.f_bavail) * static_cast<uint64_t>(S.f_frsize);
}

bool MessageBoxWanted() {
  const char* Off = getenv("QUENDARVIK_NO_MESSAGEBOX");
  if (Off && strcmp(Off, "1") == 0) return false;
  return getenv("DISPLAY") != nullptr || getenv("WAYLAND_DISPLAY") != nullptr;
}

// The trail's fatal messages, built out of line: a level opens and closes on
// every engine call, and a message built in place would give each of those
// calls the larger frame of its strings.
[[noreturn]] __attribute__((noinline, cold)) void FatalTooManyArguments(tLoggingDevice& Log,
                                                                        std::string_view Operation) {
  Log.Fatal("More than " + std::to_string(tLoggingDevice::MaxProcArguments) + " arguments in PushProcOf(" +
            std::string(Operation) + ")");
}
// The level one too many is shown in the fatal text's history but never
// opened: where the fatal path throws (the fuzz targets catch it), the trail
// is left as it was, or every refused input would cost a level for good.
[[noreturn]] __attribute__((noinline, cold)) void FatalNestLimit(tLoggingDevice& Log, const tProcNest& Level,
                                                                 uint8_t& NestLevel) {
  struct tUncount {
    uint8_t& Level;
    ~tUncount() { --Level; }
  } Uncount{NestLevel};
  // Scripts that run each other reach the limit first: their chain is told.
  Log.Fatal("NestLevel>=MaxNestLevel in PushProc(" + Level.Name() + ")" + ReadingPlace(true));
}
[[noreturn]] __attribute__((noinline, cold)) void FatalNoLevel(tLoggingDevice& Log) { Log.Fatal("NestLevel=0"); }

// The thread that shows the fatal message box: SDL runs the box in a process it starts from there.
pid_t BoxThread = 0;

// The decimal digits of a positive number, written where To points; returns the end.
char* AppendNumber(char* To, long Number) {
  char Digits[24];
  int N = 0;
  do {
    Digits[N++] = static_cast<char>('0' + Number % 10);
    Number /= 10;
  } while (Number > 0);
  while (N > 0) *To++ = Digits[--N];
  return To;
}

// SIGINT or SIGTERM while the fatal message box waits for its answer: the program ends at once, as the answer
// would end it, and the box's process with it. Only calls that are safe in a signal handler.
void OnSignalDuringBox(int) {
  char Path[64] = "/proc/self/task/";
  char* End = AppendNumber(Path + strlen("/proc/self/task/"), BoxThread);
  memcpy(End, "/children", sizeof "/children");
  const int File = open(Path, O_RDONLY | O_CLOEXEC);
  if (File >= 0) {
    char List[512];
    const ssize_t N = read(File, List, sizeof List);
    close(File);
    long Child = 0;
    for (ssize_t I = 0; I < N; ++I) {
      if (List[I] >= '0' && List[I] <= '9') {
        Child = Child * 10 + (List[I] - '0');
      } else if (Child > 0) {
        kill(static_cast<pid_t>(Child), SIGKILL);
        Child = 0;
      }
    }
  }
  _exit(255);
}

}  // namespace

uint64_t (*tCoreLogger::FreeDiskSpace)() = StatFreeDiskSpace;

std::string BoxText(const std::string& Text) {
  std::string Box;
  size_t LineStart = 0;
  while (LineStart <= Text.size()) {
    size_t LineEnd = Text.find('\n', LineStart);
    if (LineEnd == std::string::npos) LineEnd = Text.size();
    size_t From = LineStart;
    while (LineEnd - From > BoxColumns) {
      const size_t Blank = Text.rfind(' ', From + BoxColumns);
      const bool AtBlank = Blank != std::string::npos && Blank > From;
      const size_t Cut = AtBlank ? Blank : From + BoxColumns;
      Box.append(Text, From, Cut - From).push_back('\n');
      From = AtBlank ? Cut + 1 : Cut;
    }
    Box.append(Text, From, LineEnd - From);
    if (LineEnd < Text.size()) Box.push_back('\n');
    LineStart = LineEnd + 1;
  }
  return Box;
}

[[noreturn]] void HaltWithMessage(const char* Text) {
  fflush(stdout);
  BoxThread = static_cast<pid_t>(syscall(SYS_gettid));
  struct sigaction Action = {};
  Action.sa_handler = OnSignalDuringBox;
  sigemptyset(&Action.sa_mask);
  sigaction(SIGINT, &Action, nullptr);
  sigaction(SIGTERM, &Action, nullptr);
  bool Shown = false;
  if (MessageBoxWanted())
    Shown = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Fatal error:", BoxText(Text).c_str(), nullptr) == 0;
  if (!Shown) {
    fputs("Fatal error:\n", stderr);
    fputs(Text, stderr);
    fputc('\n', stderr);
  }
  fflush(stderr);
  _exit(255);
}

FILE* CreateLogFile(const std::string& Path) {
  struct stat St;
  if (lstat(Path.c_str(), &St) == 0 && !S_ISREG(St.st_mode) && !S_ISDIR(St.st_mode)) unlink(Path.c_str());
  // A read-only log from an earlier run is made writable again.
  if (lstat(Path.c_str(), &St) == 0 && S_ISREG(St.st_mode)) chmod(Path.c_str(), (St.st_mode & 07777) | S_IWUSR);
  const int File = open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (File < 0) return nullptr;
  FILE* Stream = fdopen(File, "w");
  if (!Stream) close(File);
  return Stream;
}

std::string LogFileRefusal(const std::string& Path, const std::string& Reason) {
  return "Unable to create log file: " + Reason + ": \"" + Path + "\"";
}

void tCoreLogger::Init(const std::string& FileName, tLogType NewLogType) {
  LogFileName = FileName;
  LogType = NewLogType;
  NestLevel = 0;
  if (LogType == LOG_FILE) {
    if (FreeDiskSpace() < LoggerOpenMinFree)
      InstantHalt("Not enough disk space to initilize logger. Needs at least 128Kb");
    LogFile = CreateLogFile(LogFileName);
    if (!LogFile) {
      const std::string Reason = strerror(errno);
      PushProc("tCoreLogger.Init(" + FileName + ")");
      LogType = LOG_DISABLED;
      Fatal(LogFileRefusal(LogFileName, Reason));
    }
  }
  Log("Logger: Initializing...");
}

void tCoreLogger::ChangeLogType(tLogType NewLogType) {
  LogType = NewLogType;
  if (LogType == LOG_FILE) {
    if (FreeDiskSpace() < LoggerOpenMinFree)
      InstantHalt("Not enough disk space to initilize logger. Needs at least 128Kb");
    if (LogFile) fclose(LogFile);
    LogFile = CreateLogFile(LogFileName);
    if (!LogFile) {
      const std::string Reason = strerror(errno);
      LogType = LOG_DISABLED;
      Fatal(LogFileRefusal(LogFileName, Reason));
    }
  }
  Log("Logger: Initializing...");
}

void tCoreLogger::Done() {
  Log("Logger: Shuting down...");
  if (LogType == LOG_FILE && LogFile) {
    fclose(LogFile);
    LogFile = nullptr;
  }
  LogType = LOG_DISABLED;
}

std::string tCoreLogger::GetTimeString() {
  timespec Now;
  clock_gettime(CLOCK_REALTIME, &Now);
  tm Local;
  localtime_r(&Now.tv_sec, &Local);
  Hour = static_cast<uint16_t>(Local.tm_hour);
  Min = static_cast<uint16_t>(Local.tm_min);
  Sec = static_cast<uint16_t>(Local.tm_sec);
  HSec = static_cast<uint16_t>(Now.tv_nsec / 10000000);
  char Buf[32];
  snprintf(Buf, sizeof Buf, "%02u:%02u:%02u.%02u  ", Hour, Min, Sec, HSec);
  return Buf;
}

tLongStr tCoreLogger::GetCurrentProcNesting() const {
  tLongStr Trail;
  for (int I = 1; I <= NestLevel; ++I) {
    Trail.Append(ProcsNesting[I].Name());
    Trail.Append("->");
  }
  return Trail;
}

void tCoreLogger::WriteLine(const tLongStr& Line) {
  fwrite(Line.LStr, 1, static_cast<size_t>(Line.LLength), LogFile);
  fputc('\n', LogFile);
  fflush(LogFile);
}

void tCoreLogger::Log(const std::string& S) { LogP(S.substr(0, 255).c_str()); }

void tCoreLogger::LogP(const char* P) {
  if (LogType == LOG_DISABLED) return;
  if (P[0] != '\0' && NestLevel > 0) ProcsNesting[NestLevel].LogsOnThisLevel = true;
  PC = GetTimeString();
  PC.Append("  ");
  PC = PC + GetCurrentProcNesting();
  PC.Append("\"");
  PC = PC + P;
  PC.Append("\"");
  if (LogType == LOG_FILE) {
    if (FreeDiskSpace() < LineMinFree) InstantHalt("Not enough disk space to log message.");
    WriteLine(PC);
  }
}

const std::string& tProcNest::Name() const {
  if (Parts) {
    ProcName.assign(Operation).append("(");
    for (size_t I = 0; I < ArgumentCount; ++I) ProcName.append(I > 0 ? "," : "").append(Arguments[I]);
    ProcName.append(")");
    Parts = false;
  }
  return ProcName;
}

void tCoreLogger::PushProc(const std::string& Name) {
  // The name is stored before the check so that the history of the fatal
  // text shows the procedure that was one too many.
  tProcNest& Level = ProcsNesting[++NestLevel];
  Level.ProcName = Name;
  Level.Parts = false;
  // The section is the text before the first "("; a name without one gives
  // an empty section name, which the profiler refuses.
  const size_t Paren = Name.find('(');
  OpenLevel(std::string_view(Name).substr(0, Paren == std::string::npos ? 0 : Paren));
}

void tCoreLogger::PushProcOf(std::string_view Operation, std::initializer_list<std::string_view> Arguments) {
  if (Arguments.size() > MaxProcArguments) FatalTooManyArguments(*this, Operation);
  tProcNest& Level = ProcsNesting[++NestLevel];
  Level.Parts = true;
  Level.Operation = Operation;
  Level.ArgumentCount = Arguments.size();
  // The caller has just stored each view as a pointer and a size; they are
  // read back the same way, since a load wider than the stores it reads
  // waits for them to reach the cache.
  for (size_t I = 0; I < Arguments.size(); ++I) {
    const char* Data = Arguments.begin()[I].data();
    const size_t Size = Arguments.begin()[I].size();
    Level.Arguments[I] = std::string_view(Data, Size);
  }
  OpenLevel(Operation);
}

void tCoreLogger::OpenLevel(std::string_view Section) {
  ProcsNesting[NestLevel].LogsOnThisLevel = false;
  if (NestLevel >= MaxNestLevel) FatalNestLimit(*this, ProcsNesting[NestLevel], NestLevel);
  PushProfileSection(Section);
}

void tCoreLogger::PopProc() {
  PopProfileSection();
  if (NestLevel == 0) FatalNoLevel(*this);
  if (ProcsNesting[NestLevel].LogsOnThisLevel && LogType == LOG_FILE) WriteClosingLine();
  --NestLevel;
}

// Out of line, so that closing a level that logged nothing (nearly every
// level) does not make room for the line.
__attribute__((noinline)) void tCoreLogger::WriteClosingLine() {
  tLongStr Line(GetTimeString());
  Line.Append("  ");
  Line = Line + GetCurrentProcNesting();
  Line.Append("<-");
  WriteLine(Line);
}

void tCoreLogger::DoFatal(const std::string& Message) {
  // A value read from a binary file may hold NUL bytes, which would end the
  // text where it is written as C text: they are shown as \0, so what follows
  // them (the file and the line) stays.
  std::string Msg;
  for (const char C : Message) Msg += C == '\0' ? std::string("\\0") : std::string(1, C);
  // The full message goes to the log, not a 255-character cut of it.
  LogP(("Fatal error: " + Msg).c_str());
  if (LogType == LOG_FILE) {
    if (LogFile) {
      fflush(LogFile);
      fclose(LogFile);
      LogFile = nullptr;
    }
    LogType = LOG_DISABLED;
  }
  std::string Text = Msg + "\r\n\r\nHistory: \r\n\r\n";
  for (int I = 1; I <= NestLevel; ++I) Text += ProcsNesting[I].Name() + "-> \r\n";
  InstantHalt(Text.c_str());
}

void tCoreLogger::InstantHalt(const char* Text) { HaltWithMessage(Text); }
