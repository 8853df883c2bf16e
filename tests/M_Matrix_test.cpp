#include "M_Matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "ChildProcess.h"
#include "M_Vector.h"
#include "MathTestUtil.h"
#include "Q_Exceptions.h"

namespace {

tMatrix4 RandomMatrix4(tTestRandom& Rnd) {
  tMatrix4 M;
  for (auto& Row : M.M)
    for (float& E : Row) E = Rnd.Next(-2, 2);
  return M;
}

// InverseMatrix4 without row exchange (no row exchange beyond its zero-diagonal step), to compare with.
// Returns false where that method raises its exception.
bool PlainInverseMatrix4(const tMatrix4& Source, tMatrix4& Result) {
  long double A[4][8];
  for (int I = 0; I < 4; ++I)
    for (int J = 0; J < 4; ++J) {
      long double V = Source.M[I][J];
      if (std::fabs(V) < 1e-16L) V = 0;
      A[I][J] = V;
      A[I][J + 4] = I == J;
    }
  for (int K = 0; K < 4; ++K)
    if (A[K][K] == 0) {
      bool Found = false;
      for (int P = 0; P < 4; ++P)
        if (A[P][K] != 0) {
          Found = true;
          for (int J = 0; J < 8; ++J) A[K][J] += A[P][J];
        }
      if (!Found) return false;
    }
  for (int K = 0; K < 4; ++K)
    for (int R = 0; R < 4; ++R) {
      if (R == K) continue;
      const long double F = A[R][K] / A[K][K];
      for (int J = 0; J < 8; ++J) A[R][J] -= F * A[K][J];
    }
  for (int I = 0; I < 4; ++I)
    for (int J = 0; J < 4; ++J) Result.M[I][J] = static_cast<float>(A[I][J + 4] / A[I][I]);
  return true;
}

bool AllFinite(const tMatrix4& M) {
  for (const auto& Row : M.M)
    for (float E : Row)
      if (!std::isfinite(E)) return false;
  return true;
}

// Runs Body the way the program runs, in a child: an unhandled run-time error ends it with code 217.
// Where is the place of the test's call, which the child case takes.
void ExpectSingularEnd(const std::function<void()>& Body, tCallPlace Where = CallPlace()) {
  static std::function<void()> Current;
  Current = Body;
  const auto R = RunInChild(
      [] {
        RunGuarded([]() -> int {
          Current();
          return 0;
        });
      },
      Where);
  EXPECT_EQ(R.ExitCode, 217) << R.Out;
  const auto L = SplitLines(R.Out);
  ASSERT_EQ(L.size(), 2u) << R.Out;
  EXPECT_EQ(L[0].rfind("An unhandled exception occurred at 0x", 0), 0u) << L[0];
  EXPECT_EQ(L[1], "Exception : Cannot invert singular matrix !!!");
}

TEST(Matrix, OperatorsAndTheTwoVectorConventions) {
  const tMatrix4 A = {{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}}};
  const tMatrix4 B = {{{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 1}}};
  tMatrix4 Copy = A;
  EXPECT_TRUE(Copy == A);
  Copy(2, 3) = 7.5f;
  EXPECT_FALSE(Copy == A);
  EXPECT_EQ((A + B)(1, 2), 3);
  EXPECT_EQ((A - B)(3, 3), 9);
  EXPECT_EQ((-A)(4, 4), -16);
  EXPECT_EQ(A * 2.0f, 2.0f * A);
  EXPECT_EQ((A / 2.0f)(1, 1), 0.5f);
  // [i, j] = Σk A[i, k]·B[k, j]: A·B swaps A's first two columns and doubles the third.
  const tMatrix4 AB = A * B;
  EXPECT_EQ(AB(2, 1), 6);
  EXPECT_EQ(AB(2, 2), 5);
  EXPECT_EQ(AB(2, 3), 14);
  EXPECT_FALSE(AB == B * A);
  // tMatrix4 * tVector4 takes the vector as a row: component j = Σk v[k]·M[k, j].
  EXPECT_EQ(A * Vector4(1, 0, 0, 0), Vector4(1, 2, 3, 4));
  EXPECT_EQ(A * Vector4(0, 0, 0, 1), Vector4(13, 14, 15, 16));
  // tMatrix3 * tVector3 takes it as a column: component i = Σk M[i, k]·v[k].
  const tMatrix3 C = {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}};
  EXPECT_EQ(C * Vector3(1, 0, 0), Vector3(1, 4, 7));
  EXPECT_EQ((C * C)(1, 1), 30);
  tMatrix4 T;
  TransposeMatrix(A, T);
  EXPECT_EQ(T(1, 4), 13);
  TransposeMatrix(T, T);
  EXPECT_EQ(T, A);
  tMatrix3 T3;
  TransposeMatrix(C, T3);
  EXPECT_EQ(T3(3, 1), 3);
  const tVector3 U = {1, -2, 0.5f}, V = {3, 4, -1};
  EXPECT_EQ(VectorStar(U) * V, Cross(U, V));
}

TEST(MatrixBuilders, TranslateAndScale) {
  tMatrix4 M = Identity_Matrix4;
  MTranslateMatrixF(&M, 1, 2, 3);
  EXPECT_EQ(Vector4(M.M[3][0], M.M[3][1], M.M[3][2], M.M[3][3]), Vector4(1, 2, 3, 1));
  EXPECT_EQ(M * Vector4(1, 1, 1, 1), Vector4(2, 3, 4, 1));
  MScaleMatrixF(&M, 2, 2, 2);  // scales the translation too
  EXPECT_EQ(Vector4(M.M[3][0], M.M[3][1], M.M[3][2], M.M[3][3]), Vector4(2, 4, 6, 1));
  // On a rotation the translation is rotated: T·R.
  tMatrix4 R = Identity_Matrix4;
  MRotateMatrixZF(&R, 16384);
  MTranslateMatrixF(&R, Vector3(1, 0, 0));
  EXPECT_EQ(R * Vector4(0, 0, 0, 1), Vector4(0, 1, 0, 1));
  tMatrix4 P = Identity_Matrix4, Q = Identity_Matrix4;
  MRotateMatrixXF(&P, 3000);
  MRotateMatrixXF(&Q, 3000);
  MTranslateMatrixF(&P, 4, 5, 6);
  MTranslateMatrixXF(&Q, 4);
  MTranslateMatrixYF(&Q, 5);
  MTranslateMatrixZF(&Q, 6);
  EXPECT_TRUE(Near(P, Q, 1e-6));
}

TEST(MatrixBuilders, AxisRotationsByTheTable) {
  tMatrix4 M = Identity_Matrix4;
  MRotateMatrixZF(&M, 16384);
  const tMatrix4 Expected = {{{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  EXPECT_EQ(M, Expected);
  EXPECT_EQ(M * Vector4(1, 0, 0, 1), Vector4(0, 1, 0, 1));
  M = Identity_Matrix4;
  MRotateMatrixXF(&M, 16384);
  EXPECT_EQ(M * Vector4(0, 1, 0, 1), Vector4(0, 0, 1, 1));
  M = Identity_Matrix4;
  MRotateMatrixYF(&M, 16384);
  EXPECT_EQ(M * Vector4(1, 0, 0, 1), Vector4(0, 0, -1, 1));
  // R·M: the rotation applies to the rows, so a point goes through the old matrix after the rotation.
  tMatrix4 T = Identity_Matrix4;
  MTranslateMatrixF(&T, 10, 0, 0);
  MRotateMatrixZF(&T, 16384);
  EXPECT_TRUE(NearV(T * Vector4(1, 0, 0, 1), Vector4(10, 1, 0, 1), 1e-6));
}

TEST(MatrixBuilders, CombinedRotationIsYThenXThenZ) {
  tTestRandom Rnd;
  for (int N = 0; N < 50; ++N) {
    const tMatrix4 Start = RandomMatrix4(Rnd);
    const int AX = static_cast<int>(Rnd.Next(0, 65536)), AY = static_cast<int>(Rnd.Next(0, 65536)),
              AZ = static_cast<int>(Rnd.Next(0, 65536));
    tMatrix4 A = Start, B = Start;
    MRotateMatrixF(&A, AX, AY, AZ);
    MRotateMatrixYF(&B, AY);
    MRotateMatrixXF(&B, AX);
    MRotateMatrixZF(&B, AZ);
    EXPECT_TRUE(Near(A, B, 5e-6));
  }
}

TEST(MatrixBuilders, RotationAboutAnAxis) {
  tMatrix4 A = Identity_Matrix4, Z = Identity_Matrix4;
  MRotateMatrixAxisF(&A, 5000, 0, 0, 3);  // the axis is normalized
  MRotateMatrixZF(&Z, 5000);
  EXPECT_TRUE(Near(A, Z, 1e-6));
  tMatrix4 X = Identity_Matrix4, Y = Identity_Matrix4;
  MRotateMatrixAxisV(&(A = Identity_Matrix4), 7000, {2, 0, 0});
  MRotateMatrixXF(&X, 7000);
  EXPECT_TRUE(Near(A, X, 1e-6));
  MRotateMatrixAxisV(&(A = Identity_Matrix4), 9000, {0, -1, 0});
  MRotateMatrixYF(&Y, -9000);
  EXPECT_TRUE(Near(A, Y, 1e-6));
  // A zero axis stays zero (its length is taken as 1): R is diag(c, c, c, 1).
  const float C = CosTable[4000];
  MRotateMatrixAxisF(&(A = Identity_Matrix4), 4000, 0, 0, 0);
  const tMatrix4 Diagonal = {{{C, 0, 0, 0}, {0, C, 0, 0}, {0, 0, C, 0}, {0, 0, 0, 1}}};
  EXPECT_EQ(A, Diagonal);
}

TEST(MatrixBuilders, RotationOfOneDirectionOntoAnother) {
  tMatrix4 M = Identity_Matrix4, Z = Identity_Matrix4;
  MRotateMatrix(&M, {1, 0, 0}, {0, 1, 0});
  MRotateMatrixZF(&Z, 16384);
  EXPECT_TRUE(Near(M, Z, 1e-7));
  MRotateMatrix(&(M = Identity_Matrix4), {0, 2, 2}, {0, 1, 1});
  EXPECT_EQ(M, Identity_Matrix4);
  tTestRandom Rnd;
  for (int N = 0; N < 100; ++N) {
    tVector3 V1 = {Rnd.Next(), Rnd.Next(), Rnd.Next()}, V2 = {Rnd.Next(), Rnd.Next(), Rnd.Next()};
    MRotateMatrix(&(M = Identity_Matrix4), V1, V2);
    Normalize(V1);
    Normalize(V2);
    // To the precision of the 16-bit angle (half a unit is 4.8e-5 radians).
    EXPECT_TRUE(NearV(Vector3(M * Vector4(V1)), V2, 1e-4));
  }
}

TEST(MatrixBuilders, RotationOntoTheOppositeDirectionSurvivesADotProductPastMinusOne) {
  // For directions in the XY plane and their opposites the normalized dot product often rounds just below −1:
  // arccos of it unclamped is NaN (a rotation by 0); clamped it is π about (0, 0, 1), which takes V onto −V.
  tTestRandom Rnd;
  for (int N = 0; N < 300; ++N) {
    tVector3 V = {Rnd.Next(-100, 100), Rnd.Next(-100, 100), 0};
    tMatrix4 M = Identity_Matrix4;
    MRotateMatrix(&M, V, -V);
    Normalize(V);
    EXPECT_TRUE(NearV(Vector3(M * Vector4(V)), -V, 1e-6)) << V.X << " " << V.Y;
  }
  // Equal and parallel directions rotate by 0 units: the matrix stays as it was.
  for (int N = 0; N < 300; ++N) {
    const tVector3 V = {Rnd.Next(-100, 100), Rnd.Next(-100, 100), Rnd.Next(-100, 100)};
    tMatrix4 M = Identity_Matrix4;
    MRotateMatrix(&M, V, V * Rnd.Next(0.5f, 3));
    EXPECT_EQ(M, Identity_Matrix4) << V.X << " " << V.Y << " " << V.Z;
  }
}

TEST(MatrixInverse, IdentityRigidAndTranslation) {
  EXPECT_EQ(InverseMatrix4(Identity_Matrix4), Identity_Matrix4);
  tMatrix4 T = Identity_Matrix4;
  MTranslateMatrixF(&T, 1, 2, 3);
  tMatrix4 Back = Identity_Matrix4;
  MTranslateMatrixF(&Back, -1, -2, -3);
  EXPECT_EQ(InverseMatrix4_TR(T), Back);
  EXPECT_EQ(InverseMatrix4(T), Back);
  tTestRandom Rnd;
  for (int N = 0; N < 50; ++N) {
    tMatrix4 M = Identity_Matrix4;
    MRotateMatrixF(&M, static_cast<int>(Rnd.Next(0, 65536)), static_cast<int>(Rnd.Next(0, 65536)),
                   static_cast<int>(Rnd.Next(0, 65536)));
    MTranslateMatrixF(&M, Rnd.Next(-50, 50), Rnd.Next(-50, 50), Rnd.Next(-50, 50));
    EXPECT_TRUE(Near(M * InverseMatrix4_TR(M), Identity_Matrix4, 1e-5));
    EXPECT_TRUE(Near(M * InverseMatrix4(M), Identity_Matrix4, 1e-5));
    EXPECT_TRUE(Near(InverseMatrix4(M), InverseMatrix4_TR(M), 1e-5));
  }
}

TEST(MatrixInverse, GeneralMatricesGiveTheIdentityAndThePartsResults) {
  tTestRandom Rnd;
  int Compared = 0;
  for (int N = 0; N < 200; ++N) {
    const tMatrix4 M = RandomMatrix4(Rnd);
    const tMatrix4 Inv = InverseMatrix4(M);
    EXPECT_TRUE(Near(M * Inv, Identity_Matrix4, 1e-4));
    EXPECT_TRUE(Near(Inv * M, Identity_Matrix4, 1e-4));
    tMatrix4 Plain;
    if (PlainInverseMatrix4(M, Plain) && AllFinite(Plain)) {
      EXPECT_TRUE(Near(Inv, Plain, 1e-4));
      ++Compared;
    }
  }
  EXPECT_GT(Compared, 190);
  // The zero-diagonal case that method handles itself.
  const tMatrix4 Swap = {{{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 2}, {0, 0, 4, 0}}};
  tMatrix4 Plain;
  ASSERT_TRUE(PlainInverseMatrix4(Swap, Plain));
  EXPECT_TRUE(Near(InverseMatrix4(Swap), Plain, 1e-7));
}

TEST(MatrixInverse, PivotingInvertsWhatTheRowAddingMethodCannot) {
  // Determinant −1; after the first pivot the method without row exchange meets a 0 on the diagonal and divides by it.
  const tMatrix4 M = {{{1, 1, 0, 0}, {1, 1, 1, 0}, {0, 1, 1, 0}, {0, 0, 0, 1}}};
  tMatrix4 Plain;
  ASSERT_TRUE(PlainInverseMatrix4(M, Plain));
  EXPECT_FALSE(AllFinite(Plain));
  const tMatrix4 Inv = InverseMatrix4(M);
  EXPECT_TRUE(AllFinite(Inv));
  EXPECT_TRUE(Near(M * Inv, Identity_Matrix4, 1e-6));
  const tMatrix4 Expected = {{{0, 1, -1, 0}, {1, -1, 1, 0}, {-1, 1, 0, 0}, {0, 0, 0, 1}}};
  EXPECT_TRUE(Near(Inv, Expected, 1e-6));
  // The cyclic permutation.
  const tMatrix4 Cycle = {{{0, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}}};
  tMatrix4 Transposed;
  TransposeMatrix(Cycle, Transposed);
  EXPECT_EQ(InverseMatrix4(Cycle), Transposed);
}

TEST(MatrixInverse, SingularMatricesEndTheProgramWithCode217) {
  ExpectSingularEnd([] {
    tMatrix4 M = Identity_Matrix4;
    M.M[2][0] = M.M[2][1] = M.M[2][2] = M.M[2][3] = 0;  // a zero row
    InverseMatrix4(M);
  });
  ExpectSingularEnd([] {
    // Row 3 is the sum of rows 1 and 2; the elimination leaves a rounding residue in place of the zero pivot.
    const tMatrix4 M = {{{3, 7, 5, 2}, {7, 2, 9, 4}, {10, 9, 14, 6}, {1, 1, 1, 1}}};
    InverseMatrix4(M);
  });
  ExpectSingularEnd([] { InverseMatrix3({{{1, 2, 3}, {2, 4, 6}, {0, 1, 1}}}); });
}

TEST(MatrixInverse, ThreeByThree) {
  const tMatrix3 M = {{{2, -1, 0}, {-1, 2, -1}, {0, -1, 2}}};
  const tMatrix3 Inv = InverseMatrix3(M);
  EXPECT_TRUE(Near(M * Inv, Identity_Matrix3, 1e-6));
  EXPECT_TRUE(Near(Inv, tMatrix3{{{0.75f, 0.5f, 0.25f}, {0.5f, 1, 0.5f}, {0.25f, 0.5f, 0.75f}}}, 1e-6));
  EXPECT_EQ(InverseMatrix3(Identity_Matrix3), Identity_Matrix3);
}

}  // namespace
