#include "Q_Exceptions.h"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <new>
#include <ucontext.h>
#include <unistd.h>

[[noreturn]] __attribute__((noinline)) void RaiseRunError(const char* ErrorClass, const std::string& Message) {
  throw ERunError(ErrorClass, Message, __builtin_return_address(0));
}

[[noreturn]] __attribute__((noinline)) void RangeError() {
  throw ERunError("ERangeError", "Range check error", __builtin_return_address(0));
}

[[noreturn]] __attribute__((noinline)) void AbstractError() {
  throw ERunError("EAbstractError", "Abstract error", __builtin_return_address(0));
}

namespace {

// The report is written with write(2) alone and the program ends with _exit,
// so that the same code serves a signal handler: no stdio, no allocation.
void WriteAll(const char* S, size_t N) {
  while (N > 0) {
    const ssize_t W = write(STDOUT_FILENO, S, N);
    if (W <= 0) return;
    S += W;
    N -= static_cast<size_t>(W);
  }
}

void WriteText(const char* S) {
  size_t N = 0;
  while (S[N] != '\0') ++N;
  WriteAll(S, N);
}

void WriteHex64(uintptr_t Value) {
  char Digits[16];
  for (int I = 15; I >= 0; --I) {
    Digits[I] = "0123456789ABCDEF"[Value & 0xF];
    Value >>= 4;
  }
  WriteAll(Digits, sizeof Digits);
}

[[noreturn]] void WriteReportAndExit(const char* ErrorClass, const char* Message, const void* Address) {
  WriteText("An unhandled exception occurred at 0x");
  WriteHex64(reinterpret_cast<uintptr_t>(Address));
  WriteText(" :\n");
  WriteText(ErrorClass);
  WriteText(" : ");
  WriteText(Message);
  WriteText("\n");
  _exit(217);
}

// Runs in the signal handler: stdio cannot be flushed here, which is why
// RunGuarded makes standard output line-buffered.
void OnFault(int Signal, siginfo_t* Info, void* Context) {
  const void* Address = Info ? Info->si_addr : nullptr;
  // The address of the faulting instruction is what a user can look up.
  if (Context) Address = reinterpret_cast<const void*>(static_cast<ucontext_t*>(Context)->uc_mcontext.gregs[REG_RIP]);
  switch (Signal) {
    case SIGFPE: WriteReportAndExit("EDivByZero", "Division by zero", Address);
    case SIGILL: WriteReportAndExit("EPrivilege", "Privileged instruction", Address);
    default: WriteReportAndExit("EAccessViolation", "Access violation", Address);
  }
}

// Reports the exception in flight, whatever its type.
[[noreturn]] void ReportCurrentException() {
  try {
    throw;
  } catch (const ERunError& E) {
    ReportUnhandledError(E.ErrorClass, E.Message.c_str(), E.Address);
  } catch (const std::bad_alloc&) {
    ReportUnhandledError("EOutOfMemory", "Out of memory", nullptr);
  } catch (const std::exception& E) {
    ReportUnhandledError("Exception", E.what(), nullptr);
  } catch (...) {
    ReportUnhandledError("Exception", "Unknown exception", nullptr);
  }
}

// std::terminate's handler: an exception that left a noexcept function (a
// destructor, a callback of a C library) ends the program like any other
// unhandled one, not with abort().
[[noreturn]] void OnTerminate() {
  if (std::current_exception()) ReportCurrentException();
  ReportUnhandledError("Exception", "Abnormal termination", nullptr);
}

}  // namespace

[[noreturn]] void ReportUnhandledError(const char* ErrorClass, const char* Message, const void* Address) {
  fflush(stdout);  // keep the order of lines already written through stdio
  WriteReportAndExit(ErrorClass, Message, Address);
}

void InstallFaultHandlers() {
  // The handlers run on their own stack so that a stack overflow is reported too.
  static char AltStack[64 * 1024];
  stack_t SS = {};
  SS.ss_sp = AltStack;
  SS.ss_size = sizeof AltStack;
  sigaltstack(&SS, nullptr);

  struct sigaction SA = {};
  SA.sa_sigaction = OnFault;
  SA.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&SA.sa_mask);
  for (int Signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) sigaction(Signal, &SA, nullptr);
}

int RunGuarded(int (*Body)()) {
  // A fault report cannot flush stdio, so every complete line goes out at
  // once. The buffer is given, since the C library applies a new mode to a
  // stream already written to only together with a new buffer.
  static char StdoutBuffer[BUFSIZ];
  setvbuf(stdout, StdoutBuffer, _IOLBF, sizeof StdoutBuffer);
  InstallFaultHandlers();
  std::set_terminate(OnTerminate);
  try {
    return Body();
  } catch (...) {
    ReportCurrentException();
  }
}
