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

// The shader that the QSS loader's visit of Body (inside the header and the
// SURFACESHADER section, lines joined by CR LF) fills; the caller disposes it.
tReadShader* Read(const std::string& Body) {
  tTestFileSystem Files;
  tIFileMapper* Stream = Files.Map("test.shader", "!!QSS1.1\r\nSurfaceShader {\r\n" + Body + "\r\n}\r\n");
  auto* Shader = NewObject<tReadShader>();
  Shader->FileName = "TEST.SHADER";
  auto* Loader = NewObject<tQSSLoader>();
  Loader->LoadParametrizable(*Stream, Shader);
  tQObject::DisposeObject(Loader);
  DonePlain(Stream);
  return Shader;
}

TEST(ShaderSetup, EmptyScriptGivesTheDefaults) {
  tReadShader* S = Read("");
  EXPECT_EQ(S->TexturesUsed, -1);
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
  const tCase Cases[] = {
      {"texture0 {\r\n file base.bmp\r\n texcombine GL_MODULATE\r\n}",
       [](tReadShader& S) { return S.TexturesUsed == 1 && S.TexturesDesc[0][0] == "base.bmp" && S.Texture[0].TexCombine == 0x2100; }},
      {"TEXTURE0 {\r\n}\r\nTEXTURE1 {\r\n}\r\nTEXTURE2 {\r\n FILE a.bmp\r\n TEXCOMBINE GL_SUBTRACT\r\n}",
       [](tReadShader& S) { return S.TexturesUsed == 3 && S.TexturesDesc[0][0].empty() && S.Texture[2].TexCombine == 0x84E7; }},
      {"TEXTURE0 {\r\n FILE fire%i.bmp\r\n ANIMATE {\r\n  ITERATETEXTURES 4 10 2\r\n }\r\n}",
       [](tReadShader& S) {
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
    EXPECT_TRUE(S->Section.empty()) << C.Body;
    tQObject::DisposeObject(S);
  }
}

// Numbers are read the same with every locale category, the C++ streams'
// included, set to a comma-decimal locale.
TEST(ShaderSetup, NumbersReadTheSameInACommaLocale) {
  tTempDir Dir;
  ASSERT_EQ(BuildCommaLocale(Dir), "");
  setenv("LOCPATH", Dir.Path().c_str(), 1);
  const std::locale Old = std::locale::global(std::locale(CommaLocale));  // sets the C locale too
  const std::string Point = localeconv()->decimal_point;
  tReadShader* S = Point == "," ? Read("TEXTURE0 {\r\n ANIMATE {\r\n  DISPLACEUV 0.25 1.5\r\n }\r\n}") : nullptr;
  std::locale::global(Old);
  unsetenv("LOCPATH");
  ASSERT_EQ(Point, ",");
  EXPECT_EQ(S->Texture[0].AnimationParams.DeltaU, 0.25f);
  EXPECT_EQ(S->Texture[0].AnimationParams.DeltaV, 1.5f);
  tQObject::DisposeObject(S);
}

TEST(ShaderSetup, BadScriptsEndThroughTheFatalPath) {
  struct tCase {
    const char* Body;
    const char* Message;
  };
  const tCase Cases[] = {
      {"TEXTURE1 {\r\n}", "Texture units must go in ascending order: \rGot 1 expected 0"},
      {"TEXTURE0 {\r\n}\r\nTEXTURE0 {\r\n}", "Got 0 expected 1"},
      {"TEXTURE0 {\r\n TEXCOMBINE gl_modulate\r\n}", "Invalid enum for \"gl_modulate\""},
      {"BLEND {\r\n BLENDFUNC GL_ONE GL_TWO\r\n}", "Invalid enum for \"GL_TWO\""},
      {"PROJECTION QPR_FISHEYE", "Unknown projection type: \"QPR_FISHEYE\""},
      {"FOO {\r\n A 1\r\n}", "Unable to find appropriate acceptor for section: \"SURFACESHADER FOO\""},
      {"COLOR 1", "Unknown token:\rParamName: \"COLOR\""},
      {"TEXTURE0 {\r\n ANIMATE {\r\n  ITERATETEXTURES 4 10 8.5\r\n }\r\n}", "Unable to use ExpandZeroes>8"},
      {"TEXTURE0 {\r\n ANIMATE {\r\n  ITERATETEXTURES 4 10 2\r\n }\r\n}", "File name for texture must be given"},
      {"ANIMATE {\r\n ROTATE 0 0 0 1\r\n}", "Supply DeltaA > 0"},
      {"TEXTURE0 {\r\n}\r\nTEXTURE1 {\r\n}\r\nTEXTURE2 {\r\n}\r\nTEXTURE3 {\r\n}\r\nTEXTURE4 {\r\n}",
       "More than 4 texture units in TEST.SHADER, section \"SURFACESHADER TEXTURE4\""},
      {"TEXTURE0 {\r\n FILE a%i.bmp\r\n ANIMATE {\r\n  ITERATETEXTURES 33 10 2\r\n }\r\n}",
       "More than 32 iterated textures (33) in TEST.SHADER, section \"SURFACESHADER TEXTURE ANIMATE\""},
      {"TEXTURE0 {\r\n FILE a%i.bmp\r\n ANIMATE {\r\n  ITERATETEXTURES 4294967297 10 2\r\n }\r\n}",
       "More than 32 iterated textures (4294967297) in TEST.SHADER"},
      {"TEXTURE0 {\r\n FILE a%i.bmp\r\n ANIMATE {\r\n  ITERATETEXTURES 3000000000 10 2\r\n }\r\n}",
       "More than 32 iterated textures (3000000000) in TEST.SHADER"},
      {"TEXTURE0 {\r\n FILE a%i.bmp\r\n ANIMATE {\r\n  ITERATETEXTURES 1e39 10 2\r\n }\r\n}", "iterated textures (1e39) in TEST.SHADER"},
      {"TEXTURE0 {\r\n FILE a%i.bmp\r\n ANIMATE {\r\n  ITERATETEXTURES -3000000000 10 2\r\n }\r\n}",
       "A negative count of iterated textures (-3000000000) in TEST.SHADER"},
      {"POINTSPRITE {\r\n POINTSIZE 0\r\n}",
       "POINTSIZE must be a whole number of 1 or more, not \"0\" in TEST.SHADER, section \"SURFACESHADER POINTSPRITE\""},
      {"POINTSPRITE {\r\n POINTSIZE -4\r\n}", "not \"-4\" in TEST.SHADER"},
      {"POINTSPRITE {\r\n POINTSIZE 2.5\r\n}", "not \"2.5\" in TEST.SHADER"},
      {"POINTSPRITE {\r\n POINTSIZE big\r\n}", "not \"big\" in TEST.SHADER"},
      {"POINTSPRITE {\r\n POINTSIZE\r\n}", "not \"\" in TEST.SHADER"},
  };
  for (const tCase& C : Cases) {
    ExpectFatal([&] { Read(C.Body); }, C.Message, C.Body);
  }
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
  for (size_t I = 0; I < tMapArray::MaxKeys; ++I) Map.SetKey("K" + std::to_string(I), &tShaderSetup::Accept_Blend);
  Map.SetKey("K0", &tShaderSetup::Accept_Animate);  // present: replaced, not added
  EXPECT_EQ(Map.GetKey("K0"), &tShaderSetup::Accept_Animate);
  EXPECT_EQ(Map.GetKey("K100"), nullptr);
  ExpectFatal([&] { Map.SetKey("K100", &tShaderSetup::Accept_Blend); }, "Map array exceeded maximal number of keys");
}

// A context that counts its own disposal.
class tCountedContext : public tFeedbackContext {
  Q_CLASS(tCountedContext, tFeedbackContext)
public:
  void Done() override {
    ++Disposed;
    tFeedbackContext::Done();
  }
  static inline int Disposed = 0;
};
Q_DEFINE_CLASS(tCountedContext, tFeedbackContext)

TEST(ShaderSetup, TheShaderOwnsItsOneFeedbackContext) {
  tCountedContext::Disposed = 0;
  tReadShader* S = Read("");
  S->SetFeedbackContext(NewObject<tCountedContext>());
  S->SetFeedbackContext(NewObject<tCountedContext>());
  EXPECT_EQ(tCountedContext::Disposed, 1);
  tQObject::DisposeObject(S);
  EXPECT_EQ(tCountedContext::Disposed, 2);
}

}  // namespace
