// System fonts and device contexts of the Windows layer, on fontconfig and
// FreeType. A system font is made from a face name, a cell size in pixels, a
// weight and style flags, and is known by a 32-bit handle (0: no font). A
// window has one device context; the font selected into it is the one its
// glyphs are rendered from. Handles stay valid until deleted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "O_OSRenderingLayer.h"  // tGlyphBitmap

struct SDL_Window;

struct tFontRequest {
  std::string FaceName;  // a Windows face, or one the machine lacks, is drawn with DejaVu Sans Mono
  int32_t Width = 0;     // cell width in pixels: the average character width and every advance (0: as the height asks)
  int32_t Height = 0;    // cell height in pixels (0: as the width asks); no glyph draws outside its cell
  int32_t Weight = 400;  // 400 regular, 700 bold
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
};

// A new font, or 0 when none can be made of the request.
uint32_t CreateSystemFont(const tFontRequest& Request);
void DeleteSystemFont(uint32_t Font);

// The device context of a window (0 for none).
uint32_t GetWindowDC(SDL_Window* Window);
void SelectFont(uint32_t DC, uint32_t Font);
// Renders character Code (Latin-1) of the font selected in DC; false when DC
// holds no font.
bool RenderGlyph(uint32_t DC, uint32_t Code, tGlyphBitmap& Glyph);
