#include "NewCount.h"

#include <cstdlib>
#include <new>

namespace {

thread_local int64_t NewCalls = 0;

}  // namespace

int64_t NewCallsOnThisThread() { return NewCalls; }

// The array, nothrow and sized forms of the standard library call these.
void* operator new(std::size_t Size) {
  ++NewCalls;
  if (void* Block = std::malloc(Size ? Size : 1)) return Block;
  throw std::bad_alloc();
}

void operator delete(void* Block) noexcept { std::free(Block); }
void operator delete(void* Block, std::size_t) noexcept { std::free(Block); }
