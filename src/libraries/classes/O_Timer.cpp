#include "O_Timer.h"

#include <x86intrin.h>

namespace {

// The counter when the program started: seconds count from here, not from
// the machine's start, where a 32-bit float loses the engine's 0.01 s step
// after a day or two.
const uint64_t ProgramStartCycles = __rdtsc();

}  // namespace

Q_DEFINE_CLASS(tTimer, tQObject)

void tTimer::Init() {
  inherited::Init();
  RecipCyclesPerSecond = static_cast<float>(1.0 / static_cast<double>(GetCyclesPerSecond()));
  OldCycles = GetCycles();
  WorldUpTime = GetSeconds();
}

uint64_t tTimer::GetCycles() { return __rdtsc(); }

float tTimer::GetSeconds() { return static_cast<float>(GetPreciseSeconds()); }

double tTimer::GetPreciseSeconds() {
  return static_cast<double>(GetCycles() - ProgramStartCycles) * RecipCyclesPerSecond;
}

float tTimer::GetSystemTime() { return GetSeconds() - WorldUpTime; }

float tTimer::GetDeltaSeconds() {
  NewCycles = GetCycles();
  const float Delta = static_cast<float>(static_cast<double>(NewCycles - OldCycles) * RecipCyclesPerSecond);
  OldCycles = NewCycles;
  return Delta;
}

void tTimer::SleepCycles(int64_t Cycles) {
  const uint64_t Start = GetCycles();
  while (static_cast<int64_t>(GetCycles() - Start) <= Cycles) {
  }
}

void tTimer::SleepSeconds(float Seconds) {
  const float Start = GetSeconds();
  while (GetSeconds() - Start <= Seconds) {
  }
}
