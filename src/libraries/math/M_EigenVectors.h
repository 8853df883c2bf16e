// M_EigenVectors: eigenvectors of a symmetric 3×3 matrix by the cyclic Jacobi method with thresholds, in
// double precision; the math server hands them to packages. No state.
#pragma once

#include "Q_Types.h"

// 3×3 doubles, [row, column] from 1 in the engine's notation: M(r, c) is M[r - 1][c - 1].
struct tMatrix3D {
  double M[3][3];

  constexpr double& operator()(int Row, int Column) { return M[Row - 1][Column - 1]; }
  constexpr const double& operator()(int Row, int Column) const { return M[Row - 1][Column - 1]; }
};

// 3 doubles, [1..3] in the engine's notation: V(i) is Vec[i - 1].
struct tVector3D {
  double Vec[3];

  constexpr double& operator()(int I) { return Vec[I - 1]; }
  constexpr const double& operator()(int I) const { return Vec[I - 1]; }
};

// Diagonalises the symmetric A (only its upper triangle is read; A is changed): D gets the eigenvalues, the
// columns of V the eigenvectors (not sorted), NRot the number of rotations done. At most 50 sweeps.
void JacobiRotations3(tMatrix3D& A, tVector3D& D, tMatrix3D& V, int& NRot);

// The eigenvectors of InMtx (upper triangle read), columns 1, 2, 3 of V as floats; the unit axes when the
// routine needed 50 rotations or more.
void MathLib_GetEigenVectors_Symm(const tMatrix3& InMtx, tVector3& V1, tVector3& V2, tVector3& V3);
