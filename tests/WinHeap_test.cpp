// The program's heap on huge pages: new blocks of sizes up to the largest the
// heap serves come from the part of the heap the kernel was advised to back
// with huge pages (the "hg" flag of its mapping), including sizes that would
// otherwise be mappings of their own. Each case runs in a child, whose heap
// it changes.
#include "WinHeap.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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
  for (const size_t Size : Sizes) {
    const tChildResult R = RunInChild([Size] {
      PlaceHeapOnHugePages();
      auto* Block = static_cast<char*>(std::malloc(Size));
      std::memset(Block, 1, Size);
      const std::string Flags = FlagsOfMappingHolding(Block);
      std::printf("%s", Flags.c_str());
      std::free(Block);
    });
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

}  // namespace

#undef UNDER_ADDRESS_SANITIZER
