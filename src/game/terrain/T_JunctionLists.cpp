/*
 * Builds the index strip that draws a square block of a grid at a chosen step. Each row of cells
 * zigzags between its two grid lines, and repeated indices carry the strip to the next row.
 * AllocatedCount must size the list first, since Tesselate writes without checking its room.
 */
#include "T_JunctionLists.h"

#include "Globals.h"
#include "O_OutputDevice.h"
#include "Utils.h"

int32_t tJunctionLists::GetMipStep(int32_t MipLevel) {
  // Tested before the message is made: the terrain asks millions of times while it loads.
  if (MipLevel < 1 || MipLevel > MipLevels) Logger->Fatal("Unable to support MipLevel=" + Int2Str(MipLevel));
  return 1 << (MipLevel - 1);
}

int32_t tJunctionLists::AllocatedCount(int32_t Extent, int32_t MipLevel) {
  const int32_t Cells = Extent / GetMipStep(MipLevel);
  return (Cells * 2 + 4) * Cells;
}

int32_t tJunctionLists::Tesselate(uint32_t* Indices, int32_t Extent, int32_t Stride, uint32_t Base,
                                  int32_t MipLevel, const tJunctionInfo& J) {
  const int32_t S = GetMipStep(MipLevel);
  for (const uint8_t G : J.Dirs)
    if (G > MaxGradient) Logger->Fatal("Unable to support gradient higher than " + Int2Str(MaxGradient));
  // Snapping steps of the four edges.
  const int32_t Bottom = S << J.Dirs[0], Left = S << J.Dirs[1], Top = S << J.Dirs[2], Right = S << J.Dirs[3];
  auto VI = [Stride, Base](int32_t Column, int32_t Row) { return Base + static_cast<uint32_t>(Row * Stride + Column); };
  // Rounds down to a multiple of Step: with Step 8, columns 0, 4, 8, 12, 16 become 0, 0, 8, 8, 16.
  // The far corner stays put only if Extent is a multiple of Step.
  auto Adj = [](int32_t V, int32_t Step) { return V - V % Step; };
  int32_t Offset = -2;
  for (int32_t Row = 0; Row < Extent; Row += S) {
    for (int32_t Column = 0; Column <= Extent; Column += S) {
      Offset += 2;
      uint32_t V1 = VI(Column, Row), V2 = VI(Column, Row + S);
      // Later rules win at the corners.
      if (Row == 0) V1 = VI(Adj(Column, Bottom), 0);
      if (Row == Extent - S) V2 = VI(Adj(Column, Top), Row + S);
      if (Column == 0) {
        V1 = VI(0, Adj(Row, Left));
        V2 = VI(0, Adj(Row + S, Left));
      }
      if (Column == Extent) {
        V1 = VI(Column, Adj(Row, Right));
        V2 = VI(Column, Adj(Row + S, Right));
      }
      Indices[Offset] = V1;
      Indices[Offset + 1] = V2;
    }
    // Two repeated indices join the rows with empty triangles.
    Indices[Offset + 2] = Indices[Offset + 1];
    // Must match the next row's first V1, or the joining triangles would gain area.
    Indices[Offset + 3] = VI(0, Adj(Row + S, Left));
    Offset += 2;
  }
  // The last row's joining pair is written but not counted: 16 cells at level 3 fill 48 indices
  // and return 46.
  return Offset;
}
