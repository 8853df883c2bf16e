// The program's heap on huge pages. A page of memory is slow to touch the
// first time (the kernel maps and clears it), and the start-up writes a few
// hundred MiB of fresh memory (the terrain's vertex buffers, the GL driver's
// copies, the textures): on 2 MiB pages that costs a few hundred faults
// instead of tens of thousands.
#pragma once

#include <cstddef>

// Reserves the address space of the heap ahead (it is backed only as it is
// used), asks the kernel for huge pages there, and keeps large blocks and
// freed memory on that heap. Does nothing when the heap is not the C
// library's (a sanitizer's allocator) or the system refuses: the program runs
// the same on ordinary pages. Called once, first thing in the program.
void PlaceHeapOnHugePages();

// Makes the next Bytes of the heap's free top ready to use, on all CPUs at
// once: the kernel maps and clears those pages now, on as many threads, not
// one page after another on the thread that first writes to them. For a
// caller about to take that much in many blocks on one thread. Does nothing
// when the heap was not placed (its free top is then not where the next
// blocks come from) or the kernel cannot populate memory ahead.
void PrepareHeap(size_t Bytes);
