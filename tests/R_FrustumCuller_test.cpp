// The frustum's planes taken from known matrices, and the tables of boxes and
// spheres against them; one case reads the matrices from a real GL context.
#include "R_FrustumCuller.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>

#include "TestGLWindow.h"

namespace {

// The tests load a model-view and a projection into a culler, then check its planes or its verdict
// on a box or sphere. Normals point into the view, so A*x + B*y + C*z + D is positive on the inner
// side. The expected verdicts follow the four side planes; lying beyond near or far does not make
// a shape outside.
constexpr float Identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// A perspective projection in GL order: 90 degrees, square, near 1, far 100.
constexpr float N = 1, F = 100;
// Columns are stored one after another, so the -1 at index 11 makes w = -z. Depth runs from -1 at
// z = -1 to 1 at z = -100.
constexpr float Perspective[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -(F + N) / (F - N), -1, 0, 0, -2 * F * N / (F - N), 0};
const float H = 1 / std::sqrt(2.0f);

// Keeps one culler for a test's scope. Init comes before the extraction, and the destructor hands
// the object to DonePlain.
struct tCuller {
  tCuller(const float ModelView[16], const float Projection[16]) {
    C = new tFrustumCuller;
    C->Init();
    C->ExtractFrustumFrom(ModelView, Projection);
  }
  ~tCuller() { DonePlain(C); }
  tFrustumCuller* operator->() const { return C; }
  tFrustumCuller* C;
};

void ExpectPlanes(const tFrustumCuller& C, const tFrustumPlane (&Expected)[6]) {
  for (int P = 0; P < 6; ++P) {
    EXPECT_NEAR(C.Frustum[P].A, Expected[P].A, 1e-5) << "plane " << P;
    EXPECT_NEAR(C.Frustum[P].B, Expected[P].B, 1e-5) << "plane " << P;
    EXPECT_NEAR(C.Frustum[P].C, Expected[P].C, 1e-5) << "plane " << P;
    // D gets a wider tolerance because the far plane is divided by a length of about 0.02, which
    // magnifies float rounding in a D near 100.
    EXPECT_NEAR(C.Frustum[P].D, Expected[P].D, 1e-3) << "plane " << P;
  }
}

TEST(FrustumCuller, StartsWithSixPlanes) {
  tCuller C(Identity, Identity);
  EXPECT_EQ(C->NumberOfClipPlanes, 6);
}

TEST(FrustumCuller, PlanesOfTheIdentityAreTheUnitCube) {
  tCuller C(Identity, Identity);
  // Right, left, bottom, top, far, near.
  ExpectPlanes(*C.C, {{-1, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {0, -1, 0, 1}, {0, 0, -1, 1}, {0, 0, 1, 1}});
}

TEST(FrustumCuller, PlanesOfAPerspectiveAreNormalised) {
  tCuller C(Identity, Perspective);
  // The far plane, w - z, comes out as (0, 0, 2/99, 200/99); dividing by 2/99 gives (0, 0, 1,
  // 100).
  ExpectPlanes(*C.C, {{-H, 0, -H, 0}, {H, 0, -H, 0}, {0, H, -H, 0}, {0, -H, -H, 0}, {0, 0, 1, F}, {0, 0, -1, -N}});
}

struct tBoxCase {
  const char* What;
  tVector3 Min, Max;
  tCullFrustum Expected;
};

// One corner strictly inside the left plane is enough there: at z = -10, x = -9.9 gives 0.1 * H
// and is kept, x = -10 gives 0 and is not. Behind the camera, even the corner x = -1, z = 4 gives
// -3 * H on the right plane.
TEST(FrustumCuller, BoxesAgainstAPerspective) {
  // The camera looks down -z; at z = -10 the side planes are x = ±10 and y = ±10.
  const tBoxCase Cases[] = {
      {"in the middle", {-1, -1, -11}, {1, 1, -9}, INSIDE_FRUSTUM},
      {"right of the view", {20, -1, -11}, {21, 1, -9}, OUTSIDE_FRUSTUM},
      {"above the view", {-1, 20, -11}, {1, 21, -9}, OUTSIDE_FRUSTUM},
      {"across the left plane", {-12, -1, -11}, {-8, 1, -9}, INSIDE_FRUSTUM},
      {"one edge just inside the left plane", {-20, 0, -10}, {-9.9f, 1, -9}, INSIDE_FRUSTUM},
      {"touching the left plane", {-20, 0, -10}, {-10, 1, -10}, OUTSIDE_FRUSTUM},
      {"beyond the far plane", {-1, -1, -1001}, {1, 1, -1000}, INSIDE_FRUSTUM},
      {"in front of the near plane", {-0.1f, -0.1f, -0.6f}, {0.1f, 0.1f, -0.5f}, INSIDE_FRUSTUM},
      {"behind the camera", {-1, -1, 4}, {1, 1, 5}, OUTSIDE_FRUSTUM},
  };
  tCuller C(Identity, Perspective);
  for (const tBoxCase& K : Cases) {
    tBoundingBox Box{};
    Box.Min = K.Min;
    Box.Max = K.Max;
    EXPECT_EQ(C->CullBoxAgainstFrustum(Box), K.Expected) << K.What;
  }
}

struct tSphereCase {
  const char* What;
  tVector3 Center;
  float Radius;
  tCullFrustum Expected;
};

// Unlike a box, a sphere must clear the side planes by more than its radius: at y = 0.8 the top
// plane is 0.2 away, so radius 0.3 counts as outside.
TEST(FrustumCuller, SpheresAgainstTheUnitCube) {
  const tSphereCase Cases[] = {
      {"in the middle", {0, 0, 0}, 0.5f, INSIDE_FRUSTUM},
      {"radius just below the distance", {0.5f, 0, 0}, 0.49f, INSIDE_FRUSTUM},
      {"radius equal to the distance", {0.5f, 0, 0}, 0.5f, OUTSIDE_FRUSTUM},
      {"centre inside, across the top plane", {0, 0.8f, 0}, 0.3f, OUTSIDE_FRUSTUM},
      {"centre outside", {3, 0, 0}, 0.1f, OUTSIDE_FRUSTUM},
      {"beyond the far plane", {0, 0, 5}, 0.5f, INSIDE_FRUSTUM},
      {"before the near plane", {0, 0, -5}, 0.5f, INSIDE_FRUSTUM},
  };
  tCuller C(Identity, Identity);
  for (const tSphereCase& K : Cases)
    EXPECT_EQ(C->CullSphereAgainstFrustum({K.Center, K.Radius}), K.Expected) << K.What;
}

TEST(FrustumCuller, TheModelViewMovesTheWorldBeforeTheProjection) {
  // The model-view moves the world 12 to the right: a sphere at x = -12 lies
  // in the middle of the view, one at the origin far right of it.
  const float MoveRight[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 12, 0, 0, 1};
  tCuller C(MoveRight, Perspective);
  EXPECT_EQ(C->CullSphereAgainstFrustum({{-12, 0, -10}, 1}), INSIDE_FRUSTUM);
  // In camera space this centre is x = 12, z = -10, about -1.41 from the right plane.
  EXPECT_EQ(C->CullSphereAgainstFrustum({{0, 0, -10}, 1}), OUTSIDE_FRUSTUM);
}

TEST(FrustumCuller, ExtractsThePlanesOfTheCurrentGLMatrices) {
  tTestGLWindow W(64, 48);
  const float MoveRight[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 12, 0, 0, 1};
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(Perspective);
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(MoveRight);
  // Starting from the identity's planes means a match below has to come from ExtractFrustum
  // reading the matrices just loaded.
  tCuller FromGL(Identity, Identity);
  FromGL->ExtractFrustum();
  tCuller Expected(MoveRight, Perspective);
  ExpectPlanes(*FromGL.C, {Expected->Frustum[0], Expected->Frustum[1], Expected->Frustum[2], Expected->Frustum[3],
                           Expected->Frustum[4], Expected->Frustum[5]});
}

}  // namespace
