/*
 * Tests the projection and view matrices first against values worked out by hand, then against
 * those that OpenGL and GLU build themselves. For the second part a fixture opens a hidden window
 * with a context, lets the library build a matrix on top of the identity, reads it back and
 * compares it entry by entry. Without an X display those tests are skipped, and the hand-worked
 * ones still run.
 */
#include "M_Trans.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "M_Matrix.h"
#include "M_Vector.h"
#include "MathTestUtil.h"

namespace {

TEST(Projection, ThePartsCases) {
  const tMatrix4 P = M_Perspective(90, 1, 1, 100);
  EXPECT_NEAR(P(1, 1), 1, 1e-6);
  EXPECT_NEAR(P(2, 2), 1, 1e-6);
  // The first index is the column, as in OpenGL's memory layout: (3,4) holds the -1 that copies -z
  // into w. With near 1 and far 100, (3,3) is 101 / -99 and (4,3) is 2 * 100 * 1 / -99.
  EXPECT_FLOAT_EQ(P(3, 3), -101.0f / 99);
  EXPECT_EQ(P(3, 4), -1);
  EXPECT_FLOAT_EQ(P(4, 3), -200.0f / 99);
  EXPECT_EQ(P(4, 4), 0);
  EXPECT_TRUE(NearV(M_Ortho2D(0, 640, 0, 480) * Vector4(640, 480, 0, 1), Vector4(1, 1, 0, 1), 1e-6));
  EXPECT_TRUE(NearV(M_Ortho2D(0, 640, 0, 480) * Vector4(0, 0, 0, 1), Vector4(-1, -1, 0, 1), 1e-6));
  tMatrix4 Look = Identity_Matrix4;
  Look(4, 3) = -5;
  EXPECT_EQ(M_LookAt({0, 0, 5}, {0, 0, 0}, {0, 1, 0}), Look);
  // The near plane of a frustum maps to depth −1, the far plane to +1.
  const tMatrix4 F = M_Frustum(-1, 2, -0.5f, 1.5f, 2, 50);
  const tVector4 NearP = F * Vector4(0, 0, -2, 1), FarP = F * Vector4(0, 0, -50, 1);
  // Depth is only comparable after the division by W. At z = -2 the matrix gives Z = (104 - 200) /
  // 48 = -2 and W = 2, hence -1.
  EXPECT_NEAR(NearP.Z / NearP.W, -1, 1e-6);
  EXPECT_NEAR(FarP.Z / FarP.W, 1, 1e-6);
}

// A hidden OpenGL window of a real context (Mesa's software renderer under the test X server).
class tHiddenGLWindow {
public:
  // A constructor cannot return a failure, so it stores the reason in Error and stops at the first
  // step that fails. Creating the context also makes it current, which the gl calls of the tests
  // depend on.
  tHiddenGLWindow() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      Error = std::string("SDL_Init: ") + SDL_GetError();
      return;
    }
    Window = SDL_CreateWindow("M_Trans test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 64, 64,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!Window) {
      Error = std::string("SDL_CreateWindow: ") + SDL_GetError();
      return;
    }
    Context = SDL_GL_CreateContext(Window);
    if (!Context) Error = std::string("SDL_GL_CreateContext: ") + SDL_GetError();
  }
  // Releases in the reverse order of creation: the context before its window, and both before the
  // video subsystem. The null checks cover a constructor that stopped early.
  ~tHiddenGLWindow() {
    if (Context) SDL_GL_DeleteContext(Context);
    if (Window) SDL_DestroyWindow(Window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
  }
  // A copy would delete the same context and window a second time.
  tHiddenGLWindow(const tHiddenGLWindow&) = delete;
  tHiddenGLWindow& operator=(const tHiddenGLWindow&) = delete;

  bool Ready() const { return Context != nullptr; }
  std::string Error;

private:
  SDL_Window* Window = nullptr;
  SDL_GLContext Context = nullptr;
};

class MesaMatrices : public ::testing::Test {
protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (the tests run under xvfb-run)";
    GL = std::make_unique<tHiddenGLWindow>();
    // A display without a working context is a failure and not a skip; the assertion ends SetUp,
    // and the test's body does not run.
    ASSERT_TRUE(GL->Ready()) << GL->Error;
    const char* Renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    ASSERT_NE(Renderer, nullptr);
    RecordProperty("GL_RENDERER", Renderer);
  }
  void TearDown() override { GL.reset(); }

  // The matrix GL holds after Build has run on an identity of the given mode.
  template <typename tBuild>
  tMatrix4 ReadBack(GLenum Mode, tBuild Build) {
    // The GL and GLU calls multiply onto the current matrix of the selected mode, so the identity
    // must be loaded before Build runs. A mode other than GL_PROJECTION is read back as the
    // modelview matrix.
    glMatrixMode(Mode);
    glLoadIdentity();
    Build();
    tMatrix4 M;
    glGetFloatv(Mode == GL_PROJECTION ? GL_PROJECTION_MATRIX : GL_MODELVIEW_MATRIX, M.Data());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return M;
  }

  // Entry by entry, relative to the size of the entry.
  static ::testing::AssertionResult Same(const tMatrix4& Ours, const tMatrix4& Mesa) {
    for (int I = 0; I < 4; ++I)
      for (int J = 0; J < 4; ++J) {
        const double A = Ours.M[I][J], B = Mesa.M[I][J];
        // The tolerance is absolute up to an entry of 1 and relative beyond it: 2e-6 for 0.5, but
        // 4e-4 for 200. Written as a negated comparison, it also rejects NaN.
        if (!(std::fabs(A - B) <= 2e-6 * std::fmax(1.0, std::fabs(B))))
          return ::testing::AssertionFailure() << "entry [" << I + 1 << "," << J + 1 << "]: ours " << A
                                               << ", Mesa " << B << "\n" << ToText(Ours) << "vs\n" << ToText(Mesa);
      }
    return ::testing::AssertionSuccess();
  }

  std::unique_ptr<tHiddenGLWindow> GL;
};

TEST_F(MesaMatrices, FrustumEqualsGlFrustum) {
  // The inputs are floats on both sides, so a value such as 0.1f carries the same rounding into
  // both matrices. The later cases lie off the axis, where the third column's first two entries
  // are not zero.
  const float Cases[][6] = {{-1, 1, -1, 1, 1, 100}, {-2, 3, -0.5f, 1.25f, 0.1f, 5000}, {0, 4, 1, 2, 3, 4}};
  for (const auto& C : Cases)
    EXPECT_TRUE(Same(M_Frustum(C[0], C[1], C[2], C[3], C[4], C[5]),
                     ReadBack(GL_PROJECTION, [&] { glFrustum(C[0], C[1], C[2], C[3], C[4], C[5]); })));
}

TEST_F(MesaMatrices, PerspectiveEqualsGluPerspective) {
  const float Cases[][4] = {{90, 1, 1, 100}, {60, 4.0f / 3, 0.5f, 10000}, {45, 16.0f / 9, 2, 30}, {120, 0.5f, 1, 2}};
  for (const auto& C : Cases)
    EXPECT_TRUE(Same(M_Perspective(C[0], C[1], C[2], C[3]),
                     ReadBack(GL_PROJECTION, [&] { gluPerspective(C[0], C[1], C[2], C[3]); })));
}

TEST_F(MesaMatrices, OrthoEqualsGlOrthoAndGluOrtho2D) {
  // The second case has its bottom, 2, above its top, -7, which must turn y over just as glOrtho
  // does.
  const float Cases[][6] = {{0, 640, 0, 480, -1, 1}, {-3, 5, 2, -7, 0.5f, 200}, {10, 11, -1, 1, -50, 50}};
  for (const auto& C : Cases)
    EXPECT_TRUE(Same(M_Ortho(C[0], C[1], C[2], C[3], C[4], C[5]),
                     ReadBack(GL_PROJECTION, [&] { glOrtho(C[0], C[1], C[2], C[3], C[4], C[5]); })));
  EXPECT_TRUE(Same(M_Ortho2D(0, 800, 600, 0), ReadBack(GL_PROJECTION, [] { gluOrtho2D(0, 800, 600, 0); })));
}

TEST_F(MesaMatrices, LookAtEqualsGluLookAt) {
  // The up vectors need be neither of unit length nor at right angles to the line of sight, as the
  // third and fourth cases show.
  const tVector3 Cases[][3] = {{{0, 0, 5}, {0, 0, 0}, {0, 1, 0}},
                               {{10, -4, 3}, {1, 2, 0.5f}, {0, 0, 1}},
                               {{-2, 7, -9}, {3, 3, 3}, {0.2f, 1, -0.3f}},
                               {{100, 200, 50}, {90, 210, 40}, {0, 0, 2}}};
  for (const auto& C : Cases)
    EXPECT_TRUE(Same(M_LookAt(C[0], C[1], C[2]), ReadBack(GL_MODELVIEW, [&] {
                       gluLookAt(C[0].X, C[0].Y, C[0].Z, C[1].X, C[1].Y, C[1].Z, C[2].X, C[2].Y, C[2].Z);
                     })));
}

}  // namespace
