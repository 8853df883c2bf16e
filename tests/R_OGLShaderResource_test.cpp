#include "R_OGLShaderResource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "Globals.h"
#include "R_GLEntryPoints.h"
#include "R_Textures.h"
#include "ResolveGL.h"
#include "StandInRenderDevice.h"
#include "TestGLWindow.h"

namespace ogl_shader_resource_test {

std::vector<std::string> Calls;

// A counting layer over one GL entry point: each call is written down by
// name, then passed to the real entry point.
template <class tName, class R, class... A>
R (*HookOf(R (*&Slot)(A...)))(A...) {
  static R (*Real)(A...) = nullptr;
  Real = Slot;
  return [](A... Args) -> R {
    Calls.push_back(tName::Text());
    return Real(Args...);
  };
}
#define Q_HOOK(Name)                                     \
  struct tName_##Name {                                  \
    static const char* Text() { return #Name; }         \
  };                                                     \
  Saved.push_back([Real = GL.Name] { GL.Name = Real; }); \
  GL.Name = HookOf<tName_##Name>(GL.Name)

// The device operations the shader calls join the same record.
class tCountingDevice : public tStandInRenderDevice {
  Q_CLASS(tCountingDevice, tStandInRenderDevice)
public:
  void SetProjection(tProjection P) override { Calls.push_back("SetProjection"); }
  void ForceFixedPipeline() override { Calls.push_back("ForceFixedPipeline"); }
};
Q_DEFINE_CLASS(tCountingDevice, tStandInRenderDevice)

class OGLShaderResource : public ::testing::Test {
protected:
  void SetUp() override {
    Engine->Renderer = Device = NewObject<tCountingDevice>();
    Q_HOOK(glActiveTextureARB);
    Q_HOOK(glBlendFunc);
    Q_HOOK(glColorMask);
    Q_HOOK(glDepthMask);
    Q_HOOK(glDisable);
    Q_HOOK(glEnable);
    Q_HOOK(glLoadMatrixf);
    Q_HOOK(glMatrixMode);
    Q_HOOK(glPointParameterfARB);
    Q_HOOK(glPointSize);
    Q_HOOK(glPopMatrix);
    Q_HOOK(glPushMatrix);
    Q_HOOK(glRotatef);
    Q_HOOK(glTexEnvi);
    Q_HOOK(glTranslatef);
  }
  void TearDown() override {
    for (auto& Restore : Saved) Restore();
    for (tOGLShaderResource* S : Shaders) tQObject::DisposeObject(S);
    Engine->Renderer = nullptr;
    tQObject::DisposeObject(Device);
  }
  tOGLShaderResource* Shader() {
    auto* S = NewObject<tOGLShaderResource>();
    S->Used = true;  // as if the resources manager had named it
    Shaders.push_back(S);
    return S;
  }
  // The calls of applying S after Prev (nil: the full state), then its restore.
  std::vector<std::string> Apply(tOGLShaderResource* S, tOGLShaderResource* Prev) {
    Calls.clear();
    if (Prev) {
      S->UpdateState(Prev);
    } else {
      S->SetState();
    }
    S->RestoreMatrices();
    return Calls;
  }
  GLint Integer(GLenum Name) {
    GLint V = 0;
    GL.glGetIntegerv(Name, &V);
    return V;
  }

  tTestGLWindow Window{64, 64};
  tCountingDevice* Device = nullptr;
  std::vector<tOGLShaderResource*> Shaders;
  std::vector<std::function<void()>> Saved;
};

using V = std::vector<std::string>;
const V UnitsOnly = {"glActiveTextureARB", "glActiveTextureARB", "glActiveTextureARB", "glActiveTextureARB"};

TEST_F(OGLShaderResource, TheSecondOfTwoShadersSetsOnlyWhatDiffers) {
  tOGLShaderResource* A = Shader();
  tOGLShaderResource* B = Shader();
  B->Blending = {true, GL_SRC_ALPHA, GL_ONE};
  B->DepthWrites = false;
  B->Texture[1].TexCombine = 0x2100;
  EXPECT_EQ(Apply(B, A), V({"glActiveTextureARB", "glActiveTextureARB", "glActiveTextureARB", "glTexEnvi",
                            "glTexEnvi", "glActiveTextureARB", "glEnable", "glBlendFunc", "glDepthMask"}));
  // The same shader again: nothing differs.
  EXPECT_EQ(Apply(A, A), UnitsOnly);
  // Both blend with other factors: the factors change, blending is not enabled again.
  tOGLShaderResource* C = Shader();
  C->Blending = {true, GL_ONE, GL_ONE};
  C->DepthWrites = false;
  C->Texture[1].TexCombine = 0x2100;
  EXPECT_EQ(Apply(C, B), V({"glActiveTextureARB", "glActiveTextureARB", "glActiveTextureARB", "glActiveTextureARB",
                            "glBlendFunc"}));
  GLint Src = Integer(GL_BLEND_SRC);
  EXPECT_EQ(Src, GL_ONE);
}

TEST_F(OGLShaderResource, FullStateSetsEveryPart) {
  tOGLShaderResource* A = Shader();
  const V Calls = Apply(A, nullptr);
  auto Count = [&](const std::string& N) { return std::count(Calls.begin(), Calls.end(), N); };
  EXPECT_EQ(Count("SetProjection"), 1);
  EXPECT_EQ(Count("glActiveTextureARB"), 4);
  EXPECT_EQ(Count("glTexEnvi"), 5);  // unit 0 combines, units 1 to 3 replace
  EXPECT_EQ(Count("ForceFixedPipeline"), 1);
  EXPECT_EQ(Count("glDisable"), 4 * 3 + 2);  // the targets of every empty unit, blending, point sprites
  GLint Mode = 0;
  GL.glActiveTextureARB(GL_TEXTURE0_ARB);
  decltype(&::glGetTexEnviv) GetTexEnviv = nullptr;
  Resolve(GetTexEnviv, "glGetTexEnviv");
  GetTexEnviv(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, &Mode);
  EXPECT_EQ(Mode, GL_REPLACE);
}

TEST_F(OGLShaderResource, PointSpritesChangeOnlyWithTheirSize) {
  tOGLShaderResource* A = Shader();
  tOGLShaderResource* B = Shader();
  tOGLShaderResource* C = Shader();
  A->PointSprite = B->PointSprite = {true, 4};
  C->PointSprite = {true, 8};
  EXPECT_EQ(Apply(B, A), UnitsOnly);
  V Expected = UnitsOnly;
  Expected.insert(Expected.end(), {"glEnable", "glPointSize", "glPointParameterfARB"});
  EXPECT_EQ(Apply(C, B), Expected);
}

// The rotations stay inside their brackets and the matrix mode is kept.
TEST_F(OGLShaderResource, AnimationsPushAndPopInTheirOwnMatrixMode) {
  tOGLShaderResource* A = Shader();
  A->Animation = VA_ROTATE;
  A->AnimationParams = {90, 0, 0, 1};
  A->Texture[2].Animation = TA_ROTATEUV;
  A->Texture[2].AnimationParams.Angle = 45;
  tMatrix4 M = Identity_Matrix4;
  A->AttachTextureMatrix(0, &M);
  GL.glMatrixMode(GL_MODELVIEW);
  const GLint Depth = Integer(GL_MODELVIEW_STACK_DEPTH);
  Calls.clear();
  A->SetState();
  EXPECT_EQ(Integer(GL_MATRIX_MODE), GL_MODELVIEW);
  EXPECT_EQ(Integer(GL_MODELVIEW_STACK_DEPTH), Depth + 1);
  GL.glActiveTextureARB(GL_TEXTURE2_ARB);
  EXPECT_EQ(Integer(GL_TEXTURE_STACK_DEPTH), 2);
  A->RestoreMatrices();
  EXPECT_EQ(Integer(GL_MATRIX_MODE), GL_MODELVIEW);
  EXPECT_EQ(Integer(GL_MODELVIEW_STACK_DEPTH), Depth);
  for (GLenum Unit : {GL_TEXTURE0_ARB, GL_TEXTURE2_ARB}) {
    GL.glActiveTextureARB(Unit);
    EXPECT_EQ(Integer(GL_TEXTURE_STACK_DEPTH), 1);
  }
  // A second restore pops nothing more.
  Calls.clear();
  A->RestoreMatrices();
  EXPECT_TRUE(Calls.empty());
}

// The animations follow the engine's clock: the texture slides by its rates
// times the time and turns about its centre by its angle a second, the
// vertices turn about their axis by theirs; whole turns are dropped.
TEST_F(OGLShaderResource, AnimationsMoveWithTheEngineClock) {
  tOGLShaderResource* A = Shader();
  A->Texture[0].Animation = TA_DISPLACEUV;
  A->Texture[0].AnimationParams.DeltaU = 0.25f;
  A->Texture[0].AnimationParams.DeltaV = -0.5f;
  A->Texture[1].Animation = TA_ROTATEUV;
  A->Texture[1].AnimationParams.Angle = 30;
  A->Animation = VA_ROTATE;
  A->AnimationParams = {20, 0, 0, 1};
  auto Matrix = [&](GLenum Unit, GLenum Which) {
    GL.glActiveTextureARB(Unit);
    tMatrix4 M;
    GL.glGetFloatv(Which, M.Data());
    return M;
  };
  auto ExpectNear = [](const tMatrix4& M, const std::vector<float>& Expected, const char* What) {
    for (size_t I = 0; I < Expected.size(); ++I) EXPECT_NEAR(M.Data()[I], Expected[I], 1e-5f) << What << " " << I;
  };
  const float C60 = 0.5f, S60 = std::sqrt(3.0f) / 2, C40 = std::cos(40 * M_PI / 180), S40 = std::sin(40 * M_PI / 180);
  for (float Time : {2.0f, 38.0f}) {  // 60° and 1,140°, 40° and 760°: the same turns
    SCOPED_TRACE(Time);
    Window.TestEngine->Time = Time;
    GL.glMatrixMode(GL_MODELVIEW);
    GL.glLoadIdentity();
    A->SetState();
    const float U = 0.25f * Time, V = -0.5f * Time;
    ExpectNear(Matrix(GL_TEXTURE0_ARB, GL_TEXTURE_MATRIX), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, U, V, 0, 1}, "slide");
    ExpectNear(Matrix(GL_TEXTURE1_ARB, GL_TEXTURE_MATRIX),
               {C60, S60, 0, 0, -S60, C60, 0, 0, 0, 0, 1, 0, 0.5f - 0.5f * C60 + 0.5f * S60, 0.5f - 0.5f * S60 - 0.5f * C60, 0, 1},
               "texture turn");
    ExpectNear(Matrix(GL_TEXTURE0_ARB, GL_MODELVIEW_MATRIX), {C40, S40, 0, 0, -S40, C40, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
               "vertex turn");
    A->RestoreMatrices();
  }
}

// Iterated textures show one frame after another at their rate, one frame
// forward at most however long it has been, and start again after the last.
TEST_F(OGLShaderResource, IteratedTexturesFlipWithTheEngineClock) {
  tOGLShaderResource* A = Shader();
  std::vector<t2DTexture*> Frames;
  for (uint8_t I = 0; I < 3; ++I) {
    Frames.push_back(NewObject<t2DTexture>());
    Frames.back()->SetBindedFileName("FRAME" + std::to_string(I));
    Frames.back()->AttachImage(tBMPRec{1, 1, 1, true, Q_TEXTURE_2D, nullptr, new tRGBA[1]{{I, I, I, 255}}});
    A->Texture[0].TextureID[I] = Frames.back();
  }
  A->Texture[0].CurrentIDIndex = 1;
  A->Texture[0].Animation = TA_ITERATETEXTURES;
  A->Texture[0].AnimationParams.Iterations = 3;
  A->Texture[0].AnimationParams.FPS = 4;  // a frame each quarter of a second
  // Each application binds the frame it finds, then moves on when its time has come.
  const struct {
    float Time;
    int32_t Next;
  } Steps[] = {{0, 1}, {0.2f, 1}, {0.3f, 2}, {0.5f, 2}, {10, 3}, {10.3f, 1}, {10.6f, 2}};
  for (const auto& Step : Steps) {
    const int32_t Shown = A->Texture[0].CurrentIDIndex;
    Window.TestEngine->Time = Step.Time;
    A->SetState();
    A->RestoreMatrices();
    GL.glActiveTextureARB(GL_TEXTURE0_ARB);
    EXPECT_EQ(GLuint(Integer(GL_TEXTURE_BINDING_2D)), Frames[Shown - 1]->TexID) << Step.Time;
    EXPECT_EQ(A->Texture[0].CurrentIDIndex, Step.Next) << Step.Time;
  }
  for (t2DTexture* T : Frames) tQObject::DisposeObject(T);
}

TEST_F(OGLShaderResource, OcclusionTestWithoutAContextIsFatal) {
  tOGLShaderResource* A = Shader();
  A->OcclusionTest = true;
  A->FileName = "SHADERS\\Q.SHADER";
  ExpectFatal([&] { A->SetState(); },
              "To use occlusion queries you should pass FeedbackContext to the shader\n(In shader: \"SHADERS\\Q.SHADER\")");
}

}  // namespace ogl_shader_resource_test
