#include "WinRenderingLayer.h"

#include "R_GLEntryPoints.h"
#include "WinSystemFonts.h"

Q_DEFINE_CLASS(tWindowsRenderingLayer, tOSRenderingLayer)

void tWindowsRenderingLayer::UseFontBitmaps(void* DC, uint32_t First, uint32_t Count, uint32_t ListBase) {
  const uint32_t FontDC = GetWindowDC(static_cast<SDL_Window*>(DC));
  // The glyph rows are packed bytes, highest bit first; glBitmap reads them
  // with the unpacking state of the moment it is compiled into a list.
  GL.glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  GL.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  GL.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  GL.glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  GL.glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  GL.glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
  tGlyphBitmap Glyph;
  for (uint32_t I = 0; I < Count && RenderGlyph(FontDC, First + I, Glyph); ++I) {
    GL.glNewList(ListBase + I, GL_COMPILE);
    GL.glBitmap(Glyph.Width, Glyph.Height, static_cast<GLfloat>(Glyph.OriginX), static_cast<GLfloat>(Glyph.OriginY),
                static_cast<GLfloat>(Glyph.Advance), 0, Glyph.Bits.data());
    GL.glEndList();
  }
  GL.glPopClientAttrib();
}

bool tWindowsRenderingLayer::GetFontBitmap(void* DC, uint32_t Code, tGlyphBitmap& Glyph) {
  return RenderGlyph(GetWindowDC(static_cast<SDL_Window*>(DC)), Code, Glyph);
}
