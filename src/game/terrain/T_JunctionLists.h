// tJunctionLists: the index lists that draw a square terrain tile of one
// extent as a single triangle strip, for each of the six mip levels and each
// combination of the four edge gradients. A gradient g towards a neighbour
// snaps the vertices of that edge onto multiples of 2^g times the level's
// step, the spacing of a neighbour g levels coarser, so no crack opens
// between them. The lists belong to the terrain whose tiles have that extent
// (its quad tree); they are made on first use, since a terrain uses few of
// the 6 × 6^4 combinations and all of them would take hundreds of megabytes.
#pragma once

#include <array>
#include <cstdint>

class tElementsArray;

// The gradients towards neighbours 1..4 (Dirs[0..3]): the bottom edge
// (y = Y), the left edge (x = X), the top edge (y = Y1), the right edge (x = X1).
struct tJunctionInfo {
  uint8_t Dirs[4] = {0, 0, 0, 0};
  bool operator==(const tJunctionInfo&) const = default;
};

class tJunctionLists {
public:
  static constexpr int32_t MipLevels = 6;
  static constexpr int32_t MaxGradient = 5;

  // Extent: the tiles' X1 - X (= Y1 - Y), a multiple of the coarsest step 32.
  void Init(int32_t NewExtent);
  // Disposes every list made.
  void Done();

  int32_t GetExtent() const { return Extent; }
  // The list of MipLevel (1..6) and the gradients J, made on first use.
  tElementsArray* GetList(int32_t MipLevel, const tJunctionInfo& J);
  // The number of indices a tile draws at MipLevel: r(2n+4) - 2 for r rows and n columns of cells.
  int32_t GetCount(int32_t MipLevel) const;

  // 2^(MipLevel-1); a level above 6 is fatal.
  static int32_t GetMipStep(int32_t MipLevel);
  // The indices a list of Extent and MipLevel holds: r(2n+4).
  static int32_t AllocatedCount(int32_t Extent, int32_t MipLevel);
  // Writes the strip of a tile of Extent at MipLevel with gradients J into
  // Indices (AllocatedCount of them) and answers how many to draw. The vertex
  // of column a and row b of the tile's (Extent+1)² grid is b·(Extent+1) + a.
  static int32_t Tesselate(uint32_t* Indices, int32_t Extent, int32_t MipLevel, const tJunctionInfo& J);

private:
  static constexpr int32_t Combinations = 6 * 6 * 6 * 6;
  int32_t Extent = 0;
  std::array<tElementsArray*, MipLevels * Combinations> Lists{};
};
