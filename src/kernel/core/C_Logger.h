// tCoreLogger: the logging device behind the global Logger. It writes the
// time-stamped "engine.log", keeps the trail of open procedures (at most 31),
// and owns the fatal path: every failed Guard or Fatal logs the message, shows
// it with the trail in a system-modal box and ends the program with code 255.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "O_OutputDevice.h"
#include "Q_LongStr.h"

enum tLogType : int32_t { LOG_DISABLED = 0, LOG_FILE = 1 };

// Opens a log (engine.log, profiler.log) as a new regular file at Path for
// writing: whatever but a file or a folder is in its place, a link above all,
// is removed first and never followed, so a log cannot write over a file
// elsewhere. Nil, with errno set, when it cannot be made.
FILE* CreateLogFile(const std::string& Path);
// "Unable to create log file: " + Reason (the system's text) + the path.
std::string LogFileRefusal(const std::string& Path, const std::string& Reason);

// A level of the trail: a name given whole, or the parts of one (PushProcOf)
// put together when it is first shown.
struct tProcNest {
  mutable std::string ProcName;
  mutable bool Parts = false;
  std::string_view Operation;
  std::string_view Arguments[tLoggingDevice::MaxProcArguments];
  size_t ArgumentCount = 0;
  bool LogsOnThisLevel = false;

  const std::string& Name() const;
};

class tCoreLogger : public tLoggingDevice {
public:
  static constexpr int MaxNestLevel = 32;

  using tLoggingDevice::Init;
  void Init(const std::string& FileName, tLogType LogType);
  void Done() override;
  void Log(const std::string& S) override;
  void LogP(const char* P) override;
  void PushProc(const std::string& Name) override;
  void PushProcOf(std::string_view Operation, std::initializer_list<std::string_view> Arguments) override;
  void PopProc() override;

  void ChangeLogType(tLogType NewLogType);
  std::string GetTimeString();
  tLongStr GetCurrentProcNesting() const;
  [[noreturn]] void InstantHalt(const char* Text);

  tLogType GetLogType() const { return LogType; }
  int GetNestLevel() const { return NestLevel; }

  // Free bytes on the drive of the working directory; UINT64_MAX when unknown
  // is never returned: an unknown amount counts as none. Replaceable by tests.
  static uint64_t (*FreeDiskSpace)();

protected:
  [[noreturn]] void DoFatal(const std::string& Msg) override;

private:
  void WriteLine(const tLongStr& Line);
  // Writes the line of the innermost level's closing: the time, the trail and "<-".
  void WriteClosingLine();
  // Clears the flag of the level just opened, refuses a level too many and
  // opens the level's profiler section.
  void OpenLevel(std::string_view Section);

  std::string LogFileName;
  tLogType LogType = LOG_DISABLED;
  tProcNest ProcsNesting[MaxNestLevel + 1];  // 1-based: index 0 unused
  uint8_t NestLevel = 0;
  uint16_t Hour = 0, Min = 0, Sec = 0, HSec = 0;
  FILE* LogFile = nullptr;
  tLongStr PC;
};

// Shows Text in the system-modal "Fatal error:" box (or on standard error
// when no box can be shown) and ends the program with code 255 at once.
[[noreturn]] void HaltWithMessage(const char* Text);

// Text as the box shows it: a line longer than BoxColumns characters is
// broken at its last blank within them, or at BoxColumns where it has none
// (a long path). The box is as wide as its longest line, and SDL's own box
// (drawn where no desktop's dialog program is installed) would otherwise
// run past the screen's edge with its OK button.
constexpr size_t BoxColumns = 100;
std::string BoxText(const std::string& Text);
