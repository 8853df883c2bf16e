#include "Q_Parallel.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

size_t UsableCPUs() {
  cpu_set_t Set;
  CPU_ZERO(&Set);
  if (sched_getaffinity(0, sizeof(Set), &Set) == 0) return std::max(CPU_COUNT(&Set), 1);
  return std::max(std::thread::hardware_concurrency(), 1u);
}

void ForEachInParallel(size_t Count, const std::function<void(size_t)>& Work) {
  // Each thread takes the next piece until none is left, so pieces of uneven
  // cost spread evenly.
  std::atomic<size_t> Next{0};
  const auto Take = [&] {
    for (size_t I = Next++; I < Count; I = Next++) Work(I);
  };
  std::vector<std::thread> Helpers;
  const size_t Wanted = std::min(UsableCPUs(), Count);
  try {
    for (size_t T = 1; T < Wanted; ++T) Helpers.emplace_back(Take);
  } catch (const std::system_error&) {
    // The system has no thread to give: those started and this one do it all.
  }
  Take();
  for (std::thread& Helper : Helpers) Helper.join();
}
