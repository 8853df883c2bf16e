/*
 * Packs a font's glyph bitmaps into one alpha texture and draws text from it as textured quads.
 * Init needs a current GL context and fills both the texture and the Placed table; Queue turns
 * glyph indices into quads in Vertices, and Flush draws them all and empties the list. Queue reads
 * GL's raster position during the call, so the caller sets it before each text. The stored corners
 * are window pixels, so Flush may come later, under other matrices.
 */
#include "R_GlyphAtlas.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "M_Matrix.h"
#include "M_Trans.h"
#include "R_GLEntryPoints.h"

namespace {

// The bitmap's lower left corner is the raster position less its origin,
// rounded down as Mesa rounds it for glBitmap: a position a hair below a
// whole pixel counts as that pixel.
constexpr float RasterEpsilon = 0.0001f;

// Rows are padded to whole bytes and the leftmost pixel is the high bit. With Width 10 a row takes
// 2 bytes, so X 9, Y 1 reads byte 1 * 2 + 1 = 3 with mask 0x40.
bool BitSet(const tGlyphBitmap& G, int32_t X, int32_t Y) {
  const size_t RowBytes = static_cast<size_t>(G.Width + 7) / 8;
  return (G.Bits[static_cast<size_t>(Y) * RowBytes + static_cast<size_t>(X / 8)] & (0x80 >> (X % 8))) != 0;
}

}  // namespace

void tGlyphAtlas::Init(const std::vector<tGlyphBitmap>& Glyphs) {
  // Rows of glyphs side by side, each row as tall as its tallest glyph.
  std::vector<std::pair<int32_t, int32_t>> Corners;  // of each glyph in the texture
  int32_t X = 0, Y = 0, RowHeight = 0;
  for (const tGlyphBitmap& G : Glyphs) {
    // A glyph may end exactly at the right edge but not cross it: at X 1020 a glyph 8 wide would
    // reach 1028, so it opens a new row.
    if (X + G.Width > Width) {
      X = 0;
      Y += RowHeight;
      RowHeight = 0;
    }
    Corners.emplace_back(X, Y);
    X += G.Width;
    RowHeight = std::max(RowHeight, G.Height);
  }
  // At least one row, so that a font without pixels still gets a valid texture.
  const int32_t Height = std::max(1, Y + RowHeight);

  std::vector<uint8_t> Texels(static_cast<size_t>(Width) * static_cast<size_t>(Height), 0);
  Placed.assign(Glyphs.size(), {});
  for (size_t I = 0; I < Glyphs.size(); ++I) {
    const tGlyphBitmap& G = Glyphs[I];
    const auto [Left, Bottom] = Corners[I];
    for (int32_t Row = 0; Row < G.Height; ++Row)
      for (int32_t Column = 0; Column < G.Width; ++Column)
        if (BitSet(G, Column, Row))
          Texels[static_cast<size_t>(Bottom + Row) * Width + static_cast<size_t>(Left + Column)] = 255;
    // The coordinates are the rectangle's edges, not texel centres: a glyph 8 wide at Left 16
    // spans S 16/1024 to 24/1024. Drawn at its own size, each pixel centre then meets one texel
    // centre.
    Placed[I] = {G.Width,
                 G.Height,
                 G.OriginX,
                 G.OriginY,
                 G.Advance,
                 static_cast<float>(Left) / Width,
                 static_cast<float>(Bottom) / static_cast<float>(Height),
                 static_cast<float>(Left + G.Width) / Width,
                 static_cast<float>(Bottom + G.Height) / static_cast<float>(Height)};
  }

  GLint Bound = 0;
  GL.glGetIntegerv(GL_TEXTURE_BINDING_2D, &Bound);
  GL.glGenTextures(1, &Texture);
  GL.glBindTexture(GL_TEXTURE_2D, Texture);
  // The texture has only level 0, and GL's default minifying filter would want mipmaps.
  GL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  GL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  GL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  GL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Texels has rows of exactly Width bytes without padding; unpack settings left by other uploads
  // would make GL read the wrong bytes.
  GL.glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  GL.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  GL.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  GL.glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  GL.glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  GL.glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA8, Width, Height, 0, GL_ALPHA, GL_UNSIGNED_BYTE, Texels.data());
  GL.glPopClientAttrib();
  GL.glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(Bound));
  Vertices.reserve(MaxGlyphs * 32);  // one full text; a frame of more grows it once
}

void tGlyphAtlas::Done() {
  if (Texture) GL.glDeleteTextures(1, &Texture);
  Texture = 0;
}

void tGlyphAtlas::Queue(const uint8_t* Indices, size_t Count, const tVector4& Color) {
  GLfloat Valid = 0;
  GL.glGetFloatv(GL_CURRENT_RASTER_POSITION_VALID, &Valid);
  // An atlas without glyphs has no glyph 0 to stand in for a bad index.
  if (Valid == 0 || Placed.empty()) return;
  GLfloat Pen[4] = {};
  GL.glGetFloatv(GL_CURRENT_RASTER_POSITION, Pen);
  // One quad per glyph with pixels, in window coordinates.
  const float R = Color.X, G = Color.Y, B = Color.Z, A = Color.W;
  for (size_t I = 0; I < std::min(Count, MaxGlyphs); ++I) {
    const tPlacedGlyph& P = Placed[Indices[I] < Placed.size() ? Indices[I] : 0];
    if (P.Width > 0 && P.Height > 0) {
      // A pen at 99.99995 with origin 0 gives 100, where a plain floor would give 99.
      const float X0 = std::floor(Pen[0] + RasterEpsilon - static_cast<float>(P.OriginX));
      const float Y0 = std::floor(Pen[1] + RasterEpsilon - static_cast<float>(P.OriginY));
      const float X1 = X0 + static_cast<float>(P.Width), Y1 = Y0 + static_cast<float>(P.Height);
      // Corners run counterclockwise from the lower left; Flush's pointer offsets depend on this
      // order of eight floats.
      Vertices.insert(Vertices.end(), {X0, Y0, P.S0, P.T0, R, G, B, A, X1, Y0, P.S1, P.T0, R, G, B, A,
                                       X1, Y1, P.S1, P.T1, R, G, B, A, X0, Y1, P.S0, P.T1, R, G, B, A});
    }
    // Blank glyphs move the pen too, which is how a space takes up room.
    Pen[0] += static_cast<float>(P.Advance);
  }
}

void tGlyphAtlas::Flush() {
  if (Vertices.empty()) return;
  // The glyphs' texels cut the quads (alpha test) and take the vertices'
  // colours; lines of a wire frame, culling and other arrays stay out.
  GL.glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_COLOR_BUFFER_BIT | GL_POLYGON_BIT | GL_TRANSFORM_BIT |
                  GL_CURRENT_BIT);
  GL.glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
  GL.glActiveTextureARB(GL_TEXTURE0_ARB);
  // An enabled 3D or cube map texture would take precedence over the 2D one on this unit.
  GL.glDisable(GL_TEXTURE_3D);
  GL.glDisable(GL_TEXTURE_CUBE_MAP);
  GL.glEnable(GL_TEXTURE_2D);
  GL.glBindTexture(GL_TEXTURE_2D, Texture);
  GL.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  GL.glEnable(GL_ALPHA_TEST);
  GL.glAlphaFunc(GL_GREATER, 0);
  GL.glDisable(GL_CULL_FACE);
  GL.glDisable(GL_LIGHTING);
  GL.glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);

  GLint Viewport[4] = {};
  GL.glGetIntegerv(GL_VIEWPORT, Viewport);
  // Maps the viewport's window coordinates onto themselves, so the quads land on the pixels Queue
  // chose.
  const tMatrix4 Window = M_Ortho2D(static_cast<float>(Viewport[0]), static_cast<float>(Viewport[0] + Viewport[2]),
                                    static_cast<float>(Viewport[1]), static_cast<float>(Viewport[1] + Viewport[3]));
  GL.glMatrixMode(GL_PROJECTION);
  GL.glPushMatrix();
  GL.glLoadMatrixf(Window.Data());
  GL.glMatrixMode(GL_MODELVIEW);
  GL.glPushMatrix();
  GL.glLoadIdentity();

  constexpr GLsizei Stride = 8 * sizeof(float);
  // With a buffer bound, the pointers below would be taken as offsets into it.
  GL.glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  GL.glDisableClientState(GL_NORMAL_ARRAY);
  GL.glClientActiveTextureARB(GL_TEXTURE0_ARB);
  GL.glEnableClientState(GL_VERTEX_ARRAY);
  GL.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  GL.glEnableClientState(GL_COLOR_ARRAY);
  GL.glVertexPointer(2, GL_FLOAT, Stride, Vertices.data());
  GL.glTexCoordPointer(2, GL_FLOAT, Stride, Vertices.data() + 2);
  GL.glColorPointer(4, GL_FLOAT, Stride, Vertices.data() + 4);
  // Ten glyphs are 320 floats, hence 40 vertices. GL has read the client arrays when the call
  // returns, so the list can be cleared.
  GL.glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(Vertices.size() / 8));
  Vertices.clear();

  // The modelview stack is still selected here, so it is popped first; both pops come before
  // glPopAttrib changes the matrix mode.
  GL.glPopMatrix();
  GL.glMatrixMode(GL_PROJECTION);
  GL.glPopMatrix();
  GL.glPopClientAttrib();
  GL.glPopAttrib();  // the matrix mode with the transform bit, the current colour with the current bit
}
