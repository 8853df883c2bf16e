#include "WinTimer.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "Globals.h"
#include "O_FileSystem.h"
#include "O_OutputDevice.h"
#include "O_Stream.h"

namespace {

constexpr uint64_t MinCyclesPerSecond = 900000000;

// The monotonic clock in nanoseconds; its raw form is not slewed by time
// adjustments while the counter is measured against it.
uint64_t MonotonicNanoseconds() {
  timespec T;
  clock_gettime(CLOCK_MONOTONIC_RAW, &T);
  return static_cast<uint64_t>(T.tv_sec) * 1000000000u + static_cast<uint64_t>(T.tv_nsec);
}

constexpr uint64_t WindowNanoseconds = 100000000;  // a measurement spans at least 100 ms

void SleepNanoseconds(uint64_t Nanoseconds) {
  timespec Left = {static_cast<time_t>(Nanoseconds / 1000000000u), static_cast<long>(Nanoseconds % 1000000000u)};
  while (nanosleep(&Left, &Left) != 0 && errno == EINTR) {
  }
}

// The clock and the counter read together: the ends of a measurement.
struct tReading {
  uint64_t Nanoseconds;
  uint64_t Cycles;
};

tReading ReadBoth() {
  const uint64_t P = MonotonicNanoseconds();
  return {P, tTimer::GetCycles()};
}

// Where the next measurement starts. The first starts when the program is
// loaded, so the start-up work done before the engine makes its timer runs
// inside the 100 ms a measurement needs instead of before them; each
// measurement starts the next one where it ended.
tReading WindowStart = ReadBoth();

uint64_t MeasureAgainstMonotonicClock() {
  const tReading From = WindowStart;
  const uint64_t Elapsed = MonotonicNanoseconds() - From.Nanoseconds;
  if (Elapsed < WindowNanoseconds) SleepNanoseconds(WindowNanoseconds - Elapsed);
  const uint64_t C2 = tTimer::GetCycles();
  const uint64_t P2 = MonotonicNanoseconds();
  WindowStart = {P2, C2};
  const long double Seconds = static_cast<long double>(P2 - From.Nanoseconds) / 1e9L;
  return static_cast<uint64_t>(llroundl(static_cast<long double>(C2 - From.Cycles) / Seconds));
}

// The kernel's id of the machine's current boot, empty where it has none.
std::string BootId() {
  std::ifstream In("/proc/sys/kernel/random/boot_id");
  std::string Id;
  In >> Id;
  return Id;
}

// The rate kept in the cache by an earlier run of this boot, or 0.
uint64_t CachedRate(const std::string& Boot) {
  if (!FileSystem->FileExists(tWinTimer::CacheFileName)) return 0;
  std::istringstream In(FileSystem->LoadTextFile(tWinTimer::CacheFileName).get());
  std::string Id;
  uint64_t Rate = 0;
  return In >> Id >> Rate && Id == Boot ? Rate : 0;
}

// The counter runs at the same rate until the machine restarts, so a rate
// measured once in this boot is read by later runs instead of measured again.
uint64_t CachedOrMeasured() {
  const std::string Boot = BootId();
  if (!FileSystem || Boot.empty()) return MeasureAgainstMonotonicClock();
  if (const uint64_t Rate = CachedRate(Boot)) return Rate;
  const uint64_t Rate = MeasureAgainstMonotonicClock();
  FileSystem->CreateDirs("Cache\\");
  tStream* Stream = FileSystem->CreateFileWriter(tWinTimer::CacheFileName, {WF_HALTONERRORS, WF_OVERWRITE, WF_CACHE});
  Stream->WriteLine(Boot + " " + std::to_string(Rate));
  DonePlain(Stream);
  return Rate;
}

}  // namespace

Q_DEFINE_CLASS(tWinTimer, tTimer)

uint64_t (*tWinTimer::MeasureCyclesPerSecond)() = CachedOrMeasured;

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
