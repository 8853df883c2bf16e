// The three software mouse cursors of the user interface: 32 × 32 pixels,
// 32-bit BMP with alpha, white shapes with a black outline on transparency.
// Each shape is a union of polygons in pixel coordinates (origin top left);
// the arrow points at (2, 2), the two others are centred on (16, 16), where
// the desktop puts the hot spots.
#include <cstdint>
#include <string>
#include <vector>

#include "ContentWriter.h"
#include "Generators.h"

namespace {

constexpr int Size = 32;

struct tCorner {
  int X, Y;
};
using tPolygon = std::vector<tCorner>;

// Whether the centre of pixel (X, Y) lies inside the polygon (even-odd rule),
// in integer arithmetic on doubled coordinates so every build gives the same bytes.
bool Inside(const tPolygon& Polygon, int X, int Y) {
  const int64_t PX = 2 * X + 1, PY = 2 * Y + 1;
  bool In = false;
  for (size_t I = 0, J = Polygon.size() - 1; I < Polygon.size(); J = I++) {
    const int64_t XI = 2 * Polygon[I].X, YI = 2 * Polygon[I].Y, XJ = 2 * Polygon[J].X, YJ = 2 * Polygon[J].Y;
    if ((YI > PY) == (YJ > PY)) continue;
    // PX < XI + (PY - YI) (XJ - XI) / (YJ - YI), without the division.
    const int64_t Lhs = (PX - XI) * (YJ - YI), Rhs = (PY - YI) * (XJ - XI);
    if (YJ > YI ? Lhs < Rhs : Lhs > Rhs) In = !In;
  }
  return In;
}

bool InShape(const std::vector<tPolygon>& Shape, int X, int Y) {
  if (X < 0 || Y < 0 || X >= Size || Y >= Size) return false;
  for (const tPolygon& P : Shape)
    if (Inside(P, X, Y)) return true;
  return false;
}

// The BMP bytes: rows from the bottom up, BGRA.
std::vector<uint8_t> CursorBitmap(const std::vector<tPolygon>& Shape) {
  std::vector<uint8_t> Out;
  for (int Y = Size - 1; Y >= 0; --Y)
    for (int X = 0; X < Size; ++X) {
      const bool Fill = InShape(Shape, X, Y);
      bool Edge = false;
      for (int DY = -1; DY <= 1; ++DY)
        for (int DX = -1; DX <= 1; ++DX) Edge = Edge || InShape(Shape, X + DX, Y + DY);
      const uint8_t Grey = Fill ? 255 : 0;
      PutU8(Out, Grey);
      PutU8(Out, Grey);
      PutU8(Out, Grey);
      PutU8(Out, Fill || Edge ? 255 : 0);  // the outline is the black ring around the fill
    }
  return MakeBMP32(Size, Size, Out);
}

const std::vector<tPolygon> Arrow = {{{3, 3}, {3, 23}, {8, 18}, {12, 27}, {15, 26}, {11, 17}, {18, 17}}};

const std::vector<tPolygon> SizeNWSE = {
    {{5, 5}, {14, 5}, {11, 8}, {24, 21}, {27, 18}, {27, 27}, {18, 27}, {21, 24}, {8, 11}, {5, 14}}};

const std::vector<tPolygon> SizeAll = {
    {{16, 3}, {21, 8}, {18, 8}, {18, 14}, {24, 14}, {24, 11}, {29, 16}, {24, 21}, {24, 18}, {18, 18}, {18, 24},
     {21, 24}, {16, 29}, {11, 24}, {14, 24}, {14, 18}, {8, 18}, {8, 21}, {3, 16}, {8, 11}, {8, 14}, {14, 14},
     {14, 8}, {11, 8}}};

}  // namespace

void GenerateCursors(tContentWriter& Writer) {
  Writer.Write("interface/textures/cursors/arrow.bmp", CursorBitmap(Arrow));
  Writer.Write("interface/textures/cursors/sizenwse.bmp", CursorBitmap(SizeNWSE));
  Writer.Write("interface/textures/cursors/sizeall.bmp", CursorBitmap(SizeAll));
}
