// tWinTimer: the engine's timer. It calibrates the processor's time-stamp
// counter against the system's monotonic clock over at least 100 ms (the
// first measurement counts from the program's load, later ones from the
// previous measurement, sleeping what is left of the 100 ms), keeps the rate
// in a cache file for later runs of the same boot of the machine, logs the
// rate, and ends the program with "Needs at least 1GHz CPU" below
// 900,000,000 cycles a second. A cached rate is used only when its record
// holds (Q_CacheRecord) and a check of at least 10 ms against the monotonic
// clock agrees with it within 3 %; otherwise the rate is measured again.
#pragma once

#include <cstdint>

#include "O_Timer.h"
#include "Q_CacheRecord.h"

class tWinTimer : public tTimer {
  Q_CLASS(tWinTimer, tTimer)
public:
  uint64_t GetCyclesPerSecond() override;
  void LogCPUSpeed(uint64_t Cycles);

  // The cache of the measured rate: the rate (8 bytes), made from the kernel's boot id.
  static constexpr const char* CacheFileName = "Cache\\cpu.cached";
  static constexpr tCacheKind CacheKind = {"RATE", 1};

  // The measurement behind GetCyclesPerSecond (the cached rate, or a new
  // measurement then cached); replaceable by tests.
  static uint64_t (*MeasureCyclesPerSecond)();
};
