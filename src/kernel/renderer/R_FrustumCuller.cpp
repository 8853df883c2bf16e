#include "R_FrustumCuller.h"

#include <cmath>

#include "Globals.h"
#include "O_OutputDevice.h"
#include "R_GLEntryPoints.h"

namespace {

float Distance(const tFrustumPlane& P, float X, float Y, float Z) { return P.A * X + P.B * Y + P.C * Z + P.D; }

// The four planes beside the view; the near and far planes are not tested.
constexpr int32_t SidePlanes = 4;

}  // namespace

void tFrustumCuller::Init() { NumberOfClipPlanes = 6; }

void tFrustumCuller::ExtractFrustum() {
  tProcScope Scope("tFrustumCuller.ExtractFrustum()");
  float ModelView[16], Projection[16];
  GL.glGetFloatv(GL_MODELVIEW_MATRIX, ModelView);
  GL.glGetFloatv(GL_PROJECTION_MATRIX, Projection);
  ExtractFrustumFrom(ModelView, Projection);
}

void tFrustumCuller::ExtractFrustumFrom(const float ModelView[16], const float Projection[16]) {
  // Clip = ModelView × Projection, both in GL order.
  float Clip[16];
  for (int I = 0; I < 4; ++I)
    for (int J = 0; J < 4; ++J) {
      float Sum = 0;
      for (int K = 0; K < 4; ++K) Sum += ModelView[4 * I + K] * Projection[4 * K + J];
      Clip[4 * I + J] = Sum;
    }
  // Coefficient I (A, B, C, D) of a plane is Clip[4I + 3] ± Clip[4I + Axis]:
  // the plane w ± x, w ± y or w ± z of the clip coordinates.
  struct tRule {
    int32_t Plane, Axis;
    float Sign;
  };
  constexpr tRule Rules[6] = {{FP_RIGHT, 0, -1}, {FP_LEFT, 0, 1},  {FP_BOTTOM, 1, 1},
                              {FP_TOP, 1, -1},   {FP_FAR, 2, -1}, {FP_NEAR, 2, 1}};
  for (const tRule& R : Rules) {
    float E[4];
    for (int I = 0; I < 4; ++I) E[I] = Clip[4 * I + 3] + R.Sign * Clip[4 * I + R.Axis];
    const float Scale = 1.0f / std::sqrt(E[0] * E[0] + E[1] * E[1] + E[2] * E[2]);
    Frustum[R.Plane] = {E[0] * Scale, E[1] * Scale, E[2] * Scale, E[3] * Scale};
  }
}

tCullFrustum tFrustumCuller::CullBoxAgainstFrustum(const tBoundingBox& Box) const {
  const tVector3& Lo = Box.Min;
  const tVector3& Hi = Box.Max;
  const tVector3 Corners[8] = {{Lo.X, Lo.Y, Lo.Z}, {Lo.X, Hi.Y, Lo.Z}, {Hi.X, Lo.Y, Lo.Z}, {Hi.X, Hi.Y, Lo.Z},
                               {Lo.X, Lo.Y, Hi.Z}, {Lo.X, Hi.Y, Hi.Z}, {Hi.X, Lo.Y, Hi.Z}, {Hi.X, Hi.Y, Hi.Z}};
  for (int32_t P = 0; P < SidePlanes; ++P) {
    bool Passed = false;
    for (const tVector3& C : Corners) Passed = Passed || Distance(Frustum[P], C.X, C.Y, C.Z) > 0;
    if (!Passed) return OUTSIDE_FRUSTUM;
  }
  return INSIDE_FRUSTUM;
}

tCullFrustum tFrustumCuller::CullSphereAgainstFrustum(const tBoundingSphere& Sphere) const {
  const tVector3& C = Sphere.Center;
  for (int32_t P = 0; P < SidePlanes; ++P)
    if (Sphere.Radius >= Distance(Frustum[P], C.X, C.Y, C.Z)) return OUTSIDE_FRUSTUM;
  return INSIDE_FRUSTUM;
}
