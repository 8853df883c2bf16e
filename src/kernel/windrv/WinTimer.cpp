#include "WinTimer.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

#include "Globals.h"
#include "O_FileSystem.h"
#include "O_OutputDevice.h"
#include "O_Stream.h"
#include "Q_CacheRecord.h"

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

// The counter between two readings of the clock, taken at their midpoint. A
// thread preempted between the two would pair them milliseconds apart (on a
// loaded machine, a tenth of a 100 ms measurement): a pair more than 20 us
// apart is read again, a few times at most.
tReading ReadBoth() {
  tReading Best = {0, 0};
  uint64_t BestSpan = UINT64_MAX;
  for (int Try = 0; Try < 8 && BestSpan > 20000; ++Try) {
    const uint64_t P1 = MonotonicNanoseconds();
    const uint64_t C = tTimer::GetCycles();
    const uint64_t P2 = MonotonicNanoseconds();
    if (P2 - P1 < BestSpan) {
      BestSpan = P2 - P1;
      Best = {P1 + (P2 - P1) / 2, C};
    }
  }
  return Best;
}

// Where the next measurement starts. The first starts when the program is
// loaded, so the start-up work done before the engine makes its timer runs
// inside the 100 ms a measurement needs instead of before them; each
// measurement starts the next one where it ended.
tReading WindowStart = ReadBoth();

// The counter's rate from Start to now, sleeping first until at least
// Window nanoseconds have passed since Start; End gets the readings of now
// (Start is a copy: End may be the reading Start came from).
uint64_t RateSince(const tReading Start, uint64_t Window, tReading& End) {
  const uint64_t Elapsed = MonotonicNanoseconds() - Start.Nanoseconds;
  if (Elapsed < Window) SleepNanoseconds(Window - Elapsed);
  End = ReadBoth();
  const long double Seconds = static_cast<long double>(End.Nanoseconds - Start.Nanoseconds) / 1e9L;
  return static_cast<uint64_t>(llroundl(static_cast<long double>(End.Cycles - Start.Cycles) / Seconds));
}

uint64_t MeasureAgainstMonotonicClock() { return RateSince(WindowStart, WindowNanoseconds, WindowStart); }

// The kernel's id of the machine's current boot, empty where it has none.
std::string BootId() {
  std::ifstream In("/proc/sys/kernel/random/boot_id");
  std::string Id;
  In >> Id;
  return Id;
}

constexpr uint64_t CheckNanoseconds = 10000000;  // a cached rate is checked over at least 10 ms
constexpr long double RateTolerance = 0.03L;     // and kept when the check is within 3 % of it
constexpr uint64_t MaxCyclesPerSecond = 100000000000u;  // far above any counter: never written

// The cached rate of this boot, once the monotonic clock confirms it; the
// reason it is refused otherwise (empty when there is no cache to refuse).
std::string CachedRate(const tCacheSource& Boot, uint64_t& Rate) {
  if (!FileSystem->FileExists(tWinTimer::CacheFileName)) return "";
  std::string Content;
  const std::string Refused = ReadCacheFile(tWinTimer::CacheFileName, tWinTimer::CacheKind, Boot, Content);
  if (!Refused.empty()) return Refused;
  uint64_t Cached = 0;
  if (Content.size() != sizeof Cached) return "its length is not its content's";
  std::memcpy(&Cached, Content.data(), sizeof Cached);
  if (Cached < MinCyclesPerSecond || Cached > MaxCyclesPerSecond) return "its rate is no measured one";
  // Measured from the program's load, the check rarely needs to wait at all.
  tReading End;
  const long double Checked = RateSince(WindowStart, CheckNanoseconds, End);
  const long double Off = (Checked - static_cast<long double>(Cached)) / static_cast<long double>(Cached);
  if (Off > RateTolerance || Off < -RateTolerance) return "its rate is not the counter's";
  Rate = Cached;
  return "";
}

// The counter runs at the same rate until the machine restarts, so a rate
// measured once in this boot is read by later runs, checked briefly against
// the monotonic clock, instead of measured again. A cache that is damaged,
// of another boot or not the counter's rate is measured again and rewritten;
// one that cannot be written is left alone.
uint64_t CachedOrMeasured() {
  const std::string Boot = BootId();
  if (!FileSystem || Boot.empty()) return MeasureAgainstMonotonicClock();
  const tCacheSource Source = {"boot " + Boot, true, {}};
  const bool Clear = CachePathClear(tWinTimer::CacheFileName);
  uint64_t Rate = 0;
  if (Clear) {
    const std::string Refused = CachedRate(Source, Rate);
    if (Rate) return Rate;
    if (!Refused.empty()) LogRefusedCache(tWinTimer::CacheFileName, Refused, "measuring the counter's rate again");
  }
  Rate = MeasureAgainstMonotonicClock();
  if (Clear && Rate >= MinCyclesPerSecond && Rate <= MaxCyclesPerSecond) {
    FileSystem->CreateDirs("Cache\\");
    WriteCacheFile(tWinTimer::CacheFileName, tWinTimer::CacheKind, Source,
                   std::string(reinterpret_cast<const char*>(&Rate), sizeof Rate));
  }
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
