// tBitmapDecoder is the common part of the image-file loaders: it turns raw
// 8-, 24- or 32-bit pixels, as a file stores them (bottom row first, blue
// first unless the file's channel masks say otherwise), into the RGB or RGBA
// block of a tBMPRec that a texture uploads.
// The loaders check a file's header and its length before they decode, so
// no size a file announces makes the decoder read past the file's bytes.
#pragma once

#include <cstdint>
#include <string>

#include "O_Texture.h"
#include "R_Types.h"

// Where each channel lies in a stored pixel of 24 or 32 bits: the offset of
// its byte. Alpha may lie nowhere (NoAlpha): every pixel is then opaque.
struct tChannelOrder {
  static constexpr uint8_t NoAlpha = 0xFF;
  uint8_t R = 2, G = 1, B = 0, A = 3;  // blue first, as BMP files store them
};

// The masks a file gives for a pixel's red, green, blue and alpha bits.
struct tChannelMasks {
  uint32_t R = 0, G = 0, B = 0, A = 0;
};

class tBitmapDecoder : public tBitmapLoader {
  Q_CLASS(tBitmapDecoder, tBitmapLoader)
public:
  // The text the decoder refuses an image of these sizes and bits per pixel
  // with; empty when it decodes it. Only Width, Height and Depth are read.
  static std::string Refusal(const tBMPRec& Params, int32_t RawBPP);
  // The same text followed by the file Name and the sizes it announces.
  static std::string Refusal(const std::string& Name, const tBMPRec& Params, int32_t RawBPP);
  // The text the file Name is refused with when the engine's render device
  // cannot hold a texture of Image's kind and sizes; empty when it can.
  // Asked while loading, before the pixels are decoded.
  static std::string DeviceRefusal(const std::string& Name, const tBMPRec& Image);
  // Order := the bytes that Masks pick in pixels of Bits (24 or 32) bits;
  // false when a mask is not one whole byte of its own (alpha may be 0).
  static bool MapChannels(const tChannelMasks& Masks, int32_t Bits, tChannelOrder& Order);
  // The masks as a text, "red 0x00FF0000, green ...".
  static std::string MasksText(const tChannelMasks& Masks);
  // What a file that its loader does not take is, when its first bytes are
  // those of a known image kind (PNG, JPEG, GIF, BMP, DDS): "; it is a PNG
  // image", to follow a refusal; empty for any other beginning.
  static std::string KnownImageKind(const uint8_t* File, int64_t Size);

  // A new image of Params' sizes, its block allocated here (the caller owns
  // it, usually by attaching it to a texture). RawData holds Depth slices of
  // Height rows, each RowBytes long (at least Width × RawBPP / 8 bytes: the
  // rest is the row's padding); the rows of each slice come out in reverse
  // order for 24 and 32 bits, their channels taken as Order places them,
  // 8 bits become grey. An image Refusal refuses ends through the fatal path.
  virtual tBMPRec DecodeImage(const tBMPRec& RawBitmapParams, int32_t RawBPP, const uint8_t* RawData,
                              int64_t RowBytes, const tChannelOrder& Order = {});

  // One row of Width stored pixels, channels as Order places them, as RGB or RGBA.
  static void ConvertRow(const uint8_t* In, tRGB* Out, size_t Width, const tChannelOrder& Order);
  static void ConvertRow(const uint8_t* In, tRGBA* Out, size_t Width, const tChannelOrder& Order);
};

// Little-endian fields of a file's header.
inline uint32_t ReadU32(const uint8_t* P) {
  return uint32_t(P[0]) | uint32_t(P[1]) << 8 | uint32_t(P[2]) << 16 | uint32_t(P[3]) << 24;
}
inline int32_t ReadI32(const uint8_t* P) { return static_cast<int32_t>(ReadU32(P)); }
inline uint16_t ReadU16(const uint8_t* P) { return static_cast<uint16_t>(P[0] | P[1] << 8); }
