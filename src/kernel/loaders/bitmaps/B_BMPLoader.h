// tBMPLoader reads uncompressed 24- and 32-bit Windows bitmaps (".BMP") into
// 2D textures and writes 24-bit ones (screenshots). The pixels are read
// straight from the mapped file, from the header's data offset, rows padded
// to four bytes as the format stores them. A 32-bit file with bit-field
// masks is read when each mask is one whole byte (as image tools write
// 32-bit files with alpha); other masks, OS/2 bitmaps, top-down files and
// compressed ones are refused, saying what the file is.
#pragma once

#include <cstdint>
#include <string>

#include "B_BitmapDecoder.h"

// What a BMP header announces, once checked against the file's length.
struct tBMPLayout {
  tBMPRec Image{};           // sizes and kind, no pixels
  int32_t BitsPerPixel = 0;  // 24 or 32
  int64_t PixelOffset = 0;   // of the bottom row
  int64_t RowBytes = 0;      // with the row's padding
  tChannelOrder Order;       // where a 32-bit pixel keeps its channels
};

class tBMPLoader : public tBitmapDecoder {
  Q_CLASS(tBMPLoader, tBitmapDecoder)
public:
  static constexpr int32_t HeaderSize = 54;  // file header and 40-byte information header

  // The text the file Name of Size bytes is refused with; empty when it can
  // be decoded, and Layout is then filled.
  static std::string Examine(const std::string& Name, const uint8_t* File, int64_t Size, tBMPLayout& Layout);
  // The decoded image of the file (its block owned by the caller); a refused
  // file ends through the fatal path.
  tBMPRec Decode(const std::string& Name, const uint8_t* File, int64_t Size);

  void Load(tIStream& Stream, tResource* Resource) override;
  // Writes Image (Width × Height RGB pixels, bottom row first) as a 24-bit
  // bitmap. The pixels are turned into BGR in Image's own block on the way.
  void SaveBitmap(tStream& Stream, const tBMPRec& Image) override;
};
