/*
 * Checks how shader scripts turn into shader state, and how bad ones end the program. The tests
 * build a script as a string, and Read or ReadText runs it through a loader and hands back the
 * filled shader, which the test inspects and disposes. Scripts that must fail run inside
 * ExpectFatal, which is given the text the message must hold, and the tables print the script or
 * its row so that a failure can be traced. Two tests stand apart from script reading: one fills a
 * key map to its limit, the other counts how often a feedback context is disposed.
 */
#include "S_ShaderSetup.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <functional>
#include <locale>
#include <string>

#include "ChildProcess.h"
#include "CommaLocale.h"
#include "L_QSSLoader.h"
#include "O_FeedbackContext.h"
#include "R_OGLShaderResource.h"
#include "TestFileSystem.h"

namespace {

// Reading touches no GL: the render device's shader reads without a context.
using tReadShader = tOGLShaderResource;

// The shader that the QSS loader's visit of the file Text fills; the caller
// disposes it. Whole loads it as the resources manager does, its textures
// and program too. Read puts Body (lines joined by CR LF) inside the header
// and the SURFACESHADER section.
tReadShader* ReadText(const std::string& Text, bool Whole = false) {
  // Declared before the stream it maps, so it outlives the stream, which is done with before the
  // return.
  tTestFileSystem Files;
  tIFileMapper* Stream = Files.Map("test.shader", Text);
  auto* Shader = NewObject<tReadShader>();
  Shader->FileName = "TEST.SHADER";
  auto* Loader = NewObject<tQSSLoader>();
  if (Whole) {
    Loader->Load(*Stream, Shader);
  } else {
    Loader->LoadParametrizable(*Stream, Shader);
  }
  // The loader is needed only for the read; the shader outlives it and passes to the caller.
  tQObject::DisposeObject(Loader);
  DonePlain(Stream);
  return Shader;
}

// Two lines come before Body, which is why the line numbers expected further down start at 3. An
// empty Body still leaves one blank line in the section.
tReadShader* Read(const std::string& Body) { return ReadText("!!QSS1.1\r\nSurfaceShader {\r\n" + Body + "\r\n}\r\n"); }

TEST(ShaderSetup, EmptyScriptGivesTheDefaults) {
  tReadShader* S = Read("");
  // With no unit named the value is -1, not 0. Once units are named it is a count, not the last
  // index: TEXTURE0 alone gives 1, TEXTURE0 to TEXTURE2 give 3.
  EXPECT_EQ(S->TexturesUsed, -1);
  // The defaults differ by unit: unit 0 starts with a combiner set, unit 1 with 0.
  EXPECT_EQ(S->Texture[0].TexCombine, 0x1E01u);
  EXPECT_EQ(S->Texture[1].TexCombine, 0u);
  EXPECT_EQ(S->Texture[3].CurrentIDIndex, 1);
  EXPECT_FALSE(S->Blending.Blended);
  EXPECT_EQ(S->Projection, QPR_PERSPECTIVE);
  EXPECT_TRUE(S->DepthTest && S->DepthWrites && S->ColorWrites);
  EXPECT_FALSE(S->OcclusionTest);
  EXPECT_EQ(S->Animation, VA_NONE);
  EXPECT_FALSE(S->PointSprite.Enabled);
  tQObject::DisposeObject(S);
}

// Each script sets the state its check looks at.
TEST(ShaderSetup, ScriptsSetUnitsCombinersBlendingAndTests) {
  struct tCase {
    const char* Body;
    std::function<bool(tReadShader&)> Check;
  };
  // The rows also pin what is tolerated. Keywords may be in either case, and an empty unit still
  // counts towards TexturesUsed. Naming OCCLUSIONTEST under ENABLE turns it on even with "off"
  // after it. A ROTATE of 0.3 is accepted and held as 0. The unknown section FOO passes because it
  // is empty; with a parameter inside, it is fatal, as the table of bad scripts shows.
  const tCase Cases[] = {
      {"texture0 {\r\n file base.bmp\r\n texcombine GL_MODULATE\r\n}",
       [](tReadShader& S) { return S.TexturesUsed == 1 && S.TexturesDesc[0][0] == "base.bmp" && S.Texture[0].TexCombine == 0x2100; }},
      {"TEXTURE0 {\r\n}\r\nTEXTURE1 {\r\n}\r\nTEXTURE2 {\r\n FILE a.bmp\r\n TEXCOMBINE GL_SUBTRACT\r\n}",
       [](tReadShader& S) { return S.TexturesUsed == 3 && S.TexturesDesc[0][0].empty() && S.Texture[2].TexCombine == 0x84E7; }},
      {"TEXTURE0 {\r\n FILE fire%i.bmp\r\n ANIMATE {\r\n  ITERATETEXTURES 4 10 2\r\n }\r\n}",
       [](tReadShader& S) {
         // The three numbers are the count, the frames per second and the digits to pad to. With 4
         // 10 2, %i becomes 01 to 04, counted from 1 but stored from slot 0, so slot 3 holds
         // fire04.bmp and slot 4 stays empty.
         return S.Texture[0].Animation == TA_ITERATETEXTURES && S.Texture[0].AnimationParams.Iterations == 4 &&
                S.Texture[0].AnimationParams.FPS == 10 && S.TexturesDesc[0][0] == "fire01.bmp" &&
                S.TexturesDesc[0][3] == "fire04.bmp" && S.TexturesDesc[0][4].empty();
       }},
      {"TEXTURE0 {\r\n ANIMATE {\r\n  DISPLACEUV 0.25 -1.5\r\n }\r\n}",
       [](tReadShader& S) { return S.Texture[0].Animation == TA_DISPLACEUV && S.Texture[0].AnimationParams.DeltaU == 0.25f && S.Texture[0].AnimationParams.DeltaV == -1.5f; }},
      {"TEXTURE0 {\r\n ANIMATE {\r\n  ROTATEUV 45.5\r\n }\r\n PROJECTION QPR_ORTHOGRAPHIC\r\n}",
       [](tReadShader& S) { return S.Texture[0].Animation == TA_ROTATEUV && S.Texture[0].AnimationParams.Angle == 45.5f && S.Projection == QPR_ORTHOGRAPHIC; }},
      {"BLEND {\r\n BLENDFUNC GL_SRC_ALPHA GL_ONE_MINUS_CONSTANT_ALPHA\r\n}",
       [](tReadShader& S) { return S.Blending.Blended && S.Blending.BlendSrc == 0x0302 && S.Blending.BlendDst == 0x8004; }},
      {"DISABLE {\r\n DEPTHTEST\r\n COLORWRITES\r\n}\r\nENABLE {\r\n OCCLUSIONTEST off\r\n}",
       [](tReadShader& S) { return !S.DepthTest && !S.ColorWrites && S.DepthWrites && S.OcclusionTest; }},
      {"POINTSPRITE {\r\n POINTSIZE 16\r\n}",
       [](tReadShader& S) { return S.PointSprite.Enabled && S.PointSprite.PointSize == 16; }},
      {"ANIMATE {\r\n ROTATE 0.3 0 0 1\r\n}",
       [](tReadShader& S) { return S.Animation == VA_ROTATE && S.AnimationParams.DeltaA == 0 && S.AnimationParams.ZAxis == 1; }},
      {"ANIMATE {\r\n ROTATE -10 1 0 0\r\n}\r\nFOO {\r\n}",
       [](tReadShader& S) { return S.AnimationParams.DeltaA == -10 && S.AnimationParams.XAxis == 1; }},
  };
  for (const tCase& C : Cases) {
    tReadShader* S = Read(C.Body);
    EXPECT_TRUE(C.Check(*S)) << C.Body;
    // The section path must be empty again after the last brace; anything left would mean that a
    // section was opened and not closed.
    EXPECT_TRUE(S->Section.empty()) << C.Body;
    tQObject::DisposeObject(S);
  }
}

// Numbers are read the same with every locale category, the C++ streams'
// included, set to a comma-decimal locale.
TEST(ShaderSetup, NumbersReadTheSameInACommaLocale) {
  tTempDir Dir;
  // An empty result means the locale was built; otherwise the failure shows the text returned.
  ASSERT_EQ(BuildCommaLocale(Dir), "");
  // Must come before the locale is constructed: the C library searches LOCPATH for it, and
  // std::locale throws when the name is not found.
  setenv("LOCPATH", Dir.Path().c_str(), 1);
  const std::locale Old = std::locale::global(std::locale(CommaLocale));  // sets the C locale too
  // Copied into a string because localeconv's data may change at the next locale change. It also
  // proves that the comma was really in force during the read.
  const std::string Point = localeconv()->decimal_point;
  // Nothing is asserted yet, since leaving the test here would keep the comma locale for the tests
  // after it.
  tReadShader* S = Point == "," ? Read("TEXTURE0 {\r\n ANIMATE {\r\n  DISPLACEUV 0.25 1.5\r\n }\r\n}") : nullptr;
  // Restored before the first ASSERT that could return, so later tests in the process are
  // unaffected.
  std::locale::global(Old);
  unsetenv("LOCPATH");
  // Also guards the lines below: S is null whenever Point is not a comma.
  ASSERT_EQ(Point, ",");
  // A reader that stopped at the point, as one expecting a comma would, gives 0 here and 1 for
  // DeltaV.
  EXPECT_EQ(S->Texture[0].AnimationParams.DeltaU, 0.25f);
  EXPECT_EQ(S->Texture[0].AnimationParams.DeltaV, 1.5f);
  tQObject::DisposeObject(S);
}

// Every mistake ends the program with the fixed text first, then the file,
// the line and what was found there. A body that begins with "!!" is the
// whole file ("!!" alone the empty file); any other goes inside the header
// and the SURFACESHADER section, so its first line is line 3.
TEST(ShaderSetup, BadScriptsEndNamingFileLineAndValue) {
  struct tCase {
    const char* Body;
    const char* File;  // as the message names it
    int Line;          // 0: the message has no line to name
    // The offending text as the message quotes it, searched for from the opening onwards. Keywords
    // appear in upper case there while values keep their case: "Rotate 10" is reported as "ROTATE
    // 10".
    const char* Value;
    const char* Opening;
  };
  const tCase Cases[] = {
      {"TEXTURE1 {\r\n}", "TEST.SHADER", 3, "section TEXTURE1", "Texture units must go in ascending order: \nGot 1 expected 0"},
      {"TEXTURE0 {\r\n}\r\nTEXTURE0 {\r\n}", "TEST.SHADER", 5, "section TEXTURE0", "Texture units must go in ascending order: \nGot 0 expected 1"},
      {"TEXTURE32 {\r\n}", "TEST.SHADER", 3, "section TEXTURE32", "Texture units must go in ascending order: \nGot 32 expected 0"},
      {"Texture99999999999 {\r\n FILE a.bmp\r\n}", "TEST.SHADER", 3, "section TEXTURE99999999999",
       "Texture units must go in ascending order: \nGot 99999999999 expected 0"},
      {"TEXTURE0 {\r\n}\r\nTEXTURE1 {\r\n}\r\nTEXTURE2 {\r\n}\r\nTEXTURE3 {\r\n}\r\nTEXTURE4 {\r\n}", "TEST.SHADER", 11,
       "section TEXTURE4", "More than 4 texture units (TEXTURE0 to TEXTURE3)"},
      {"TEXTURE0 {\r\n TEXCOMBINE gl_modulate\r\n}", "TEST.SHADER", 4, "TEXCOMBINE gl_modulate", "Invalid enum for \"gl_modulate\""},
      {"BLEND {\r\n BLENDFUNC GL_ONE GL_TWO\r\n}", "TEST.SHADER", 4, "BLENDFUNC GL_ONE GL_TWO", "Invalid enum for \"GL_TWO\""},
      {"Blend {\r\n BlendFunc GL_SRC_ALPHA GL_ONE_MINUS_SRC_ALFA\r\n}", "TEST.SHADER", 4,
       "BLENDFUNC GL_SRC_ALPHA GL_ONE_MINUS_SRC_ALFA", "Invalid enum for \"GL_ONE_MINUS_SRC_ALFA\""},
      {"BLEND {\r\n BLENDFUNC GL_SRC_ALPHA\r\n}", "TEST.SHADER", 4, "BLENDFUNC GL_SRC_ALPHA",
       "BLENDFUNC takes two blend factors, a source and a destination, not 1"},
      {"BLEND {\r\n BLENDFUNC GL_SRC_ALPHA GL_ONE GL_ZERO\r\n}", "TEST.SHADER", 4, "BLENDFUNC GL_SRC_ALPHA GL_ONE GL_ZERO",
       "BLENDFUNC takes two blend factors, a source and a destination, not 3"},
      {"PROJECTION QPR_FISHEYE", "TEST.SHADER", 3, "PROJECTION QPR_FISHEYE", "Unknown projection type: \"QPR_FISHEYE\""},
      {"\r\nPROJECTION", "TEST.SHADER", 4, "PROJECTION", "Unknown projection type: \"\""},
      {"FOO {\r\n A 1\r\n}", "TEST.SHADER", 4, "A 1", "Unable to find appropriate acceptor for section: \"SURFACESHADER FOO\""},
      {"\tTEXTURE0 {\r\n  FILE a.bmp\r\n}", "TEST.SHADER", 4, "FILE a.bmp",
       "Unable to find appropriate acceptor for section: \"SURFACESHADER \tTEXTURE0\" (a tab: lines are indented with blanks)"},
      {"COLOR 1", "TEST.SHADER", 3, "ParamValue: \"1\"", "Unknown token:\nParamName: \"COLOR\""},
      {"ANIMATE {\r\n Rotate 10\r\n}", "TEST.SHADER", 4, "ROTATE 10", "ROTATE takes four numbers: DeltaA and the axis X Y Z"},
      {"ANIMATE {\r\n Rotate abc 0 0 1\r\n}", "TEST.SHADER", 4, "ROTATE abc 0 0 1", "ROTATE takes four numbers"},
      {"ANIMATE {\r\n ROTATE 0 0 0 1\r\n}", "TEST.SHADER", 4, "ROTATE 0 0 0 1", "Supply DeltaA > 0"},
      {"TEXTURE0 {\r\n ANIMATE {\r\n  ITERATETEXTURES 4 10 8.5\r\n }\r\n}", "TEST.SHADER", 5, "ITERATETEXTURES 4 10 8.5",
       "Unable to use ExpandZeroes>8"},
      {"TEXTURE0 {\r\n ANIMATE {\r\n  ITERATETEXTURES 4 10 2\r\n }\r\n}", "TEST.SHADER", 5, "ITERATETEXTURES 4 10 2",
       "File name for texture must be given"},
      {"TEXTURE0 {\r\n FILE a%i.bmp\r\n ANIMATE {\r\n  ITERATETEXTURES 33 10 2\r\n }\r\n}", "TEST.SHADER", 6,
       "ITERATETEXTURES 33 10 2", "More than 32 iterated textures (33)"},
      {"TEXTURE0 {\r\n FILE a%i.bmp\r\n ANIMATE {\r\n  ITERATETEXTURES 4294967297 10 2\r\n }\r\n}", "TEST.SHADER", 6,
       "ITERATETEXTURES 4294967297", "More than 32 iterated textures (4294967297)"},
      {"TEXTURE0 {\r\n FILE a%i.bmp\r\n ANIMATE {\r\n  ITERATETEXTURES 3000000000 10 2\r\n }\r\n}", "TEST.SHADER", 6,
       "ITERATETEXTURES 3000000000", "More than 32 iterated textures (3000000000)"},
      {"TEXTURE0 {\r\n FILE a%i.bmp\r\n ANIMATE {\r\n  ITERATETEXTURES 1e39 10 2\r\n }\r\n}", "TEST.SHADER", 6,
       "ITERATETEXTURES 1e39", "More than 32 iterated textures (1e39)"},
      {"TEXTURE0 {\r\n FILE a%i.bmp\r\n ANIMATE {\r\n  ITERATETEXTURES -3000000000 10 2\r\n }\r\n}", "TEST.SHADER", 6,
       "ITERATETEXTURES -3000000000", "A negative count of iterated textures (-3000000000)"},
      {"POINTSPRITE {\r\n POINTSIZE 0\r\n}", "TEST.SHADER", 4, "POINTSIZE 0", "POINTSIZE must be a whole number of 1 or more, not \"0\""},
      {"POINTSPRITE {\r\n POINTSIZE -4\r\n}", "TEST.SHADER", 4, "POINTSIZE -4", "POINTSIZE must be a whole number of 1 or more, not \"-4\""},
      {"POINTSPRITE {\r\n POINTSIZE 2.5\r\n}", "TEST.SHADER", 4, "POINTSIZE 2.5", "POINTSIZE must be a whole number of 1 or more, not \"2.5\""},
      {"POINTSPRITE {\r\n POINTSIZE big\r\n}", "TEST.SHADER", 4, "POINTSIZE big", "POINTSIZE must be a whole number of 1 or more, not \"big\""},
      {"POINTSPRITE {\r\n POINTSIZE\r\n}", "TEST.SHADER", 4, "POINTSIZE", "POINTSIZE must be a whole number of 1 or more, not \"\""},
      {"SHADERPROGRAM {\r\n FRAGMENTPROGRAM\r\n}", "TEST.SHADER", 4, "FRAGMENTPROGRAM",
       "FRAGMENTPROGRAM needs the file name of a GLSL program"},
      {"!!QSS1.2\r\nSurfaceShader {\r\n}\r\n", "TEST.SHADER", 1, "the header gives \"1.2\"", "Can only accept QSS 1.1"},
      {"!!QSX1.1\r\nSurfaceShader {\r\n}\r\n", "TEST.SHADER", 1, "the header gives \"QSX\"", "Can only accept SurfaceShader params"},
      {"RESOURCEVERSION 2.0", "TEST.SHADER", 3, "RESOURCEVERSION 2.0", "Can only accept QSS 1.1"},
      {"!!", "TEST.SHADER", 0, "is empty", "Invalid input stream for parser !"},
  };
  for (size_t Row = 0; const tCase& C : Cases) {
    const std::string Body = C.Body;
    // True when the body starts with "!!" and so brings its own header.
    const bool Whole = Body.rfind("!!", 0) == 0;
    // The lone "!!" must be tested first, because it also counts as Whole. It stands for an empty
    // file and goes through Load; the other rows go through LoadParametrizable.
    const tChildResult R = ExpectFatal(
        [&] { Body == "!!" ? ReadText("", true) : Whole ? ReadText(Body) : Read(Body); }, C.Opening, Body, AtRow(Row++));
    const std::string Place = C.Line ? std::string(C.File) + ", line " + std::to_string(C.Line) : std::string(C.File);
    // The searches below start here, so a place or value printed ahead of the fixed text does not
    // count. If the opening is missing, this is npos and both searches fail too.
    const size_t Opening = R.Err.find(C.Opening);
    EXPECT_NE(R.Err.find(Place, Opening), std::string::npos) << Body << "\n" << R.Err;
    EXPECT_NE(R.Err.find(C.Value, Opening), std::string::npos) << Body << "\n" << R.Err;
  }
}

// A shader saved as UTF-16, with or without its byte-order mark, is refused
// when it is opened, not for its first raw bytes.
TEST(ShaderSetup, AScriptInUTF16IsRefusedByName) {
  const std::string Header = "!!QSS1.1\r\n";
  std::string Wide;
  // Braces make a string of two characters, the letter and a zero byte, which is little-endian
  // UTF-16 for ASCII: '!' becomes 21 00. Parentheses would take C as a repeat count.
  for (const char C : Header) Wide += std::string{C, '\0'};
  // FF FE is the little-endian byte-order mark. The second text has none, so it must be recognised
  // by its zero bytes.
  for (size_t Row = 0; const std::string& Text : {"\xFF\xFE" + Wide, Wide})
    ExpectFatal([&] { ReadText(Text, true); }, "TEST.SHADER is UTF-16 text: save it as ASCII or UTF-8\r\n",
                Text.substr(0, 2), AtRow(Row++));
}

// A texture file name longer than a name holds is refused with its length
// where the script is read, not cut to another file's name.
TEST(ShaderSetup, ALongFileNameIsRefusedNotCut) {
  ExpectFatal([] { Read("TEXTURE0 {\r\n FILE textures\\" + std::string(291, 'f') + "\r\n}"); },
              "data\\test.shader, line 4: the value of FILE in section TEXTURE0 is 300 characters long, longer than "
              "the 255 a name or value holds\r\n");
}

TEST(ShaderSetup, MapArrayRefusesKeysPastItsSize) {
  tMapArray Map;
  Map.Init();
  // Fills the map exactly, with K0 up to the key before MaxKeys, so one more new key is too many.
  for (size_t I = 0; I < tMapArray::MaxKeys; ++I) Map.SetKey("K" + std::to_string(I), &tShaderSetup::Accept_Blend);
  // The map is already full, so treating K0 as a new key would end the test program here.
  Map.SetKey("K0", &tShaderSetup::Accept_Animate);  // present: replaced, not added
  EXPECT_EQ(Map.GetKey("K0"), &tShaderSetup::Accept_Animate);
  // An absent key gives null rather than an error. This holds while MaxKeys is 100 or less; with a
  // larger map K100 would be present and the test would need another key.
  EXPECT_EQ(Map.GetKey("K100"), nullptr);
  ExpectFatal([&] { Map.SetKey("K100", &tShaderSetup::Accept_Blend); }, "Map array exceeded maximal number of keys");
}

// A context that counts its own disposal.
class tCountedContext : public tFeedbackContext {
  Q_CLASS(tCountedContext, tFeedbackContext)
public:
  // Counts, then lets the base class do its own clean-up, which an override without that call
  // would skip.
  void Done() override {
    ++Disposed;
    tFeedbackContext::Done();
  }
  // Static, so that the count can still be read after the contexts themselves are gone.
  static inline int Disposed = 0;
};
Q_DEFINE_CLASS(tCountedContext, tFeedbackContext)

TEST(ShaderSetup, TheShaderOwnsItsOneFeedbackContext) {
  // Reset because the count outlives a run of the test, and a repeated run would start from 2.
  tCountedContext::Disposed = 0;
  tReadShader* S = Read("");
  S->SetFeedbackContext(NewObject<tCountedContext>());
  // The shader holds one context at a time: setting the second disposes the first, so the count is
  // 1 before the shader goes.
  S->SetFeedbackContext(NewObject<tCountedContext>());
  EXPECT_EQ(tCountedContext::Disposed, 1);
  // Disposing the shader takes the second context with it, giving 2. The test must not dispose
  // either context itself, as both belong to the shader once set.
  tQObject::DisposeObject(S);
  EXPECT_EQ(tCountedContext::Disposed, 2);
}

}  // namespace
