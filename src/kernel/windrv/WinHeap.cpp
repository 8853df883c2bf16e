#include "WinHeap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "Q_Parallel.h"

namespace {

constexpr size_t MiB = size_t{1} << 20;
// The heap reserved ahead: more than the largest level takes at its peak.
constexpr size_t Reserved = 512 * MiB;
// The largest block the C library lets its heap serve: larger ones are
// mappings of their own, on ordinary pages.
constexpr size_t LargestHeapBlock = 32 * MiB;
// The C library's own padding of a heap extension, set back afterwards.
constexpr size_t DefaultTopPad = 128 * 1024;
// The pieces PrepareHeap hands to the CPUs: a huge page each.
constexpr size_t PreparedPiece = 2 * MiB;

// Whether PlaceHeapOnHugePages placed the heap.
bool HeapPlaced = false;

}  // namespace

void PlaceHeapOnHugePages() {
  // Blocks up to the largest come from the heap, not each from a mapping of
  // its own that is unmapped again when it is freed; and freed memory stays on
  // the heap for the next blocks, whose pages are then touched already.
  if (mallopt(M_MMAP_THRESHOLD, static_cast<int>(LargestHeapBlock)) != 1) return;
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(Reserved));
  // A block as large as the heap serves is larger than its free top: the
  // heap grows by the block and the padding, the reserved space, in one piece
  // the advice can cover (a later extension would be a piece of its own, on
  // ordinary pages). The block is carved from the start of the free top,
  // which new blocks are then carved from too: the advice begins there.
  const auto Before = reinterpret_cast<uintptr_t>(sbrk(0));
  mallopt(M_TOP_PAD, static_cast<int>(Reserved));
  void* volatile Probe = std::malloc(LargestHeapBlock - MiB);  // volatile: the compiler may not drop the pair
  const auto FreeTop = reinterpret_cast<uintptr_t>(Probe);
  std::free(Probe);
  mallopt(M_TOP_PAD, static_cast<int>(DefaultTopPad));
  const auto After = reinterpret_cast<uintptr_t>(sbrk(0));
  // The heap grows by the padding and the block less its free top; much less:
  // the block did not come from it.
  if (FreeTop == 0 || FreeTop > Before || After < Before + Reserved / 2) return;
  const auto Page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t Start = FreeTop / Page * Page;
  madvise(reinterpret_cast<void*>(Start), After - Start, MADV_HUGEPAGE);
  HeapPlaced = true;
}

void PrepareHeap(size_t Bytes) {
  if (!HeapPlaced) return;
  // The free top is the heap's last chunk, which ends where the heap does.
  const auto End = reinterpret_cast<uintptr_t>(sbrk(0));
  const auto Page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t From = (End - mallinfo2().keepcost) / Page * Page;
  const uintptr_t To = From + std::min(Bytes, End - From);
  // The pieces end on the boundaries of huge pages; the first begins at the
  // free top, since the heap may begin after the boundary before it.
  const uintptr_t First = From / PreparedPiece * PreparedPiece;
  const size_t Pieces = (To - First + PreparedPiece - 1) / PreparedPiece;
  // Populating writes nothing: blocks already in a piece keep their contents.
  ForEachInParallel(Pieces, [From, To, First](size_t I) {
    const uintptr_t Begin = std::max(From, First + I * PreparedPiece);
    const uintptr_t Finish = std::min(To, First + (I + 1) * PreparedPiece);
    madvise(reinterpret_cast<void*>(Begin), Finish - Begin, MADV_POPULATE_WRITE);
  });
}
