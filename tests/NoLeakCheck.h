// A scope whose allocations are not leak-checked (under the sanitizers), for
// the GL calls of tests: Mesa keeps small blocks of some of its drawing paths
// (bitmaps, scissored clears, immediate-mode polygons) past the context's end.
// Mesa draws in threads of its own: a scope that draws ends with glFinish.
// UNDER_ADDRESS_SANITIZER tells the tests whether AddressSanitizer is on.
#pragma once

// Under AddressSanitizer: Clang tells it through __has_feature, GCC through a macro.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_ADDRESS_SANITIZER
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(UNDER_ADDRESS_SANITIZER)
#define UNDER_ADDRESS_SANITIZER
#endif

#ifdef UNDER_ADDRESS_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif

struct tNoLeakCheck {
#ifdef UNDER_ADDRESS_SANITIZER
  __lsan::ScopedDisabler Disabler;
#endif
  tNoLeakCheck() {}  // user-provided, so that an unused one draws no warning
};

