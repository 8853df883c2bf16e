// tWindowsTTFManipulator: a font made from a description such as
// "\"Lucida Console\" 8 16 I U S": the face name (quoted when it holds
// blanks), the character width and height in pixels, then the letters I, U
// and S for italic, underline and strike-out. The bold system font is
// selected into the device context of the window whose GL context is current
// (the viewport's), where the OS rendering layer builds the glyphs; once they
// are built, SetFontID keeps their first display list and lets the system
// font go.
#pragma once

#include <cstdint>
#include <string>

#include "O_Font.h"

class tWindowsTTFManipulator : public tFont {
  Q_CLASS(tWindowsTTFManipulator, tFont)
public:
  void Init(const std::string& Params) override;
  void Done() override;
  void SetFontID(uint32_t ID) override;

  uint32_t Font = 0;  // the system font; 0 when none could be made or once the glyphs are built
};
