/*
 * Checks the timer's calibration, its cached rate and its waits. Calibration goes through a static
 * function pointer, which the fixture replaces to feed in a chosen rate, while the other tests run
 * the real measurement and compare it with the steady clock. The whole process shares that
 * pointer, so the fixture puts the original back after each of its tests.
 */
#include "WinTimer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "ChildProcess.h"
#include "TestCaches.h"
#include "TestEnvironment.h"
#include "TestFileSystem.h"

namespace {

// Kept outside the fixture because the replacement is a plain function pointer, whose lambda can
// capture nothing.
uint64_t InjectedRate = 0;

// A timer whose calibration reports InjectedRate instead of measuring.
class InjectedTimer : public ::testing::Test {
protected:
  void TearDown() override { tWinTimer::MeasureCyclesPerSecond = Measure; }
  // The rate and the replacement must be set before the object is made, since construction already
  // calibrates: the fatal test below does nothing but build.
  static tWinTimer* Build(uint64_t Rate) {
    InjectedRate = Rate;
    tWinTimer::MeasureCyclesPerSecond = [] { return InjectedRate; };
    return NewObject<tWinTimer>();
  }
  uint64_t (*Measure)() = tWinTimer::MeasureCyclesPerSecond;
};

// The last log lines that carry Text, with the time of day cut off.
std::vector<std::string> LoggedWith(const std::string& Text) {
  std::vector<std::string> R;
  for (const auto& L : TestLogLines())
    if (L.find(Text) != std::string::npos) R.push_back(L.substr(15));
  return R;
}

// Speeds above 1 GHz get one decimal; the others are whole MHz, cut and not rounded, so 999999999
// gives 999.
TEST_F(InjectedTimer, LogsTheRateAndTheClockSpeed) {
  const struct {
    uint64_t Rate;
    const char* Speed;
  } Table[] = {
      {2400000000, "CPU clock at 2.4 GHz"},
      {3000000000, "CPU clock at 3.0 GHz"},
      {1000000000, "CPU clock at 1000 MHz"},  // exactly 1 GHz is written in MHz
      {999999999, "CPU clock at 999 MHz"},
      {900000000, "CPU clock at 900 MHz"},
  };
  for (const auto& C : Table) {
    tWinTimer* Timer = Build(C.Rate);
    EXPECT_EQ(Timer->GetCyclesPerSecond(), C.Rate);
    tQObject::DisposeObject(Timer);
    const std::string Trail = "tWinTimer.GetCyclesPerSecond()->";
    EXPECT_EQ(LoggedWith("CPUCycles=").back(), Trail + "\"CPUCycles=" + std::to_string(C.Rate) + "\"");
    EXPECT_EQ(LoggedWith("CPU clock at").back(), Trail + "\"" + C.Speed + "\"");
  }
}

// The bound itself is accepted, as the 900000000 row above shows.
TEST_F(InjectedTimer, BelowNineHundredMillionCyclesTheProgramEnds) {
  ExpectFatal([] { Build(850000000); }, "Fatal error:\nNeeds at least 1GHz CPU\r\n");
  EXPECT_EQ(LoggedWith("CPU clock at").back(), "tWinTimer.GetCyclesPerSecond()->\"CPU clock at 850 MHz\"");
}

TEST(WinTimer, CalibrationAgreesWithTheMonotonicClock) {
  const uint64_t Rate = tWinTimer::MeasureCyclesPerSecond();
  // An independent measurement over a longer interval.
  const auto T1 = std::chrono::steady_clock::now();
  // The cycle reads lie between the two clock reads. At 3 GHz about 900 million cycles pass in 0.3
  // s, and 5 percent allows the rate to be 150 million off.
  const uint64_t C1 = tTimer::GetCycles();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const uint64_t C2 = tTimer::GetCycles();
  const auto T2 = std::chrono::steady_clock::now();
  const double Reference = static_cast<double>(C2 - C1) / std::chrono::duration<double>(T2 - T1).count();
  EXPECT_NEAR(static_cast<double>(Rate), Reference, Reference * 0.05);
  EXPECT_GE(Rate, 900000000u);
}

TEST(WinTimer, ARateTheClockConfirmsIsCachedForTheMachinesBoot) {
  std::string Boot;
  std::ifstream("/proc/sys/kernel/random/boot_id") >> Boot;
  ASSERT_FALSE(Boot.empty());
  // The kernel makes a new boot id at each start, so a rate stored before a restart does not match
  // this source.
  const tCacheSource Source = {"boot " + Boot, true, {}};
  const auto Sealed = [&](uint64_t Rate) {
    return SealedCache(std::string(reinterpret_cast<const char*>(&Rate), sizeof Rate), tWinTimer::CacheKind, Source);
  };
  tTestFileSystem T;
  T.Mirror();
  const uint64_t Measured = tWinTimer::MeasureCyclesPerSecond();
  const std::string Written = T.Read("Cache/cpu.cached");
  int64_t ContentSize = 0;
  EXPECT_EQ(CheckCacheRecord(reinterpret_cast<const uint8_t*>(Written.data()), Written.size(), tWinTimer::CacheKind,
                             Source, ContentSize),
            "");
  EXPECT_EQ(Written, Sealed(Measured));

  // A rate within the check's tolerance is the cached one; one the clock
  // disagrees with is measured again and rewritten.
  const uint64_t Near = Measured + Measured / 200, Far = Measured * 2;
  for (const uint64_t Cached : {Near, Far}) {
    T.Make("Cache/cpu.cached", Sealed(Cached));
    T.Mirror();
    const uint64_t Rate = tWinTimer::MeasureCyclesPerSecond();
    if (Cached == Near) {
      EXPECT_EQ(Rate, Near);
    } else {
      EXPECT_NEAR(static_cast<double>(Rate), static_cast<double>(Measured), Measured * 0.05);
      EXPECT_EQ(T.Read("Cache/cpu.cached"), Sealed(Rate));
    }
  }
}

// Seconds the process has run, from the kernel's own books.
double ProcessAge() {
  const std::string Stat = ReadFile("/proc/self/stat");
  // The command name stands in parentheses and may itself hold spaces or parentheses, so counting
  // starts after the last one; skipping two characters lands on field 3.
  std::istringstream Fields(Stat.substr(Stat.rfind(')') + 2));
  std::string Field;
  for (int I = 3; I <= 22; ++I) Fields >> Field;  // field 22: start time in clock ticks after boot
  double Uptime = 0;
  std::istringstream(ReadFile("/proc/uptime")) >> Uptime;
  // With 100 ticks a second, a start at 500000 is 5000 s after boot; an uptime of 5012.5 then
  // gives 12.5.
  return Uptime - std::stod(Field) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

TEST(WinTimer, SecondsCountFromTheProgramsStart) {
  tWinTimer* Timer = NewObject<tWinTimer>();
  const float Seconds = Timer->GetSeconds();
  EXPECT_GE(Seconds, Timer->WorldUpTime);
  EXPECT_LE(Seconds, ProcessAge() + 0.5);
  EXPECT_GE(Timer->GetSystemTime(), 0.0f);
  tQObject::DisposeObject(Timer);
}

TEST(WinTimer, WaitsAndDeltasCoverTheTimeAsked) {
  tWinTimer* Timer = NewObject<tWinTimer>();
  // Starts a new interval, so the delta read after the sleep leaves out the time before this call.
  Timer->GetDeltaSeconds();
  const float Before = Timer->GetSystemTime();
  Timer->SleepSeconds(0.05f);
  EXPECT_GT(Timer->GetSystemTime() - Before, 0.05f);
  EXPECT_GT(Timer->GetDeltaSeconds(), 0.05f);

  const uint64_t Start = tTimer::GetCycles();
  Timer->SleepCycles(1000000);
  EXPECT_GT(tTimer::GetCycles() - Start, 1000000u);
  Timer->SleepSeconds(0);  // returns once the clock has moved
  // A negative count must return too; taken as unsigned it would be a wait with no practical end.
  Timer->SleepCycles(-1);
  tQObject::DisposeObject(Timer);
}

}  // namespace
