#include "WinSystemFonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <map>

namespace {

struct tSystemFont {
  FT_Face Face = nullptr;
  bool Embolden = false;  // the face found is lighter than asked: its outlines are thickened
  bool Oblique = false;   // the face found is upright but italic was asked: its outlines are slanted
  bool Underline = false, StrikeOut = false;
  // The cell every glyph is drawn inside, relative to the pen: the width asked
  // is every glyph's advance (0: the face's own advances), the rows run from
  // the face's ascender down by the height asked.
  int32_t CellWidth = 0;
  int32_t CellBottom = 0, CellTop = 0;
  // The lines' top rows, in pixels above the baseline (negative: below), and their heights.
  int32_t UnderlineTop = 0, UnderlineSize = 0;
  int32_t StrikeOutTop = 0, StrikeOutSize = 0;
};

// The handle tables live for the whole program.
std::map<uint32_t, tSystemFont>& Fonts() {
  static auto* Table = new std::map<uint32_t, tSystemFont>;
  return *Table;
}
std::map<SDL_Window*, uint32_t>& WindowDCs() {
  static auto* Table = new std::map<SDL_Window*, uint32_t>;
  return *Table;
}
std::map<uint32_t, uint32_t>& SelectedFonts() {  // device context -> font
  static auto* Table = new std::map<uint32_t, uint32_t>;
  return *Table;
}
uint32_t LastFont = 0;
uint32_t LastDC = 0;

FT_Library FreeType() {
  static FT_Library Library = [] {
    FT_Library L = nullptr;
    return FT_Init_FreeType(&L) == 0 ? L : nullptr;
  }();
  return Library;
}

// The pattern that asks fontconfig for Family with the weight and slant asked.
FcPattern* NewRequest(const std::string& Family, int32_t Weight, bool Italic) {
  FcPattern* Pattern = FcPatternCreate();
  FcPatternAddString(Pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(Family.c_str()));
  FcPatternAddInteger(Pattern, FC_WEIGHT, FcWeightFromOpenType(Weight));
  FcPatternAddInteger(Pattern, FC_SLANT, Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, Pattern, FcMatchPattern);
  FcDefaultSubstitute(Pattern);
  return Pattern;
}

bool HasFamily(FcPattern* Match, const std::string& Family) {
  FcChar8* Name = nullptr;
  for (int I = 0; FcPatternGetString(Match, FC_FAMILY, I, &Name) == FcResultMatch; ++I)
    if (FcStrCmpIgnoreCase(Name, reinterpret_cast<const FcChar8*>(Family.c_str())) == 0) return true;
  return false;
}

// The installed face of Family itself closest to the weight and slant asked,
// or nil. fontconfig ranks every face; those of other families do not count,
// however a configuration ranks them.
FcPattern* FindFamily(const std::string& Family, int32_t Weight, bool Italic) {
  if (Family.empty()) return nullptr;
  FcPattern* Request = NewRequest(Family, Weight, Italic);
  FcResult Result;
  FcFontSet* Ranked = FcFontSort(nullptr, Request, FcFalse, nullptr, &Result);
  FcPatternDestroy(Request);
  FcPattern* Found = nullptr;
  for (int I = 0; Ranked && I < Ranked->nfont && !Found; ++I)
    if (HasFamily(Ranked->fonts[I], Family)) Found = FcPatternDuplicate(Ranked->fonts[I]);
  if (Ranked) FcFontSetDestroy(Ranked);
  return Found;
}

// The face fontconfig finds first for Family, of whatever family; nil when
// the machine has no face at all.
FcPattern* MatchFace(const std::string& Family, int32_t Weight, bool Italic) {
  FcPattern* Request = NewRequest(Family, Weight, Italic);
  FcResult Result;
  FcPattern* Match = FcFontMatch(nullptr, Request, &Result);
  FcPatternDestroy(Request);
  return Match;
}

// The Windows faces the engine and its layouts ask for (and the generic mono
// name) are drawn with the DejaVu mono face of the project's font packages
// (fonts-dejavu-core), whatever else the machine has installed: the same
// description draws the same glyphs on every machine, in cells of the width
// the interface counts with. Other names are the face named when it is
// installed, else the same mono face.
constexpr const char* MonoFace = "DejaVu Sans Mono";
const char* const WindowsFaces[] = {"Lucida Console", "Courier New", "Courier", "Consolas", "Fixedsys",
                                    "Terminal",       "Arial",       "Tahoma",  "Verdana",  "MS Sans Serif",
                                    "Times New Roman", "monospace"};

bool IsWindowsFace(const std::string& Name) {
  for (const char* Face : WindowsFaces)
    if (FcStrCmpIgnoreCase(reinterpret_cast<const FcChar8*>(Face), reinterpret_cast<const FcChar8*>(Name.c_str())) == 0)
      return true;
  return false;
}

// The face a request is drawn with; only a machine without DejaVu gets
// fontconfig's monospace face.
FcPattern* ResolveFace(const tFontRequest& Request) {
  if (!IsWindowsFace(Request.FaceName))
    if (FcPattern* Named = FindFamily(Request.FaceName, Request.Weight, Request.Italic)) return Named;
  if (FcPattern* Mono = FindFamily(MonoFace, Request.Weight, Request.Italic)) return Mono;
  return MatchFace("monospace", Request.Weight, Request.Italic);
}

// Scales the face the way Windows sizes a font: the height is the whole cell
// (ascender to descender), the width the average character width.
bool SetCellSize(FT_Face Face, int32_t Width, int32_t Height) {
  const auto* OS2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(Face, FT_SFNT_OS2));
  const FT_Long Cell = Face->ascender - Face->descender;
  const FT_Long Average = OS2 && OS2->xAvgCharWidth > 0 ? OS2->xAvgCharWidth : Face->max_advance_width;
  if (Cell <= 0 || Average <= 0 || (Width <= 0 && Height <= 0)) return false;
  FT_Size_RequestRec Request = {};
  Request.type = FT_SIZE_REQUEST_TYPE_NOMINAL;
  Request.width = Width > 0 ? FT_Long{Width} * 64 * Face->units_per_EM / Average : 0;
  Request.height = Height > 0 ? FT_Long{Height} * 64 * Face->units_per_EM / Cell : 0;
  return FT_Request_Size(Face, &Request) == 0;
}

int32_t ToPixels(FT_Face Face, FT_Long FontUnits) {
  return static_cast<int32_t>((FT_MulFix(FontUnits, Face->size->metrics.y_scale) + 32) >> 6);
}

void PlaceLines(tSystemFont& Font) {
  FT_Face Face = Font.Face;
  Font.UnderlineSize = std::max(1, ToPixels(Face, Face->underline_thickness));
  Font.UnderlineTop = ToPixels(Face, Face->underline_position) + Font.UnderlineSize / 2;
  const auto* OS2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(Face, FT_SFNT_OS2));
  Font.StrikeOutSize = OS2 ? std::max(1, ToPixels(Face, OS2->yStrikeoutSize)) : Font.UnderlineSize;
  Font.StrikeOutTop = OS2 ? ToPixels(Face, OS2->yStrikeoutPosition) : ToPixels(Face, Face->ascender) / 3;
}

// A rectangle of pixels relative to the pen: X in [Left, Right), Y in [Bottom, Top), Y upwards.
struct tBox {
  int32_t Left = 0, Right = 0, Bottom = 0, Top = 0;
  bool Empty() const { return Left >= Right || Bottom >= Top; }
  tBox Within(const tBox& B) const {
    return {std::max(Left, B.Left), std::min(Right, B.Right), std::max(Bottom, B.Bottom), std::min(Top, B.Top)};
  }
  void Add(const tBox& B) {
    if (B.Empty()) return;
    if (Empty()) {
      *this = B;
      return;
    }
    Left = std::min(Left, B.Left);
    Right = std::max(Right, B.Right);
    Bottom = std::min(Bottom, B.Bottom);
    Top = std::max(Top, B.Top);
  }
};

void SetPixel(tGlyphBitmap& Glyph, const tBox& Box, int32_t X, int32_t Y) {
  const int32_t Column = X - Box.Left;
  const int32_t RowBytes = (Glyph.Width + 7) / 8;
  Glyph.Bits[static_cast<size_t>((Y - Box.Bottom) * RowBytes + Column / 8)] |= static_cast<uint8_t>(0x80 >> (Column % 8));
}

}  // namespace

uint32_t CreateSystemFont(const tFontRequest& Request) {
  FT_Library Library = FreeType();
  if (!Library) return 0;
  FcPattern* Match = ResolveFace(Request);
  if (!Match) return 0;

  FcChar8* File = nullptr;
  int Index = 0, Weight = FC_WEIGHT_REGULAR, Slant = FC_SLANT_ROMAN;
  FcPatternGetString(Match, FC_FILE, 0, &File);
  FcPatternGetInteger(Match, FC_INDEX, 0, &Index);
  FcPatternGetInteger(Match, FC_WEIGHT, 0, &Weight);
  FcPatternGetInteger(Match, FC_SLANT, 0, &Slant);
  tSystemFont Font;
  const bool Opened = File && FT_New_Face(Library, reinterpret_cast<const char*>(File), Index, &Font.Face) == 0;
  FcPatternDestroy(Match);
  if (!Opened) return 0;
  if (!SetCellSize(Font.Face, Request.Width, Request.Height)) {
    FT_Done_Face(Font.Face);
    return 0;
  }
  Font.CellWidth = std::max(Request.Width, 0);
  Font.CellTop = ToPixels(Font.Face, Font.Face->ascender);
  Font.CellBottom = Font.CellTop - (Request.Height > 0 ? Request.Height : Font.CellTop - ToPixels(Font.Face, Font.Face->descender));
  Font.Embolden = Request.Weight >= 600 && Weight < FC_WEIGHT_DEMIBOLD;
  Font.Oblique = Request.Italic && Slant == FC_SLANT_ROMAN;
  Font.Underline = Request.Underline;
  Font.StrikeOut = Request.StrikeOut;
  PlaceLines(Font);
  Fonts()[++LastFont] = Font;
  return LastFont;
}

void DeleteSystemFont(uint32_t Font) {
  const auto It = Fonts().find(Font);
  if (It == Fonts().end()) return;
  FT_Done_Face(It->second.Face);
  Fonts().erase(It);
}

uint32_t GetWindowDC(SDL_Window* Window) {
  if (!Window) return 0;
  uint32_t& DC = WindowDCs()[Window];
  if (DC == 0) DC = ++LastDC;
  return DC;
}

void SelectFont(uint32_t DC, uint32_t Font) {
  if (DC != 0) SelectedFonts()[DC] = Font;
}

bool RenderGlyph(uint32_t DC, uint32_t Code, tGlyphBitmap& Glyph) {
  const auto Selected = SelectedFonts().find(DC);
  if (Selected == SelectedFonts().end()) return false;
  const auto It = Fonts().find(Selected->second);
  if (It == Fonts().end()) return false;
  const tSystemFont& Font = It->second;
  FT_GlyphSlot Slot = Font.Face->glyph;

  // A character the face cannot render leaves an empty glyph that does not advance.
  bool Rendered = FT_Load_Char(Font.Face, Code, FT_LOAD_TARGET_MONO) == 0;
  if (Rendered && Slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    if (Font.Embolden)
      FT_Outline_Embolden(&Slot->outline, FT_MulFix(Font.Face->units_per_EM, Font.Face->size->metrics.y_scale) / 24);
    if (Font.Oblique) FT_GlyphSlot_Oblique(Slot);
  }
  Rendered = Rendered && FT_Render_Glyph(Slot, FT_RENDER_MODE_MONO) == 0;
  const int32_t FaceAdvance = static_cast<int32_t>((Slot->advance.x + 32) >> 6);
  const int32_t Advance = !Rendered ? 0 : Font.CellWidth > 0 ? Font.CellWidth : FaceAdvance;

  // The glyph's pixels, cut to its cell: a face wider or taller than the one
  // the description had in mind does not draw into its neighbours.
  const tBox Cell = {0, Advance, Font.CellBottom, Font.CellTop};
  tBox Shape;
  if (Rendered)
    Shape = tBox{Slot->bitmap_left, Slot->bitmap_left + static_cast<int32_t>(Slot->bitmap.width),
                 Slot->bitmap_top - static_cast<int32_t>(Slot->bitmap.rows), Slot->bitmap_top}
                .Within(Cell);
  // The lines run over the whole advance, so that they join from glyph to glyph.
  const tBox UnderlineBox =
      tBox{0, Font.Underline ? Advance : 0, Font.UnderlineTop - Font.UnderlineSize + 1, Font.UnderlineTop + 1}.Within(Cell);
  const tBox StrikeOutBox =
      tBox{0, Font.StrikeOut ? Advance : 0, Font.StrikeOutTop - Font.StrikeOutSize + 1, Font.StrikeOutTop + 1}.Within(Cell);
  tBox Box;
  Box.Add(Shape);
  Box.Add(UnderlineBox);
  Box.Add(StrikeOutBox);

  Glyph.Width = Box.Empty() ? 0 : Box.Right - Box.Left;
  Glyph.Height = Box.Empty() ? 0 : Box.Top - Box.Bottom;
  Glyph.OriginX = -Box.Left;
  Glyph.OriginY = -Box.Bottom;
  Glyph.Advance = Advance;
  Glyph.Bits.assign(static_cast<size_t>((Glyph.Width + 7) / 8 * Glyph.Height), 0);
  if (!Shape.Empty()) {
    const FT_Bitmap& B = Slot->bitmap;
    for (int32_t Y = Shape.Bottom; Y < Shape.Top; ++Y)
      for (int32_t X = Shape.Left; X < Shape.Right; ++X) {
        const int32_t Row = Slot->bitmap_top - 1 - Y, Column = X - Slot->bitmap_left;
        if (B.buffer[Row * B.pitch + Column / 8] & (0x80 >> (Column % 8))) SetPixel(Glyph, Box, X, Y);
      }
  }
  for (const tBox& Line : {UnderlineBox, StrikeOutBox})
    for (int32_t Y = Line.Bottom; Y < Line.Top && !Line.Empty(); ++Y)
      for (int32_t X = Line.Left; X < Line.Right; ++X) SetPixel(Glyph, Box, X, Y);
  return true;
}
