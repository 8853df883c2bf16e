// tTimer: the engine's clock. Time is read from the processor's time-stamp
// counter, whose rate an implementation measures once at construction
// (GetCyclesPerSecond). Seconds are 32-bit floats counted from the program's
// start, so that nearby readings keep their resolution however long the
// machine has been up; users take differences of nearby readings.
#pragma once

#include <cstdint>

#include "O_Object.h"

class tTimer : public tQObject {
  Q_CLASS(tTimer, tQObject)
public:
  void Init() override;
  // Measures the counter's cycles per second.
  virtual uint64_t GetCyclesPerSecond() = 0;

  static uint64_t GetCycles();  // the processor's time-stamp counter
  float GetSeconds();           // since the program started
  // Since the program started, in double precision: for timing that must
  // keep millisecond steps however long the program runs. Virtual so that a
  // test can run the engine on a clock it steps itself.
  virtual double GetPreciseSeconds();
  float GetSystemTime();        // since this timer was built
  float GetDeltaSeconds();      // since the previous call (the first: since construction)
  // Busy waits that keep the thread running: until more than the given
  // cycles or seconds have passed.
  void SleepCycles(int64_t Cycles);
  void SleepSeconds(float Seconds);

  float RecipCyclesPerSecond = 0;
  uint64_t OldCycles = 0;
  uint64_t NewCycles = 0;
  float WorldUpTime = 0;
};
