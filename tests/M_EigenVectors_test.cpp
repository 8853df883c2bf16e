/*
 * Checks symmetric 3x3 eigenvector routines against known axes and against the definition A·v =
 * λ·v. Hand-picked matrices fix the order, length and direction of the results, while random ones
 * test the Jacobi routine's values and vectors together. Where the sign of a vector is free, the
 * tests compare directions through one shared helper.
 */
#include "M_EigenVectors.h"

#include <gtest/gtest.h>

#include <cmath>

#include "M_Matrix.h"
#include "M_Vector.h"
#include "MathTestUtil.h"

namespace {

// Opposite vectors count as parallel, since an eigenvector's sign is arbitrary: the dot product of
// the normalized copies may be 1 or -1.
bool Parallel(tVector3 A, tVector3 B, double Tolerance) {
  Normalize(A);
  Normalize(B);
  return std::fabs(std::fabs(A * B) - 1) < Tolerance;
}

TEST(EigenVectors, DiagonalMatrixGivesTheUnitAxesInIndexOrder) {
  tVector3 V1, V2, V3;
  MathLib_GetEigenVectors_Symm({{{3, 0, 0}, {0, -1, 0}, {0, 0, 7}}}, V1, V2, V3);
  EXPECT_EQ(V1, Vector3(1, 0, 0));
  EXPECT_EQ(V2, Vector3(0, 1, 0));
  EXPECT_EQ(V3, Vector3(0, 0, 1));
}

// Eigenvalue 3 occurs twice, for (1, 1, 0) and (0, 0, 1), so any mix of those two would also be an
// eigenvector; the test insists on these very directions, each found once, in any order.
TEST(EigenVectors, ThePartsCase) {
  tVector3 V[3];
  MathLib_GetEigenVectors_Symm({{{2, 1, 0}, {1, 2, 0}, {0, 0, 3}}}, V[0], V[1], V[2]);
  const tVector3 Expected[3] = {{1, 1, 0}, {1, -1, 0}, {0, 0, 1}};
  for (const tVector3& E : Expected) {
    int Matches = 0;
    for (const tVector3& Got : V) Matches += Parallel(Got, E, 1e-6);
    EXPECT_EQ(Matches, 1) << E.X << " " << E.Y << " " << E.Z;
  }
  for (const tVector3& Got : V) EXPECT_NEAR(Len(Got), 1, 1e-6);
}

TEST(EigenVectors, ColumnsAndValuesOfRandomSymmetricMatrices) {
  tTestRandom Rnd;
  for (int N = 0; N < 100; ++N) {
    tMatrix3D A;
    for (int I = 1; I <= 3; ++I)
      for (int J = I; J <= 3; ++J) A(I, J) = A(J, I) = Rnd.Next(-5, 5);
    const tMatrix3D Original = A;
    tVector3D D;
    tMatrix3D V;
    // Starts at an impossible count, so a call that leaves it unset fails the check below.
    int NRot = -1;
    JacobiRotations3(A, D, V, NRot);
    EXPECT_GT(NRot, 0);
    EXPECT_LT(NRot, 50);
    // The eigenvalues of a matrix add up to its trace.
    EXPECT_NEAR(D(1) + D(2) + D(3), Original(1, 1) + Original(2, 2) + Original(3, 3), 1e-9);
    for (int C = 1; C <= 3; ++C)
      for (int I = 1; I <= 3; ++I) {
        double AV = 0;
        for (int K = 1; K <= 3; ++K) AV += Original(I, K) * V(K, C);
        EXPECT_NEAR(AV, D(C) * V(I, C), 1e-9);  // A·v = λ·v
      }
    // Orthonormal columns.
    for (int C = 1; C <= 3; ++C)
      for (int E = 1; E <= 3; ++E) {
        double Dot = 0;
        for (int K = 1; K <= 3; ++K) Dot += V(K, C) * V(K, E);
        EXPECT_NEAR(Dot, C == E ? 1 : 0, 1e-12);
      }
  }
}

TEST(EigenVectors, OnlyTheUpperTriangleIsRead) {
  const tMatrix3 Upper = {{{4, 1, -2}, {0, 3, 0.5f}, {0, 0, -1}}};
  const tMatrix3 Full = {{{4, 1, -2}, {1, 3, 0.5f}, {-2, 0.5f, -1}}};
  tVector3 A[3], B[3];
  MathLib_GetEigenVectors_Symm(Upper, A[0], A[1], A[2]);
  MathLib_GetEigenVectors_Symm(Full, B[0], B[1], B[2]);
  for (int I = 0; I < 3; ++I) {
    EXPECT_EQ(A[I], B[I]);
    const tVector3 MV = Full * A[I];
    // One eigenvalue is negative (the determinant is -26, the trace 6), so MV may point against
    // A[I]; Parallel accepts that.
    EXPECT_TRUE(Parallel(MV, A[I], 1e-5));
  }
}

}  // namespace
