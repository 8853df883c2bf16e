#include "Q_Parallel.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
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
  // The first exception a piece throws, given to the caller once every
  // thread has stopped.
  std::exception_ptr Failure;
  std::mutex FailureLock;
  const auto Take = [&] {
    try {
      for (size_t I = Next++; I < Count; I = Next++) Work(I);
    } catch (...) {
      Next = Count;  // the other threads take no further piece
      const std::lock_guard<std::mutex> Lock(FailureLock);
      if (!Failure) Failure = std::current_exception();
    }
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
  if (Failure) std::rethrow_exception(Failure);
}
