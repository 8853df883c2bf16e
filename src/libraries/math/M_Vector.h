// M_Vector: the operators and functions of tVector3 and tVector4, the table-driven vector
// rotations over 16-bit angles, and the quaternion functions (angles in radians).
// Everything is a value operation without state, except that the rotations read the tables of M_Tabs and the
// random vectors draw from a generator of the calling thread. Sums and products of several terms are computed
// in double precision and stored as floats. C++ has no "**": the cross product a ** b is Cross(a, b).
#pragma once

#include "M_Tabs.h"
#include "Q_Types.h"

// Operators, component by component unless said otherwise.
constexpr tVector3 operator+(const tVector3& A, const tVector3& B) { return {A.X + B.X, A.Y + B.Y, A.Z + B.Z}; }
constexpr tVector3 operator-(const tVector3& A, const tVector3& B) { return {A.X - B.X, A.Y - B.Y, A.Z - B.Z}; }
constexpr tVector3 operator-(const tVector3& A) { return {-A.X, -A.Y, -A.Z}; }
constexpr bool operator==(const tVector3& A, const tVector3& B) { return A.X == B.X && A.Y == B.Y && A.Z == B.Z; }
constexpr tVector3 operator*(const tVector3& A, float S) { return {A.X * S, A.Y * S, A.Z * S}; }
constexpr tVector3 operator*(float S, const tVector3& A) { return {A.X * S, A.Y * S, A.Z * S}; }
constexpr tVector3 operator/(const tVector3& A, float S) { return {A.X / S, A.Y / S, A.Z / S}; }  // no check for 0
float operator*(const tVector3& A, const tVector3& B);   // dot product
tVector3 Cross(const tVector3& A, const tVector3& B);    // the cross product, a ** b

constexpr tVector4 operator+(const tVector4& A, const tVector4& B) {
  return {A.X + B.X, A.Y + B.Y, A.Z + B.Z, A.W + B.W};
}
constexpr tVector4 operator-(const tVector4& A, const tVector4& B) {
  return {A.X - B.X, A.Y - B.Y, A.Z - B.Z, A.W - B.W};
}
constexpr tVector4 operator-(const tVector4& A) { return {-A.X, -A.Y, -A.Z, -A.W}; }
constexpr bool operator==(const tVector4& A, const tVector4& B) {
  return A.X == B.X && A.Y == B.Y && A.Z == B.Z && A.W == B.W;
}
constexpr tVector4 operator*(const tVector4& A, float S) { return {A.X * S, A.Y * S, A.Z * S, A.W * S}; }
constexpr tVector4 operator*(float S, const tVector4& A) { return {A.X * S, A.Y * S, A.Z * S, A.W * S}; }
constexpr tVector4 operator/(const tVector4& A, float S) { return {A.X / S, A.Y / S, A.Z / S, A.W / S}; }
float operator*(const tVector4& A, const tVector4& B);  // dot product of all four components

// Functions.
tVector3 CompMult(const tVector3& A, const tVector3& B);  // component-wise product
float DotProduct(float X1, float Y1, float Z1, float X2, float Y2, float Z2);
float SqrV(const tVector3& A);  // squared length
float SqrV(const tVector4& A);
float Len(const tVector3& A);
float Len(const tVector4& A);
constexpr tVector3 Vector3(float X, float Y, float Z) { return {X, Y, Z}; }
constexpr tVector4 Vector4(float X, float Y, float Z, float W) { return {X, Y, Z, W}; }
constexpr tVector3 Vector3(const tVector4& A) { return {A.X, A.Y, A.Z}; }
constexpr tVector4 Vector4(const tVector3& A) { return {A.X, A.Y, A.Z, 0}; }
// V divided by Len(V); a vector of length ≤ 0.0001 is left unchanged.
void Normalize(tVector3& V);
void Normalize(tVector4& V);
// Components below 0 set to 0, then those above 1 set to 1.
void Saturate(tVector3& V);
void Saturate(tVector4& V);
// Each component uniform in [0, 1) minus 0.5, then normalized.
tVector3 RandomVector3();
tVector4 RandomVector4();
// n := Vector normalized; n ** (n + (1, 2, 3)).
tVector3 GetOrthogonalVector(tVector3 Vector);
// n := Normal normalized; Vec := Vec − (2·(n * Vec))·n.
void Reflect(tVector3& Vec, tVector3 Normal);

// Table-driven rotations in place, c = CosTable[Angle], s = SinTable[Angle]:
// X: Y' = Y·c + Z·s, Z' = Z·c − Y·s.   Y: X' = X·c − Z·s, Z' = X·s + Z·c.
// Z: X' = X·c − Y·s, Y' = X·s + Y·c.
void RotateVectorX(PVector3 Vec, tAngle16 Angle);
void RotateVectorY(PVector3 Vec, tAngle16 Angle);
void RotateVectorZ(PVector3 Vec, tAngle16 Angle);

// Quaternions (tVector4, W the scalar part), angles in radians.
// Yaw about Z, pitch about Y, roll about X.
tVector4 FromEuler(float Yaw, float Pitch, float Roll);
// The Hamilton product V·Q, in its eight-product form.
tVector4 QuatProduct(const tVector4& V, const tVector4& Q);
// The rotation matrix for row vectors (v·M), layout of M_Matrix.
tMatrix4 ToMat(const tVector4& Q);
// Angle := 2·arccos(W); Axis := (X, Y, Z)/sin(Angle/2), or (0, 0, 0) when that sine is within ±FUDGE.
void ToAngleAxis(const tVector4& Quat, tVector3& Axis, float& Angle);
// The engine's mapping, kept as it is (the flight model depends on it): the angle about Z comes back as Roll,
// the one about Y as Yaw, the one about X as Pitch (for angles within ±π/2); one-argument arctangents.
void ToEuler(const tVector4& Quat, float& Yaw, float& Pitch, float& Roll);
