/*
 * Stores the display-list base that identifies a font's glyphs.
 */
#include "O_Font.h"

Q_DEFINE_CLASS(tFont, tQObject)

uint32_t tFont::GetFontID() { return FontBase; }

void tFont::SetFontID(uint32_t ID) { FontBase = ID; }
