// tOSRenderingLayer: the part of drawing that belongs to the operating
// system: glyph bitmaps of the font selected into a device context, built as
// GL display lists in the current GL context.
#pragma once

#include <cstdint>

#include "O_Object.h"

class tOSRenderingLayer : public tQObject {
  Q_CLASS(tOSRenderingLayer, tQObject)
public:
  // Builds Count display lists from ListBase on, one per character code
  // First .. First + Count - 1 of the font selected in DC, the device
  // context of a viewport (its platform window; nil for none).
  virtual void UseFontBitmaps(void* DC, uint32_t First, uint32_t Count, uint32_t ListBase) = 0;
};
