#include "R_HLSLProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "L_QSSLoader.h"
#include "R_OGLShaderResource.h"
#include "C_Linker.h"
#include "Globals.h"
#include "NoLeakCheck.h"
#include "O_Camera.h"
#include "O_World.h"
#include "R_GLEntryPoints.h"
#include "ResolveGL.h"
#include "StandInRenderDevice.h"
#include "TestEnvironment.h"
#include "TestFileSystem.h"
#include "TestGLWindow.h"

namespace {

// The device operations a program calls: no pending GL error is allowed.
class tCheckingDevice : public tStandInRenderDevice {
  Q_CLASS(tCheckingDevice, tStandInRenderDevice)
public:
  void CheckError() override { EXPECT_EQ(GL.glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }
  tVector4 GetFogColor() override { return {0.25f, 0.5f, 0.75f, 0.125f}; }
  tShaderProgram* CreateShaderProgram() override {
    auto* P = new tHLSLProgram;
    P->Init();
    return P;
  }
};
Q_DEFINE_CLASS(tCheckingDevice, tStandInRenderDevice)

class HLSLProgram : public ::testing::Test {
protected:
  void SetUp() override { Engine->Renderer = Device = NewObject<tCheckingDevice>(); }
  void TearDown() override {
    Engine->Renderer = nullptr;
    tQObject::DisposeObject(Device);
  }
  // A program of the fragment shader text Source (its last line has no line end).
  tHLSLProgram* Make(const std::string& Source) {
    Files.Make("shaders/test.frag", Source);
    Files.Mirror();
    auto* P = new tHLSLProgram;
    P->Init();
    P->LoadFragmentShaderFromFile("shaders\\test.frag");
    return P;
  }

  tTestGLWindow Window{32, 32};
  tTestFileSystem Files;
  tCheckingDevice* Device = nullptr;
};

TEST_F(HLSLProgram, FeedsItsLocalsAndDrawsWithThem) {
  tNoLeakCheck NoLeaks;  // Mesa keeps blocks of compiled programs past the context
  tHLSLProgram* P = Make("uniform vec4 local0;\r\nuniform vec4 local1;\r\nuniform vec4 DeltaTex;\r\nuniform sampler2D Texture2;\r\n"
                         "void main() { gl_FragColor = local1 + DeltaTex + local0 * texture2D(Texture2, vec2(0.5)); }");
  P->Compile();
  EXPECT_EQ(P->VertexShader, 0u);  // the fixed-function vertex stage
  EXPECT_GE(P->uLocals[1], 0);
  EXPECT_EQ(P->uLocals[2], -1);
  EXPECT_EQ(P->uWorldTime, -1);
  GLint Unit = -1;
  PFNGLGETUNIFORMIVARBPROC GetUniformiv = nullptr;
  Resolve(GetUniformiv, "glGetUniformivARB");
  GetUniformiv(P->ProgramID, P->Texture[2], &Unit);
  EXPECT_EQ(Unit, 2);
  // Set while no program is bound: sent when the program is applied.
  P->SetLocalParam(1, tVector4(0, 1, 0, 1));
  P->SetDeltaTex(tVector4(1, 0, 0, 0));
  P->UseProgram();
  decltype(&::glRectf) Rectf = nullptr;
  Resolve(Rectf, "glRectf");
  GL.glMatrixMode(GL_PROJECTION);
  GL.glLoadIdentity();
  GL.glMatrixMode(GL_MODELVIEW);
  GL.glLoadIdentity();
  GL.glDisable(GL_DEPTH_TEST);
  Rectf(-1, -1, 1, 1);
  GL.glUseProgramObjectARB(0);
  uint8_t Pixel[3] = {};
  GL.glReadPixels(16, 16, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, Pixel);
  EXPECT_EQ(Pixel[0], 255);
  EXPECT_EQ(Pixel[1], 255);
  EXPECT_EQ(Pixel[2], 0);
  DonePlain(P);
  GL.glFinish();
}

// The values of the engine a program reads by name: the world's time, the
// camera's position, the inverse of the model's transformation without the
// camera's, and the scene's fog colour (opaque).
TEST_F(HLSLProgram, FeedsTheEnginesValuesByName) {
  tNoLeakCheck NoLeaks;  // Mesa keeps blocks of compiled programs past the context
  auto* L = NewObject<tObjectsLinker>();
  Linker = L;
  L->RegisterClasses();  // the null world and camera
  Engine->GetWorld()->GetCamera()->SetCameraPosition({3, 4, 5});
  tHLSLProgram* P = Make("uniform float WorldTime;\r\nuniform vec4 CameraPos;\r\nuniform vec4 SceneFogColor;\r\n"
                         "uniform mat4 InvModelView;\r\n"
                         "void main() { gl_FragColor = WorldTime * CameraPos + SceneFogColor + InvModelView[3]; }");
  P->Compile();
  GL.glMatrixMode(GL_MODELVIEW);
  GL.glLoadIdentity();
  GL.glTranslatef(1, 2, 3);
  P->UseProgram();
  PFNGLGETUNIFORMFVARBPROC GetUniformfv = nullptr;
  Resolve(GetUniformfv, "glGetUniformfvARB");
  auto Uniform = [&](GLint Location, size_t Count) {
    std::vector<float> V(16);
    GetUniformfv(P->ProgramID, Location, V.data());
    V.resize(Count);
    return V;
  };
  EXPECT_EQ(Uniform(P->uWorldTime, 1), std::vector<float>{Engine->GetWorld()->GetWorldTime()});
  EXPECT_EQ(Uniform(P->uCameraPos, 4), (std::vector<float>{3, 4, 5, 1}));
  EXPECT_EQ(Uniform(P->uSceneFogColor, 4), (std::vector<float>{0.25f, 0.5f, 0.75f, 1}));
  EXPECT_EQ(Uniform(P->uInvModelView, 16), (std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, -2, -3, 1}));
  GL.glUseProgramObjectARB(0);
  DonePlain(P);
  GL.glLoadIdentity();
  tQObject::DisposeObject(Engine->World);
  Linker = nullptr;
  tQObject::DisposeObject(L);
}

// The compiler's or linker's own words come first in the log, then the end,
// whose message names the file and gives the driver's first error line.
TEST_F(HLSLProgram, BrokenProgramsLogTheirInfoAndEnd) {
  const struct {
    const char* Source;
    bool Link;
    const char* Fatal;
  } Cases[] = {{"void main() { gl_FragColor = undeclared; }", false, "Shader wasn't compiled"},
               {"void helper();\r\nvoid main() { helper(); gl_FragColor = vec4(1.0); }", true, "Shader wasn't linked"}};
  for (size_t Row = 0; const auto& C : Cases) {
    const size_t Before = TestLogLines().size();
    const tChildResult R = ExpectFatal(
        [&] {
          tHLSLProgram* P = Make(C.Source);
          if (C.Link) P->Compile();
        },
        std::string(C.Fatal) + ": shaders\\test.frag: ", "", AtRow(Row++));
    const std::string Message = R.Err.substr(0, R.Err.find("\n", R.Err.find(C.Fatal)));
    EXPECT_NE(Message.find(C.Link ? "helper" : "undeclared"), std::string::npos) << Message;
    EXPECT_NE(Message.find("error"), std::string::npos) << Message;
    // The child's lines, which it wrote to this process's log file.
    const std::vector<std::string> Lines = TestLogLines();
    const auto Info = std::find_if(Lines.begin() + Before, Lines.end(), [&](const std::string& Line) {
      return Line.find(C.Link ? "helper" : "undeclared") != std::string::npos && Line.find("error") != std::string::npos;
    });
    const auto End = std::find_if(Lines.begin() + Before, Lines.end(),
                                  [&](const std::string& Line) { return Line.find(C.Fatal) != std::string::npos; });
    EXPECT_TRUE(Info != Lines.end() && Info < End) << C.Source;
  }
}

// A program that a shader script names and that does not compile, or is
// missing, names the script's line as well.
TEST_F(HLSLProgram, AScriptsProgramThatCannotBeMadeNamesTheScriptsLine) {
  Files.Make("shaders/test.frag", "void main() { gl_FragColor = undeclared; }");
  const struct {
    const char* Program;
    std::string Message;
    const char* Detail;
  } Cases[] = {{"shaders\\test.frag", "Shader wasn't compiled: shaders\\test.frag: ", "undeclared"},
               {"shaders\\gone.frag", "Error code: 2 <File not found> ", "gone.frag"}};
  for (size_t Row = 0; const auto& C : Cases) {
    const tChildResult R = ExpectFatal(
        [&] {
          tIFileMapper* Stream = Files.Map("test.shader", std::string("!!QSS1.1\r\nSurfaceShader {\r\n ShaderProgram {\r\n"
                                                                      "  FragmentProgram ") +
                                                              C.Program + "\r\n }\r\n}\r\n");
          auto* Shader = NewObject<tOGLShaderResource>();
          Shader->FileName = "TEST.SHADER";
          NewObject<tQSSLoader>()->LoadParametrizable(*Stream, Shader);
        },
        C.Message, C.Program, AtRow(Row++));
    EXPECT_NE(R.Err.find(C.Detail), std::string::npos) << R.Err;
    EXPECT_NE(R.Err.find(" in TEST.SHADER, line 4\r\n"), std::string::npos) << R.Err;
  }
}

// An engine uniform of another type than the engine sends would fail at the
// first draw: it is refused when the program is linked.
TEST_F(HLSLProgram, EngineUniformsOfAnotherTypeAreRefusedAtLink) {
  struct tCase {
    const char* Declaration;
    const char* Use;
    const char* Message;  // empty: the program links and is used
  };
  const tCase Cases[] = {
      {"uniform vec3 CameraPos;", "vec4(CameraPos, 1.0)",
       "Uniform CameraPos of the program shaders\\test.frag is declared vec3, the engine sets it as vec4"},
      {"uniform vec4 WorldTime;", "WorldTime", "Uniform WorldTime of the program shaders\\test.frag is declared vec4, the engine sets it as float"},
      {"uniform mat3 InvModelView;", "vec4(InvModelView[0], 1.0)", "is declared mat3, the engine sets it as mat4"},
      {"uniform float Texture1;", "vec4(Texture1)", "Uniform Texture1 of the program shaders\\test.frag is declared float, the engine sets it as sampler2D"},
      {"uniform samplerCube Texture0;", "textureCube(Texture0, vec3(1.0))", ""},
      {"uniform vec4 local0[2];", "local0[0] + local0[1]", ""},
  };
  for (size_t Row = 0; const tCase& C : Cases) {
    const std::string Source = std::string(C.Declaration) + "\r\nvoid main() { gl_FragColor = " + C.Use + "; }";
    if (*C.Message) {
      ExpectFatal([&] { Make(Source)->Compile(); }, C.Message, Source, AtRow(Row++));
      continue;
    }
    tNoLeakCheck NoLeaks;
    tHLSLProgram* P = Make(Source);
    P->Compile();
    P->UseProgram();
    EXPECT_EQ(GL.glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << Source;
    GL.glUseProgramObjectARB(0);
    DonePlain(P);
  }
}

// A comment runs to its line's end: with its CR lost, the whole shader would be one comment.
TEST_F(HLSLProgram, ShadersWithCROnlyLineEndsCompile) {
  tNoLeakCheck NoLeaks;
  tHLSLProgram* P = Make("// one colour\runiform vec4 local0;\rvoid main() { gl_FragColor = local0; }\r");
  P->Compile();
  EXPECT_GE(P->uLocals[0], 0);
  DonePlain(P);
}

TEST_F(HLSLProgram, LocalIndicesRunFromZeroToThree) {
  tHLSLProgram P;
  P.Init();
  P.SetLocalParam(3, tVector4(1, 2, 3, 4));
  EXPECT_EQ(P.LocalsCache[3].W, 4);
  for (size_t Row = 0; int32_t Index : {-1, 4})
    ExpectFatal([&] { P.SetLocalParam(Index, tVector4(0, 0, 0, 0)); }, "Invalid Local index", "", AtRow(Row++));
}

}  // namespace
