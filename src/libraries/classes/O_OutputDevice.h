// Output devices: tOutputDevice writes one line per call; tLoggingDevice adds
// the call trail and the fatal path, and the Guard checks every engine unit
// uses. Both are plain classes (not tracked objects): create with new + Init,
// destroy with Done + delete.
#pragma once

#include <string>

class tOutputDevice {
public:
  tOutputDevice() = default;
  tOutputDevice(const tOutputDevice&) = delete;
  tOutputDevice& operator=(const tOutputDevice&) = delete;
  virtual ~tOutputDevice() = default;

  virtual void Init() {}
  virtual void Done() {}
  virtual void Log(const std::string& S) = 0;
  virtual void LogP(const char* P) = 0;
};

class tLoggingDevice : public tOutputDevice {
public:
  // The fatal path; never returns. Implementations override DoFatal: the
  // wrapper lets every compiler know that no code runs after a Fatal.
  [[noreturn]] void Fatal(const std::string& Msg) {
    DoFatal(Msg);
    __builtin_unreachable();
  }
  virtual void PushProc(const std::string& Name) = 0;
  virtual void PopProc() = 0;

  // The message is built by the caller before the check, pass or fail.
  void Guard(bool Condition, const std::string& Msg) {
    if (!Condition) Fatal(Msg);
  }
  void Guard(bool Condition) {
    if (!Condition) Fatal("Guard failed");
  }
  void Guard(const void* Pointer, const std::string& Msg) {
    if (Pointer == nullptr) Fatal(Msg);
  }
  void Guard(const void* Pointer) {
    if (Pointer == nullptr) Fatal("Guard failed");
  }

protected:
  [[noreturn]] virtual void DoFatal(const std::string& Msg) = 0;
};

// Opens a procedure level of the call trail for the lifetime of the scope,
// so that no early return or thrown run-time error leaves the trail unbalanced.
// Names take the form "tClass.Operation(args)": the profiler keys its sections
// on the text before the first "(".
class tProcScope {
public:
  explicit tProcScope(const std::string& Name);
  ~tProcScope();
  tProcScope(const tProcScope&) = delete;
  tProcScope& operator=(const tProcScope&) = delete;
};
