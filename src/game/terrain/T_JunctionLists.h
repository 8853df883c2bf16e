// tJunctionLists: the triangle strips that draw a square block of a terrain
// tile at one of its mip levels, with each of its four edges snapped to a
// gradient. A gradient g towards a neighbouring block snaps the vertices of
// that edge onto multiples of 2^g times the level's step, the spacing of a
// neighbour g levels coarser, so no crack opens between them. A tile writes
// the strips of all its blocks into one index list and draws them at once.
#pragma once

#include <cstdint>

// The gradients towards neighbours 1..4 (Dirs[0..3]): the bottom edge
// (y = Y), the left edge (x = X), the top edge (y = Y1), the right edge (x = X1).
struct tJunctionInfo {
  uint8_t Dirs[4] = {0, 0, 0, 0};
  bool operator==(const tJunctionInfo&) const = default;
};

class tJunctionLists {
public:
  // The levels whose deviations a tile measures and caches (steps 1 to 32).
  static constexpr int32_t MipLevels = 6;
  // A block's cells a side, and the levels it is drawn at (steps 1 to 16).
  static constexpr int32_t BlockCells = 16;
  static constexpr int32_t BlockLevels = 5;
  static constexpr int32_t MaxGradient = BlockLevels - 1;

  // 2^(MipLevel-1); a level above 6 is fatal.
  static int32_t GetMipStep(int32_t MipLevel);
  // The indices the strip of a block of Extent cells at MipLevel takes, with
  // the pair that joins it to what follows: r(2n+4) for r rows and n columns.
  static int32_t AllocatedCount(int32_t Extent, int32_t MipLevel);
  // Writes the strip of a block of Extent cells at MipLevel with gradients J
  // into Indices (AllocatedCount of them) and answers how many to draw,
  // r(2n+4) - 2. The block's vertex of column a and row b is
  // Base + b·Stride + a, so a block draws from the grid of the tile it is in.
  static int32_t Tesselate(uint32_t* Indices, int32_t Extent, int32_t Stride, uint32_t Base, int32_t MipLevel,
                           const tJunctionInfo& J);
};
