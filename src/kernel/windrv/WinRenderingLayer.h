// tWindowsRenderingLayer: builds the glyph display lists of the font
// selected into a device context, one glBitmap per character, in the GL
// context that is current (the GL entry points must be loaded), and hands out
// the same glyphs' bitmaps.
#pragma once

#include <cstdint>

#include "O_OSRenderingLayer.h"

class tWindowsRenderingLayer : public tOSRenderingLayer {
  Q_CLASS(tWindowsRenderingLayer, tOSRenderingLayer)
public:
  void UseFontBitmaps(void* DC, uint32_t First, uint32_t Count, uint32_t ListBase) override;
  bool GetFontBitmap(void* DC, uint32_t Code, tGlyphBitmap& Glyph) override;
};
