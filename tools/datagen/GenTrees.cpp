// The tree texture of the forest: a 64 x 64 picture of a conifer, a dark
// trunk under a green crown with fixed-seed speckles, opaque on the tree and
// fully transparent around it, as a 32-bit bitmap (rows bottom first, blue
// first, alpha last) at data/tree/tree.bmp. The top two rows and the bottom
// four are transparent, so a texture that wraps (and its first mipmaps)
// never bleeds the trunk over the crown's tip.
#include <cstdint>
#include <vector>

#include "ContentWriter.h"
#include "Generators.h"

namespace {

constexpr int32_t Size = 64;

struct tPixel {
  uint8_t R, G, B, A;
};

// The picture's pixel at column X and row Y, row 0 at the top.
tPixel TreePixel(int32_t X, int32_t Y, uint32_t& Seed) {
  Seed = Seed * 1664525u + 1013904223u;  // one draw a pixel, so every pixel's speckle is fixed
  const auto Speckle = static_cast<uint8_t>(Seed >> 27);  // 0..31
  const int32_t FromCentre = X < Size / 2 ? Size / 2 - 1 - X : X - Size / 2;
  // The crown narrows from 28 pixels each side at row 52 to nothing at row 2.
  if (Y >= 2 && Y < 52 && FromCentre < (Y - 2) * 28 / 50)
    return {static_cast<uint8_t>(20 + Speckle), static_cast<uint8_t>(110 + 2 * Speckle), 30, 255};
  if (Y >= 52 && Y < Size - 4 && FromCentre < 3) return {90, 60, static_cast<uint8_t>(30 + Speckle / 2), 255};
  return {0, 0, 0, 0};
}

}  // namespace

void GenerateTrees(tContentWriter& Writer) {
  std::vector<tPixel> Picture;
  uint32_t Seed = 0x7EE5u;
  for (int32_t Y = 0; Y < Size; ++Y)
    for (int32_t X = 0; X < Size; ++X) Picture.push_back(TreePixel(X, Y, Seed));
  std::vector<uint8_t> Pixels;
  for (int32_t Y = Size - 1; Y >= 0; --Y) {
    for (int32_t X = 0; X < Size; ++X) {
      const tPixel& P = Picture[Y * Size + X];
      for (const uint8_t Byte : {P.B, P.G, P.R, P.A}) PutU8(Pixels, Byte);
    }
  }
  Writer.Write("tree/tree.bmp", MakeBMP32(Size, Size, Pixels));
}
