// tDDSLoader reads the first level of uncompressed DirectDraw surfaces
// (".DDS") that hold a volume (8, 24 or 32 bits) or a cube map with all six
// square faces (24 or 32 bits), its channels where the header's masks place
// them. 2D and compressed surfaces are refused. It cannot write files.
#pragma once

#include <cstdint>
#include <string>

#include "B_BitmapDecoder.h"

// What a DDS header announces, once checked against the file's length.
struct tDDSLayout {
  tBMPRec Image{};  // sizes and kind, no pixels
  int32_t Bits = 0;  // dwRGBBitCount
  tChannelOrder Order;  // where the header's masks place the channels
  int64_t FaceBytes = 0;  // a cube face with all its mipmap levels
};

class tDDSLoader : public tBitmapDecoder {
  Q_CLASS(tDDSLoader, tBitmapDecoder)
public:
  static constexpr int32_t HeaderSize = 128;  // "DDS " and the surface description; the pixels follow

  // The text the file Name is refused with; empty when it can be decoded,
  // and Layout is then filled.
  static std::string Examine(const std::string& Name, const uint8_t* File, int64_t Size, tDDSLayout& Layout);
  // The decoded image of the file (its block owned by the caller); a refused
  // file ends through the fatal path.
  tBMPRec Decode(const std::string& Name, const uint8_t* File, int64_t Size);

  void Load(tIStream& Stream, tResource* Resource) override;
  void SaveBitmap(tStream&, const tBMPRec&) override {}
};
