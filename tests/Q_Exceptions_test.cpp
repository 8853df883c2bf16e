#include "Q_Exceptions.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <csignal>
#include <cstdio>
#include <new>
#include <regex>
#include <stdexcept>

#include "ChildProcess.h"

namespace {

const std::regex ReportLine(R"(An unhandled exception occurred at 0x[0-9A-F]{16} :)");

TEST(UnhandledError, RunErrorEndsWithCode217AndTwoLines) {
  const auto R = RunInChild([] {
    RunGuarded([]() -> int {
      printf("before\n");
      CheckRange(5, 1, 4);
      return 0;
    });
  });
  EXPECT_EQ(R.ExitCode, 217);
  const auto L = SplitLines(R.Out);
  ASSERT_EQ(L.size(), 3u) << R.Out;
  EXPECT_EQ(L[0], "before");
  EXPECT_TRUE(std::regex_match(L[1], ReportLine)) << L[1];
  EXPECT_EQ(L[2], "ERangeError : Range check error");
}

// Calls F from a function that may not throw: an exception from F reaches
// std::terminate instead of the program's entry.
void CallNoexcept(void (*F)()) noexcept { F(); }

struct tSomethingElse {};  // not derived from std::exception

int (*Failure)();  // what the guarded body below does after its first line

// Every way the run time can fail ends the same way: the line written before
// stays first, the two report lines follow, the exit code is 217.
TEST(UnhandledError, FaultsAndForeignExceptionsAreReportedTheSameWay) {
  struct Case {
    const char* Name;
    int (*Body)();
    const char* Second;
    bool Located;  // the address of the failing code is known (else 0 is reported)
  };
  const Case Cases[] = {
      {"abstract call", []() -> int { AbstractError(); }, "EAbstractError : Abstract error", true},
      {"write to an unmapped address",
       []() -> int {
         // Not null: the sanitizer build checks null pointers itself.
         volatile int* volatile P = reinterpret_cast<int*>(64);
         *P = 1;
         return 0;
       },
       "EAccessViolation : Access violation", true},
      {"read past the end of a mapped file",
       []() -> int {
         FILE* F = tmpfile();
         void* P = mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fileno(F), 0);
         return *static_cast<volatile char*>(P);
       },
       "EAccessViolation : Access violation", true},
      {"arithmetic fault", []() -> int { raise(SIGFPE); return 0; }, "EDivByZero : Division by zero", true},
      {"illegal instruction", []() -> int { __builtin_trap(); }, "EPrivilege : Privileged instruction", true},
      {"standard exception", []() -> int { throw std::runtime_error("odd"); }, "Exception : odd", false},
      {"out of memory", []() -> int { throw std::bad_alloc(); }, "EOutOfMemory : Out of memory", false},
      {"int thrown", []() -> int { throw 42; }, "Exception : Unknown exception", false},
      {"foreign class thrown", []() -> int { throw tSomethingElse(); }, "Exception : Unknown exception", false},
      {"exception through a noexcept function",
       []() -> int {
         CallNoexcept([] { throw std::runtime_error("late"); });
         return 0;
       },
       "Exception : late", false},
  };
  for (size_t Row = 0; const Case& C : Cases) {
    Failure = C.Body;
    const auto R = RunInChild(
        [] {
          RunGuarded([] {
            printf("before\n");  // stays in stdio's buffer unless standard output is line-buffered
            return Failure();
          });
        },
        AtRow(Row++));
    EXPECT_EQ(R.ExitCode, 217) << C.Name << " (signal " << R.Signal << ")";
    const auto L = SplitLines(R.Out);
    ASSERT_EQ(L.size(), 3u) << C.Name << ": " << R.Out;
    EXPECT_EQ(L[0], "before") << C.Name;
    EXPECT_TRUE(std::regex_match(L[1], ReportLine)) << C.Name << ": " << L[1];
    EXPECT_EQ(L[1] == "An unhandled exception occurred at 0x0000000000000000 :", !C.Located) << C.Name << ": " << L[1];
    EXPECT_EQ(L[2], C.Second) << C.Name;
  }
}

TEST(UnhandledError, CheckRangeAcceptsBothBounds) {
  EXPECT_NO_THROW(CheckRange(1, 1, 3));
  EXPECT_NO_THROW(CheckRange(3, 1, 3));
  EXPECT_THROW(CheckRange(0, 1, 3), ERunError);
}

TEST(UnableToOpenFile, IsAnIOFailureWithMessageAndErrorCode) {
  const EUnableToOpenFile E("Unable to open file: a.txt", 2);
  const std::ios_base::failure& Base = E;
  EXPECT_NE(std::string(Base.what()).find("Unable to open file: a.txt"), std::string::npos);
  EXPECT_EQ(E.ErrorCode, 2);
}

}  // namespace
