/*
 * Does the arithmetic of the 3×3 and 4×4 float matrices, builds transformations in place and
 * inverts matrices. The operators share the entry-wise and product templates and return new
 * values, while the builders change the caller's matrix through a pointer. Every rotation ends in
 * RotateRows or ApplyRotation, which here touch only the first three rows, so a translation in row
 * 4 survives. Sums of products are formed in double or long double and rounded to float when
 * stored.
 */
#include "M_Matrix.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "M_Vector.h"
#include "Q_Exceptions.h"

namespace {

// Being noreturn, it lets the inverses go straight on to their divisions after the check, with no
// error result to hand back.
[[noreturn]] void SingularMatrix() { RaiseRunError("Exception", "Cannot invert singular matrix !!!"); }

// N cannot be deduced from the arguments, so each call spells it out; it must be the side length
// of tMat, as the loops rely on it.
template <typename tMat, int N, typename tOp>
tMat EntryWise(const tMat& A, tOp Op) {
  tMat R;
  for (int I = 0; I < N; ++I)
    for (int J = 0; J < N; ++J) R.M[I][J] = Op(A.M[I][J]);
  return R;
}

template <typename tMat, int N, typename tOp>
tMat EntryWise2(const tMat& A, const tMat& B, tOp Op) {
  tMat R;
  for (int I = 0; I < N; ++I)
    for (int J = 0; J < N; ++J) R.M[I][J] = Op(A.M[I][J], B.M[I][J]);
  return R;
}

// Compares with no tolerance: 0 equals −0, and a matrix holding a NaN is not even equal to itself.
template <typename tMat, int N>
bool Equal(const tMat& A, const tMat& B) {
  for (int I = 0; I < N; ++I)
    for (int J = 0; J < N; ++J)
      if (A.M[I][J] != B.M[I][J]) return false;
  return true;
}

template <typename tMat, int N>
tMat Product(const tMat& A, const tMat& B) {
  tMat R;
  for (int I = 0; I < N; ++I)
    for (int J = 0; J < N; ++J) {
      // The product of two floats is exact in a double, so rounding comes only from the additions
      // and the final store.
      double S = 0;
      for (int K = 0; K < N; ++K) S += static_cast<double>(A.M[I][K]) * B.M[K][J];
      R.M[I][J] = static_cast<float>(S);
    }
  return R;
}

// Row 4 += Factor·row (Row from 0).
void AddRowToRow4(PMatrix4 Matrix, int Row, double Factor) {
  for (int J = 0; J < 4; ++J) Matrix->M[3][J] = static_cast<float>(Matrix->M[3][J] + Factor * Matrix->M[Row][J]);
}

// Rows 1 to 3 of the matrix := R·(rows 1 to 3); row 4 unchanged.
void ApplyRotation(PMatrix4 Matrix, const double (&R)[3][3]) {
  // Each new row mixes all three old rows, so the old values must be saved before the first one is
  // overwritten.
  double Old[3][4];
  for (int I = 0; I < 3; ++I)
    for (int J = 0; J < 4; ++J) Old[I][J] = Matrix->M[I][J];
  for (int I = 0; I < 3; ++I)
    for (int J = 0; J < 4; ++J)
      Matrix->M[I][J] = static_cast<float>(R[I][0] * Old[0][J] + R[I][1] * Old[1][J] + R[I][2] * Old[2][J]);
}

// Row A := c·row A + s·row B; row B := c·row B − s·row A (both from the old rows).
void RotateRows(PMatrix4 Matrix, int A, int B, tAngle16 Angle) {
  // On an identity matrix, rows 0 and 1 with a quarter turn become (0, 1, 0, 0) and (−1, 0, 0, 0).
  // Swapping A and B turns the other way.
  const double C = CosTable[Angle], S = SinTable[Angle];
  for (int J = 0; J < 4; ++J) {
    // Both old entries are kept because the second assignment still needs RA after row A has
    // changed.
    const double RA = Matrix->M[A][J], RB = Matrix->M[B][J];
    Matrix->M[A][J] = static_cast<float>(C * RA + S * RB);
    Matrix->M[B][J] = static_cast<float>(C * RB - S * RA);
  }
}

}  // namespace

tMatrix3 operator+(const tMatrix3& A, const tMatrix3& B) {
  return EntryWise2<tMatrix3, 3>(A, B, [](float X, float Y) { return X + Y; });
}
tMatrix3 operator-(const tMatrix3& A, const tMatrix3& B) {
  return EntryWise2<tMatrix3, 3>(A, B, [](float X, float Y) { return X - Y; });
}
tMatrix3 operator-(const tMatrix3& A) { return EntryWise<tMatrix3, 3>(A, [](float X) { return -X; }); }
bool operator==(const tMatrix3& A, const tMatrix3& B) { return Equal<tMatrix3, 3>(A, B); }
tMatrix3 operator*(const tMatrix3& A, float S) { return EntryWise<tMatrix3, 3>(A, [S](float X) { return X * S; }); }
tMatrix3 operator*(float S, const tMatrix3& A) { return A * S; }
tMatrix3 operator/(const tMatrix3& A, float S) { return EntryWise<tMatrix3, 3>(A, [S](float X) { return X / S; }); }
tMatrix3 operator*(const tMatrix3& A, const tMatrix3& B) { return Product<tMatrix3, 3>(A, B); }

tVector3 operator*(const tMatrix3& M, const tVector3& V) {
  tVector3 R;
  for (int I = 0; I < 3; ++I)
    R.Vec[I] = static_cast<float>(static_cast<double>(M.M[I][0]) * V.X + static_cast<double>(M.M[I][1]) * V.Y +
                                  static_cast<double>(M.M[I][2]) * V.Z);
  return R;
}

tMatrix4 operator+(const tMatrix4& A, const tMatrix4& B) {
  return EntryWise2<tMatrix4, 4>(A, B, [](float X, float Y) { return X + Y; });
}
tMatrix4 operator-(const tMatrix4& A, const tMatrix4& B) {
  return EntryWise2<tMatrix4, 4>(A, B, [](float X, float Y) { return X - Y; });
}
tMatrix4 operator-(const tMatrix4& A) { return EntryWise<tMatrix4, 4>(A, [](float X) { return -X; }); }
bool operator==(const tMatrix4& A, const tMatrix4& B) { return Equal<tMatrix4, 4>(A, B); }
tMatrix4 operator*(const tMatrix4& A, float S) { return EntryWise<tMatrix4, 4>(A, [S](float X) { return X * S; }); }
tMatrix4 operator*(float S, const tMatrix4& A) { return A * S; }
tMatrix4 operator/(const tMatrix4& A, float S) { return EntryWise<tMatrix4, 4>(A, [S](float X) { return X / S; }); }
tMatrix4 operator*(const tMatrix4& A, const tMatrix4& B) { return Product<tMatrix4, 4>(A, B); }

tVector4 operator*(const tMatrix4& M, const tVector4& V) {
  // Row 4 enters multiplied by W: a point with W = 1 takes the whole translation, a direction with
  // W = 0 takes none.
  tVector4 R;
  for (int J = 0; J < 4; ++J)
    R.Vec[J] = static_cast<float>(static_cast<double>(V.X) * M.M[0][J] + static_cast<double>(V.Y) * M.M[1][J] +
                                  static_cast<double>(V.Z) * M.M[2][J] + static_cast<double>(V.W) * M.M[3][J]);
  return R;
}

void TransposeMatrix(const tMatrix3& A, tMatrix3& B) {
  const tMatrix3 S = A;  // A and B may be the same matrix
  for (int I = 0; I < 3; ++I)
    for (int J = 0; J < 3; ++J) B.M[I][J] = S.M[J][I];
}

void TransposeMatrix(const tMatrix4& A, tMatrix4& B) {
  // Without the copy, an in-place call would overwrite entry [0][1] before [1][0] had read it.
  const tMatrix4 S = A;
  for (int I = 0; I < 4; ++I)
    for (int J = 0; J < 4; ++J) B.M[I][J] = S.M[J][I];
}

// Meant for the column product of tMatrix3: for V = (1, 0, 0) the matrix times (0, 1, 0) gives (0,
// 0, 1), the cross product of the two.
tMatrix3 VectorStar(const tVector3& V) { return {{{0, -V.Z, V.Y}, {V.Z, 0, -V.X}, {-V.Y, V.X, 0}}}; }

void MTranslateMatrixF(PMatrix4 Matrix, float DX, float DY, float DZ) {
  // Only row 4 is written and only rows 1 to 3 are multiplied, so no copy is needed. An identity
  // matrix moved by (5, 0, 0) gets the row (5, 0, 0, 1).
  float* Row4 = Matrix->M[3];
  for (int J = 0; J < 4; ++J)
    Row4[J] = static_cast<float>(Row4[J] + static_cast<double>(DX) * Matrix->M[0][J] +
                                 static_cast<double>(DY) * Matrix->M[1][J] + static_cast<double>(DZ) * Matrix->M[2][J]);
}

void MTranslateMatrixF(PMatrix4 Matrix, const tVector3& DV) { MTranslateMatrixF(Matrix, DV.X, DV.Y, DV.Z); }

void MTranslateMatrixXF(PMatrix4 Matrix, float X) { AddRowToRow4(Matrix, 0, X); }

void MTranslateMatrixYF(PMatrix4 Matrix, float Y) { AddRowToRow4(Matrix, 1, Y); }

void MTranslateMatrixZF(PMatrix4 Matrix, float Z) { AddRowToRow4(Matrix, 2, Z); }

void MScaleMatrixF(PMatrix4 Matrix, float DX, float DY, float DZ) {
  // Row 4 is included, so an existing translation is scaled too: (1, 2, 3) scaled by 2 becomes (2,
  // 4, 6). Column 4 keeps its values.
  for (int I = 0; I < 4; ++I) {
    Matrix->M[I][0] *= DX;
    Matrix->M[I][1] *= DY;
    Matrix->M[I][2] *= DZ;
  }
}

void MRotateMatrixXF(PMatrix4 Matrix, tAngle16 AX) { RotateRows(Matrix, 1, 2, AX); }

void MRotateMatrixYF(PMatrix4 Matrix, tAngle16 AY) {
  // Row 1 := c·row 1 − s·row 3; row 3 := c·row 3 + s·row 1: the pair (3, 1) in the order of RotateRows.
  RotateRows(Matrix, 2, 0, AY);
}

void MRotateMatrixZF(PMatrix4 Matrix, tAngle16 AZ) { RotateRows(Matrix, 0, 1, AZ); }

void MRotateMatrixF(PMatrix4 Matrix, tAngle16 AX, tAngle16 AY, tAngle16 AZ) {
  const double Cx = CosTable[AX], Sx = SinTable[AX];
  const double Cy = CosTable[AY], Sy = SinTable[AY];
  const double Cz = CosTable[AZ], Sz = SinTable[AZ];
  // Rz·Rx·Ry, with Rx = (1 0 0 / 0 c s / 0 −s c), Ry = (c 0 −s / 0 1 0 / s 0 c), Rz = (c s 0 / −s c 0 / 0 0 1).
  const double R[3][3] = {{Cz * Cy + Sz * Sx * Sy, Sz * Cx, -Cz * Sy + Sz * Sx * Cy},
                          {-Sz * Cy + Cz * Sx * Sy, Cz * Cx, Sz * Sy + Cz * Sx * Cy},
                          {Cx * Sy, -Sx, Cx * Cy}};
  // One combined product rounds each entry to float once, where three separate rotations would
  // round it up to three times.
  ApplyRotation(Matrix, R);
}

void MRotateMatrixAxisF(PMatrix4 Matrix, tAngle16 Angle, float AX, float AY, float AZ) {
  double L = std::sqrt(static_cast<double>(AX) * AX + static_cast<double>(AY) * AY + static_cast<double>(AZ) * AZ);
  // Keeps the division defined for a zero vector. R is a rotation only for an axis of unit length,
  // so callers must pass a real direction.
  if (L < 0.0000001) L = 1;
  const double X = AX / L, Y = AY / L, Z = AZ / L;
  const double C = CosTable[Angle], S = SinTable[Angle], T = 1 - C;
  // For the axis (0, 0, 1) this reduces to the rows (C, S, 0), (−S, C, 0), (0, 0, 1), the same
  // turn as MRotateMatrixZF.
  const double R[3][3] = {{X * X + (1 - X * X) * C, X * Y * T + Z * S, X * Z * T - Y * S},
                          {X * Y * T - Z * S, Y * Y + (1 - Y * Y) * C, Y * Z * T + X * S},
                          {X * Z * T + Y * S, Y * Z * T - X * S, Z * Z + (1 - Z * Z) * C}};
  ApplyRotation(Matrix, R);
}

void MRotateMatrixAxisV(PMatrix4 Matrix, tAngle16 Angle, const tVector3& Axis) {
  MRotateMatrixAxisF(Matrix, Angle, Axis.X, Axis.Y, Axis.Z);
}

void MRotateMatrix(PMatrix4 Matrix, tVector3 V1, tVector3 V2) {
  // The normalized copies, the axis and the cosine in double precision: equal directions then give a cosine
  // of 1 to the last bit or so, and an angle of 0 units.
  const auto Normalized = [](const tVector3& V, double (&N)[3]) {
    double L = std::sqrt(static_cast<double>(V.X) * V.X + static_cast<double>(V.Y) * V.Y +
                         static_cast<double>(V.Z) * V.Z);
    if (L <= 0.0001) L = 1;  // Normalize leaves such a vector unchanged
    N[0] = V.X / L;
    N[1] = V.Y / L;
    N[2] = V.Z / L;
  };
  double A[3], B[3];
  Normalized(V1, A);
  Normalized(V2, B);
  // From (1, 0, 0) to (0, 1, 0) the axis is (0, 0, 1) and the cosine 0: a quarter turn, whose
  // first row is V2. The order of the factors sets the sense of the turn.
  tVector3 Axis = {static_cast<float>(A[1] * B[2] - A[2] * B[1]), static_cast<float>(A[2] * B[0] - A[0] * B[2]),
                   static_cast<float>(A[0] * B[1] - A[1] * B[0])};
  // Opposite directions also have a zero cross product. With a zero axis and a cosine of −1 the
  // matrix would be a point reflection; the z axis makes it a half turn, which takes (1, 0, 0) to
  // (−1, 0, 0).
  if (Axis.X == 0 && Axis.Y == 0 && Axis.Z == 0) Axis = {0, 0, 1};
  // Rounding can push the dot product of two unit vectors just past ±1, where arccos is NaN: clamp it.
  const double Cosine = std::clamp(A[0] * B[0] + A[1] * B[1] + A[2] * B[2], -1.0, 1.0);
  MRotateMatrixAxisV(Matrix, RadToAngle16(std::acos(Cosine)), Axis);
}

tMatrix3 InverseMatrix3(const tMatrix3& Source) {
  double A[3][3];
  for (int I = 0; I < 3; ++I)
    for (int J = 0; J < 3; ++J) A[I][J] = Source.M[I][J];
  // Cofactors Co[i][j]; the adjugate is their transpose.
  double Co[3][3];
  for (int I = 0; I < 3; ++I)
    for (int J = 0; J < 3; ++J) {
      const int I1 = (I + 1) % 3, I2 = (I + 2) % 3, J1 = (J + 1) % 3, J2 = (J + 2) % 3;
      // Taking the indices cyclically builds the alternating sign into the difference, so no
      // separate factor of −1 is needed.
      Co[I][J] = A[I1][J1] * A[I2][J2] - A[I1][J2] * A[I2][J1];
    }
  const double Det = A[0][0] * Co[0][0] + A[0][1] * Co[0][1] + A[0][2] * Co[0][2];
  // Must come before the division by Det. For the diagonal matrix 2, 4, 5 the determinant is 40
  // and the first cofactor 20, giving the entry 0.5.
  if (Det == 0) SingularMatrix();
  tMatrix3 R;
  for (int I = 0; I < 3; ++I)
    for (int J = 0; J < 3; ++J) R.M[I][J] = static_cast<float>(Co[J][I] / Det);
  return R;
}

tMatrix4 InverseMatrix4_TR(const tMatrix4& Source) {
  tMatrix4 R;
  // The transpose inverts the block only if it is a pure rotation, and this is not checked: a
  // scale of 2 would come back as 2, not 0.5.
  for (int I = 0; I < 3; ++I)
    for (int J = 0; J < 3; ++J) R.M[I][J] = Source.M[J][I];
  for (int I = 0; I < 4; ++I) R.M[I][3] = Source.M[I][3];
  const double Tx = Source.M[3][0], Ty = Source.M[3][1], Tz = Source.M[3][2];
  // The old translation is turned by the inverse rotation and negated, so that the two transforms
  // cancel. With no rotation, (5, 0, 0) becomes (−5, 0, 0).
  for (int J = 0; J < 3; ++J)
    R.M[3][J] = static_cast<float>(-(Tx * Source.M[J][0] + Ty * Source.M[J][1] + Tz * Source.M[J][2]));
  return R;
}

tMatrix4 InverseMatrix4(const tMatrix4& Source) {
  // The augmented matrix (Source | I).
  long double A[4][8];
  long double Largest = 0;
  for (int I = 0; I < 4; ++I)
    for (int J = 0; J < 4; ++J) {
      long double V = Source.M[I][J];
      if (std::fabs(V) < 1e-16L) V = 0;
      A[I][J] = V;
      A[I][J + 4] = I == J ? 1 : 0;
      Largest = std::max(Largest, std::fabs(V));
    }
  // Scales the limit with the input: a largest entry of 500 gives 5e-14, while entries all below 1
  // give 1e-16.
  const long double Negligible = 1e-16L * std::max(1.0L, Largest);
  for (int K = 0; K < 4; ++K) {
    // Taking the largest entry left in the column keeps the factors small, and finds a usable
    // pivot when the diagonal entry is 0.
    int Pivot = K;
    for (int R = K + 1; R < 4; ++R)
      if (std::fabs(A[R][K]) > std::fabs(A[Pivot][K])) Pivot = R;
    // Written as a negated comparison so that a NaN pivot is rejected too.
    if (!(std::fabs(A[Pivot][K]) > Negligible)) SingularMatrix();
    // Swaps all eight entries, so the right half records the exchange and the result needs no
    // reordering.
    if (Pivot != K) std::swap(A[Pivot], A[K]);
    // Row K divided by its pivot, then taken from the other rows: the left half becomes the identity.
    const long double Reciprocal = 1 / A[K][K];
    // Starts after column K because the columns before it are already 0 in this row.
    for (int J = K + 1; J < 8; ++J) A[K][J] *= Reciprocal;
    A[K][K] = 1;
    // Clears the rows above the pivot as well as those below, so no back substitution follows.
    for (int R = 0; R < 4; ++R) {
      const long double F = A[R][K];
      if (R == K || F == 0) continue;
      for (int J = K + 1; J < 8; ++J) A[R][J] -= F * A[K][J];
      A[R][K] = 0;
    }
  }
  tMatrix4 Result;
  for (int I = 0; I < 4; ++I)
    for (int J = 0; J < 4; ++J) Result.M[I][J] = static_cast<float>(A[I][J + 4]);
  return Result;
}
