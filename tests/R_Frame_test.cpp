// The frame state in a real window: the clear in the fog colour and the
// polygon mode of BeginFrame read back as pixels, and the current shader the
// state changes are taken against.
#include "R_Frame.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MathTestUtil.h"
#include "O_Shader.h"
#include "TestGLWindow.h"

namespace frame_test {

constexpr int Width = 64, Height = 48;

struct tPixel {
  int R, G, B;
  bool operator==(const tPixel&) const = default;
};

tPixel PixelAt(int X, int Y) {
  unsigned char P[4] = {};
  glReadPixels(X, Y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, P);
  return {P[0], P[1], P[2]};
}

// The pixels of the window that have colour C.
int CountPixels(const tPixel& C) {
  std::vector<unsigned char> P(Width * Height * 4);
  glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, P.data());
  int N = 0;
  for (size_t I = 0; I < P.size(); I += 4) N += tPixel{P[I], P[I + 1], P[I + 2]} == C;
  return N;
}

// A white square over the middle half of the window, drawn as a polygon.
void DrawSquare() {
  tNoLeakCheck NoLeakCheck;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glColor3f(1, 1, 1);
  glBegin(GL_QUADS);
  glVertex2f(-0.5f, -0.5f);
  glVertex2f(0.5f, -0.5f);
  glVertex2f(0.5f, 0.5f);
  glVertex2f(-0.5f, 0.5f);
  glEnd();
  glFinish();  // Mesa allocates while it draws, inside the scope
}

class Frame : public ::testing::Test {
protected:
  void SetUp() override { F = NewObject<tFrame>(); }
  void TearDown() override { tQObject::DisposeObject(F); }

  tTestGLWindow W{Width, Height};
  tFrame* F = nullptr;
};

TEST_F(Frame, ClearsInTheFogColourTakenAtTheStartOfTheFrame) {
  const tVector4 Start{0.6f, 0.6f, 0.9f, 1.0f};
  EXPECT_TRUE(SameColor(F->FogColor, Start));
  EXPECT_TRUE(SameColor(F->PendingFogColor, Start));
  F->BeginFrame(false);
  EXPECT_EQ(PixelAt(0, 0), (tPixel{153, 153, 230}));

  // A colour set during the frame waits for the next one.
  F->PendingFogColor = {0.2f, 0.4f, 0.6f, 1.0f};
  EXPECT_TRUE(SameColor(F->FogColor, Start));
  F->BeginFrame(false);
  EXPECT_TRUE(SameColor(F->FogColor, F->PendingFogColor));
  for (const auto& [X, Y] : std::vector<std::pair<int, int>>{{0, 0}, {Width - 1, Height - 1}, {Width / 2, Height / 2}})
    EXPECT_EQ(PixelAt(X, Y), (tPixel{51, 102, 153})) << X << "," << Y;
}

TEST_F(Frame, ClearsDepthAndStencilAndEmptiesTheTextQueue) {
  glClearDepth(1.0);  // the device's setting, which the frame's clear uses
  F->TotalTextStrings = 7;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  F->BeginFrame(false);
  EXPECT_EQ(F->TotalTextStrings, 0);
  float Depth = 0;
  glReadPixels(1, 1, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &Depth);
  EXPECT_FLOAT_EQ(Depth, 1.0f);
  EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
  float LineWidth = 0;
  glGetFloatv(GL_LINE_WIDTH, &LineWidth);
  EXPECT_FLOAT_EQ(LineWidth, 1.0f);
}

TEST_F(Frame, WireFrameDrawsOnlyTheEdgesOfPolygons) {
  const tPixel Fog{153, 153, 230}, White{255, 255, 255};
  // The square covers 32 × 24 pixels; its outline about 2 × (32 + 24).
  F->BeginFrame(true);
  DrawSquare();
  EXPECT_EQ(PixelAt(Width / 2, Height / 2), Fog);
  const int Outline = CountPixels(White);
  EXPECT_GE(Outline, 2 * (32 + 24) - 8);
  EXPECT_LE(Outline, 2 * (32 + 24) + 8);

  F->BeginFrame(false);
  EXPECT_EQ(CountPixels(White), 0);  // the last frame's lines are cleared
  DrawSquare();
  EXPECT_EQ(PixelAt(Width / 2, Height / 2), White);
  EXPECT_EQ(CountPixels(White), 32 * 24);
}

// Records the state changes asked of it, in one list for all shaders.
class tRecordingShader : public tShaderResource {
  Q_CLASS(tRecordingShader, tShaderResource)
public:
  void SetState() override { Log->push_back(Name + " whole"); }
  void UpdateState(tShaderResource* Prev) override {
    Log->push_back(Name + " after " + (Prev ? static_cast<tRecordingShader*>(Prev)->Name : "none"));
  }
  void RestoreMatrices() override {}
  void AttachTextureMatrix(int32_t, tMatrix4*) override {}
  std::string Name;
  std::vector<std::string>* Log = nullptr;
};
Q_DEFINE_CLASS(tRecordingShader, tShaderResource)

tRecordingShader* NewShader(const std::string& Name, std::vector<std::string>& Log) {
  auto* S = NewObject<tRecordingShader>();
  S->Name = Name;
  S->Log = &Log;
  return S;
}

TEST_F(Frame, StateChangesAreTakenAgainstTheCurrentShader) {
  std::vector<std::string> Log;
  auto* Empty = NewShader("empty", Log);
  auto* Stone = NewShader("stone", Log);
  F->UpdateState(Stone);
  F->SetState(Empty);
  F->UpdateState(Stone);
  F->UpdateState(Stone);
  EXPECT_EQ(F->State_CurrentShader, Stone);
  EXPECT_EQ(Log, (std::vector<std::string>{"stone after none", "empty whole", "stone after empty", "stone after stone"}));
  tQObject::DisposeObject(Stone);
  tQObject::DisposeObject(Empty);
}

}  // namespace frame_test
