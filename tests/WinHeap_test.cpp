// The program's heap on huge pages: new blocks of sizes up to the largest the
// heap serves come from the part of the heap the kernel was advised to back
// with huge pages (the "hg" flag of its mapping), including sizes that would
// otherwise be mappings of their own; the heap's free top made ready ahead.
// Each case runs in a child, whose heap it changes.
#include "WinHeap.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "NoLeakCheck.h"

namespace {

// The flags of the mapping that holds Address ("VmFlags" of /proc/self/smaps).
std::string FlagsOfMappingHolding(const void* Address) {
  const auto At = reinterpret_cast<uintptr_t>(Address);
  std::ifstream Maps("/proc/self/smaps");
  bool Holding = false;
  for (std::string Line; std::getline(Maps, Line);) {
    uintptr_t Low = 0, High = 0;
    char Dash = 0;
    std::istringstream Range(Line);
    if (Range >> std::hex >> Low >> Dash >> High && Dash == '-') Holding = Low <= At && At < High;
    else if (Holding && Line.rfind("VmFlags:", 0) == 0) return Line;
  }
  return "";
}

// Under AddressSanitizer the blocks come from its allocator, not the C
// library's heap.
TEST(WinHeap, NewBlocksLieOnTheAdvisedHeap) {
#ifdef UNDER_ADDRESS_SANITIZER
  GTEST_SKIP() << "the sanitizer's allocator has a heap of its own";
#endif
  if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage"))
    GTEST_SKIP() << "the kernel has no transparent huge pages (/sys/kernel/mm/transparent_hugepage)";
  const size_t Sizes[] = {1 << 20, 8 << 20, 30 << 20};
  for (size_t Row = 0; const size_t Size : Sizes) {
    const tChildResult R = RunInChild(
        [Size] {
          PlaceHeapOnHugePages();
          auto* Block = static_cast<char*>(std::malloc(Size));
          std::memset(Block, 1, Size);
          const std::string Flags = FlagsOfMappingHolding(Block);
          std::printf("%s", Flags.c_str());
          std::free(Block);
        },
        AtRow(Row++));
    EXPECT_EQ(R.ExitCode, 0) << Size;
    EXPECT_NE(R.Out.find(" hg"), std::string::npos) << Size << " bytes: " << R.Out;
  }
}

// Without the advice, a large block is a mapping of its own on ordinary
// pages: the check above can tell the two apart.
TEST(WinHeap, ALargeBlockIsNotOnHugePagesWithoutIt) {
  const tChildResult R = RunInChild([] {
    auto* Block = static_cast<char*>(std::malloc(8 << 20));
    std::memset(Block, 1, 8 << 20);
    std::printf("%s", FlagsOfMappingHolding(Block).c_str());
    std::free(Block);
  });
  EXPECT_EQ(R.ExitCode, 0);
  EXPECT_NE(R.Out.find("VmFlags:"), std::string::npos) << R.Out;
  EXPECT_EQ(R.Out.find(" hg"), std::string::npos) << R.Out;
}

// The share of the pages of [Block, Block + Size) that are in memory.
double ResidentShare(const char* Block, size_t Size) {
  const auto Page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t From = reinterpret_cast<uintptr_t>(Block) / Page * Page;
  const size_t Pages = (reinterpret_cast<uintptr_t>(Block) + Size - From + Page - 1) / Page;
  std::vector<unsigned char> In(Pages);
  if (mincore(reinterpret_cast<void*>(From), Pages * Page, In.data()) != 0) return -1;
  return static_cast<double>(std::count_if(In.begin(), In.end(), [](unsigned char P) { return P & 1; })) /
         static_cast<double>(Pages);
}

// A prepared free top is in memory before a block taken from it is written
// to, and the blocks already on the heap keep their contents; without the
// preparation the new block's pages are not there yet.
TEST(WinHeap, APreparedFreeTopIsInMemoryBeforeItsBlocksAreWritten) {
#ifdef UNDER_ADDRESS_SANITIZER
  GTEST_SKIP() << "the sanitizer's allocator has a heap of its own";
#endif
  constexpr size_t MiB = 1 << 20;
  void* const Probe = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(Probe, MAP_FAILED);
  const bool CanPopulate = madvise(Probe, 4096, MADV_POPULATE_WRITE) == 0;
  munmap(Probe, 4096);
  if (!CanPopulate) GTEST_SKIP() << "the kernel cannot populate memory ahead (MADV_POPULATE_WRITE, Linux 5.14)";
  for (size_t Row = 0; const bool Prepared : {true, false}) {
    const tChildResult R = RunInChild(
        [Prepared] {
          PlaceHeapOnHugePages();
          auto* Old = static_cast<char*>(std::malloc(4096));
          std::memset(Old, 7, 4096);
          if (Prepared) PrepareHeap(24 * MiB);
          auto* Block = static_cast<char*>(std::malloc(20 * MiB));
          const double Share = ResidentShare(Block, 20 * MiB);
          const bool Kept = std::all_of(Old, Old + 4096, [](char C) { return C == 7; });
          std::printf("%.3f %d", Share, Kept ? 1 : 0);
          std::free(Block);
          std::free(Old);
        },
        AtRow(Row++));
    ASSERT_EQ(R.ExitCode, 0) << Prepared;
    double Share = 0;
    int Kept = 0;
    ASSERT_EQ(std::sscanf(R.Out.c_str(), "%lf %d", &Share, &Kept), 2) << R.Out;
    EXPECT_EQ(Kept, 1) << Prepared;
    if (Prepared) {
      EXPECT_GT(Share, 0.99) << R.Out;
    } else {
      EXPECT_LT(Share, 0.5) << R.Out;
    }
  }
}

}  // namespace
