#include "Q_Exceptions.h"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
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

// Only async-signal-safe calls: the report may come from a signal handler.
void WriteAll(const char* S, size_t N) {
  while (N > 0) {
    const ssize_t W = write(STDOUT_FILENO, S, N);
    if (W <= 0) return;
    S += W;
    N -= static_cast<size_t>(W);
  }
}

void WriteText(const char* S) { WriteAll(S, strlen(S)); }

void WriteHex64(uintptr_t Value) {
  char Digits[16];
  for (int I = 15; I >= 0; --I) {
    Digits[I] = "0123456789ABCDEF"[Value & 0xF];
    Value >>= 4;
  }
  WriteAll(Digits, sizeof Digits);
}

void OnFault(int Signal, siginfo_t* Info, void* Context) {
  const void* Address = Info ? Info->si_addr : nullptr;
  // The address of the faulting instruction is what a user can look up.
  if (Context) Address = reinterpret_cast<const void*>(static_cast<ucontext_t*>(Context)->uc_mcontext.gregs[REG_RIP]);
  switch (Signal) {
    case SIGFPE: ReportUnhandledError("EDivByZero", "Division by zero", Address);
    case SIGILL: ReportUnhandledError("EPrivilege", "Privileged instruction", Address);
    default: ReportUnhandledError("EAccessViolation", "Access violation", Address);
  }
}

}  // namespace

[[noreturn]] void ReportUnhandledError(const char* ErrorClass, const char* Message, const void* Address) {
  fflush(stdout);  // keep the order of lines already written through stdio
  WriteText("An unhandled exception occurred at 0x");
  WriteHex64(reinterpret_cast<uintptr_t>(Address));
  WriteText(" :\n");
  WriteText(ErrorClass);
  WriteText(" : ");
  WriteText(Message);
  WriteText("\n");
  _exit(217);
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
  InstallFaultHandlers();
  try {
    return Body();
  } catch (const ERunError& E) {
    ReportUnhandledError(E.ErrorClass, E.Message.c_str(), E.Address);
  } catch (const std::bad_alloc&) {
    ReportUnhandledError("EOutOfMemory", "Out of memory", nullptr);
  } catch (const std::exception& E) {
    ReportUnhandledError("Exception", E.what(), nullptr);
  }
}
