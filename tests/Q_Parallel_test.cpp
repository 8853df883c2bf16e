/*
 * Checks that a parallel loop hands out each index exactly once, passes a piece's exception to its
 * caller, and takes its thread count from the CPUs the program may run on. The last test narrows
 * the calling thread's CPU set and afterwards puts it back.
 */
#include "Q_Parallel.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <memory>
#include <set>
#include <stdexcept>
#include <thread>

namespace {

TEST(Parallel, EveryPieceRunsOnceWhateverTheCount) {
  for (const size_t Count : {size_t{0}, size_t{1}, size_t{7}, size_t{5000}}) {
    // One spare counter keeps the array from being empty when the count is 0.
    auto Runs = std::make_unique<std::atomic<int>[]>(Count + 1);
    std::atomic<size_t> Calls{0};
    ForEachInParallel(Count, [&](size_t I) {
      ++Runs[I];
      ++Calls;
    });
    EXPECT_EQ(Calls.load(), Count);
    for (size_t I = 0; I < Count; ++I) ASSERT_EQ(Runs[I].load(), 1) << "piece " << I << " of " << Count;
  }
}

TEST(Parallel, AnExceptionOfAPieceReachesTheCaller) {
  EXPECT_THROW(ForEachInParallel(1000,
                                 [](size_t I) {
                                   if (I == 10) throw std::runtime_error("piece 10");
                                 }),
               std::runtime_error);
}

TEST(Parallel, ThreadsFollowTheProgramsCPUs) {
  cpu_set_t Old;
  ASSERT_EQ(sched_getaffinity(0, sizeof(Old), &Old), 0);
  EXPECT_EQ(UsableCPUs(), static_cast<size_t>(CPU_COUNT(&Old)));
  // Held to one CPU, the calling thread does every piece itself.
  cpu_set_t One;
  CPU_ZERO(&One);
  for (int C = 0; C < CPU_SETSIZE; ++C)
    if (CPU_ISSET(C, &Old)) {
      CPU_SET(C, &One);
      break;
    }
  ASSERT_EQ(sched_setaffinity(0, sizeof(One), &One), 0);
  EXPECT_EQ(UsableCPUs(), 1u);
  const std::thread::id Caller = std::this_thread::get_id();
  std::set<std::thread::id> Seen;
  // The set has no lock: with one usable CPU, the caller alone is expected to insert.
  ForEachInParallel(50, [&](size_t) { Seen.insert(std::this_thread::get_id()); });
  // Restored before the check, so later tests get all their CPUs back.
  sched_setaffinity(0, sizeof(Old), &Old);
  EXPECT_EQ(Seen, std::set<std::thread::id>{Caller});
}

}  // namespace
