// tFrustumCuller: the six planes of the view frustum, taken from the current
// GL model-view and projection matrices, and the tests of bounding boxes and
// spheres against its four side planes (the near and far planes are not
// tested: whatever lies beside the view only is culled). A plain object that
// the render device owns for its whole life; the device extracts the planes
// anew before every test.
#pragma once

#include <cstdint>

#include "O_PlainObject.h"
#include "Q_Types.h"
#include "R_Types.h"

// A plane A·x + B·y + C·z + D, positive on the inner side, (A, B, C) of length 1.
struct tFrustumPlane {
  float A, B, C, D;
};

class tFrustumCuller : public tPlainObject {
public:
  // Indices of the planes in Frustum.
  enum : int32_t { FP_RIGHT = 0, FP_LEFT = 1, FP_BOTTOM = 2, FP_TOP = 3, FP_FAR = 4, FP_NEAR = 5 };

  // Six planes, all zero until the first extraction.
  virtual void Init();

  // Takes the planes from the GL matrices of the current context.
  void ExtractFrustum();
  // Takes the planes from a model-view and a projection matrix, 16 floats
  // each in GL order (column after column).
  void ExtractFrustumFrom(const float ModelView[16], const float Projection[16]);

  // INSIDE_FRUSTUM when some corner lies strictly inside each side plane (a
  // box across a plane counts as inside), else OUTSIDE_FRUSTUM.
  tCullFrustum CullBoxAgainstFrustum(const tBoundingBox& Box) const;
  // INSIDE_FRUSTUM only when the whole sphere lies strictly inside each side
  // plane: a sphere that crosses one is OUTSIDE_FRUSTUM.
  tCullFrustum CullSphereAgainstFrustum(const tBoundingSphere& Sphere) const;

  tFrustumPlane Frustum[7] = {};  // entries 0 .. 5 are used
  int32_t NumberOfClipPlanes = 0;
};
