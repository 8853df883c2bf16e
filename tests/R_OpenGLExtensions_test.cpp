// The capability record: its checks on driver facts given by the test (one
// table of drivers, with the message that ends each or none), the long
// extension text logged whole, and the checks on the real Mesa driver.
#include "R_OpenGLExtensions.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "R_GLEntryPoints.h"
#include "R_RenderingTargets.h"
#include "TestConsole.h"
#include "TestEnvironment.h"
#include "TestViewport.h"

namespace {

// The message of each log line written since Mark (the text between its quotes).
std::vector<std::string> LogMessagesSince(size_t Mark) {
  // Callers take Mark from TestLogLines().size() before the action they watch, so only lines added
  // after it are read.
  const std::vector<std::string> Lines = TestLogLines();
  std::vector<std::string> Messages;
  for (size_t I = Mark; I < Lines.size(); ++I) {
    const size_t Open = Lines[I].find('"');
    // Lines without a quoted message are skipped. The npos test must come first: an empty line has
    // no quote, so back() is never called on it.
    if (Open == std::string::npos || Lines[I].back() != '"') continue;
    // The text runs from after the first quote to before the closing one, so quotes inside a
    // message are kept. For a line of 6 characters such as x "ab", Open is 2 and substr(3, 2)
    // gives ab.
    Messages.push_back(Lines[I].substr(Open + 1, Lines[I].size() - Open - 2));
  }
  return Messages;
}

// FullDriver joins these 14 names into its extension text. GL_ARB_framebuffer_object is not logged
// under its own name: it decides the check reported as WGL_ARB_render_texture.
const char* const GLNames[] = {"GL_ARB_multitexture",        "GL_EXT_texture3D",          "GL_ARB_point_sprite",
                               "GL_ARB_point_parameters",    "GL_ARB_vertex_program",     "GL_ARB_fragment_program",
                               "GL_ARB_occlusion_query",     "GL_ARB_shader_objects",     "GL_ARB_shading_language_100",
                               "GL_ARB_texture_compression", "GL_EXT_multi_draw_arrays",  "GL_EXT_secondary_color",
                               "GL_ARB_framebuffer_object",  "GL_ARB_vertex_buffer_object"};

// A driver that has everything: the GL names, GLX 1.4.
tGLDriverFacts FullDriver() {
  // Each case starts from these facts and spoils some of them, so a failure can only come from
  // what the case changed. The window-system text names no pbuffer extension; version 1.4 alone
  // has to satisfy that check.
  tGLDriverFacts F;
  F.Version = "4.5 (Compatibility Profile) Mesa 22.3.6";
  F.Vendor = "Mesa";
  F.Renderer = "llvmpipe";
  // The space after each name separates it from the next one, and lets tests append more names
  // directly.
  for (const char* Name : GLNames) F.Extensions += std::string(Name) + " ";
  F.HasWindowSystemExtensions = true;
  F.WindowSystemExtensions = "GLX_ARB_create_context GLX_SGIX_pbuffer ";
  F.WindowSystemMajor = 1;
  F.WindowSystemMinor = 4;
  F.MaxTextureUnits = 8;
  return F;
}

// Name must occur in Text: otherwise find returns npos and erase throws std::out_of_range. Only
// the first occurrence goes, and the spaces around it stay, so two spaces can end up side by side.
void Remove(std::string& Text, const std::string& Name) { Text.erase(Text.find(Name), Name.size()); }

struct tDriverCase {
  const char* Name;
  // A plain function pointer is enough because the lambdas in the table capture nothing; each
  // edits the fresh copy of the facts it is handed.
  void (*Change)(tGLDriverFacts&);
  const char* Fatal;  // nullptr: the driver passes
};

const tDriverCase DriverCases[] = {
    {"everything", [](tGLDriverFacts&) {}, nullptr},
    {"only the first missing extension is named",
     [](tGLDriverFacts& F) {
       // Two checks would fail here. The texture check runs before the pbuffer check, so its
       // message is the one expected.
       Remove(F.Extensions, "GL_EXT_texture3D");
       F.WindowSystemMinor = 2;  // no pbuffer either
     },
     "GL_EXT_texture3D extension needed"},
    {"GLX 1.2 has no pbuffers", [](tGLDriverFacts& F) { F.WindowSystemMinor = 2; }, "WGL_ARB_pbuffer extension needed"},
    {"a WGL name in the window system's text counts",
     [](tGLDriverFacts& F) {
       // The version is too old for pbuffers by itself, so passing depends on the two WGL names in
       // the text.
       F.WindowSystemMinor = 2;
       F.WindowSystemExtensions += "WGL_ARB_pbuffer WGL_ARB_pixel_format";
     },
     nullptr},
    {"no framebuffer objects, no render texture",
     [](tGLDriverFacts& F) { Remove(F.Extensions, "GL_ARB_framebuffer_object"); }, "WGL_ARB_render_texture extension needed"},
    {"no window-system text and GLX 1.3", [](tGLDriverFacts& F) {
       // With no text to search, GLX 1.3 must be enough for pbuffers and pixel formats. Together
       // with the 1.2 case this places the limit between 1.2 and 1.3.
       F.HasWindowSystemExtensions = false;
       F.WindowSystemExtensions.clear();
       F.WindowSystemMinor = 3;
     }, nullptr},
    {"no VBO is no failure", [](tGLDriverFacts& F) { Remove(F.Extensions, "GL_ARB_vertex_buffer_object"); }, nullptr},
    {"version 1.3", [](tGLDriverFacts& F) { F.Version = "1.3"; }, "At least OpenGL 1.4.0 needed"},
    {"version 1.10", [](tGLDriverFacts& F) { F.Version = "1.10"; }, "At least OpenGL 1.4.0 needed"},
    {"version empty", [](tGLDriverFacts& F) { F.Version = ""; }, "At least OpenGL 1.4.0 needed"},
    {"version 1.4.2", [](tGLDriverFacts& F) { F.Version = "1.4.2"; }, nullptr},
    {"version 2.0", [](tGLDriverFacts& F) { F.Version = "2.0"; }, nullptr},
    {"three texture units", [](tGLDriverFacts& F) { F.MaxTextureUnits = 3; }, "At least 4 texture units needed"},
    {"four texture units", [](tGLDriverFacts& F) { F.MaxTextureUnits = 4; }, nullptr},
    {"a missing extension is named before the units",
     [](tGLDriverFacts& F) {
       // All three kinds of check would fail: extension, version and units. The extension message
       // is expected, and the next case drops that fault to show that the version comes before the
       // units.
       F.MaxTextureUnits = 3;
       F.Version = "1.3";
       Remove(F.Extensions, "GL_EXT_secondary_color");
     },
     "GL_EXT_secondary_color extension needed"},
    {"the version is checked before the units",
     [](tGLDriverFacts& F) {
       F.MaxTextureUnits = 3;
       F.Version = "1.3";
     },
     "At least OpenGL 1.4.0 needed"},
};

TEST(OpenGLExtensions, DriversPassOrEndWithTheFirstFailedCheck) {
  // Row advances only for cases that end in a fatal message, so it is not the index in
  // DriverCases: the second entry is the first fatal one and gets 0.
  for (size_t Row = 0; const tDriverCase& C : DriverCases) {
    tGLDriverFacts F = FullDriver();
    C.Change(F);
    if (C.Fatal) {
      // The object is built inside the lambda because the failed check ends the construction
      // itself; there is no object to inspect or dispose of afterwards.
      ExpectFatal([&] { NewObject<tOpenGLExtensions>(F); }, C.Fatal, C.Name, AtRow(Row++));
      continue;
    }
    auto* Ext = NewObject<tOpenGLExtensions>(F);
    // A driver that passes must have every one of these flags set, since a missing one would have
    // been fatal. Vertex buffer objects are the exception and are compared with the facts on their
    // own.
    EXPECT_TRUE(Ext->ARBMultitexture && Ext->EXTTexture3D && Ext->ARBPointSprite && Ext->ARBPointParameters &&
                Ext->ARBVertexProgram && Ext->ARBFragmentProgram && Ext->ARBOcclusionQuery && Ext->ARBShaderObjects &&
                Ext->ARBShadingLanguage && Ext->ARBTextureCompression && Ext->MultiDrawArrays &&
                Ext->EXTSecondaryColor && Ext->PBuffers && Ext->PixelFormat && Ext->RenderTexture)
        << C.Name;
    EXPECT_EQ(Ext->VBOSupported(), F.Extensions.find("GL_ARB_vertex_buffer_object") != std::string::npos) << C.Name;
    EXPECT_EQ(Ext->MaxTextureUnits, F.MaxTextureUnits) << C.Name;
    // A null pointer stands for a driver without window-system text, which differs from a text
    // that is empty.
    EXPECT_EQ(Ext->GetWGLExtensions() == nullptr, !F.HasWindowSystemExtensions) << C.Name;
    tQObject::DisposeObject(Ext);
  }
}

TEST(OpenGLExtensions, LogsTheDriverThenEveryCheckInOrder) {
  tGLDriverFacts F = FullDriver();
  // Vertex buffer objects are the one extension that may be absent without ending the run, so
  // removing them is how a "Not found" line gets into the expected log.
  Remove(F.Extensions, "GL_ARB_vertex_buffer_object");
  const size_t Mark = TestLogLines().size();
  auto* Ext = NewObject<tOpenGLExtensions>(F);
  tQObject::DisposeObject(Ext);
  const std::vector<std::string> Expected = {
      "OpenGL version   : 4.5 (Compatibility Profile) Mesa 22.3.6",
      "OpenGL vendor    : Mesa",
      "OpenGL renderer  : llvmpipe",
      "OpenGL extensions: ",
      F.Extensions,
      "WGL extensions   : ",
      F.WindowSystemExtensions,
      "Found: GL_ARB_multitexture",
      "Found: GL_EXT_texture3D",
      "Found: GL_ARB_point_sprite",
      "Found: GL_ARB_point_parameters",
      "Found: GL_ARB_vertex_program",
      "Found: GL_ARB_fragment_program",
      "Found: GL_ARB_occlusion_query",
      "Found: GL_ARB_shader_objects",
      "Found: GL_ARB_shading_language_100",
      "Found: GL_ARB_texture_compression",
      "Found: GL_EXT_multi_draw_arrays",
      "Found: GL_EXT_secondary_color",
      "Found: WGL_ARB_pbuffer",
      "Found: WGL_ARB_pixel_format",
      "Found: WGL_ARB_render_texture",
      "Not found: GL_ARB_vertex_buffer_object",
      "GL_MAX_TEXTURE_UNITS_ARB = 8",
  };
  // The whole lists are compared, so an extra, missing or reordered quoted message fails the test.
  EXPECT_EQ(LogMessagesSince(Mark), Expected);
}

TEST(OpenGLExtensions, LongExtensionTextIsLoggedWholeInLinesThatFit) {
  tGLDriverFacts F = FullDriver();
  int I = 0;
  while (F.Extensions.size() < 7800) F.Extensions += "GL_VENDOR_extension_number_" + std::to_string(I++) + " ";
  // The text now has at least 7,800 + 1,500 = 9,300 characters. The last name has no space inside
  // it, so it cannot be split between words.
  F.Extensions += std::string(1500, 'X');  // one name longer than a piece
  const size_t Mark = TestLogLines().size();
  tOpenGLExtensions* Ext = NewObject<tOpenGLExtensions>(F);
  tQObject::DisposeObject(Ext);

  const std::vector<std::string> Lines = TestLogLines();
  // The limit applies to the raw log line, including whatever stands before the quoted message.
  for (size_t L = Mark; L < Lines.size(); ++L) EXPECT_LT(Lines[L].size(), 4096u);
  const std::vector<std::string> Messages = LogMessagesSince(Mark);
  const auto First = std::find(Messages.begin(), Messages.end(), "OpenGL extensions: ");
  const auto Last = std::find(Messages.begin(), Messages.end(), "WGL extensions   : ");
  // Both labels must be found before the iterators are used: with First at the end, First + 1 in
  // the loop below would be invalid.
  ASSERT_NE(First, Messages.end());
  ASSERT_NE(Last, Messages.end());
  // The distance counts the first label too, so more than 8 means at least eight pieces.
  EXPECT_GT(Last - First, 8);  // in pieces
  std::string Joined;
  for (auto P = First + 1; P != Last; ++P) Joined += *P;
  std::string Text = F.Extensions;
  // Spaces are removed from both sides, so a space lost or kept where the text was cut does not
  // matter. The names must still all be there, complete and in order.
  std::erase(Text, ' ');
  std::erase(Joined, ' ');
  EXPECT_EQ(Joined, Text);
}

TEST(OpenGLExtensions, MesaPassesEveryCheck) {
  tScopedTestVars Vars;
  tScopedTestWindow W(64, 48);
  auto* Target = NewObject<tPrimaryRenderingTarget>();
  Target->AttachToViewport(W.Viewport);
  // The object below is built without facts and has to ask the driver, which needs a current
  // context.
  Target->MakeCurrent();
  const size_t Mark = TestLogLines().size();
  auto* Ext = NewObject<tOpenGLExtensions>();

  EXPECT_NE(Ext->GetGLVersion().find("Compatibility Profile"), std::string::npos) << Ext->GetGLVersion();
  EXPECT_TRUE(Ext->VBOSupported());
  EXPECT_GE(Ext->MaxTextureUnits, 4);
  ASSERT_NE(Ext->GetWGLExtensions(), nullptr);
  EXPECT_NE(std::string(Ext->GetWGLExtensions()).find("GLX_"), std::string::npos);
  const auto GetFloatv = reinterpret_cast<decltype(&::glGetFloatv)>(SDL_GL_GetProcAddress("glGetFloatv"));
  GLfloat Min = 0;
  GetFloatv(GL_POINT_SIZE_MIN_ARB, &Min);
  // GL's initial minimum point size is 0, so reading 5 shows that the setup above has set it.
  EXPECT_EQ(Min, 5.0f);

  const std::vector<std::string> Messages = LogMessagesSince(Mark);
  const std::vector<std::string> Labels = {"OpenGL version   : ", "OpenGL vendor    : ", "OpenGL renderer  : ",
                                           "OpenGL extensions: ", "WGL extensions   : ", "Found: GL_ARB_multitexture",
                                           "Found: WGL_ARB_render_texture", "Found: GL_ARB_vertex_buffer_object",
                                           "GL_MAX_TEXTURE_UNITS_ARB = "};
  auto At = Messages.begin();
  for (const std::string& Label : Labels) {
    // Each search starts where the previous one stopped, which is what checks the order. After one
    // missing label At stays at the end, so the labels after it are reported as well.
    At = std::find_if(At, Messages.end(), [&](const std::string& M) { return M.starts_with(Label); });
    EXPECT_NE(At, Messages.end()) << Label << " missing or out of order";
  }
  // Twelve GL extensions, three WGL ones and the vertex buffer objects make 16.
  EXPECT_EQ(std::count_if(Messages.begin(), Messages.end(), [](const std::string& M) { return M.starts_with("Found: "); }),
            16);
  tQObject::DisposeObject(Ext);
  tQObject::DisposeObject(Target);
}

}  // namespace
