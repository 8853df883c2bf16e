// tFont: a font the renderer draws text with. Its glyphs are display lists;
// FontBase is the first of them, set by the render device once the OS
// rendering layer has built them.
#pragma once

#include <cstdint>

#include "O_Object.h"

class tFont : public tQObject {
  Q_CLASS(tFont, tQObject)
public:
  virtual uint32_t GetFontID();
  virtual void SetFontID(uint32_t ID);

  uint32_t FontBase = 0;
};
