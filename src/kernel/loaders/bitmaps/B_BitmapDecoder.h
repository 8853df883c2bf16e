// tBitmapDecoder is the common part of the image-file loaders: it turns raw
// 8-, 24- or 32-bit pixels, as a file stores them (blue first, bottom row
// first), into the RGB or RGBA block of a tBMPRec that a texture uploads.
// The loaders check a file's header and its length before they decode, so
// no size a file announces makes the decoder read past the file's bytes.
#pragma once

#include <cstdint>
#include <string>

#include "O_Texture.h"
#include "R_Types.h"

class tBitmapDecoder : public tBitmapLoader {
  Q_CLASS(tBitmapDecoder, tBitmapLoader)
public:
  // The text the decoder refuses an image of these sizes and bits per pixel
  // with; empty when it decodes it. Only Width, Height and Depth are read.
  static std::string Refusal(const tBMPRec& Params, int32_t RawBPP);

  // A new image of Params' sizes, its block allocated here (the caller owns
  // it, usually by attaching it to a texture). RawData holds Depth slices of
  // Height rows, each RowBytes long (at least Width × RawBPP / 8 bytes: the
  // rest is the row's padding); the rows of each slice come out in reverse
  // order for 24 and 32 bits, blue and red exchanged, 8 bits become grey.
  // An image Refusal refuses ends through the fatal path.
  virtual tBMPRec DecodeImage(const tBMPRec& RawBitmapParams, int32_t RawBPP, const uint8_t* RawData,
                              int64_t RowBytes);

  // One row of Width stored pixels (blue first) as RGB or RGBA.
  static void ConvertRow(const uint8_t* In, tRGB* Out, size_t Width);
  static void ConvertRow(const uint8_t* In, tRGBA* Out, size_t Width);
};

// Little-endian fields of a file's header.
inline uint32_t ReadU32(const uint8_t* P) {
  return uint32_t(P[0]) | uint32_t(P[1]) << 8 | uint32_t(P[2]) << 16 | uint32_t(P[3]) << 24;
}
inline int32_t ReadI32(const uint8_t* P) { return static_cast<int32_t>(ReadU32(P)); }
inline uint16_t ReadU16(const uint8_t* P) { return static_cast<uint16_t>(P[0] | P[1] << 8); }
