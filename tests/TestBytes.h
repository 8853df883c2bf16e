// Files built byte by byte in the loaders' tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

using tBytes = std::vector<uint8_t>;

// V at At, least significant byte first.
inline void Put32(tBytes& B, size_t At, uint32_t V) {
  for (int I = 0; I < 4; ++I) B[At + I] = static_cast<uint8_t>(V >> (8 * I));
}

// Size bytes that begin with Signature (the first bytes of a kind of file), zeros after it.
inline tBytes Beginning(std::string_view Signature, size_t Size) {
  tBytes B(Size, 0);
  for (size_t I = 0; I < Signature.size() && I < Size; ++I) B[I] = static_cast<uint8_t>(Signature[I]);
  return B;
}
