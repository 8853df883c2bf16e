// M_Matrix: operators of tMatrix3 and tMatrix4, the in-place transformation builders, and the inverses
//. Matrices are [row, column] from 1 in the engine's notation (M(r, c) here); a tMatrix4 is in OpenGL memory
// order: translation in row 4, points as row vectors (v·M). Note the two conventions of the products with a
// vector: tMatrix4 * tVector4 multiplies the vector as a row, tMatrix3 * tVector3 as a column.
// The builders change the matrix they are given; a rotation or translation R makes it R·M, a scaling M·S.
// Nothing here keeps state: unlike shared scratch storage, every builder is re-entrant. A singular matrix
// given to InverseMatrix3 or InverseMatrix4 throws the run-time error "Cannot invert singular matrix !!!"
// (class Exception), which nothing catches: the program ends with code 217 (Q_Exceptions).
#pragma once

#include "M_Tabs.h"
#include "Q_Types.h"

tMatrix3 operator+(const tMatrix3& A, const tMatrix3& B);
tMatrix3 operator-(const tMatrix3& A, const tMatrix3& B);
tMatrix3 operator-(const tMatrix3& A);
bool operator==(const tMatrix3& A, const tMatrix3& B);  // every entry exactly equal
tMatrix3 operator*(const tMatrix3& A, float S);
tMatrix3 operator*(float S, const tMatrix3& A);
tMatrix3 operator/(const tMatrix3& A, float S);
tMatrix3 operator*(const tMatrix3& A, const tMatrix3& B);  // [i, j] = Σk A[i, k]·B[k, j]
tVector3 operator*(const tMatrix3& M, const tVector3& V);  // M times the column vector V

tMatrix4 operator+(const tMatrix4& A, const tMatrix4& B);
tMatrix4 operator-(const tMatrix4& A, const tMatrix4& B);
tMatrix4 operator-(const tMatrix4& A);
bool operator==(const tMatrix4& A, const tMatrix4& B);
tMatrix4 operator*(const tMatrix4& A, float S);
tMatrix4 operator*(float S, const tMatrix4& A);
tMatrix4 operator/(const tMatrix4& A, float S);
tMatrix4 operator*(const tMatrix4& A, const tMatrix4& B);
tVector4 operator*(const tMatrix4& M, const tVector4& V);  // the row vector V times M: [j] = Σk V[k]·M[k, j]

void TransposeMatrix(const tMatrix3& A, tMatrix3& B);  // B := Aᵀ
void TransposeMatrix(const tMatrix4& A, tMatrix4& B);
// The cross-product matrix: VectorStar(A) * B = A ** B.
tMatrix3 VectorStar(const tVector3& V);

// Translation: row 4 += DX·row 1 + DY·row 2 + DZ·row 3 (the matrix becomes T·M).
void MTranslateMatrixF(PMatrix4 Matrix, float DX, float DY, float DZ);
void MTranslateMatrixF(PMatrix4 Matrix, const tVector3& DV);
void MTranslateMatrixXF(PMatrix4 Matrix, float X);
void MTranslateMatrixYF(PMatrix4 Matrix, float Y);
void MTranslateMatrixZF(PMatrix4 Matrix, float Z);
// Scaling: columns 1 to 3 scaled (the matrix becomes M·S).
void MScaleMatrixF(PMatrix4 Matrix, float DX, float DY, float DZ);
// Rotations by 16-bit angles about one axis (counter-clockwise looking down the axis), R·M.
void MRotateMatrixXF(PMatrix4 Matrix, tAngle16 AX);
void MRotateMatrixYF(PMatrix4 Matrix, tAngle16 AY);
void MRotateMatrixZF(PMatrix4 Matrix, tAngle16 AZ);
// Rz(AZ)·Rx(AX)·Ry(AY)·M in one pass: the same as rotating by Y, then X, then Z.
void MRotateMatrixF(PMatrix4 Matrix, tAngle16 AX, tAngle16 AY, tAngle16 AZ);
// Rotation about the axis (AX, AY, AZ), normalized unless its length is below 1e-7 (then taken as it is).
void MRotateMatrixAxisF(PMatrix4 Matrix, tAngle16 Angle, float AX, float AY, float AZ);
void MRotateMatrixAxisV(PMatrix4 Matrix, tAngle16 Angle, const tVector3& Axis);
// The rotation that turns direction V1 towards V2, to 16-bit angle precision: about V1 ** V2 (or (0, 0, 1)
// when that is exactly zero) by arccos(V1 * V2) of the normalized directions, the dot product clamped to
// [−1, 1] first.
void MRotateMatrix(PMatrix4 Matrix, tVector3 V1, tVector3 V2);

// Adjugate over determinant; a determinant of exactly 0 is singular.
tMatrix3 InverseMatrix3(const tMatrix3& Source);
// Inverse of a rigid transform (rotation in the upper 3×3 block, translation in row 4).
tMatrix4 InverseMatrix4_TR(const tMatrix4& Source);
// Gauss-Jordan elimination with partial pivoting in extended precision; source entries below 1e-16 in
// magnitude are taken as 0. Singular when the best pivot of a column is 0, or no larger than
// 1e-16·max(1, largest source entry) (what is left of an exact 0 after rounding).
tMatrix4 InverseMatrix4(const tMatrix4& Source);
