// tGlyphAtlas: the glyphs of one font packed into one alpha texture, drawn as
// textured quads on the pixels glBitmap would light for them. Mesa allocates
// and fills a 64 KiB block for every glBitmap it runs from a display list, so
// a text through the font's lists costs that per character; through the
// atlas the texts of a frame in one font are one draw from a vertex array the
// atlas keeps.
#pragma once

#include <cstdint>
#include <vector>

#include "M_Vector.h"
#include "O_OSRenderingLayer.h"

class tGlyphAtlas {
public:
  static constexpr size_t MaxGlyphs = 256;  // the longest text one Queue shows
  static constexpr int32_t Width = 1024;    // of the texture: glyphs are packed in rows this wide

  // Packs Glyphs (glyph I is drawn for index I) into a new texture of the current GL context.
  void Init(const std::vector<tGlyphBitmap>& Glyphs);
  // Deletes the texture.
  void Done();

  // Queues the glyphs of Indices (at most MaxGlyphs; an index out of range
  // stands for glyph 0) in Color where glBitmap would draw them from the
  // current raster position: nothing when the raster position is not valid.
  // The raster position stays where it was.
  void Queue(const uint8_t* Indices, size_t Count, const tVector4& Color);
  // Draws the queued glyphs in one call and empties the queue. Every GL state
  // it changes is given back.
  void Flush();

private:
  struct tPlacedGlyph {
    int32_t Width = 0, Height = 0, OriginX = 0, OriginY = 0, Advance = 0;
    float S0 = 0, T0 = 0, S1 = 0, T1 = 0;  // its rectangle in the texture
  };
  uint32_t Texture = 0;
  std::vector<tPlacedGlyph> Placed;
  std::vector<float> Vertices;  // x, y, s, t, r, g, b, a of each quad's corners; its capacity is kept
};
