// tOSRenderingLayer: the part of drawing that belongs to the operating
// system: glyph bitmaps of the font selected into a device context, built as
// GL display lists in the current GL context, or handed out one by one.
#pragma once

#include <cstdint>
#include <vector>

#include "O_Object.h"

// One glyph as a 1-bit bitmap for glBitmap: rows from the bottom up, the
// leftmost pixel in the highest bit, each row padded to whole bytes.
struct tGlyphBitmap {
  int32_t Width = 0, Height = 0;
  int32_t OriginX = 0, OriginY = 0;  // the pen's position, from the bitmap's lower left corner
  int32_t Advance = 0;               // pixels to the next glyph's pen position
  std::vector<uint8_t> Bits;
};

class tOSRenderingLayer : public tQObject {
  Q_CLASS(tOSRenderingLayer, tQObject)
public:
  // Builds Count display lists from ListBase on, one per character code
  // First .. First + Count - 1 of the font selected in DC, the device
  // context of a viewport (its platform window; nil for none).
  virtual void UseFontBitmaps(void* DC, uint32_t First, uint32_t Count, uint32_t ListBase) = 0;
  // The bitmap of character Code of the font selected in DC, the one its
  // display list draws; false when DC holds no font.
  virtual bool GetFontBitmap(void* DC, uint32_t Code, tGlyphBitmap& Glyph) = 0;
};
