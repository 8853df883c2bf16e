// Occlusion queries in a real window: a square drawn behind a wall passes no
// sample, one drawn before it passes every pixel it covers.
#include "R_FeedbackContext.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include "TestGLWindow.h"

namespace feedback_context_test {

constexpr int Width = 64, Height = 48;

// An axis-aligned square at depth Z (normalised device coordinates).
void DrawSquare(float X0, float Y0, float X1, float Y1, float Z) {
  tNoLeakCheck NoLeakCheck;
  glBegin(GL_QUADS);
  glVertex3f(X0, Y0, Z);
  glVertex3f(X1, Y0, Z);
  glVertex3f(X1, Y1, Z);
  glVertex3f(X0, Y1, Z);
  glEnd();
  glFinish();  // Mesa allocates while it draws, inside the scope
}

// The samples of a square drawn inside Query's bracket.
int32_t Measure(tOCFeedbackContext* Query, float Z) {
  Query->BeginQuery();
  DrawSquare(-0.5f, -0.5f, 0.5f, 0.5f, Z);  // 32 × 24 pixels
  Query->EndQuery();
  EXPECT_TRUE(Query->IsQueryReady());
  return Query->GetQueryStatus();
}

TEST(OcclusionQuery, CountsTheSamplesOfWhatIsNotHidden) {
  tTestGLWindow W(Width, Height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  DrawSquare(-1, -1, 1, 1, 0);  // a wall over the whole window, halfway deep

  auto* Query = NewObject<tOCFeedbackContext>();
  const uint32_t Name = Query->GetID();
  EXPECT_NE(Name, 0u);
  EXPECT_EQ(Measure(Query, 0.5f), 0);             // behind the wall
  EXPECT_EQ(Measure(Query, -0.5f), 32 * 24);      // before it
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  tQObject::DisposeObject(Query);
  auto IsQuery = reinterpret_cast<PFNGLISQUERYARBPROC>(SDL_GL_GetProcAddress("glIsQueryARB"));
  EXPECT_FALSE(IsQuery(Name));  // the GL query is gone with the object
}

}  // namespace feedback_context_test
