// Output devices: tOutputDevice writes one line per call; tLoggingDevice adds
// the call trail and the fatal path, and the Guard checks every engine unit
// uses. Both are plain classes (not tracked objects): create with new + Init,
// destroy with Done + delete.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "O_PlainObject.h"

class tOutputDevice : public tPlainObject {
public:
  virtual void Init() {}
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
  // PushProc of Operation + "(" + the Arguments joined by "," + ")", whose
  // text is made only when the trail is shown, so that an operation called
  // thousands of times a second builds no name. Operation and the Arguments
  // must stay as they are until the level closes; more than
  // MaxProcArguments is fatal.
  static constexpr size_t MaxProcArguments = 4;
  virtual void PushProcOf(std::string_view Operation, std::initializer_list<std::string_view> Arguments) = 0;
  virtual void PopProc() = 0;

  // The checks of every engine unit. The message may come in parts, which are
  // joined only when the check fails: a check on a hot path (every list insert,
  // every object leaving the graph) costs no string work while it passes.
  template <class... tParts>
  void Guard(bool Condition, std::string_view Msg, const tParts&... MoreParts) {
    if (!Condition) [[unlikely]]
      FatalJoined({Msg, std::string_view(MoreParts)...});
  }
  void Guard(bool Condition) {
    if (!Condition) [[unlikely]]
      Fatal("Guard failed");
  }
  template <class... tParts>
  void Guard(const void* Pointer, std::string_view Msg, const tParts&... MoreParts) {
    if (Pointer == nullptr) [[unlikely]]
      FatalJoined({Msg, std::string_view(MoreParts)...});
  }
  void Guard(const void* Pointer) {
    if (Pointer == nullptr) [[unlikely]]
      Fatal("Guard failed");
  }

protected:
  [[noreturn]] virtual void DoFatal(const std::string& Msg) = 0;

private:
  // Out of line, so that a passing Guard inlines to one test and a jump.
  [[noreturn]] void FatalJoined(std::initializer_list<std::string_view> Parts);
};

// Opens a procedure level of the call trail for the lifetime of the scope,
// so that no early return or thrown run-time error leaves the trail unbalanced.
// Names take the form "tClass.Operation(args)": the profiler keys its sections
// on the text before the first "(".
class tProcScope {
public:
  explicit tProcScope(const std::string& Name);
  // The level of Operation(Arguments), its name made only when shown (PushProcOf).
  tProcScope(std::string_view Operation, std::initializer_list<std::string_view> Arguments);
  ~tProcScope();
  tProcScope(const tProcScope&) = delete;
  tProcScope& operator=(const tProcScope&) = delete;
};
