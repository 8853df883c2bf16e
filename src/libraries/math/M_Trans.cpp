/*
 * Builds matrices for row vectors, with translations and depth offsets in row 4. M_Perspective
 * reduces to M_Frustum and M_Ortho2D to M_Ortho, while M_LookAt rests on the vector operators. The
 * bounds are widened to double, so their differences and quotients are rounded to float only when
 * stored.
 */
#include "M_Trans.h"

#include <cmath>

#include "M_Vector.h"

tMatrix4 M_Frustum(float L, float R, float B, float T, float N, float F) {
  const double Ld = L, Rd = R, Bd = B, Td = T, Nd = N, Fd = F;
  tMatrix4 M = Zero_Matrix4;
  M(1, 1) = static_cast<float>(2 * Nd / (Rd - Ld));
  M(2, 2) = static_cast<float>(2 * Nd / (Td - Bd));
  M(3, 1) = static_cast<float>((Rd + Ld) / (Rd - Ld));
  M(3, 2) = static_cast<float>((Td + Bd) / (Td - Bd));
  M(3, 3) = static_cast<float>(-(Fd + Nd) / (Fd - Nd));
  // Makes w the negated z. With N = 1 and F = 3, z = -3 gives depth 6 - 3 = 3 and w = 3, hence 1
  // after the divide.
  M(3, 4) = -1;
  M(4, 3) = static_cast<float>(-2 * Fd * Nd / (Fd - Nd));
  return M;
}

tMatrix4 M_Perspective(float FOV, float Aspect, float NearCP, float FarCP) {
  // Dividing by 360 also halves the angle: FOV 90 takes tan 45° = 1, so YMax equals NearCP.
  const double YMax = NearCP * std::tan(FOV * 3.14159265358979323846 / 360.0);
  const double YMin = -YMax;
  const double XMin = YMin * Aspect, XMax = YMax * Aspect;
  return M_Frustum(static_cast<float>(XMin), static_cast<float>(XMax), static_cast<float>(YMin),
                   static_cast<float>(YMax), NearCP, FarCP);
}

tMatrix4 M_Ortho(float L, float R, float B, float T, float N, float F) {
  const double Ld = L, Rd = R, Bd = B, Td = T, Nd = N, Fd = F;
  tMatrix4 M = Zero_Matrix4;
  M(1, 1) = static_cast<float>(2 / (Rd - Ld));
  M(2, 2) = static_cast<float>(2 / (Td - Bd));
  M(3, 3) = static_cast<float>(-2 / (Fd - Nd));
  M(4, 1) = static_cast<float>(-(Rd + Ld) / (Rd - Ld));
  M(4, 2) = static_cast<float>(-(Td + Bd) / (Td - Bd));
  M(4, 3) = static_cast<float>(-(Fd + Nd) / (Fd - Nd));
  M(4, 4) = 1;
  return M;
}

tMatrix4 M_Ortho2D(float L, float R, float B, float T) { return M_Ortho(L, R, B, T, -1, 1); }

tMatrix4 M_LookAt(const tVector3& Eye, const tVector3& Center, const tVector3& Up) {
  tVector3 Z = Eye - Center;
  Normalize(Z);
  tVector3 X = Cross(Up, Z);
  tVector3 Y = Cross(Z, X);
  Normalize(X);
  Normalize(Y);
  // The dot products in the last row bring Eye itself to the origin.
  return {{{X.X, Y.X, Z.X, 0}, {X.Y, Y.Y, Z.Y, 0}, {X.Z, Y.Z, Z.Z, 0}, {-(X * Eye), -(Y * Eye), -(Z * Eye), 1}}};
}
