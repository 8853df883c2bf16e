#include "Q_Exceptions.h"

#include <gtest/gtest.h>

#include <csignal>
#include <regex>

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

TEST(UnhandledError, FaultsAndForeignExceptionsAreReportedTheSameWay) {
  struct Case {
    int (*Body)();
    const char* Second;
  };
  const Case Cases[] = {
      {[]() -> int { AbstractError(); }, "EAbstractError : Abstract error"},
      {[]() -> int { raise(SIGSEGV); return 0; }, "EAccessViolation : Access violation"},
      {[]() -> int { raise(SIGFPE); return 0; }, "EDivByZero : Division by zero"},
      {[]() -> int { throw std::runtime_error("odd"); }, "Exception : odd"},
  };
  for (const Case& C : Cases) {
    const auto R = RunInChild([&] { RunGuarded(C.Body); });
    EXPECT_EQ(R.ExitCode, 217) << C.Second;
    const auto L = SplitLines(R.Out);
    ASSERT_EQ(L.size(), 2u) << R.Out;
    EXPECT_TRUE(std::regex_match(L[0], ReportLine)) << L[0];
    EXPECT_EQ(L[1], C.Second);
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
