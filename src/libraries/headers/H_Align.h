// Tests and round-ups of addresses and integers to 32- and 64-byte boundaries.
#pragma once

#include <cstdint>

inline bool IsPtr64Aligned(const void* P) { return (reinterpret_cast<uintptr_t>(P) & 63) == 0; }
inline bool IsPtr32Aligned(const void* P) { return (reinterpret_cast<uintptr_t>(P) & 31) == 0; }

template <class T>
void AlignPtr64(T*& P) {
  P = reinterpret_cast<T*>((reinterpret_cast<uintptr_t>(P) + 63) & ~uintptr_t{63});
}
template <class T>
void AlignPtr32(T*& P) {
  P = reinterpret_cast<T*>((reinterpret_cast<uintptr_t>(P) + 31) & ~uintptr_t{31});
}

// Unsigned arithmetic, so a value near the top of the range wraps (as the
// processor does) instead of overflowing.
inline void AlignLongInt64(int32_t& P) { P = static_cast<int32_t>((static_cast<uint32_t>(P) + 63u) & ~63u); }
inline void AlignLongInt32(int32_t& P) { P = static_cast<int32_t>((static_cast<uint32_t>(P) + 31u) & ~31u); }
