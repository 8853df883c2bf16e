// A scope whose allocations are not leak-checked (under the sanitizers), for
// the GL calls of tests: Mesa keeps small blocks of some of its drawing paths
// (bitmaps, scissored clears, immediate-mode polygons) past the context's end.
// Mesa draws in threads of its own: a scope that draws ends with glFinish.
#pragma once

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

struct tNoLeakCheck {
#ifdef __SANITIZE_ADDRESS__
  __lsan::ScopedDisabler Disabler;
#endif
  tNoLeakCheck() {}  // user-provided, so that an unused one draws no warning
};

