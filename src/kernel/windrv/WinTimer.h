// tWinTimer: the engine's timer. It calibrates the processor's time-stamp
// counter against the system's monotonic clock over at least 100 ms (the
// first measurement counts from the program's load, later ones from the
// previous measurement, sleeping what is left of the 100 ms), keeps the rate
// in the cache folder for later runs of the same boot of the machine, logs the
// rate, and ends the program with "Needs at least 1GHz CPU" below
// 900,000,000 cycles a second.
#pragma once

#include <cstdint>

#include "O_Timer.h"

class tWinTimer : public tTimer {
  Q_CLASS(tWinTimer, tTimer)
public:
  uint64_t GetCyclesPerSecond() override;
  void LogCPUSpeed(uint64_t Cycles);

  // The cache of the measured rate: the kernel's boot id and the rate, on one line.
  static constexpr const char* CacheFileName = "Cache\\cpu.cached";

  // The measurement behind GetCyclesPerSecond (the cached rate, or a new
  // measurement then cached); replaceable by tests.
  static uint64_t (*MeasureCyclesPerSecond)();
};
