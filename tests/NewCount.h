// The test program replaces the global operator new and delete with ones
// that count, per thread, the blocks asked of operator new, so that a test
// can tell that a path allocates nothing of the engine's own. Blocks come
// from malloc and go back to free, as the standard ones do.
#pragma once

#include <cstdint>

// The calls of operator new (and new[]) the calling thread has made so far.
int64_t NewCallsOnThisThread();
