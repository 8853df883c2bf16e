// Files built byte by byte in the loaders' tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

using tBytes = std::vector<uint8_t>;

// V at At, least significant byte first.
inline void Put32(tBytes& B, size_t At, uint32_t V) {
  for (int I = 0; I < 4; ++I) B[At + I] = static_cast<uint8_t>(V >> (8 * I));
}
