// M_Plane: tPlane, a plane kept as its equation A·x + B·y + C·z + D = 0 in double precision (for the
// renderer's user clip planes, glClipPlane takes GetEquation as it is) and as the 4×4 matrix that mirrors space
// in it (water reflections, row vectors v·M). A plain value; the mirror is exact only to the
// precision of the 16-bit rotation angle, and expects a unit normal (D is not rescaled).
#pragma once

#include "Q_Types.h"

struct tPlane {
  double Equation[4];     // A, B, C, D
  double InvEquation[4];  // −A, −B, −C, −D: the same plane facing the other way
  tMatrix4 MirrorMatrix;

  // Sets both equations, then CalculateMirrorMatrix.
  void Init(double A, double B, double C, double D);
  void Init(const tVector4& Vector);
  // Negates all eight coefficients; the mirror matrix stays as it is.
  void InvertNormal();
  PQdouble GetEquation() { return Equation; }
  PQdouble GetInvertedEquation() { return InvEquation; }
  tMatrix4 Mirror() const { return MirrorMatrix; }
  // T·R·S·R⁻¹·T⁻¹: T moves the plane to the origin along its normal n, R turns n onto −Z, S mirrors z.
  void CalculateMirrorMatrix();
};
