/*
 * Fills a plane's two opposite equations and derives from the first the matrix that reflects
 * points in it.
 */
#include "M_Plane.h"

#include "M_Matrix.h"
#include "M_Vector.h"

void tPlane::Init(double A, double B, double C, double D) {
  Equation[0] = A;
  Equation[1] = B;
  Equation[2] = C;
  Equation[3] = D;
  for (int I = 0; I < 4; ++I) InvEquation[I] = -Equation[I];
  CalculateMirrorMatrix();
}

void tPlane::Init(const tVector4& Vector) { Init(Vector.X, Vector.Y, Vector.Z, Vector.W); }

void tPlane::InvertNormal() {
  for (int I = 0; I < 4; ++I) {
    Equation[I] = -Equation[I];
    InvEquation[I] = -InvEquation[I];
  }
}

void tPlane::CalculateMirrorMatrix() {
  tVector3 N = {static_cast<float>(Equation[0]), static_cast<float>(Equation[1]), static_cast<float>(Equation[2])};
  Normalize(N);
  tMatrix4 T = Identity_Matrix4;
  // A plane point nearest the origin is −D·n, so adding D·n brings it there: z − 5 = 0 moves by
  // (0, 0, −5).
  MTranslateMatrixF(&T, N * static_cast<float>(Equation[3]));
  tMatrix4 R = Identity_Matrix4;
  MRotateMatrix(&R, N, {0, 0, -1});
  tMatrix4 S = Identity_Matrix4;
  S(3, 3) = -1;
  // Row vectors meet the factors from left to right, so the inverses undo R first and T last.
  MirrorMatrix = T * R * S * InverseMatrix4(R) * InverseMatrix4(T);
}
