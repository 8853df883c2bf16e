// The textures of windows, scrollers and gauges: small 32-bit BMPs, each a
// colour shaded from top to bottom (lighter at the top, like light from
// above), stretched over the piece that shows it. The scroller's three
// textures carry its two arrows, the lit one brighter.
#include <cstdint>
#include <string>
#include <vector>

#include "ContentWriter.h"
#include "Generators.h"

namespace {

constexpr int Size = 32;

struct tColor {
  int R, G, B;
};

// The colour darkened linearly from 100 % at the top row to 70 % at the bottom.
uint32_t Shade(tColor C, int Y, int Height) {
  const int Percent = 100 - 30 * Y / (Height - 1);
  const auto Part = [&](int V) { return static_cast<uint32_t>(V * Percent / 100); };
  return 0xFF000000u | Part(C.R) << 16 | Part(C.G) << 8 | Part(C.B);
}

std::vector<uint32_t> Gradient(tColor C) {
  std::vector<uint32_t> Pixels(Size * Size);
  for (int Y = 0; Y < Size; ++Y)
    for (int X = 0; X < Size; ++X) Pixels[Y * Size + X] = Shade(C, Y, Size);
  return Pixels;
}

// Whether (X, Y) lies in the arrow of one half: a triangle pointing up in the
// upper half, down in the lower one, with a 4-pixel margin.
bool InArrow(int X, int Y, bool Up) {
  const int Half = Size / 2;
  const int Row = Up ? Y - 4 : Half - 1 - (Y - Half) - 4;  // 0 at the arrow's tip
  if ((Up && Y >= Half) || (!Up && Y < Half) || Row < 0 || Row >= Half - 8) return false;
  return 2 * X >= Size - 2 - 2 * Row && 2 * X <= Size + 2 * Row;
}

std::vector<uint32_t> Arrows(tColor Back, tColor Arrow, tColor Lit, int LitHalf) {
  std::vector<uint32_t> Pixels = Gradient(Back);
  for (int Y = 0; Y < Size; ++Y)
    for (int X = 0; X < Size; ++X)
      for (int Half = 0; Half < 2; ++Half)
        if (InArrow(X, Y, Half == 0)) Pixels[Y * Size + X] = Shade(Half == LitHalf ? Lit : Arrow, Y, Size);
  return Pixels;
}

// Pixels 0xAARRGGBB, row 0 at the top, written as the file stores them:
// rows from the bottom up, blue, green, red, alpha.
void Write(tContentWriter& Writer, const std::string& Name, const std::vector<uint32_t>& Pixels) {
  std::vector<uint8_t> Bytes;
  for (int Y = Size - 1; Y >= 0; --Y)
    for (int X = 0; X < Size; ++X) PutU32(Bytes, Pixels[Y * Size + X]);
  Writer.Write("interface/textures/" + Name + ".bmp", MakeBMP32(Size, Size, Bytes));
}

}  // namespace

void GenerateWindows(tContentWriter& Writer) {
  const tColor Back = {40, 48, 72}, Caption = {70, 90, 150}, CaptionHigh = {100, 130, 210}, Border = {90, 96, 110},
               Corner = {120, 126, 140}, CornerHigh = {230, 200, 80}, Close = {170, 40, 40}, CloseHigh = {255, 80, 60},
               CloseCaption = {210, 70, 50}, SpinBack = {80, 86, 100}, Arrow = {170, 176, 190},
               ArrowLit = {255, 230, 120}, Gauge = {60, 190, 80};
  Write(Writer, "window/back", Gradient(Back));
  Write(Writer, "window/caption", Gradient(Caption));
  Write(Writer, "window/caption_high", Gradient(CaptionHigh));
  Write(Writer, "window/vborder_left", Gradient(Border));
  Write(Writer, "window/vborder_right", Gradient(Border));
  Write(Writer, "window/bborder", Gradient(Border));
  Write(Writer, "window/resizecorner", Gradient(Corner));
  Write(Writer, "window/resizecorner_high", Gradient(CornerHigh));
  Write(Writer, "window/close", Gradient(Close));
  Write(Writer, "window/close_high", Gradient(CloseHigh));
  Write(Writer, "window/close_caption_high", Gradient(CloseCaption));
  Write(Writer, "spin/spin", Arrows(SpinBack, Arrow, Arrow, -1));
  Write(Writer, "spin/spin_up", Arrows(SpinBack, Arrow, ArrowLit, 0));
  Write(Writer, "spin/spin_down", Arrows(SpinBack, Arrow, ArrowLit, 1));
  Write(Writer, "gauge", Gradient(Gauge));
}
