// Rendering targets on a real window under Xvfb: the primary target's context
// and log, a framebuffer-object pbuffer drawn into and read back, and the
// bounded attribute lists.
#include "R_RenderingTargets.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "NoLeakCheck.h"
#include "R_GLEntryPoints.h"
#include "TestConsole.h"
#include "TestEnvironment.h"
#include "TestViewport.h"
#include "ResolveGL.h"

namespace rendering_targets_test {

TEST(PixelFormat, RequestFollowsTheDisplaySettings) {
  struct tCase {
    int32_t Bits, zBits, Red, Green, Blue;
  };
  // Only 16-bit colour gives the uneven 5-6-5 split; 24 and 32 bits both ask for 8 per channel.
  // The depth setting is passed on unchanged, while alpha and stencil do not depend on the
  // settings.
  for (const tCase& C : {tCase{16, 16, 5, 6, 5}, tCase{32, 24, 8, 8, 8}, tCase{24, 32, 8, 8, 8}}) {
    const tPixelFormatRequest R = PixelFormatFor(C.Bits, C.zBits);
    EXPECT_EQ(R.RedBits, C.Red) << C.Bits;
    EXPECT_EQ(R.GreenBits, C.Green) << C.Bits;
    EXPECT_EQ(R.BlueBits, C.Blue) << C.Bits;
    EXPECT_EQ(R.AlphaBits, 0);
    EXPECT_EQ(R.DepthBits, C.zBits);
    EXPECT_EQ(R.StencilBits, 8);
    EXPECT_TRUE(R.DoubleBuffer);
  }
}

TEST(PixelFormat, DepthsAreTriedFromTheSettingDownToSixteenBits) {
  struct tCase {
    int32_t zBits;
    std::vector<int32_t> Tried;
  } Cases[] = {{32, {32, 24, 16}}, {24, {24, 16}}, {16, {16}}, {20, {20, 16}}, {8, {8}}};
  // The setting itself comes first, even an unusual one, followed by those of 24 and 16 that lie
  // below it. So 20 gives 20 then 16, and 8 is tried alone.
  for (const tCase& C : Cases) EXPECT_EQ(DepthBitsToTry(C.zBits), C.Tried) << C.zBits;
}

TEST(PixelFormatAttribs, HoldsThirtyTwoPairsAndRefusesTheThirtyThird) {
  auto* A = new tPixelFormatAttribs;
  A->Init();
  A->SetFAttrib(7, 2.5f);
  // Pairs lie flat in the array, name then value: the pair set with I = 1 fills slots 0 and 1 with
  // 0x2001 and 1.
  for (int32_t I = 1; I <= 32; ++I) A->SetIAttrib(0x2000 + I, I);
  EXPECT_EQ(A->NIAttribs, 32);
  for (int32_t I = 0; I < 32; ++I) {
    EXPECT_EQ(A->GetIAttribs()[2 * I], 0x2001 + I);
    EXPECT_EQ(A->GetIAttribs()[2 * I + 1], I + 1);
  }
  // 32 pairs fill slots 0 to 63, and the 65th entry stays zero to end the list.
  EXPECT_EQ(A->GetIAttribs()[64], 0);
  // The float list holds its attribute names as floats too, so name 7 is read back as 7.0.
  EXPECT_EQ(A->GetFAttribs()[0], 7.0f);
  EXPECT_EQ(A->GetFAttribs()[1], 2.5f);
  EXPECT_EQ(A->GetFAttribs()[2], 0.0f);
  ExpectFatal([&] { A->SetIAttrib(1, 1); }, "Too many pixel format attributes (at most 32)");
  // One float pair was set at the start, so 31 of these calls fit and the last one asks for the
  // 33rd pair.
  ExpectFatal([&] { for (int I = 0; I < 32; ++I) A->SetFAttrib(1, 1); }, "Too many pixel format attributes (at most 32)");

  A->ClearAttribs();
  EXPECT_EQ(A->NIAttribs, 0);
  EXPECT_EQ(A->NFAttribs, 0);
  // Clearing must wipe all 65 entries and not just reset the counts, or old pairs would remain
  // behind a shorter list.
  EXPECT_TRUE(std::all_of(A->IAttribs, A->IAttribs + 65, [](int32_t V) { return V == 0; }));
  EXPECT_TRUE(std::all_of(A->FAttribs, A->FAttribs + 65, [](float V) { return V == 0; }));
  DonePlain(A);
}

TEST(PBuffer, NeverMadeIsLost) {
  auto* P = NewObject<tPBuffer>();
  // Without AttachToViewport there is no buffer, and both making it current and restoring it must
  // end with the same message.
  EXPECT_FALSE(P->IsAvailable());
  ExpectFatal([&] { P->MakeCurrent(); }, "P-Buffer is lost");
  ExpectFatal([&] { P->Restore(); }, "P-Buffer is lost");
  tQObject::DisposeObject(P);
}

// What the tests draw and read with.
struct {
  // SetUp fills these pointers once the primary target's context is current, so they are for use
  // by the fixture's tests only. decltype takes the exact signature from the GL header without
  // calling or linking the function.
  decltype(&::glBindTexture) BindTexture;
  decltype(&::glClear) Clear;
  decltype(&::glClearColor) ClearColor;
  decltype(&::glDeleteTextures) DeleteTextures;
  decltype(&::glGenTextures) GenTextures;
  decltype(&::glGetTexImage) GetTexImage;
  decltype(&::glReadPixels) ReadPixels;
} T;

constexpr int Width = 64, Height = 48;

// Each test starts with a fresh window whose primary target is already current. TearDown disposes
// of the target before the members are destroyed, so the window outlives the target attached to
// it.
class RenderingTargets : public ::testing::Test {
protected:
  void SetUp() override {
    // Taken before the target exists, so that the messages logged while its context is made count
    // as new.
    Mark = TestLogLines().size();
    Target = NewObject<tPrimaryRenderingTarget>();
    Target->AttachToViewport(Window.Viewport);
    Target->MakeCurrent();
    Resolve(T.BindTexture, "glBindTexture");
    Resolve(T.Clear, "glClear");
    Resolve(T.ClearColor, "glClearColor");
    Resolve(T.DeleteTextures, "glDeleteTextures");
    Resolve(T.GenTextures, "glGenTextures");
    Resolve(T.GetTexImage, "glGetTexImage");
    Resolve(T.ReadPixels, "glReadPixels");
  }
  void TearDown() override { tQObject::DisposeObject(Target); }

  static void Fill(float R, float G, float B) {
    // A clear ignores the viewport and fills the whole bound framebuffer, so tests can check its
    // far corner.
    T.ClearColor(R, G, B, 1);
    T.Clear(GL_COLOR_BUFFER_BIT);
  }
  // The pixel at (X, Y) of the framebuffer drawn into, as 0xRRGGBB.
  static uint32_t PixelAt(int X, int Y) {
    uint8_t P[4] = {};
    T.ReadPixels(X, Y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, P);
    // Alpha is read but dropped. Bytes 255, 0, 0 give 0xFF0000; rows are counted from the bottom,
    // as GL does.
    return P[0] << 16 | P[1] << 8 | P[2];
  }
  static GLint Integer(GLenum Name) {
    GLint V = 0;
    GL.glGetIntegerv(Name, &V);
    return V;
  }

  tScopedTestVars Vars;
  tScopedTestWindow Window{Width, Height};
  size_t Mark = 0;
  tPrimaryRenderingTarget* Target = nullptr;
};

TEST_F(RenderingTargets, PrimaryTargetMakesACompatibilityContextOnTheWindow) {
  std::vector<std::string> Logged;
  const std::vector<std::string> Lines = TestLogLines();
  for (size_t I = Mark; I < Lines.size(); ++I)
    for (const char* M : {"GL device context created sucessfully", "Pixel format chosen", "Pixel format set",
                          "OpenGL rendering context created"})
      if (Lines[I].ends_with(std::string("\"") + M + "\"")) Logged.push_back(M);
  // Each message must appear exactly once and in this order.
  EXPECT_EQ(Logged, (std::vector<std::string>{"GL device context created sucessfully", "Pixel format chosen",
                                              "Pixel format set", "OpenGL rendering context created"}));

  EXPECT_EQ(reinterpret_cast<intptr_t>(SDL_GL_GetCurrentContext()), Target->GetRenderingContext());
  EXPECT_NE(Target->ChoosePixelFormat(), int32_t(SDL_PIXELFORMAT_UNKNOWN));
  // An interval of 0 means that swapping does not wait for the display's refresh.
  EXPECT_EQ(SDL_GL_GetSwapInterval(), 0);
  int Stencil = 0, Depth = 0, Double = 0;
  SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &Stencil);
  SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &Depth);
  SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &Double);
  EXPECT_GE(Stencil, 8);
  EXPECT_GE(Depth, 24);
  EXPECT_EQ(Double, 1);
  EXPECT_TRUE(Integer(GL_CONTEXT_PROFILE_MASK) & GL_CONTEXT_COMPATIBILITY_PROFILE_BIT);

  Fill(0, 0, 1);
  Target->SwapBuffers();
  EXPECT_TRUE(Target->IsAvailable());

  // TearDown still disposes of the target after this, so disposal must also cope with a context
  // that is already gone.
  Target->DeleteContext();
  EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
  EXPECT_EQ(Target->GetRenderingContext(), 0);
}

TEST_F(RenderingTargets, PBufferIsDrawnIntoCopiedToATextureAndLeavesThePrimaryContextWhenDeleted) {
  Fill(0, 0, 1);  // the window blue
  auto* P = NewObject<tPBuffer>();
  // The size has to be set before attaching, because attaching creates the buffer; a size left at
  // zero is taken from the viewport.
  P->OverrideTargetDimensions(16, 8);
  P->AttachToViewport(Window.Viewport);
  EXPECT_EQ(P->Width, 16);
  EXPECT_TRUE(P->IsAvailable());
  // The pbuffer draws through the window's own context, so the texture made below is usable with
  // either target.
  EXPECT_EQ(P->GetRenderingContext(), Target->GetRenderingContext());

  P->MakeCurrent();
  GLint View[4] = {};
  GL.glGetIntegerv(GL_VIEWPORT, View);
  EXPECT_EQ(View[2], 16);
  EXPECT_EQ(View[3], 8);
  Fill(1, 0, 0);
  EXPECT_EQ(PixelAt(15, 7), 0xFF0000u);

  // Into the caller's texture: once until released.
  {
    const tNoLeakCheck MesaKeepsTwoBlocksOfItsTextureCopy;
    GLuint Texture = 0;
    T.GenTextures(1, &Texture);
    T.BindTexture(GL_TEXTURE_2D, Texture);
    std::vector<uint8_t> Image(16 * 8 * 4);
    P->BindTexture();
    Fill(0, 1, 0);
    // The buffer is green by now, but without a release in between this second bind must not copy
    // again.
    P->BindTexture();
    T.GetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, Image.data());
    EXPECT_EQ(Image[0], 255);  // still the red one
    EXPECT_EQ(Image[1], 0);
    P->ReleaseTexture();
    // Releasing twice in a row must do no harm; the next bind then copies the current, green
    // content.
    P->ReleaseTexture();
    P->BindTexture();
    T.GetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, Image.data());
    EXPECT_EQ(Image[0], 0);
    EXPECT_EQ(Image[1], 255);
    T.DeleteTextures(1, &Texture);
  }

  Target->MakeCurrent();  // back to the window, untouched
  EXPECT_EQ(PixelAt(Width - 1, Height - 1), 0x0000FFu);

  P->MakeCurrent();
  // Disposal has to put the window's framebuffer, number 0, back in place. Otherwise the yellow
  // fill below would not reach the window.
  tQObject::DisposeObject(P);  // deleted while drawn into
  EXPECT_EQ(reinterpret_cast<intptr_t>(SDL_GL_GetCurrentContext()), Target->GetRenderingContext());
  EXPECT_EQ(Integer(GL_FRAMEBUFFER_BINDING), 0);
  Fill(1, 1, 0);
  EXPECT_EQ(PixelAt(Width - 1, Height - 1), 0xFFFF00u);
}

TEST_F(RenderingTargets, PBufferOfSizeZeroTakesTheViewportsSize) {
  auto* P = NewObject<tPBuffer>();
  P->AttachToViewport(Window.Viewport);
  EXPECT_EQ(P->Width, Width);
  EXPECT_EQ(P->Height, Height);
  P->MakeCurrent();
  Fill(0, 1, 0);
  // The far corner, (63, 47), can only be read back as green if the buffer really has the window's
  // full size.
  EXPECT_EQ(PixelAt(Width - 1, Height - 1), 0x00FF00u);
  tQObject::DisposeObject(P);
}

}  // namespace rendering_targets_test
