// Errors of the run time that no engine code handles: an index out of range,
// a call of an abstract operation, a singular matrix, a memory fault. They are
// thrown as ERunError, caught only by the program's entry, and end the program
// with exit code 217 after two lines on standard output. Checks that belong to
// the engine's own logic use Logger->Guard / Fatal (exit code 255) instead.
#pragma once

#include <cstdint>
#include <exception>
#include <ios>
#include <string>

class ERunError : public std::exception {
public:
  ERunError(const char* ErrorClass, std::string Message, const void* Address)
      : ErrorClass(ErrorClass), Message(std::move(Message)), Address(Address) {}
  const char* what() const noexcept override { return Message.c_str(); }

  const char* ErrorClass;  // e.g. "ERangeError"
  std::string Message;     // e.g. "Range check error"
  const void* Address;     // where the error was raised
};

// A file that could not be opened: the message and the system's error code.
class EUnableToOpenFile : public std::ios_base::failure {
public:
  EUnableToOpenFile(const std::string& Message, int32_t ErrorCode)
      : std::ios_base::failure(Message), ErrorCode(ErrorCode) {}

  int32_t ErrorCode;
};

// Throw an ERunError that records the caller's address.
[[noreturn]] void RaiseRunError(const char* ErrorClass, const std::string& Message);
[[noreturn]] void RangeError();     // ERangeError: "Range check error"
[[noreturn]] void AbstractError();  // EAbstractError: "Abstract error"

// Checks a 1-based (or any) index against [Low, High]; throws ERangeError.
inline void CheckRange(long long Index, long long Low, long long High) {
  if (Index < Low || Index > High) RangeError();
}

// Flushes standard output, writes the two report lines and ends with exit code 217.
[[noreturn]] void ReportUnhandledError(const char* ErrorClass, const char* Message, const void* Address);

// Runs the program's body; an exception of any type that leaves it, or that
// reaches std::terminate, is reported as an unhandled error. Also installs
// the handlers that report memory faults, arithmetic faults and illegal
// instructions the same way (they write with write(2) alone), and makes
// standard output line-buffered so that a fault report follows every
// complete line written before it.
int RunGuarded(int (*Body)());
void InstallFaultHandlers();
