#include "M_Random.h"

#include <random>

namespace {

// One generator for the whole engine, which runs on a single thread.
std::mt19937& Generator() {
  static std::mt19937 G(0x51554E44u);
  return G;
}

}  // namespace

int32_t Random(int32_t N) {
  if (N <= 0) return 0;
  // The top 32 bits of a 64-bit product: uniform enough for N far below 2^32,
  // and the same sequence on every platform (unlike the standard distributions).
  return static_cast<int32_t>((static_cast<uint64_t>(Generator()()) * static_cast<uint64_t>(N)) >> 32);
}

void RandSeed(uint32_t Seed) { Generator().seed(Seed); }
