#include "WinTimer.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>

#include "Globals.h"
#include "O_OutputDevice.h"

namespace {

constexpr uint64_t MinCyclesPerSecond = 900000000;

// The monotonic clock in nanoseconds; its raw form is not slewed by time
// adjustments while the counter is measured against it.
uint64_t MonotonicNanoseconds() {
  timespec T;
  clock_gettime(CLOCK_MONOTONIC_RAW, &T);
  return static_cast<uint64_t>(T.tv_sec) * 1000000000u + static_cast<uint64_t>(T.tv_nsec);
}

void Sleep100ms() {
  timespec Left = {0, 100000000};
  while (nanosleep(&Left, &Left) != 0 && errno == EINTR) {
  }
}

uint64_t MeasureAgainstMonotonicClock() {
  const long double Frequency = 1e9L;
  const uint64_t P1 = MonotonicNanoseconds();
  const uint64_t C1 = tTimer::GetCycles();
  Sleep100ms();
  const uint64_t C2 = tTimer::GetCycles();
  const uint64_t P2 = MonotonicNanoseconds();
  return static_cast<uint64_t>(llroundl(static_cast<long double>(C2 - C1) / (static_cast<long double>(P2 - P1) / Frequency)));
}

}  // namespace

Q_DEFINE_CLASS(tWinTimer, tTimer)

uint64_t (*tWinTimer::MeasureCyclesPerSecond)() = MeasureAgainstMonotonicClock;

uint64_t tWinTimer::GetCyclesPerSecond() {
  tProcScope Trail("tWinTimer.GetCyclesPerSecond()");
  const uint64_t Rate = MeasureCyclesPerSecond();
  Logger->Log("CPUCycles=" + std::to_string(Rate));
  LogCPUSpeed(Rate);
  if (Rate < MinCyclesPerSecond) Logger->Fatal("Needs at least 1GHz CPU");
  return Rate;
}

void tWinTimer::LogCPUSpeed(uint64_t Cycles) {
  const double GHz = static_cast<double>(Cycles) / 1e9;
  if (GHz > 1) {
    char Buf[32];
    snprintf(Buf, sizeof Buf, "%.1f", GHz);
    Logger->Log(std::string("CPU clock at ") + Buf + " GHz");
  } else {
    Logger->Log("CPU clock at " + std::to_string(Cycles / 1000000) + " MHz");
  }
}
