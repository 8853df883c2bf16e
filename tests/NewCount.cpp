#include "NewCount.h"

#include <cstdlib>
#include <new>

namespace {

thread_local int64_t NewCalls = 0;

}  // namespace

int64_t NewCallsOnThisThread() { return NewCalls; }

// Every form without an alignment is replaced, so that each block goes back
// through the same pair that made it: a sanitizer's run time, or a library's
// own default, may implement the other forms itself. The aligned forms are
// left as they are, new and delete alike.
void* operator new(std::size_t Size) {
  ++NewCalls;
  if (void* Block = std::malloc(Size ? Size : 1)) return Block;
  throw std::bad_alloc();
}
void* operator new[](std::size_t Size) { return operator new(Size); }
void* operator new(std::size_t Size, const std::nothrow_t&) noexcept {
  ++NewCalls;
  return std::malloc(Size ? Size : 1);
}
void* operator new[](std::size_t Size, const std::nothrow_t& Tag) noexcept { return operator new(Size, Tag); }

void operator delete(void* Block) noexcept { std::free(Block); }
void operator delete[](void* Block) noexcept { std::free(Block); }
void operator delete(void* Block, std::size_t) noexcept { std::free(Block); }
void operator delete[](void* Block, std::size_t) noexcept { std::free(Block); }
void operator delete(void* Block, const std::nothrow_t&) noexcept { std::free(Block); }
void operator delete[](void* Block, const std::nothrow_t&) noexcept { std::free(Block); }
