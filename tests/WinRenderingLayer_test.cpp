// Fonts made from descriptions, their glyphs built as display lists and drawn
// into a real framebuffer (SDL window with a compatibility GL context), then
// read back pixel by pixel.
#include "WinRenderingLayer.h"

#include <SDL.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "NoLeakCheck.h"
#include "R_GLEntryPoints.h"
#include "WinSystemFonts.h"
#include "WinTTFManipulator.h"
#include "ResolveGL.h"

namespace rendering_layer_test {

constexpr int Width = 160, Height = 48;
constexpr int PenX = 8, Baseline = 16;

// What the tests draw and read with, resolved like the engine's own entry points.
struct {
  decltype(&::glCallLists) CallLists;
  decltype(&::glClear) Clear;
  decltype(&::glColor3f) Color3f;
  decltype(&::glDeleteLists) DeleteLists;
  decltype(&::glGenLists) GenLists;
  decltype(&::glIsList) IsList;
  decltype(&::glListBase) ListBase;
  decltype(&::glLoadIdentity) LoadIdentity;
  decltype(&::glOrtho) Ortho;
  decltype(&::glRasterPos2i) RasterPos2i;
  decltype(&::glReadPixels) ReadPixels;
} T;

// Lit pixels of the window, row 0 at the bottom.
using tPixels = std::vector<std::string>;

class GlyphDrawing : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // SDL's video start opens D-Bus, which keeps blocks to the end of the
    // process; the leak check is not about them.
    tNoLeakCheck NoLeakCheck;
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    Window = SDL_CreateWindow("glyphs", 0, 0, Width, Height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(Window, nullptr) << SDL_GetError();
    Context = SDL_GL_CreateContext(Window);
    ASSERT_NE(Context, nullptr) << SDL_GetError();
    ASSERT_TRUE(LoadGLEntryPoints());
    Resolve(T.CallLists, "glCallLists");
    Resolve(T.Clear, "glClear");
    Resolve(T.Color3f, "glColor3f");
    Resolve(T.DeleteLists, "glDeleteLists");
    Resolve(T.GenLists, "glGenLists");
    Resolve(T.IsList, "glIsList");
    Resolve(T.ListBase, "glListBase");
    Resolve(T.LoadIdentity, "glLoadIdentity");
    Resolve(T.Ortho, "glOrtho");
    Resolve(T.RasterPos2i, "glRasterPos2i");
    Resolve(T.ReadPixels, "glReadPixels");
    T.LoadIdentity();
    T.Ortho(0, Width, 0, Height, -1, 1);
  }
  static void TearDownTestSuite() {
    SDL_GL_DeleteContext(Context);
    SDL_DestroyWindow(Window);
    SDL_Quit();
    FcFini();  // fontconfig keeps its configuration until told to let it go
  }

  // A font from Description with its 96 glyphs, as the render device makes it.
  tWindowsTTFManipulator* MakeFont(const std::string& Description) {
    const GLuint Base = T.GenLists(96);
    auto* Font = NewObject<tWindowsTTFManipulator>(Description);
    Layer->UseFontBitmaps(Window, 32, 96, Base);
    Font->SetFontID(Base);
    Made.push_back(Font);
    return Font;
  }
  void SetUp() override { Layer = NewObject<tWindowsRenderingLayer>(); }
  void TearDown() override {
    tQObject::DisposeObject(Layer);
    for (tWindowsTTFManipulator* Font : Made) {
      T.DeleteLists(Font->GetFontID(), 96);
      tQObject::DisposeObject(Font);
    }
  }

  // Text drawn in white on black with its pen starting at (PenX, Baseline).
  static tPixels Draw(tFont* Font, const std::string& Text) {
    // Mesa keeps two small blocks of its bitmap drawing past the context's end.
    tNoLeakCheck NoLeakCheck;
    T.Clear(GL_COLOR_BUFFER_BIT);
    T.Color3f(1, 1, 1);
    T.RasterPos2i(PenX, Baseline);
    T.ListBase(Font->GetFontID() - 32);
    T.CallLists(static_cast<GLsizei>(Text.size()), GL_UNSIGNED_BYTE, Text.data());
    std::vector<uint8_t> RGBA(Width * Height * 4);
    T.ReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, RGBA.data());
    tPixels P(Height, std::string(Width, '.'));
    for (int Y = 0; Y < Height; ++Y)
      for (int X = 0; X < Width; ++X)
        if (RGBA[(Y * Width + X) * 4] > 127) P[Y][X] = '#';
    return P;
  }
  // The columns From .. From+Count-1 of every row.
  static tPixels Columns(const tPixels& P, int From, int Count) {
    tPixels R;
    for (const std::string& Row : P) R.push_back(Row.substr(From, Count));
    return R;
  }
  static int Lit(const tPixels& P) {
    int N = 0;
    for (const std::string& Row : P) N += static_cast<int>(std::count(Row.begin(), Row.end(), '#'));
    return N;
  }

  static SDL_Window* Window;
  static SDL_GLContext Context;
  tOSRenderingLayer* Layer = nullptr;
  std::vector<tWindowsTTFManipulator*> Made;
};
SDL_Window* GlyphDrawing::Window = nullptr;
SDL_GLContext GlyphDrawing::Context = nullptr;

TEST_F(GlyphDrawing, TheConsoleFontDrawsInCellsEightPixelsWideAndSixteenHigh) {
  tFont* Font = MakeFont("\"Lucida Console\" 8 16");
  const tPixels H = Draw(Font, "H");
  ASSERT_GT(Lit(H), 20);
  // Inside its cell: 8 columns from the pen, 16 rows around the baseline.
  EXPECT_EQ(Lit(Columns(H, PenX, 8)), Lit(H));
  for (int Y = 0; Y < Height; ++Y) {
    if (Y < Baseline - 4 || Y >= Baseline + 12) {
      EXPECT_EQ(H[Y].find('#'), std::string::npos) << "row " << Y;
    }
  }
  // Capitals stand on the baseline.
  EXPECT_NE(H[Baseline].find('#'), std::string::npos);
  EXPECT_EQ(H[Baseline - 1].find('#'), std::string::npos);

  // Each glyph moves the pen by one cell; a blank only moves it.
  const tPixels Text = Draw(Font, "H H");
  EXPECT_EQ(Columns(Text, PenX, 8), Columns(H, PenX, 8));
  EXPECT_EQ(Lit(Columns(Text, PenX + 8, 8)), 0);
  EXPECT_EQ(Columns(Text, PenX + 16, 8), Columns(H, PenX, 8));
  EXPECT_EQ(Lit(Text), 2 * Lit(H));
}

TEST_F(GlyphDrawing, SizesComeFromTheDescription) {
  const tPixels Wide = Draw(MakeFont("monospace 12 24"), "HH");
  const tPixels One = Columns(Wide, PenX, 12);
  EXPECT_EQ(Columns(Wide, PenX + 12, 12), One);
  EXPECT_GT(Lit(One), Lit(Draw(MakeFont("monospace 8 16"), "H")));
}

TEST_F(GlyphDrawing, AnAbsentFaceFallsBackToTheMonospaceFace) {
  const std::string Sample = "Ag1{";
  const tPixels Monospace = Draw(MakeFont("monospace 8 16"), Sample);
  EXPECT_EQ(Draw(MakeFont("\"No Such Face Anywhere\" 8 16"), Sample), Monospace);
  EXPECT_EQ(Draw(MakeFont("\"\" 8 16"), Sample), Monospace);
  // A face that is installed is used, not the fallback.
  EXPECT_NE(Draw(MakeFont("\"DejaVu Serif\" 8 16"), Sample), Monospace);
}

TEST_F(GlyphDrawing, StyleLettersItalicUnderlineAndStrikeOut) {
  const tPixels Plain = Draw(MakeFont("monospace 8 16"), "H");
  EXPECT_NE(Draw(MakeFont("monospace 8 16 I"), "H"), Plain);
  // Only the upper-case letters count.
  EXPECT_EQ(Draw(MakeFont("monospace 8 16 i u s"), "H"), Plain);

  // The lines run under and through whole cells, blanks included.
  const struct {
    const char* Letter;
    bool Below;
  } Lines[] = {{"U", true}, {"S", false}};
  for (const auto& L : Lines) {
    const tPixels Blank = Draw(MakeFont(std::string("monospace 8 16 ") + L.Letter), "  ");
    ASSERT_GT(Lit(Blank), 0) << L.Letter;
    for (int Y = 0; Y < Height; ++Y) {
      if (Blank[Y].find('#') == std::string::npos) continue;
      EXPECT_EQ(Blank[Y].substr(PenX, 16), std::string(16, '#')) << L.Letter << " row " << Y;
      EXPECT_EQ(Y < Baseline, L.Below) << L.Letter << " row " << Y;
    }
  }
}

TEST_F(GlyphDrawing, GlyphsOutliveTheSystemFontButNoFontBuildsNothing) {
  tWindowsTTFManipulator* Font = MakeFont("monospace 8 16");
  EXPECT_EQ(Font->Font, 0u);  // let go once the lists were built
  EXPECT_GT(Lit(Draw(Font, "H")), 0);

  // The window's device context holds no font any more, and a window without
  // a device context has none either.
  const GLuint Base = T.GenLists(96);
  T.DeleteLists(Base, 96);  // names that hold no list
  Layer->UseFontBitmaps(Window, 32, 96, Base);
  Layer->UseFontBitmaps(nullptr, 32, 96, Base);
  for (GLuint List = Base; List < Base + 96; ++List) EXPECT_FALSE(T.IsList(List)) << List;
}

// fontconfig's configuration of the test's own while it lives: the system's,
// plus a copy of a wide proportional face under the family Family, which it
// ranks first for every name asked, as another font package may rank its faces.
class tExtraFace {
public:
  explicit tExtraFace(const std::string& Family) {
    FcPattern* Request = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans:bold"));
    FcConfigSubstitute(nullptr, Request, FcMatchPattern);
    FcDefaultSubstitute(Request);
    FcResult Result;
    FcPattern* Wide = FcFontMatch(nullptr, Request, &Result);
    FcChar8* File = nullptr;
    if (Wide) FcPatternGetString(Wide, FC_FILE, 0, &File);
    if (File) WriteFile(Dir / "extra.ttf", ReadFile(reinterpret_cast<const char*>(File)));
    FcPatternDestroy(Wide);
    FcPatternDestroy(Request);
    WriteFile(Dir / "fonts.conf",
              "<?xml version=\"1.0\"?>\n<fontconfig>\n"
              "  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
              "  <dir>" + Dir.Path() + "</dir>\n  <cachedir>" + (Dir / "cache") + "</cachedir>\n"
              "  <match target=\"scan\"><test name=\"file\"><string>" + (Dir / "extra.ttf") + "</string></test>\n"
              "    <edit name=\"family\" mode=\"assign_replace\"><string>" + Family + "</string></edit></match>\n"
              "  <match target=\"pattern\">\n"
              "    <edit name=\"family\" mode=\"prepend\" binding=\"strong\"><string>" + Family + "</string></edit></match>\n"
              "</fontconfig>\n");
    Saved = FcConfigReference(nullptr);
    FcConfig* Config = FcConfigCreate();
    Made = FcConfigParseAndLoad(Config, reinterpret_cast<const FcChar8*>((Dir / "fonts.conf").c_str()), FcTrue) &&
           FcConfigBuildFonts(Config) && FcConfigSetCurrent(Config);
    FcConfigDestroy(Config);  // the current configuration holds it
  }
  ~tExtraFace() {
    FcConfigSetCurrent(Saved);
    FcConfigDestroy(Saved);
  }
  tExtraFace(const tExtraFace&) = delete;
  tExtraFace& operator=(const tExtraFace&) = delete;

  bool Made = false;

private:
  tTempDir Dir;
  FcConfig* Saved = nullptr;
};

// Another face installed and ranked first for every name changes no
// description's face but its own, and that face too draws inside the cells
// asked for.
TEST_F(GlyphDrawing, AnotherFaceInstalledChangesOnlyItsOwnDescriptions) {
  const std::string Sample = "Ag1{";
  const char* const Descriptions[] = {"\"Lucida Console\" 8 16", "monospace 8 16", "\"No Such Face Anywhere\" 8 16",
                                      "\"Arial\" 8 16 I", "\"Times New Roman\" 8 14 I U", "\"DejaVu Serif\" 8 16"};
  std::vector<tPixels> Alone;
  for (const char* D : Descriptions) Alone.push_back(Draw(MakeFont(D), Sample));
  const tPixels Mono = Draw(MakeFont("monospace 8 16"), "H H");

  tExtraFace Extra("Quendarvik Wide");
  ASSERT_TRUE(Extra.Made);
  for (size_t I = 0; I < std::size(Descriptions); ++I)
    EXPECT_EQ(Draw(MakeFont(Descriptions[I]), Sample), Alone[I]) << Descriptions[I];

  // The face asked for by its name: a bold face whose capitals are far wider
  // than 8 pixels, cut to its cells.
  const tPixels Text = Draw(MakeFont("\"Quendarvik Wide\" 8 16"), "H H");
  EXPECT_NE(Text, Mono);
  EXPECT_GT(Lit(Columns(Text, PenX, 8)), 20);
  EXPECT_EQ(Lit(Columns(Text, PenX + 8, 8)), 0);
  EXPECT_EQ(Columns(Text, PenX + 16, 8), Columns(Text, PenX, 8));
  EXPECT_EQ(Lit(Text), 2 * Lit(Columns(Text, PenX, 8)));
  for (int Y = 0; Y < Height; ++Y) {
    if (Y < Baseline - 4 || Y >= Baseline + 12) {
      EXPECT_EQ(Text[Y].find('#'), std::string::npos) << "row " << Y;
    }
  }
}

}  // namespace rendering_layer_test
